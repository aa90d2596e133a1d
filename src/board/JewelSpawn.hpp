// The jewel grid and the jewel spawner: the whole board at level start or on a
// rebuild, and single jewels for the empty cells after every settle. New jewels
// always appear above the board and fall to their cells.
//
// Sits on the scene object "Screen"; the settle loop beside it calls SpawnJe.
#pragma once

#include <memory>
#include <vector>

#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"

class Supporter;
class Jewel;
struct BoardOverride;

class JewelSpawn : public gf::Behaviour {
 public:
  static constexpr int kW = 7;
  static constexpr int kH = 9;
  static constexpr int kDropHeight = 11;    // rows above its cell a new jewel appears
  static constexpr int kMaxRebuilds = 100;  // rebuilds of a board without a move before giving up
  static constexpr int kClockRoll = 83;     // the draw in [0, 100) that makes a clock jewel

  static gf::ObjRef JewelList[kW][kH];      // the jewel at each position; empty where none
  std::vector<gf::SpriteRef> JewelSprites;  // looks by jewel type (0..6)
  gf::TemplateRef JewelPrefab;
  gf::ObjRef parent;              // the board object
  static int posX[kW];            // jewels made per column by the running refill
  static int QuaX[kW];            // topmost locks removed per column (nothing reads it)
  static bool spawnStart;         // refill allowed
  static bool isRespawn;          // rebuild the board on the next frame
  gf::TemplateRef clock;          // look of the clock jewel
  gf::TemplateRef star;           // look of the star piece
  std::shared_ptr<Supporter> sp;  // move finder

  void start() override;
  void update() override;

  // A random jewel type: six colours in level mode, seven in classic mode.
  static int RandomJewel();
  // Board rebuild (keeps the star piece's position).
  void Respawn();
  // Fills the board from the cell codes, each column from the top down to its
  // first lock.
  void StartGameSpawn(const int (&map)[kW][kH]);
  // Refill of every empty cell above the topmost lock of its column.
  void SpawnJe();
  // One new jewel for the empty cell (x, y), above the board.
  void Spawn(int x, int y);

  // Empties the grid (references only; the objects stay).
  static void clearGrid();
  // Whether the move finder sees a possible move on the board as it stands.
  bool hasMove();
  // Boards filled by the last rebuild until one offered a move (or the bound was reached).
  int fills() const { return fills_; }

 private:
  Jewel* makeJewel(int type, bool showSprite);
  void removeAll();
  void fill(const int (&map)[kW][kH], int sx, int sy);
  void makeStar(Jewel& j, bool animate);
  // A board handed in by a tool: at rest on the cells, or dropping in from above.
  void placeGiven(BoardOverride& given, bool falling);
  void dressGiven(Jewel& j, int power);

  int starX_ = -1, starY_ = -1;  // the star piece's position noted by the rebuild
  bool brokenReported_ = false;  // the no-move layout has been reported in this scene
  int fills_ = 0;
};
