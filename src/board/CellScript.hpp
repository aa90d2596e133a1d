// The level map file and the cell grid: reads the board's cell codes when the
// play scene starts, keeps them in the shared grid `map`, makes one cell object
// per position, and slides the finished board in from the side.
//
// Cell codes: 0 or less a hole; 1..3 a cell of that many layers; t*10 + 4 a
// cell of t layers under a lock; t*10 + 5 and t*10 + 6 a cell of t layers under
// one of the two looks of ice.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.hpp"

// A board of cell codes indexed [x][y], row 0 at the bottom.
using CellMap = std::array<std::array<int, 9>, 7>;

class CellScript : public gf::Behaviour {
 public:
  static constexpr int kW = 7;
  static constexpr int kH = 9;
  static constexpr int kFields = kW * kH;
  static constexpr int kObstacleKinds = 3;  // lock, ice, second look of ice
  static constexpr float kBoardX = -2.87f;  // local x of the board once it has slid in
  static constexpr float kSlideSpeed = 8;   // units per second

  static int map[kW][kH];  // cell codes [x][y]
  gf::TemplateRef CellPrefab;
  gf::Vec2 Size{kW, kH};  // columns and rows built in level mode
  gf::ObjRef parent;      // the board object
  static gf::ObjRef Cells[kW][kH];
  std::vector<gf::TemplateRef> CellEffect;  // not used by the code
  std::string cellmap;                      // not used by the code
  static bool isCellMove;                   // not used by the code
  static bool movedone;                     // false while the board slides in

  void start() override;
  void update() override;

  // Reads "Maps/<name>". A missing or malformed file gives nothing: one log
  // line names the file, the line and the field, and the play scene is left.
  static std::optional<CellMap> mapReader(const std::string& name);
  // The same without leaving the scene: the reason goes to `why`.
  static std::optional<CellMap> readMap(const std::string& name, std::string& why);
  // The reading rules of a level map text: fields cut at tabs and line feeds,
  // the first line is the top row, fields past the 63rd ignored. False (and a
  // reason naming line and field, both counted from 1) when it is not a map.
  static bool parseMap(std::string_view text, CellMap& out, std::string& why);
  // Whether the code is one a level map may hold.
  static bool validCode(int code);

  void GribCreate(const int (&m)[kW][kH]);
  void GribMove();

  // Copies a board into `map`.
  static void setMap(const CellMap& m);
};
