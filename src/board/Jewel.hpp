// One jewel on the board. It moves itself toward its targets every frame (a
// fall, or the sideways / vertical move of a swap), checks itself for runs when
// it lands, and runs its own destroy sequence: leave the grid, wear the cell,
// burst, fire its power-up, show its score and disappear.
//
// The grid (JewelSpawn::JewelList) says where a jewel belongs; a jewel is
// entered at its new slot before it starts moving there.
#pragma once

#include <vector>

#include "platform/Engine.hpp"
#include "platform/Physics.hpp"
#include "platform/Sprite.hpp"

class Jewel : public gf::Behaviour {
 public:
  // Jewel types beyond the colours 0..6.
  static constexpr int kColourBomb = 9;
  static constexpr int kStar = 99;
  // Power-up codes.
  static constexpr int kNoPower = 0;
  static constexpr int kBomb = 1;
  static constexpr int kRowLightning = 2;
  static constexpr int kColumnLightning = 3;
  static constexpr int kClock = 4;
  // Effect slots.
  static constexpr int kBombLook = 0, kColourBombLook = 1, kBlast = 2, kRowBolt = 3, kColumnBolt = 4,
                       kStrike = 5, kLineLook = 6;

  gf::Vec2 PosMap{};            // the slot this jewel occupies (or last occupied)
  std::vector<gf::Vec2> listX;  // row run found by the last match check
  std::vector<gf::Vec2> listY;  // column run found by the last match check
  int indexinlist = 0;          // drop target of the last fall search, or -1
  int type = 0;
  float X = -1;      // target local x of a sideways move; -1 none
  float Y = -1;      // target local y of a vertical move; -1 none
  float baseY = -1;  // target local y of a fall; -1 none
  bool isDrop = false;
  bool isDestroy = false;  // the destroy sequence has started
  int PowerUp = 0;
  gf::Vec2 PowerUpPosition{0, 0};
  bool isProcess = false;  // a match check is waiting or running
  bool isMove = false;     // moving jewels never join runs
  int dtype = -1;
  bool iswaitdes = false;  // start the destroy sequence on the next frame
  int x = 0, y = 0;        // whole-number copy of PosMap
  float droptime = 0.45f;  // settle delay after this jewel's destruction
  float spamtime = 0.4f;
  float BonusTime = 22;                     // seconds a clock jewel adds
  std::vector<gf::TemplateRef> effect;      // effect slots 0..6
  gf::TemplateRef Number;                   // score popup
  std::vector<gf::SpriteRef> NumberSprite;  // score popup looks
  std::vector<int> lowList, lowpos;
  std::vector<gf::ObjRef> column;
  bool isSound = false;  // plays the clear sound when it bursts

  void start() override;
  void update() override;

  // Starts the match check (one frame later it looks for runs through itself).
  void JewelProcessing();
  // Fall search: moves the grid entry to the lowest reachable cell and falls there.
  void JewelDrop();
  // Drop target row for the jewel at (x, y), or -1.
  int PosChecker(int x, int y);
  // Nudge toward posmap2 (a refused swap).
  void PlayMoveAnimation(gf::Vec2 posmap2);
  // The star piece stands on the lowest cell of its column.
  bool WinChecker();

  // Match resolution helpers and power-ups.
  void CallDestroy(gf::Vec2 UnDestroyPosition);
  void DoPowerUp(int pow);
  void PowerProcess(int power);
  // Starts this jewel's destroy sequence.
  void Destroying();

  // Stepped tasks (start with startTask).
  gf::Task JewelProcess();
  gf::Task destroy();
  gf::Task MoveAnimation(gf::Vec2 posmap2);

  // Per-frame movers.
  void MoveToX(float tx);
  void MoveToY(float ty);
  void MoveToStart();
  void drop();

  // The jewel in grid slot (x, y), or null (empty slot or outside the board).
  static Jewel* inSlot(int x, int y);
  static Jewel* inSlot(gf::Vec2 p) { return inSlot(static_cast<int>(p.x), static_cast<int>(p.y)); }
  // Whether this jewel is a cross jewel (both of its last runs non-empty).
  bool isCross() const { return !listX.empty() && !listY.empty(); }
  // The template in an effect slot, or null when the slot is not wired.
  gf::TemplateRef fx(int slot) const;

 private:
  gf::BoxCollider2D* box();
  void setCollider(bool on);
  void setState(int state);
  void resolveMatch();
  void makeColourBomb();
  void starArrived();
  bool swapStep(float& v, float target);

  gf::BoxCollider2D* box_ = nullptr;
};
