// Sound through SDL2_mixer. Every play gets its own id, so a source that asks
// about (or stops) a sound that already ended never touches the unrelated
// sound that reuses its mixer channel.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/AudioDevices.hpp"
#include "platform/Log.hpp"

namespace gf {
namespace {

// Plays sound files on mixer channels and hands callers ids instead of channel numbers. A play
// loads or reuses the file's chunk, takes a free channel and writes a new id into that channel's
// slot in owner_. The later calls search owner_ for the id and do nothing once a newer sound has
// overwritten it. The factory at the end opens SDL audio and the mixer before it builds the
// device, whose destructor closes both.
constexpr int kStartChannels = 32;
constexpr int kMaxChannels = 128;

class MixerDevice final : public AudioDevice {
 public:
  MixerDevice() { owner_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kStartChannels)), 0); }
  ~MixerDevice() override {
    // Channels stop first, since they play straight from the chunks freed next.
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
      if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  int play(const AudioClip& clip, float volume, bool loop) override {
    Mix_Chunk* chunk = load(clip.path);
    if (!chunk) return -1;
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 && grow()) ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0) return -1;
    Mix_Volume(ch, toMixer(volume));
    const int id = nextId_++;
    owner_[static_cast<std::size_t>(ch)] = id;
    return id;
  }
  void stop(int id) override {
    if (int ch = channelOf(id); ch >= 0) Mix_HaltChannel(ch);
  }
  void pause(int id, bool on) override {
    if (int ch = channelOf(id); ch >= 0) {
      if (on)
        Mix_Pause(ch);
      else
        Mix_Resume(ch);
    }
  }
  void setVolume(int id, float volume) override {
    if (int ch = channelOf(id); ch >= 0) Mix_Volume(ch, toMixer(volume));
  }
  bool playing(int id) const override {
    // A finished sound keeps its slot until the channel is reused, so finding the id is not
    // enough. A paused sound still counts as playing.
    const int ch = channelOf(id);
    return ch >= 0 && Mix_Playing(ch) != 0;
  }

 private:
  // Clamps, then rounds to the nearest step: 0.3 gives 0.3 * 128 + 0.5 = 38.9, cut to 38.
  static int toMixer(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

  int channelOf(int id) const {
    // 0 marks a channel not yet used and -1 is a failed play, so neither may match a slot.
    if (id <= 0) return -1;
    auto it = std::find(owner_.begin(), owner_.end(), id);
    return it == owner_.end() ? -1 : static_cast<int>(it - owner_.begin());
  }

  // All channels busy: add more rather than drop the sound.
  bool grow() {
    const int n = static_cast<int>(owner_.size());
    if (n >= kMaxChannels) return false;
    // Doubles up to the cap: 32, 64, 128. Existing slots keep their ids.
    owner_.resize(static_cast<std::size_t>(Mix_AllocateChannels(std::min(n * 2, kMaxChannels))), 0);
    return static_cast<int>(owner_.size()) > n;
  }

  Mix_Chunk* load(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) Log::line("cannot load sound " + path + ": " + Mix_GetError());
    // A failed load is stored as null too, so a bad file is tried and logged only once.
    chunks_.emplace(path, chunk);
    return chunk;
  }

  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  std::vector<int> owner_;  // id of the sound last started on each channel
  int nextId_ = 1;
};

}  // namespace

std::unique_ptr<AudioDevice> makeMixerDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::line(std::string("no audio device, sound is off: ") + SDL_GetError());
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::line(std::string("no audio device, sound is off: ") + Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::make_unique<MixerDevice>();
}

}  // namespace gf
