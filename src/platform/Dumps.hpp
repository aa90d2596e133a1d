// Read-only snapshots of the running game as JSON: what `gemfall script`'s
// "dump" step prints and what the browser build's test hook returns. The game
// adds its own kinds ("board", "prefs", "progress"); "scene" is built in.
// Nothing here throws, so the browser build shares it.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace gf {

class Engine;

namespace dumps {

using Json = nlohmann::ordered_json;
using Handler = std::function<Json(Engine&)>;

void add(const std::string& kind, Handler h);
bool has(const std::string& kind);
// {"dump": KIND, "frame": N, ...the kind's fields}; {"dump": KIND, "error": ...}
// for a kind nobody added.
Json make(Engine& engine, const std::string& kind);

}  // namespace dumps
}  // namespace gf
