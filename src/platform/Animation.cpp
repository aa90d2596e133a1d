// Animation clips and controllers from assets/anim/*.json, and their playback.
#include "platform/Animation.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/AnimationSystem.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Resources.hpp"
#include "platform/Sprite.hpp"
#include "platform/Text.hpp"

namespace gf {

enum class AnimProp { Position, Scale, Rotation, Alpha, Color, Sprite, Active };

struct AnimKey {
  float time = 0;
  std::vector<float> values;  // numeric props, and active (0 / 1)
  std::string sprite;         // sprite keys
};

struct AnimTrack {
  std::string path;
  AnimProp prop = AnimProp::Position;
  std::vector<AnimKey> keys;  // ascending time
};

struct AnimClip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<AnimTrack> tracks;
};

struct AnimController {
  std::string name;
  std::string param = "state";
  int defaultValue = 0;
  std::map<int, const AnimClip*> states;
};

namespace {

using nlohmann::json;

// Load-time failure of one file; the message says what is wrong in it.
// What went wrong in a clip file: the first fault found, in the reader's words.
// The readers report by their result, never by throwing: the browser build has
// no exceptions, and a damaged file must still only be skipped.
struct Fault {
  std::string why;
  bool fail(std::string text) {
    if (why.empty()) why = std::move(text);
    return false;
  }
};

struct PendingController {
  AnimController ctrl;
  std::map<int, std::string> stateClips;
};

// The files still to read while a load is under way (loadSome), the
// controllers waiting for every clip to be in, and where the reading is.
struct LoadInProgress {
  std::vector<std::string> names;
  std::size_t next = 0;
  std::vector<PendingController> pending;
};

struct Library {
  bool loaded = false;
  std::uint64_t generation = 0;           // of the asset roots the clips were loaded from
  std::map<std::string, AnimClip> clips;  // node-based: clip pointers stay valid
  std::map<std::string, AnimController> controllers;
  std::unique_ptr<LoadInProgress> reading;  // a load begun by loadSome and not finished
};

Library& library() {
  static Library lib;
  return lib;
}

// Clips of roots that are no longer in use. Animators may still point at
// them, so they are kept, never freed, when the roots change.
std::list<Library>& retired() {
  static std::list<Library> old;
  return old;
}

struct PropInfo {
  AnimProp prop;
  std::size_t minValues, maxValues;  // numbers after the key time
  bool step;                         // no blending between keys
};

const std::map<std::string, PropInfo>& props() {
  static const std::map<std::string, PropInfo> m = {
      {"position", {AnimProp::Position, 2, 3, false}}, {"scale", {AnimProp::Scale, 2, 3, false}},
      {"rotation", {AnimProp::Rotation, 1, 1, false}}, {"alpha", {AnimProp::Alpha, 1, 1, false}},
      {"color", {AnimProp::Color, 3, 4, false}},       {"sprite", {AnimProp::Sprite, 1, 1, true}},
      {"active", {AnimProp::Active, 1, 1, true}},
  };
  return m;
}

bool number(const json& j, const std::string& where, float& out, Fault& f) {
  if (j.is_boolean()) {
    out = j.get<bool>() ? 1.0f : 0.0f;
    return true;
  }
  if (!j.is_number()) return f.fail(where + ": expected a number, got " + j.dump());
  out = j.get<float>();
  if (!std::isfinite(out)) return f.fail(where + ": number out of range");
  return true;
}

bool parseKey(const json& j, const PropInfo& info, std::size_t valueCount, const std::string& where,
              AnimKey& key, Fault& f) {
  if (!j.is_array() || j.empty()) return f.fail(where + ": a key is [time, values...]");
  if (!number(j[0], where, key.time, f)) return false;
  if (key.time < 0) return f.fail(where + ": negative key time");
  if (j.size() - 1 != valueCount) return f.fail(where + ": keys of one track must have the same size");
  if (info.prop == AnimProp::Sprite) {
    if (!j[1].is_string()) return f.fail(where + ": a sprite key holds a sprite name");
    key.sprite = j[1].get<std::string>();
    return true;
  }
  for (std::size_t i = 1; i < j.size(); ++i) {
    float v = 0;
    if (!number(j[i], where, v, f)) return false;
    key.values.push_back(v);
  }
  return true;
}

bool parseTrack(const json& j, const std::string& where, AnimTrack& track, Fault& f) {
  if (!j.is_object()) return f.fail(where + ": a track is an object");
  const json& path = j.value("path", json(""));
  if (!path.is_string()) return f.fail(where + ": \"path\" is not a string");
  track.path = path.get<std::string>();
  if (!j.contains("prop") || !j["prop"].is_string()) return f.fail(where + ": missing \"prop\"");
  const std::string propName = j["prop"].get<std::string>();
  auto it = props().find(propName);
  if (it == props().end()) return f.fail(where + ": unknown prop \"" + propName + "\"");
  const PropInfo& info = it->second;
  track.prop = info.prop;
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
    return f.fail(where + ": a track needs at least one key");
  const json& keys = j["keys"];
  const std::size_t count = keys[0].is_array() && !keys[0].empty() ? keys[0].size() - 1 : 0;
  if (count < info.minValues || count > info.maxValues)
    return f.fail(where + ": wrong number of values in a \"" + propName + "\" key");
  for (const auto& k : keys) {
    AnimKey key;
    if (!parseKey(k, info, count, where, key, f)) return false;
    track.keys.push_back(std::move(key));
  }
  std::stable_sort(track.keys.begin(), track.keys.end(),
                   [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
  return true;
}

bool parseClip(const std::string& name, const json& j, AnimClip& clip, Fault& f) {
  const std::string where = "clip \"" + name + "\"";
  if (!j.is_object()) return f.fail(where + " is not an object");
  clip.name = name;
  const json& loop = j.value("loop", json(false));
  if (!loop.is_boolean()) return f.fail(where + ": \"loop\" is not true or false");
  clip.loop = loop.get<bool>();
  const json& tracks = j.value("tracks", json::array());
  if (!tracks.is_array()) return f.fail(where + ": \"tracks\" is not a list");
  float lastKey = 0;
  for (const auto& t : tracks) {
    AnimTrack track;
    if (!parseTrack(t, where, track, f)) return false;
    clip.tracks.push_back(std::move(track));
    lastKey = std::max(lastKey, clip.tracks.back().keys.back().time);
  }
  // Without a length the clip ends on its last key.
  clip.length = lastKey;
  if (j.contains("length") && !number(j["length"], where + " length", clip.length, f)) return false;
  if (clip.length < 0) return f.fail(where + ": negative length");
  return true;
}

// A state key is a whole decimal number that fits an int ("12", "-1").
bool stateValue(const std::string& key, int& out) {
  const char* first = key.data();
  const char* last = key.data() + key.size();
  auto [end, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && end == last && !key.empty();
}

bool parseController(const std::string& name, const json& j, PendingController& p, Fault& f) {
  const std::string where = "controller \"" + name + "\"";
  if (!j.is_object()) return f.fail(where + " is not an object");
  p.ctrl.name = name;
  const json& param = j.value("param", json("state"));
  if (!param.is_string()) return f.fail(where + ": \"param\" is not a string");
  p.ctrl.param = param.get<std::string>();
  const json& def = j.value("default", json(0));
  if (!def.is_number_integer() || def.get<std::int64_t>() != static_cast<int>(def.get<std::int64_t>()))
    return f.fail(where + ": \"default\" is not an integer");
  p.ctrl.defaultValue = def.get<int>();
  const json& states = j.value("states", json::object());
  if (!states.is_object()) return f.fail(where + ": \"states\" is not an object");
  for (const auto& [key, clip] : states.items()) {
    int value = 0;
    if (!stateValue(key, value)) return f.fail(where + ": state \"" + key + "\" is not an integer");
    if (!clip.is_string()) return f.fail(where + ": state " + key + " does not name a clip");
    p.stateClips[value] = clip.get<std::string>();
  }
  return true;
}

struct ParsedFile {
  std::vector<AnimClip> clips;
  std::vector<PendingController> controllers;
};

bool parseFile(const std::string& text, ParsedFile& out, Fault& f) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) return f.fail("not valid JSON");
  if (!doc.is_object()) return f.fail("not a JSON object");
  const json& clips = doc.value("clips", json::object());
  const json& ctrls = doc.value("controllers", json::object());
  if (!clips.is_object() || !ctrls.is_object())
    return f.fail("\"clips\" and \"controllers\" must be objects");
  for (const auto& [name, c] : clips.items()) {
    AnimClip clip;
    if (!parseClip(name, c, clip, f)) return false;
    out.clips.push_back(std::move(clip));
  }
  for (const auto& [name, c] : ctrls.items()) {
    PendingController p;
    if (!parseController(name, c, p, f)) return false;
    out.controllers.push_back(std::move(p));
  }
  return true;
}

bool readText(const std::string& path, std::string& text, Fault& f) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return f.fail("cannot be read");
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// The first file that defines a name keeps it; files load in name order.
void merge(ParsedFile& file, const std::string& path, std::vector<PendingController>& pending) {
  Library& lib = library();
  for (auto& clip : file.clips) {
    if (lib.clips.count(clip.name) != 0) {
      Log::line("anim: " + path + ": clip \"" + clip.name + "\" is already defined; this one is ignored");
      continue;
    }
    lib.clips.emplace(clip.name, std::move(clip));
  }
  for (auto& c : file.controllers) {
    auto same = [&](const PendingController& p) { return p.ctrl.name == c.ctrl.name; };
    if (std::any_of(pending.begin(), pending.end(), same)) {
      Log::line("anim: " + path + ": controller \"" + c.ctrl.name +
                "\" is already defined; this one is ignored");
      continue;
    }
    pending.push_back(std::move(c));
  }
}

// Controllers name clips of any file, so they are tied to clips once all are in.
void linkControllers(std::vector<PendingController>& pending) {
  Library& lib = library();
  for (auto& p : pending) {
    for (const auto& [value, clipName] : p.stateClips) {
      auto it = lib.clips.find(clipName);
      if (it == lib.clips.end()) {
        Log::line("anim: controller \"" + p.ctrl.name + "\": state " + std::to_string(value) +
                  " names the unknown clip \"" + clipName + "\"");
        continue;
      }
      p.ctrl.states[value] = &it->second;
    }
    lib.controllers.emplace(p.ctrl.name, std::move(p.ctrl));
  }
}

// ---- evaluation

SpriteRenderer* rendererOf(GameObject& obj) { return obj.getComponent<SpriteRenderer>(); }

// Linear blend of a numeric track at time t; before the first key and after the
// last the nearest key holds.
std::vector<float> sample(const AnimTrack& track, float t) {
  const auto& k = track.keys;
  if (t <= k.front().time) return k.front().values;
  if (t >= k.back().time) return k.back().values;
  auto next =
      std::upper_bound(k.begin(), k.end(), t, [](float v, const AnimKey& key) { return v < key.time; });
  const AnimKey& b = *next;
  const AnimKey& a = *(next - 1);
  const float span = b.time - a.time;
  const float f = span > 0 ? (t - a.time) / span : 1.0f;
  std::vector<float> out(a.values.size());
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = a.values[i] + (b.values[i] - a.values[i]) * f;
  return out;
}

// The last key at or before t, or null before the first key.
const AnimKey* stepKey(const AnimTrack& track, float t) {
  const auto& k = track.keys;
  auto next =
      std::upper_bound(k.begin(), k.end(), t, [](float v, const AnimKey& key) { return v < key.time; });
  return next == k.begin() ? nullptr : &*(next - 1);
}

void applyStep(const AnimTrack& track, GameObject& target, float t) {
  const AnimKey* key = stepKey(track, t);
  if (key == nullptr) return;
  if (track.prop == AnimProp::Active) {
    const bool on = key->values[0] != 0;
    if (target.activeSelf() != on) target.setActive(on);
    return;
  }
  if (SpriteRenderer* r = rendererOf(target)) {
    if (!r->sprite || r->sprite->name != key->sprite) r->sprite = Sprites::get(key->sprite);
  }
}

void applyNumeric(const AnimTrack& track, GameObject& target, float t) {
  const std::vector<float> v = sample(track, t);
  Transform& tf = target.transform;
  switch (track.prop) {
    case AnimProp::Position:
      tf.localPosition = {v[0], v[1], v.size() > 2 ? v[2] : tf.localPosition.z};
      break;
    case AnimProp::Scale:
      tf.localScale = {v[0], v[1], v.size() > 2 ? v[2] : tf.localScale.z};
      break;
    case AnimProp::Rotation:
      tf.localRotation.z = v[0];
      break;
    case AnimProp::Alpha:
      if (SpriteRenderer* r = rendererOf(target)) r->color.a = v[0];
      // The words written on a picture fade with it.
      for (GameObject* child : target.children())
        if (auto* label = child->getComponent<TextLabel>()) label->color.a = v[0];
      break;
    case AnimProp::Color:
      if (SpriteRenderer* r = rendererOf(target))
        r->color = {v[0], v[1], v[2], v.size() > 3 ? v[3] : r->color.a};
      break;
    default:
      break;
  }
}

void applyClip(const AnimClip& clip, GameObject& root, float t) {
  for (const auto& track : clip.tracks) {
    GameObject* target = track.path.empty() ? &root : root.findChild(track.path);
    if (target == nullptr) continue;  // a clip may outlive a child it moved
    if (track.prop == AnimProp::Sprite || track.prop == AnimProp::Active)
      applyStep(track, *target, t);
    else
      applyNumeric(track, *target, t);
  }
}

// A finished clip that does not loop sets this time: its last pose has been
// applied and is left alone from then on, so game code may change the object.
constexpr float kHeld = std::numeric_limits<float>::infinity();

}  // namespace

// ---------------------------------------------------------------- library

namespace Animations {

namespace {

void readClipFile(const std::string& name, std::vector<PendingController>& pending) {
  const std::string path = Resources::findFile("anim/" + name + ".json");
  if (path.empty()) return;
  std::string text;
  ParsedFile file;
  Fault fault;
  if (readText(path, text, fault) && parseFile(text, file, fault))
    merge(file, path, pending);
  else
    Log::line("anim: " + path + " skipped: " + fault.why);
}

// The library to fill: a fresh one when the roots changed since the clips
// were read (the old one is kept for the animators that point into it), or
// null when it is whole. `listed` tells whether the files were listed just now.
Library* libraryToFill(bool& listed) {
  Library& lib = library();
  if (lib.generation != Resources::generation() && (lib.loaded || lib.reading)) {
    retired().push_back(std::move(lib));
    lib = Library{};
  }
  if (lib.loaded) return nullptr;
  if (!lib.reading) {
    lib.generation = Resources::generation();
    lib.reading = std::make_unique<LoadInProgress>();
    lib.reading->names = Resources::list("anim", ".json");
    listed = true;
  }
  return &lib;
}

}  // namespace

bool loadSome(int files) {
  bool listed = false;
  Library* lib = libraryToFill(listed);
  if (lib == nullptr) return false;
  LoadInProgress& r = *lib->reading;
  // Looking for the files is a step of its own (the first look at the asset
  // folders is the longest).
  if (listed && files > 0 && !r.names.empty()) return true;
  for (int i = 0; (files <= 0 || i < files) && r.next < r.names.size(); ++i)
    readClipFile(r.names[r.next++], r.pending);
  if (r.next < r.names.size()) return true;
  // Controllers name clips of any file: they are linked once every file is in.
  std::vector<PendingController> pending = std::move(r.pending);
  lib->reading.reset();
  lib->loaded = true;
  linkControllers(pending);
  return false;
}

void loadAll() { loadSome(0); }

const AnimClip* clip(const std::string& name) {
  loadAll();
  auto it = library().clips.find(name);
  return it == library().clips.end() ? nullptr : &it->second;
}

const AnimController* controller(const std::string& name) {
  loadAll();
  auto it = library().controllers.find(name);
  return it == library().controllers.end() ? nullptr : &it->second;
}

float clipLength(const std::string& name) {
  const AnimClip* c = clip(name);
  return c != nullptr ? c->length : 0.0f;
}

}  // namespace Animations

// ---------------------------------------------------------------- playback

void ClipPlayback::play(const AnimClip* clip) {
  clip_ = clip;
  t_ = 0;
}

bool ClipPlayback::playing() const { return clip_ != nullptr && t_ != kHeld; }

void ClipPlayback::advance(GameObject& root, float dt) {
  if (clip_ == nullptr || t_ == kHeld) return;
  const AnimClip& c = *clip_;
  t_ += dt;
  if (c.loop && c.length > 0) {
    t_ = std::fmod(t_, c.length);
    applyClip(c, root, t_);
    return;
  }
  if (t_ < c.length) {
    applyClip(c, root, t_);
    return;
  }
  applyClip(c, root, c.length);
  t_ = kHeld;
}

void Animator::setController(const std::string& name) {
  controllerName_ = name;
  controller_ = Animations::controller(name);
  if (controller_ == nullptr) {
    Log::line("anim: unknown controller \"" + name + "\"");
    value_ = 0;
    playback_.stop();
    return;
  }
  value_ = controller_->defaultValue;
  enter(value_);
}

void Animator::setInteger(const std::string& param, int value) {
  if (controller_ != nullptr && param != controller_->param) return;
  // Like a trigger: only a change starts a clip, setting the same value again does nothing.
  if (value == value_) return;
  value_ = value;
  if (controller_ != nullptr && controller_->states.count(value) != 0) enter(value);
}

int Animator::getInteger(const std::string& param) const {
  if (controller_ != nullptr && param != controller_->param) return 0;
  return value_;
}

std::string Animator::currentClip() const {
  return playback_.clip() != nullptr ? playback_.clip()->name : "";
}

void Animator::advance(float dt) {
  if (!enabled || !gameObject().activeInHierarchy()) return;
  playback_.advance(gameObject(), dt);
}

void Animator::enter(int state) {
  if (controller_ == nullptr) return;
  auto it = controller_->states.find(state);
  // A value without a state leaves the clip that plays alone.
  if (it != controller_->states.end()) playback_.play(it->second);
}

void AnimationPlayer::play(const std::string& name) {
  if (std::find(clips.begin(), clips.end(), name) == clips.end()) return;
  const AnimClip* c = Animations::clip(name);
  if (c == nullptr) {
    Log::line("anim: unknown clip \"" + name + "\"");
    return;
  }
  playback_.play(c);
}

std::string AnimationPlayer::currentClip() const {
  return playback_.clip() != nullptr ? playback_.clip()->name : "";
}

void AnimationPlayer::advance(float dt) {
  if (!gameObject().activeInHierarchy()) return;
  playback_.advance(gameObject(), dt);
}

// ---------------------------------------------------------------- engine phase

void advanceAnimations(Engine& engine, float dt) {
  engine.forEachObject([dt](GameObject& o) {
    GameObject* obj = &o;
    if ((obj->componentFlags() & kAnimatedComponent) == 0) return;
    // An animation may switch objects off (or on), which fires their
    // behaviours; those may add components, so the list is indexed afresh.
    for (std::size_t i = 0; i < obj->components().size(); ++i) {
      if (obj->removed() || !obj->activeInHierarchy()) break;
      // The flags name the exact kind, so no dynamic_cast runs per frame.
      Component* c = obj->components()[i].get();
      const unsigned kind = c->componentFlags();
      if (kind == kAnimatorComponent)
        static_cast<Animator*>(c)->advance(dt);
      else if (kind == kAnimationPlayerComponent)
        static_cast<AnimationPlayer*>(c)->advance(dt);
    }
  });
}

}  // namespace gf
