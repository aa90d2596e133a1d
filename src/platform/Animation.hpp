// Animation clips loaded from assets/anim/*.json (see docs/asset-formats.md),
// the animator (an integer parameter that picks a clip per state) and the
// legacy animation player (clips played by name).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.hpp"

namespace gf {

struct AnimClip;
struct AnimController;

namespace Animations {
// Loads every clip file under assets/anim/ (once; later calls do nothing).
void loadAll();
// Reads up to `files` more clip files of that load, in the same order, so a
// caller may spread it over several short steps (the first only finds the
// files); true while files are left.
// The clips are the same as loadAll's; a clip asked for before the last step
// reads the rest at once.
bool loadSome(int files);
const AnimClip* clip(const std::string& name);
const AnimController* controller(const std::string& name);
// Clip length in seconds (0 when unknown).
float clipLength(const std::string& name);
}  // namespace Animations

class ClipPlayback {
 public:
  void play(const AnimClip* clip);
  void stop() { clip_ = nullptr; }
  bool playing() const;
  // Advances and applies to the object tree under `root`.
  void advance(GameObject& root, float dt);
  const AnimClip* clip() const { return clip_; }

 private:
  const AnimClip* clip_ = nullptr;
  float t_ = 0;
};

class Animator : public Component {
 public:
  unsigned componentFlags() const override { return kAnimatorComponent; }
  bool enabled = true;
  // Picks the controller by name (assets/anim); its default state starts.
  void setController(const std::string& name);
  const std::string& controllerName() const { return controllerName_; }
  void setInteger(const std::string& param, int value);
  int getInteger(const std::string& param) const;
  // The clip now playing (empty when none).
  std::string currentClip() const;
  void advance(float dt);

 private:
  void enter(int state);
  const AnimController* controller_ = nullptr;
  std::string controllerName_;
  int value_ = 0;
  ClipPlayback playback_;
};

class AnimationPlayer : public Component {
 public:
  unsigned componentFlags() const override { return kAnimationPlayerComponent; }
  std::vector<std::string> clips;
  // Plays the named clip from its start; an unknown name is ignored.
  void play(const std::string& name);
  bool isPlaying() const { return playback_.playing(); }
  std::string currentClip() const;
  void advance(float dt);

 private:
  ClipPlayback playback_;
};

}  // namespace gf
