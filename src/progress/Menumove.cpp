/*
 * Runs the home menu on two stored settings, "music" and "sound", which decide both the sprite of
 * each switch and whether audio plays. On start the sprites and the audio are brought in line with
 * those settings, and after that ButtonPress gets every frame. ButtonAction carries out a press by
 * button name, while holdeffect and unSelect only swap sprites and read the settings afresh each
 * time. A classic game either resumes a saved one or passes its starting values to the play scene
 * through MapLoader.
 */
#include "progress/Menumove.hpp"

#include <charconv>

#include "board/GlobalConsts.hpp"
#include "board/MapLoader.hpp"
#include "platform/Backend.hpp"
#include "platform/Physics.hpp"
#include "platform/Prefs.hpp"
#include "progress/ButtonPress.hpp"
#include "progress/LeftGame.hpp"
#include "progress/Music.hpp"
#include "progress/Sound.hpp"
#include "services/ServiceHooks.hpp"
#include "standins/ServiceSettings.hpp"
#include "standins/ServiceUi.hpp"

namespace {
constexpr const char* kMusic = "music";
constexpr const char* kSound = "sound";
constexpr const char* kClassicBest = "ClassicHightScore";
constexpr double kBannerDelay = 30.0;

// Indices into Movebutton and ButtonSprite.
constexpr int kSoundButton = 0, kMusicButton = 2, kArcadeButton = 4, kClassicButton = 5, kExtraButton = 6;
// These index ButtonSprite, not Movebutton: the music button is object 2 but shows sprite 4 or 5.
constexpr int kSoundOn = 0, kSoundOff = 1, kMusicOn = 4, kMusicOff = 5;
constexpr int kArcadeNormal = 8, kArcadePressed = 9, kClassicNormal = 10, kClassicPressed = 11,
              kExtraNormal = 12;
}  // namespace

bool Menumove::MusicIsOn() { return gf::Prefs::getString(kMusic, "ON") == "ON"; }
bool Menumove::SoundIsOn() { return gf::Prefs::getString(kSound, "ON") == "ON"; }

std::int64_t Menumove::StoredClassicBest() {
  const std::string text = gf::Prefs::getString(kClassicBest, "0");
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The number must reach the end of the text: "120" gives 120, while "12x" stops early and gives
  // 0, as does a value too large for 64 bits.
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return v;
}

void Menumove::RecordClassicBest(std::int64_t score) {
  // An equal score writes nothing. Stored text that does not parse counts as 0, so the next
  // positive score replaces it.
  if (StoredClassicBest() < score) gf::Prefs::setString(kClassicBest, std::to_string(score));
}

// Each call builds a new record, so changing it does not touch the stored best; RecordClassicBest
// does that.
PlayerRef Menumove::ClassicRecord(std::int32_t lvl) {
  auto p = std::make_shared<Player>();
  p->Level = lvl;
  p->Name = "classic";
  p->UnLocked = true;
  p->Stars = 0;
  p->HightScore = StoredClassicBest();
  return p;
}

void Menumove::start() {
  _name = "null";
  isHold = false;
  isSelect = false;
  OnStartMusic();
  OnStartSound();
}

void Menumove::update() { ButtonPress::update(*this); }

namespace {
// Does nothing when a list is too short, the object is null or it has no sprite renderer, so a
// scene may leave buttons out. Indices must not be negative.
void show(const std::vector<gf::ObjRef>& objs, const std::vector<gf::SpriteRef>& sprites, int obj,
          int sprite) {
  if (obj >= static_cast<int>(objs.size()) || sprite >= static_cast<int>(sprites.size()) || !objs[obj])
    return;
  if (auto* sr = objs[obj]->getComponent<gf::SpriteRenderer>()) sr->sprite = sprites[sprite];
}
}  // namespace

