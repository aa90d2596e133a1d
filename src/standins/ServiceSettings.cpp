// The service settings: the committed file, the data directory's file merged
// over it, and the failure switches with their environment override.
#include "standins/ServiceSettings.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/Log.hpp"
#include "platform/Prefs.hpp"
#include "platform/Resources.hpp"

namespace gf::ServiceSettings {

namespace {

// Builds one cached JSON document on first use and answers typed lookups by dotted path from it.
// Readers go through loaded(), which reads the files and the environment once; reload() repeats
// that and drops the overrides. A failure switch is decided by the first layer that knows its
// name: the overrides, then the environment, then the document's own table.
constexpr const char* kFileName = "services.json";
constexpr const char* kFailEnv = "GEMFALL_SERVICES_FAIL";

struct State {
  bool loaded = false;
  nlohmann::json doc = nlohmann::json::object();
  // A stored false matters: it is an explicit "off" that beats both "all" and the settings table.
  std::map<std::string, bool> envFail;  // from the environment
  bool envAll = false;
  std::map<std::string, bool> overrides;  // setFailure
};

State& state() {
  static State s;
  return s;
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A settings file that does not parse is reported once and left out.
std::optional<nlohmann::json> parseFile(const std::string& path) {
  auto text = readFile(path);
  if (!text) return std::nullopt;
  // The last argument turns exceptions off, so bad text comes back as a discarded value for the
  // check below.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::line("service settings left out (not a JSON object): " + path);
    return std::nullopt;
  }
  return j;
}

void readEnvironment(State& s) {
  s.envFail.clear();
  s.envAll = false;
  const char* env = std::getenv(kFailEnv);
  if (env == nullptr) return;
  std::stringstream in(env);
  std::string item;
  // For example, "all, -social.login" sets envAll and stores false for "social.login", so every
  // switch but that one fails.
  while (std::getline(in, item, ',')) {
    item.erase(0, item.find_first_not_of(" \t"));
    // An item of blanks alone is already empty here; npos + 1 wraps to 0, so this erase does
    // nothing and the item is skipped.
    item.erase(item.find_last_not_of(" \t") + 1);
    if (item.empty()) continue;
    if (item == "all")
      s.envAll = true;
    else if (item[0] == '-')
      s.envFail[item.substr(1)] = false;
    else
      s.envFail[item] = true;
  }
}

void load(State& s) {
  s.doc = nlohmann::json::object();
  const std::string committed = Resources::findFile(kFileName);
  if (committed.empty()) {
    Log::line("service settings not found: assets/services.json");
  } else if (auto j = parseFile(committed)) {
    s.doc = std::move(*j);
  }
  // Under merge patch rules nested objects merge key by key, arrays are replaced whole, and a null
  // in the local file removes the key.
  if (!Prefs::dataDir().empty())
    if (auto local = parseFile(Prefs::dataDir() + "/" + kFileName)) s.doc.merge_patch(*local);
  readEnvironment(s);
  s.loaded = true;
}

State& loaded() {
  State& s = state();
  if (!s.loaded) load(s);
  return s;
}

}  // namespace

const nlohmann::json& document() { return loaded().doc; }

// Walks one key per turn: "social.profile.name" steps into "social", then "profile", then "name".
// An empty path gives the whole document. The pointer leads into the cached document, so do not
// keep it across reload().
const nlohmann::json* node(std::string_view path) {
  const nlohmann::json* at = &document();
  while (!path.empty()) {
    const std::size_t dot = path.find('.');
    const std::string key(path.substr(0, dot));
    if (!at->is_object()) return nullptr;
    auto it = at->find(key);
    if (it == at->end()) return nullptr;
    at = &*it;
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  }
  return at;
}

std::string text(std::string_view path, std::string_view def) {
  const nlohmann::json* n = node(path);
  return n && n->is_string() ? n->get<std::string>() : std::string(def);
}

bool flag(std::string_view path, bool def) {
  const nlohmann::json* n = node(path);
  return n && n->is_boolean() ? n->get<bool>() : def;
}

double number(std::string_view path, double def) {
  const nlohmann::json* n = node(path);
  return n && n->is_number() ? n->get<double>() : def;
}

bool fails(std::string_view name) {
  State& s = loaded();
  const std::string key(name);
  if (auto it = s.overrides.find(key); it != s.overrides.end()) return it->second;
  if (auto it = s.envFail.find(key); it != s.envFail.end()) return it->second;
  if (s.envAll) return true;
  const nlohmann::json* table = node("standIn.fail");
  if (table == nullptr || !table->is_object()) return false;
  // A switch name such as "social.login" is a single key here, dot included; node() would split
  // it.
  auto it = table->find(key);
  return it != table->end() && it->is_boolean() && it->get<bool>();
}

void setFailure(const std::string& name, bool on) { loaded().overrides[name] = on; }

std::vector<std::string> failureNames() {
  std::vector<std::string> out;
  if (const nlohmann::json* table = node("standIn.fail"); table && table->is_object())
    for (auto it = table->begin(); it != table->end(); ++it) out.push_back(it.key());
  std::sort(out.begin(), out.end());
  return out;
}

void reload() {
  // Uses state() rather than loaded(), which would read everything twice on a first call.
  State& s = state();
  s.overrides.clear();
  load(s);
}

}  // namespace gf::ServiceSettings
