// Audio clips, sources and the device behind them (SDL2_mixer in the window
// game; a recorder under the headless backend, so tests can see what played).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.hpp"

namespace gf {

struct AudioClip {
  std::string name;  // "sound/click", "music/home"
  std::string path;  // file; empty when missing
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

namespace Audio {
// The clip of that name (cached); a missing file gives a silent clip.
AudioClipRef clip(const std::string& name);

struct PlayRecord {
  std::string clip;
  float volume;
  bool loop;
  std::uint64_t frame;
};
// Every play while the log is kept (since the last clearLog), in order.
const std::vector<PlayRecord>& log();
void clearLog();
// Plays are logged only while a script or a test asks: the game that is
// played keeps nothing, however long it runs. Off at program start.
void keepLog(bool on);
bool logKept();
}  // namespace Audio

class AudioSource : public Component {
 public:
  ~AudioSource() override;
  AudioClipRef clip;
  float volume = 1.0f;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;

  void play();
  void stop();
  // Plays the clip once at the volume, over whatever else plays.
  void playOneShot(const AudioClipRef& c, float vol = 1.0f);
  bool isPlaying() const;
  // Applies a changed mute or volume to the sound now playing.
  void refresh();
  // Holds the sound now playing where it is, or lets it go on.
  void setPaused(bool on);
  bool paused() const { return paused_; }

 private:
  int channel_ = -1;
  bool paused_ = false;
};

// What a backend provides for sound.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Returns a channel id (or -1) for a started sound.
  virtual int play(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void stop(int channel) = 0;
  virtual void setVolume(int channel, float volume) = 0;
  virtual bool playing(int channel) const = 0;
  // Holds a channel where it is / lets it go on (a device that cannot: nothing).
  virtual void pause(int /*channel*/, bool /*on*/) {}
};

}  // namespace gf
