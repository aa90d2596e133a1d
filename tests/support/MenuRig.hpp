// The game's real scenes started headless for the menus and result screens,
// with pointer and back-key helpers that feed input the way a player does
// (one frame per action), and a fresh preferences store in memory.
#pragma once

#include <string>

#include "board/MapLoader.hpp"
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/Prefs.hpp"
#include "progress/DataLoader.hpp"
#include "progress/Sound.hpp"
#include "scenes/GameScenes.hpp"
#include "services/ServiceHooks.hpp"

namespace menutest {

class MenuRig {
 public:
  gf::Engine engine;

  // A backend gives the frames its own clock (none: 1/60 s each).
  explicit MenuRig(std::uint64_t seed = 1, gf::Backend* backend = nullptr) : engine(backend, seed) {
    gf::Log::setQuiet(true);
    gf::Prefs::deleteAll();
    engine.setInputOverride(true);
    registerGameScenes(engine);
    Sound::takeCalls();
    ServiceHooks::takeCalls();
  }

  // A level of level mode from the stored progress, started as its level
  // map button starts it (no intro skipped).
  void playLevel(int level) {
    DataLoader::DataPlayer.clear();
    DataLoader::EnsureLoaded();
    MapLoader::Mode = 1;
    MapLoader::MapPlayer = DataLoader::DataPlayer[level - 1];
    start("PlayScene");
  }

  void start(const std::string& scene) {
    engine.startScene(scene);
    engine.step();
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.step();
  }
  void seconds(double s) { step(static_cast<int>(s * 60.0 + 0.5)); }
  const std::string& scene() const { return engine.sceneName(); }

  gf::GameObject* find(const std::string& name) const { return engine.find(name); }
  template <class T>
  T* component() const {
    for (gf::GameObject* o : engine.objects())
      if (auto* c = o->getComponent<T>()) return c;
    return nullptr;
  }

  // The world point at the centre of an object's hit area (or the object).
  gf::Vec2 at(const std::string& name) const {
    gf::GameObject* o = find(name);
    if (o == nullptr) return {1000, 1000};
    if (auto* c = o->getComponent<gf::Collider2D>()) return o->worldMatrix().apply(c->offset);
    return o->worldPosition().xy();
  }
  static gf::Vec2 px(gf::Vec2 world) { return gf::Camera::main().worldToScreen(world); }

  // Pointer frames in screen pixels.
  void pressPx(gf::Vec2 p) { frame(p, true, false, true); }
  void movePx(gf::Vec2 p) { frame(p, false, false, true); }
  void releasePx(gf::Vec2 p) { frame(p, false, true, false); }
  // The same at world points and at objects.
  void press(gf::Vec2 w) { pressPx(px(w)); }
  void move(gf::Vec2 w) { movePx(px(w)); }
  void release(gf::Vec2 w) { releasePx(px(w)); }
  void tap(const std::string& name) {
    const gf::Vec2 w = at(name);
    press(w);
    release(w);
  }
  void back() {
    engine.input().backPressed = true;
    engine.step();
  }

 private:
  void frame(gf::Vec2 p, bool down, bool up, bool held) {
    engine.input().setPointer(p, down, up, held);
    engine.step();
  }
};

}  // namespace menutest
