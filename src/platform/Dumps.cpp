// The dump registry and the built-in scene dump.
#include "platform/Dumps.hpp"

#include <map>

#include "platform/Engine.hpp"

namespace gf::dumps {
namespace {

// Builds JSON snapshots by kind: make writes the kind and frame, then copies in the fields of the
// scene dump or of a handler stored by add. The table is created on first use, so add also works
// during static initialisation.
std::map<std::string, Handler>& table() {
  static std::map<std::string, Handler> m;
  return m;
}

Json sceneDump(Engine& e) {
  Json names = Json::array();
  for (GameObject* o : e.objects())
    if (o->activeInHierarchy()) names.push_back(o->name());
  Json j;
  j["scene"] = e.sceneName();
  j["time_scale"] = e.time().timeScale;
  j["objects"] = std::move(names);
  return j;
}

}  // namespace

void add(const std::string& kind, Handler h) { table()[kind] = std::move(h); }

bool has(const std::string& kind) { return kind == "scene" || table().count(kind) != 0; }

Json make(Engine& engine, const std::string& kind) {
  Json out;
  out["dump"] = kind;
  out["frame"] = engine.time().frame;
  Json body;
  // Tested before the table, so a handler added as "scene" is not reached.
  if (kind == "scene") {
    body = sceneDump(engine);
    body["time"] = engine.time().time;  // game seconds, so a wait can count the game's own time
  } else if (auto it = table().find(kind); it != table().end()) {
    body = it->second(engine);
  } else {
    out["error"] = "unknown dump \"" + kind + "\"";
    return out;
  }
  // A handler cannot replace the two header fields set above.
  for (auto& [k, v] : body.items())
    if (k != "dump" && k != "frame") out[k] = v;
  return out;
}

}  // namespace gf::dumps
