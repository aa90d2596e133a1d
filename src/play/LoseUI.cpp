/*
 * Fills in the score labels when the lose screen starts, then turns a pointer press or the back
 * key into a button name for ButtonAction. That name picks the next scene, while waittodo flashes
 * the button's sprite as a task. Level mode and classic mode part ways on MapLoader::Mode, both
 * for the best score shown and for where each button leads.
 */
#include "play/LoseUI.hpp"

#include "board/Editor.hpp"
#include "board/GlobalConsts.hpp"
#include "board/Levels.hpp"
#include "board/MapLoader.hpp"
#include "platform/Physics.hpp"
#include "platform/Prefs.hpp"
#include "platform/Translate.hpp"
#include "progress/Menumove.hpp"
#include "progress/WorldData.hpp"

namespace {
void setText(const std::vector<gf::Ref<gf::TextLabel>>& labels, int i, const std::string& v) {
  if (i < static_cast<int>(labels.size()) && labels[i]) labels[i]->text = v;
}
}  // namespace

void LoseUI::start() {
  Editor::down = true;
  setText(text, 0, gf::i18n::groupDigits(MapLoader::score));
  if (MapLoader::Mode == 1) {
    setText(text, 1, gf::i18n::groupDigits(MapLoader::MapPlayer ? MapLoader::MapPlayer->HightScore : 0));
    return;
  }
  // Recorded before the best is read back, so a new record can show at once.
  Menumove::RecordClassicBest(MapLoader::score);
  setText(text, 1, gf::i18n::groupDigits(Menumove::StoredClassicBest()));
}

void LoseUI::update() {
  // The back key leaves a lost level as "menu" does.
  if (gf::Input::backPressed()) {
    gf::Input::useKey(gf::Key::Back);
    ButtonAction("menu");
    return;
  }
  // No hold phase here: a press over a button acts at once.
  if (!gf::Input::pointerDown()) return;
  // A hit object with any name other than "menu" or "restart" does nothing.
  if (gf::GameObject* hit = TouchChecker(gf::Input::pointerPosition())) ButtonAction(hit->name());
}

gf::GameObject* LoseUI::TouchChecker(gf::Vec2 screen) { return gf::Physics::objectAtScreen(screen); }

void LoseUI::ButtonAction(const std::string& name) {
  // Mode 1 without a level record takes the classic branches: "menu" goes home and "restart"
  // begins classic stage 1.
  const bool levelMode = MapLoader::Mode == 1 && MapLoader::MapPlayer;
  if (name == "menu") {
    startTask(waittodo(0, 1, 0));
    if (levelMode) {
      WorldData::world = Levels::worldOf(MapLoader::MapPlayer->Level);
      gf::loadScene(GlobalConsts::SCENE_MAP_SELECT);
    } else {
      gf::loadScene(GlobalConsts::SCENE_HOME);
    }
  } else if (name == "restart") {
    startTask(waittodo(1, 3, 2));
    if (levelMode)
      gf::loadScene(GlobalConsts::SCENE_PLAY);
    else
      classicmode();
  }
}

// Restart passes (1, 3, 2): button 1 shows sprite 3, then sprite 2 after 0.15 s. A missing button
// or sprite is skipped, but indexes must not be negative.
gf::Task LoseUI::waittodo(int render, int sprite, int sprite1) {
  auto show = [this](int b, int s) {
    if (b >= static_cast<int>(Button.size()) || s >= static_cast<int>(ButtonSprite.size()) || !Button[b])
      return;
    if (auto* sr = Button[b]->getComponent<gf::SpriteRenderer>()) sr->sprite = ButtonSprite[s];
  };
  show(render, sprite);
  co_await gf::waitSeconds(0.15);
  show(render, sprite1);
}

void LoseUI::classicmode() {
  MapLoader::MapPlayer = Menumove::ClassicRecord(1);
  MapLoader::Mode = 0;
  // A restart begins from zero, unlike Menu::ClassicUplevel, which carries the score into the next
  // stage.
  MapLoader::score = 0;
  gf::loadScene(GlobalConsts::SCENE_PLAY);
}
