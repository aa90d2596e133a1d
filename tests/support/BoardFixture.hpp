// A small board for rule tests: an engine, the board object, cells and jewels
// standing at rest from a cell map and a jewel layout, the settle loop and the
// refill on "Screen", and "top" with its Menu, without the rest of the play
// scene (no input controller, no intro, no screens). Rules can be called
// directly and the frames stepped one by one.
//
// Layouts are written top row first, the way a level map file reads:
//   cells:  9 lines of 7 codes separated by spaces ("1 1 14 25 1 1 0"), empty = all 1
//   jewels: 9 lines of 7 characters: '0'..'6' a colour, 'C' a colour bomb,
//           'S' the star piece, '.' no jewel
// Every fixture resets the shared board statics first, so several fixtures may
// run one after another inside one test (a table of cases).
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "board/Cell.hpp"
#include "board/CellScript.hpp"
#include "board/Editor.hpp"
#include "board/Effect.hpp"
#include "board/Jewel.hpp"
#include "board/JewelSpawn.hpp"
#include "board/MapLoader.hpp"
#include "board/Process.hpp"
#include "platform/Animation.hpp"
#include "platform/Engine.hpp"
#include "platform/GameState.hpp"
#include "platform/Physics.hpp"
#include "platform/Sprite.hpp"
#include "play/EffectTimer.hpp"
#include "play/Menu.hpp"
#include "play/Touch.hpp"
#include "progress/Sound.hpp"
#include "scenes/LayerHooks.hpp"

namespace boardtest {

struct BoardLayout {
  std::vector<std::string> cells;   // empty: every position a one-layer cell
  std::vector<std::string> jewels;  // empty: no jewels
  int mode = 1;                     // 1 level mode, 0 classic mode
  bool settleLoop = true;           // Process enabled (drop pass and refill)
  bool refill = true;               // JewelSpawn::spawnStart
  bool art = false;                 // real sprites and animator controllers (benchmarks)
};

// A full board of types 1..5 without a single run (type 0 never appears): tests
// put their own runs on it.
inline std::vector<std::string> quietJewels() {
  std::vector<std::string> rows(9, std::string(7, '.'));
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 7; ++x) rows[8 - y][x] = static_cast<char>('1' + (x + 2 * y) % 5);
  return rows;
}
// Sets the character of slot (x, y) in a layout written top row first.
inline void put(std::vector<std::string>& rows, int x, int y, char ch) { rows[8 - y][x] = ch; }

struct CodeAt {
  int x, y, code;
};
// A cell map of one-layer cells with the given codes.
inline std::vector<std::string> cellsWith(const std::vector<CodeAt>& codes, int base = 1) {
  int m[7][9];
  for (auto& col : m)
    for (int& c : col) c = base;
  for (const CodeAt& c : codes) m[c.x][c.y] = c.code;
  std::vector<std::string> rows;
  for (int y = 8; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < 7; ++x) row += (x ? " " : "") + std::to_string(m[x][y]);
    rows.push_back(row);
  }
  return rows;
}

// The game's state as a fresh run starts it, in the given mode; the combo
// ticker stands until a test sets it going.
inline void resetBoardStatics(int mode) {
  gf::GameState::startOver();
  MapLoader::Mode = static_cast<std::uint8_t>(mode);
  EffectTimer::isResetCombo = false;
}

class BoardFixture {
 public:
  gf::Engine engine;
  gf::GameObject* screen = nullptr;  // "Screen": JewelSpawn, Process
  gf::GameObject* board = nullptr;   // cells and jewels sit under it
  gf::GameObject* top = nullptr;     // "top": Menu
  JewelSpawn* spawn = nullptr;
  Process* process = nullptr;
  Menu* menu = nullptr;
  gf::TemplateRef jewelTemplate, cellTemplate, number, starLook, starEffect;
  std::vector<gf::TemplateRef> effects;      // the seven effect slots
  std::vector<gf::TemplateRef> obstacles;    // lock, ice, second ice
  std::vector<gf::SpriteRef> numberSprites;  // 13 popup looks
  std::vector<gf::SpriteRef> jewelSprites;   // by type 0..6

  explicit BoardFixture(const BoardLayout& setup = {}, std::uint64_t seed = 1) : engine(nullptr, seed) {
    installLayerHooks();  // as the scenes install them: sound, clock, score
    resetBoardStatics(setup.mode);
    art_ = setup.art;
    makeTemplates();
    buildScene(setup);
    engine.step();  // starts: the spawner clears its grid, cells add their obstacles
    JewelSpawn::spawnStart = setup.refill;
    placeLayout(setup.jewels);
    engine.step();  // the jewels start
    Sound::takeCalls();
  }

