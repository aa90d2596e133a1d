// A headless engine with a fresh data directory for the service glue: the log
// file is read back line by line, failure switches go into the data
// directory's services.json, and helpers step real time and tap objects.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Prefs.hpp"
#include "standins/GameServicesClient.hpp"
#include "standins/ServiceSettings.hpp"
#include "standins/ServiceUi.hpp"

namespace servicestest {

namespace fs = std::filesystem;

class ServicesRig {
 public:
  fs::path base;
  fs::path data;
  std::unique_ptr<gf::Engine> engine;

  // `settings` is merged over the committed settings (e.g. failure switches).
  explicit ServicesRig(const nlohmann::json& settings = nlohmann::json::object()) {
    char tmpl[] = "/tmp/gf-services-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) throw std::runtime_error("mkdtemp");
    base = tmpl;
    data = base / "data";
    gf::Prefs::open(data.string());
    if (!settings.empty()) std::ofstream(data / "services.json") << settings.dump();
    gf::Log::setQuiet(true);
    gf::Log::setFile(logFile().string());
    gf::ServiceSettings::reload();
    gf::games::reload();
    engine = std::make_unique<gf::Engine>();
    engine->setInputOverride(true);
  }
  ~ServicesRig() {
    engine.reset();
    gf::Log::setFile("");
    gf::Prefs::close();
    std::error_code ec;
    fs::remove_all(base, ec);
  }

  static nlohmann::json failing(std::initializer_list<const char*> names) {
    nlohmann::json j;
    for (const char* n : names) j["standIn"]["fail"][n] = true;
    return j;
  }

  fs::path logFile() const { return base / "gemfall.log"; }

  std::vector<std::string> log() const {
    std::vector<std::string> out;
    std::ifstream in(logFile());
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  std::string logText() const {
    std::ifstream in(logFile());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  int count(const std::string& line) const {
    const auto l = log();
    return static_cast<int>(std::count(l.begin(), l.end(), line));
  }
  bool logged(const std::string& line) const { return count(line) > 0; }
  bool loggedStartingWith(const std::string& prefix) const {
    for (const auto& l : log())
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
  // Index of the first line equal to `line` (-1 when absent), to check order.
  int indexOf(const std::string& line) const {
    const auto l = log();
    auto it = std::find(l.begin(), l.end(), line);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->step();
  }
  // Steps frames for about `s` seconds of unscaled time.
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

  // Presses a button of the newest panel with that title.
  bool press(const std::string& title, const std::string& label) {
    const gf::ServiceUi::PanelId id = gf::ServiceUi::findByTitle(title);
    return id != 0 && gf::ServiceUi::press(id, label);
  }
  bool panelOpen(const std::string& title) const { return gf::ServiceUi::findByTitle(title) != 0; }

  // A tap at a world point: press in one frame, release in the next.
  void tapWorld(gf::Vec2 world) {
    const gf::Vec2 s = gf::Camera::main().worldToScreen(world);
    gf::InputState& in = engine->input();
    in.pointer = s;
    in.pointerDown = true;
    in.pointerHeld = true;
    engine->step();
    in.pointer = s;
    in.pointerUp = true;
    in.pointerHeld = false;
    engine->step();
  }
  void tap(const gf::GameObject& obj) {
    const gf::Vec3 p = obj.worldPosition();
    tapWorld({p.x, p.y});
  }
  void back() {
    engine->input().backPressed = true;
    engine->step();
  }
};

}  // namespace servicestest
