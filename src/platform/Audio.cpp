// Audio clips by name, the log of every play, audio sources and the recorder
// device used when nothing is heard (headless runs, no sound card).
#include "platform/Audio.hpp"

#include <unordered_map>

#include "platform/AudioDevices.hpp"
#include "platform/Backend.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Resources.hpp"

namespace gf {
namespace {

std::uint64_t currentFrame() { return Engine::exists() ? Engine::current().time().frame : 0; }

std::vector<Audio::PlayRecord>& playLog() {
  static std::vector<Audio::PlayRecord> records;
  return records;
}
bool logOn = false;

class RecorderDevice final : public AudioDevice {
 public:
  int play(const AudioClip&, float, bool loop) override {
    forgetFinished();
    const int id = nextId_++;
    sounds_[id] = {currentFrame(), loop};
    return id;
  }
  void stop(int channel) override { sounds_.erase(channel); }
  void setVolume(int, float) override {}
  bool playing(int channel) const override {
    auto it = sounds_.find(channel);
    return it != sounds_.end() && stillPlaying(it->second);
  }

 private:
  struct Sound {
    std::uint64_t startFrame;
    bool loop;
  };
  static bool stillPlaying(const Sound& s) { return s.loop || s.startFrame == currentFrame(); }
  // One-shot sounds are over after their frame; keep the table small.
  void forgetFinished() {
    std::erase_if(sounds_, [](const auto& kv) { return !stillPlaying(kv.second); });
  }
  std::unordered_map<int, Sound> sounds_;
  int nextId_ = 1;
};

// The device of the running engine's backend; a shared recorder when there is
// no engine or it runs without a backend.
AudioDevice& device() {
  if (Engine::exists())
    if (Backend* b = Engine::current().backend()) return b->audio();
  static RecorderDevice fallback;
  return fallback;
}

AudioClipRef resolveClip(const std::string& name) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  // The browser bundle carries the music as MP3 (a tenth of the WAV size).
  for (const char* ext : {".wav", ".ogg", ".mp3"}) {
    c->path = Resources::findFile(name + ext);
    if (!c->path.empty()) return c;
  }
  Log::line("missing sound: " + name);
  return c;
}

// Records the play (while the log is kept) and starts it on the device; a
// clip without a file stays silent but is still recorded, so the game behaves
// the same without sounds.
int startSound(const AudioClip& clip, float volume, bool loop) {
  if (logOn) playLog().push_back({clip.name, volume, loop, currentFrame()});
  if (clip.path.empty()) return -1;
  return device().play(clip, volume, loop);
}

}  // namespace

std::unique_ptr<AudioDevice> makeRecorderDevice() { return std::make_unique<RecorderDevice>(); }

namespace Audio {

AudioClipRef clip(const std::string& name) {
  static std::unordered_map<std::string, AudioClipRef> cache;
  static std::uint64_t generation = Resources::generation();
  // Clips found under other asset roots are looked up again (clips handed out
  // before stay valid: they are shared).
  if (generation != Resources::generation()) {
    cache.clear();
    generation = Resources::generation();
  }
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(name, resolveClip(name)).first;
  return it->second;
}

const std::vector<PlayRecord>& log() { return playLog(); }
void clearLog() { playLog().clear(); }
void keepLog(bool on) {
  logOn = on;
  if (!on) playLog().clear();
}
bool logKept() { return logOn; }

}  // namespace Audio

AudioSource::~AudioSource() { stop(); }

// A muted source keeps playing at volume 0, so unmuting resumes mid-way.
void AudioSource::play() {
  stop();
  paused_ = false;
  if (!clip) return;
  channel_ = startSound(*clip, mute ? 0.0f : volume, loop);
}

void AudioSource::stop() {
  if (channel_ >= 0) device().stop(channel_);
  channel_ = -1;
}

void AudioSource::playOneShot(const AudioClipRef& c, float vol) {
  if (!c) return;
  startSound(*c, mute ? 0.0f : vol * volume, false);
}

bool AudioSource::isPlaying() const { return channel_ >= 0 && device().playing(channel_); }

void AudioSource::setPaused(bool on) {
  if (on == paused_) return;
  paused_ = on;
  if (channel_ >= 0) device().pause(channel_, on);
}

void AudioSource::refresh() {
  if (channel_ >= 0) device().setVolume(channel_, mute ? 0.0f : volume);
}

}  // namespace gf