  // ---- the board
  Jewel* at(int x, int y) const { return Jewel::inSlot(x, y); }
  Cell* cell(int x, int y) const {
    gf::GameObject* o = CellScript::Cells[x][y].get();
    return o ? o->getComponent<Cell>() : nullptr;
  }
  int typeAt(int x, int y) const {
    const Jewel* j = at(x, y);
    return j ? j->type : -1;
  }
  // The jewel types as layout text (top row first; '.' empty, 'C' colour bomb, 'S' star).
  std::vector<std::string> layout() const {
    std::vector<std::string> rows;
    for (int y = 8; y >= 0; --y) {
      std::string row;
      for (int x = 0; x < 7; ++x) row += glyph(typeAt(x, y));
      rows.push_back(row);
    }
    return rows;
  }

  // A jewel at rest in slot (x, y) (replaces whatever stood there).
  Jewel* place(int x, int y, int type, int powerUp = 0) {
    if (gf::GameObject* old = JewelSpawn::JewelList[x][y].get()) gf::destroy(old);
    gf::GameObject& o = gf::instantiate(jewelTemplate, board);
    o.transform.localPosition = {static_cast<float>(x), static_cast<float>(y), -1};
    auto* j = o.getComponent<Jewel>();
    j->type = type;
    j->PowerUp = type == Jewel::kColourBomb || type == Jewel::kStar ? type : powerUp;
    j->PosMap = {static_cast<float>(x), static_cast<float>(y)};
    j->x = x;
    j->y = y;
    if (auto* sr = render(o)) sr->sprite = type >= 0 && type < 7 && art_ ? jewelSprites[type] : nullptr;
    JewelSpawn::JewelList[x][y] = gf::ObjRef(&o);
    if (type == Jewel::kStar) MapLoader::starwin = gf::ObjRef(&o);
    return j;
  }