void Menumove::ButtonAction(const std::string& buttonname) {
  isHold = false;
  if (buttonname == "Arcade") {
    Sound::click();
    startTask(waittodo(kArcadeButton, kArcadePressed, kArcadeNormal));
    ServiceHooks::arcadeShowInterstitial();
    gf::loadScene(GlobalConsts::SCENE_WORD_SELECT);
    invoke([this] { UpdateAdvertement(); }, kBannerDelay);
  } else if (buttonname == "classic") {
    Sound::click();
    classicmode();
  } else if (buttonname == "music") {
    Sound::click();
    if (MusicIsOn()) {
      gf::Prefs::setString(kMusic, "OFF");
      show(Movebutton, ButtonSprite, kMusicButton, kMusicOff);
      Music::MusicOFF();
    } else {
      gf::Prefs::setString(kMusic, "ON");
      show(Movebutton, ButtonSprite, kMusicButton, kMusicOn);
      Music::MusicON();
    }
  } else if (buttonname == "sound") {
    // The click comes first: switching the effects on is silent, off still clicks.
    Sound::click();
    if (SoundIsOn()) {
      gf::Prefs::setString(kSound, "OFF");
      show(Movebutton, ButtonSprite, kSoundButton, kSoundOff);
      // The flag mirrors the stored setting, so both change together here and in OnStartSound.
      Sound::isSound = false;
    } else {
      gf::Prefs::setString(kSound, "ON");
      show(Movebutton, ButtonSprite, kSoundButton, kSoundOn);
      Sound::isSound = true;
    }
  } else if (buttonname == "Facebook") {
    Sound::click();
    ServiceHooks::facebookGameRequest();
  } else if (buttonname == "rate") {
    Sound::click();
    // Only the game's own store page, from the settings; until the game has
    // one, a short notice says so instead of sending the player elsewhere.
    gf::ServiceUi::openGamePage(gf::ServiceSettings::text("store.android", rateUrl));
  }
}

// Changes the look only, never a setting; a name without a pressed sprite, such as "rate", is
// ignored.
void Menumove::holdeffect(const std::string& nameobj) {
  if (nameobj == "Arcade") {
    show(Movebutton, ButtonSprite, kArcadeButton, kArcadePressed);
  } else if (nameobj == "classic") {
    show(Movebutton, ButtonSprite, kClassicButton, kClassicPressed);
  } else if (nameobj == "music") {
    // The pressed look shows what a release would switch to.
    show(Movebutton, ButtonSprite, kMusicButton, MusicIsOn() ? kMusicOff : kMusicOn);
  } else if (nameobj == "sound") {
    show(Movebutton, ButtonSprite, kSoundButton, SoundIsOn() ? kSoundOff : kSoundOn);
  }
}

// Takes back what holdeffect showed: with music on, a held switch shows sprite 5 and returns to 4
// here.
void Menumove::unSelect() {
  show(Movebutton, ButtonSprite, kMusicButton, MusicIsOn() ? kMusicOn : kMusicOff);
  show(Movebutton, ButtonSprite, kSoundButton, SoundIsOn() ? kSoundOn : kSoundOff);
  show(Movebutton, ButtonSprite, kArcadeButton, kArcadeNormal);
  show(Movebutton, ButtonSprite, kClassicButton, kClassicNormal);
  show(Movebutton, ButtonSprite, kExtraButton, kExtraNormal);
}

// Coming back to the menu does not restart the tune, because MusicON leaves a clip that is already
// playing where it is.
void Menumove::OnStartMusic() {
  if (MusicIsOn()) {
    show(Movebutton, ButtonSprite, kMusicButton, kMusicOn);
    Music::MusicON();
  } else {
    show(Movebutton, ButtonSprite, kMusicButton, kMusicOff);
    Music::MusicOFF();
  }
}

void Menumove::OnStartSound() {
  const bool on = SoundIsOn();
  show(Movebutton, ButtonSprite, kSoundButton, on ? kSoundOn : kSoundOff);
  Sound::isSound = on;
}

void Menumove::classicmode() {
  // A classic game left unfinished is continued ("Continue" on the button).
  if (const auto saved = LeftGame::loadOf(0)) return saved->resume();
  // The play scene's starting values are set before the load, so nothing from an earlier game
  // carries over.
  MapLoader::MapPlayer = ClassicRecord(1);
  MapLoader::Mode = 0;
  MapLoader::score = 0;
  gf::loadScene(GlobalConsts::SCENE_PLAY);
}

// For "Arcade" this puts sprite 9 on object 4, then sprite 8 after 0.15 seconds.
gf::Task Menumove::waittodo(int render, int sprite, int sprite1) {
  show(Movebutton, ButtonSprite, render, sprite);
  co_await gf::waitSeconds(0.15);
  show(Movebutton, ButtonSprite, render, sprite1);
}

void Menumove::UpdateAdvertement() { ServiceHooks::homeRequestBanner(); }

gf::GameObject* Menumove::TouchChecker(gf::Vec2 screen) { return gf::Physics::objectAtScreen(screen); }