  // ---- frames
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.step();
  }
  // Steps until the board is still (nothing moving, checking or being
  // destroyed, the drop timer run out and its pass done, no sweep running),
  // at most maxFrames. Returns the frames stepped, or -1 when it never stilled.
  int settle(int maxFrames = 3000) {
    for (int i = 1; i <= maxFrames; ++i) {
      engine.step();
      if (still()) return i;
    }
    return -1;
  }
  bool still() const {
    if (Process::DropTimer > 0 || (process != nullptr && process->enabled() && !process->isdroped))
      return false;
    if (Editor::down) return false;
    for (gf::GameObject* o : engine.objects()) {
      const Jewel* j = o->getComponent<Jewel>();
      if (j == nullptr) continue;
      // A swap target equal to where the jewel stands is never cleared: not a move.
      const gf::Vec3& p = o->transform.localPosition;
      const bool pending = (j->X != -1 && p.x != j->X) || (j->Y != -1 && p.y != j->Y);
      if (j->isMove || j->isProcess || j->isDestroy || j->baseY != -1 || pending) return false;
    }
    return true;
  }
  // Number of live jewel objects (in the grid or on their way out).
  int jewelObjects() const {
    int n = 0;
    for (gf::GameObject* o : engine.objects())
      if (o->getComponent<Jewel>() != nullptr) ++n;
    return n;
  }
  static int state(const Jewel& j) {
    gf::GameObject* r = j.gameObject().findChild("Render");
    auto* a = r ? r->getComponent<gf::Animator>() : nullptr;
    return a ? a->getInteger("state") : -1;
  }
  // Names of the objects hanging under a jewel's "Render" (its look).
  static std::vector<std::string> looks(const Jewel& j) {
    std::vector<std::string> out;
    if (gf::GameObject* r = j.gameObject().findChild("Render"))
      for (gf::GameObject* c : r->children()) out.push_back(c->name());
    return out;
  }
  // Live objects whose name is exactly `name`.
  int count(const std::string& name) const {
    int n = 0;
    for (gf::GameObject* o : engine.objects())
      if (o->name() == name) ++n;
    return n;
  }

 private:
  bool art_ = false;

  static char glyph(int type) {
    if (type < 0) return '.';
    if (type == Jewel::kColourBomb) return 'C';
    if (type == Jewel::kStar) return 'S';
    return static_cast<char>('0' + type);
  }
  static gf::SpriteRenderer* render(gf::GameObject& o) {
    gf::GameObject* r = o.findChild("Render");
    return r ? r->getComponent<gf::SpriteRenderer>() : nullptr;
  }
  gf::SpriteRef sprite(const std::string& name) const { return art_ ? gf::Sprites::get(name) : nullptr; }

  // A plain effect object; `withRender` gives it a "Render" child with a sprite.
  gf::TemplateRef effectTemplate(const std::string& name, bool withRender) const {
    return gf::makeTemplate(name, [withRender](gf::GameObject& root) {
      if (!withRender) return;
      gf::GameObject& r = gf::Engine::current().createObject("Render", &root);
      r.addComponent<gf::SpriteRenderer>();
    });
  }

  void makeTemplates() {
    const char* names[7] = {"bomblook",   "colourbomblook", "blast",   "rowbolt",
                            "columnbolt", "strike",         "linelook"};
    for (const char* n : names) effects.push_back(effectTemplate(n, false));
    number = effectTemplate("Number", true);
    for (int i = 0; i < 13; ++i) numberSprites.push_back(sprite("popup/" + std::to_string(10 * (i + 1))));
    for (int t = 0; t < 7; ++t) jewelSprites.push_back(sprite("jewel/" + std::to_string(t)));
    const bool art = art_;
    jewelTemplate = gf::makeTemplate("Jewel", [this, art](gf::GameObject& root) {
      auto& j = root.addComponent<Jewel>();
      j.effect = effects;
      j.Number = number;
      j.NumberSprite = numberSprites;
      auto& box = root.addComponent<gf::BoxCollider2D>();
      box.size = {0.9f, 0.9f};
      gf::GameObject& r = gf::Engine::current().createObject("Render", &root);
      r.addComponent<gf::SpriteRenderer>();
      auto& anim = r.addComponent<gf::Animator>();
      if (art) anim.setController("jewel");
    });
    for (const char* n : {"lock", "ice", "ice2"})
      obstacles.push_back(gf::makeTemplate(n, [](gf::GameObject& root) {
        root.addComponent<gf::SpriteRenderer>();
        auto& a = root.addComponent<gf::Animator>();
        a.enabled = false;
      }));
    cellTemplate = gf::makeTemplate("Cell", [this](gf::GameObject& root) {
      root.addComponent<gf::SpriteRenderer>();
      root.addComponent<gf::AnimationPlayer>();
      auto& c = root.addComponent<Cell>();
      c.CellEffect = obstacles;
      for (const char* s : {"cell/classic", "cell/gray", "cell/blue", "cell/red"})
        c.cellsprite.push_back(sprite(s));
    });
    starLook = gf::makeTemplate("StarWin", [](gf::GameObject& root) {
      gf::GameObject& glow = gf::Engine::current().createObject("glow", &root);
      glow.addComponent<gf::Animator>();
    });
    starEffect = effectTemplate("stareff", false);
  }

  void buildScene(const BoardLayout& setup) {
    screen = &engine.createObject("Screen");
    board = &engine.createObject("board");
    board->transform.localPosition = {CellScript::kBoardX, -4, 0};
    spawn = &screen->addComponent<JewelSpawn>();
    spawn->JewelPrefab = jewelTemplate;
    spawn->JewelSprites = jewelSprites;
    spawn->parent = gf::ObjRef(board);
    spawn->star = starLook;
    process = &screen->addComponent<Process>();
    process->star = starLook;
    process->stareff = starEffect;
    process->setEnabled(setup.settleLoop);
    top = &engine.createObject("top");
    menu = &top->addComponent<Menu>();
    readCells(setup.cells);
    makeCells(setup.mode);
  }

  void readCells(const std::vector<std::string>& rows) {
    for (int k = 0; k < 9; ++k) {
      std::istringstream in(k < static_cast<int>(rows.size()) ? rows[k] : std::string());
      for (int x = 0; x < 7; ++x) {
        int code = 1;
        if (!(in >> code)) code = rows.empty() ? 1 : 0;
        CellScript::map[x][8 - k] = code;
      }
    }
  }

  void makeCells(int mode) {
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 7; ++x) {
        const int code = CellScript::map[x][y];
        if (mode == 1 && code < 1) continue;
        gf::GameObject& c = gf::instantiate(cellTemplate, board);
        c.transform.localPosition = {static_cast<float>(x), static_cast<float>(y), -0.2f};
        c.transform.localScale = {1.98f, 1.945f, 1.0f};
        c.getComponent<Cell>()->Type = code;
        CellScript::Cells[x][y] = gf::ObjRef(&c);
        if (mode == 1) ++MapLoader::CellNotEmpty;
      }
    }
  }

  void placeLayout(const std::vector<std::string>& rows) {
    for (int k = 0; k < static_cast<int>(rows.size()) && k < 9; ++k) {
      for (int x = 0; x < 7 && x < static_cast<int>(rows[k].size()); ++x) {
        const char ch = rows[k][x];
        const int y = 8 - k;
        if (ch >= '0' && ch <= '6')
          place(x, y, ch - '0');
        else if (ch == 'C')
          place(x, y, Jewel::kColourBomb);
        else if (ch == 'S')
          place(x, y, Jewel::kStar);
      }
    }
  }
};

}  // namespace boardtest
