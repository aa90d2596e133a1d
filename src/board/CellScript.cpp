/*
 * Turns a level map into the cells of the running board. start() empties the grid, takes the map
 * from the active BoardOverride or from the file named by MapLoader::MapPlayer, and hands it to
 * GribCreate(). Parsing works on a separate CellMap, so the shared map is written by setMap()
 * after reading has succeeded or failed as a whole. Cell later changes that shared map as
 * obstacles break. While movedone is false, update() slides the parent into place.
 */
#include "board/CellScript.hpp"

#include <charconv>

#include "board/BoardOverride.hpp"
#include "board/Cell.hpp"
#include "board/MapLoader.hpp"
#include "platform/GameState.hpp"
#include "platform/Resources.hpp"
#include "platform/Sprite.hpp"

int CellScript::map[kW][kH] = {};
gf::ObjRef CellScript::Cells[kW][kH];
bool CellScript::isCellMove = false;
bool CellScript::movedone = true;
namespace {
const bool kept = gf::GameState::enroll(gf::Keep::Run, CellScript::map, CellScript::Cells,
                                        CellScript::isCellMove, CellScript::movedone);
}  // namespace

namespace {

bool isBlank(char c) { return c == ' ' || c == '\r' || c == '\v' || c == '\f'; }

// One field as a decimal integer: optional sign, blanks around it.
bool readInt(std::string_view f, int& out) {
  while (!f.empty() && isBlank(f.front())) f.remove_prefix(1);
  while (!f.empty() && isBlank(f.back())) f.remove_suffix(1);
  // from_chars takes a minus sign but no plus, so the plus is dropped here. The second test keeps
  // "+-5" from passing as -5.
  if (!f.empty() && f.front() == '+') {
    f.remove_prefix(1);
    if (!f.empty() && f.front() == '-') return false;
  }
  if (f.empty()) return false;
  const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), out);
  // The whole field must be used up, so "12a" fails; a number too large for int fails through ec.
  return ec == std::errc() && end == f.data() + f.size();
}

std::string quoted(std::string_view f) {
  std::string s;
  for (char c : f) {
    if (c == '\r') {
      s += "\\r";
    } else if (static_cast<unsigned char>(c) < 32) {
      s += '?';
    } else {
      s += c;
    }
    // Cuts a long field short so that a damaged file cannot flood the message.
    if (s.size() > 24) return "\"" + s + "...\"";
  }
  return "\"" + s + "\"";
}

}  // namespace

bool CellScript::validCode(int code) {
  if (code <= 3) return true;  // holes and plain cells of 1 to 3 layers
  // Code 25 means 2 layers under look 5. Code 4 fails with 0 layers, 10 fails with look 0, and 45
  // fails with 4 layers.
  const int layers = code / 10, look = code % 10;
  return layers >= 1 && layers <= 3 && look >= 4 && look < 4 + kObstacleKinds;
}

// Reads the first kFields fields and ignores what follows. out is filled along the way, so after a
// refusal it may hold part of a map and must not be used.
bool CellScript::parseMap(std::string_view text, CellMap& out, std::string& why) {
  int line = 1, field = 1;  // where the current field sits in the text, counted from 1
  std::size_t begin = 0;
  for (int i = 0; i < kFields; ++i) {
    if (begin >= text.size()) {
      // Name the field by where it belongs: line i / 7 + 1, field i % 7 + 1.
      why = "line " + std::to_string(i / kW + 1) + ", field " + std::to_string(i % kW + 1) +
            " is missing (the file ends after " + std::to_string(i) + " of the " + std::to_string(kFields) +
            " fields a level map needs)";
      return false;
    }
    std::size_t end = text.find_first_of("\t\n", begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view f = text.substr(begin, end - begin);
    int code = 0;
    if (!readInt(f, code)) {
      why = "line " + std::to_string(line) + ", field " + std::to_string(field) + ": " +
            (f.find_first_not_of(" \r\v\f") == std::string_view::npos ? std::string("empty field")
                                                                      : quoted(f) + " is not an integer");
      return false;
    }
    if (!validCode(code)) {
      why = "line " + std::to_string(line) + ", field " + std::to_string(field) + ": " +
            std::to_string(code) + " is not a cell code";
      return false;
    }
    // Seven fields per line; the first line is the top row.
    out[i % kW][kH - 1 - i / kW] = code;
    // Line breaks move just the position used in messages. The slot comes from i, so a short line
    // is filled up from the next one. On the 7 by 9 board, i = 10 goes to column 3, row 7.
    if (end < text.size() && text[end] == '\n') {
      ++line;
      field = 1;
    } else {
      ++field;
    }
    // After a last field without a line end this lies one past the text size, which the check at
    // the top of the loop catches before substr() could throw.
    begin = end + 1;
  }
  return true;
}

std::optional<CellMap> CellScript::mapReader(const std::string& name) {
  std::string why;
  auto m = readMap(name, why);
  // Failure also leaves the level here; readMap() alone just reports the reason.
  if (!m) MapLoader::abandonLevel(why);
  return m;
}

std::optional<CellMap> CellScript::readMap(const std::string& name, std::string& why) {
  const std::string resource = "Maps/" + name;
  std::string file = gf::Resources::findFile(resource + ".txt");
  if (file.empty()) file = gf::Resources::findFile(resource);
  // The name shown in messages gets its ending from the file that was found, or none when there is
  // no file.
  const std::string shown = file.empty() ? resource : resource + (file.ends_with(".txt") ? ".txt" : "");
  const auto text = name.empty() ? std::nullopt : gf::Resources::loadText(resource);
  if (!text) {
    why = "level map " + shown + ": file not found";
    return std::nullopt;
  }
  CellMap m{};
  if (!parseMap(*text, m, why)) {
    why = "level map " + shown + ": " + why;
    return std::nullopt;
  }
  return m;
}

void CellScript::setMap(const CellMap& m) {
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y) map[x][y] = m[x][y];
}

void CellScript::start() {
  // GribCreate() skips holes in level mode, so an entry from an earlier scene would otherwise stay
  // in a slot that has no cell now.
  for (auto& column : Cells)
    for (auto& c : column) c = nullptr;
  // The board waits for the level start to slide it in, even when the last
  // scene was left in the middle of a slide.
  movedone = true;

  if (const BoardOverride* given = BoardOverride::active()) {
    setMap(given->map);
    if (!given->intro)
      if (auto* p = parent.get()) p->transform.localPosition.x = kBoardX;
  } else {
    const std::string name =
        MapLoader::MapPlayer && MapLoader::MapPlayer->Name ? *MapLoader::MapPlayer->Name : "";
    const auto m = mapReader(name);
    // A board that cannot be read is left empty while the scene is left.
    setMap(m ? *m : CellMap{});
  }
  GribCreate(map);
}

void CellScript::update() {
  if (!movedone) GribMove();
}

// Builds the cells row by row from the bottom. Classic mode fills the whole grid whatever the
// codes are; level mode leaves codes below 1 as holes, keeps within Size, and counts each cell it
// makes in CellNotEmpty, which Cell counts down again.
void CellScript::GribCreate(const int (&m)[kW][kH]) {
  const bool classic = MapLoader::Mode != 1;
  if (!classic) MapLoader::CellNotEmpty = 0;
  const int cols = classic ? kW : std::min(kW, static_cast<int>(Size.x));
  const int rows = classic ? kH : std::min(kH, static_cast<int>(Size.y));
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      const int code = m[x][y];
      if (!classic && code < 1) continue;
      if (!CellPrefab) return;
      gf::GameObject& obj = gf::instantiate(CellPrefab, parent.get());
      obj.transform.localPosition = {static_cast<float>(x), static_cast<float>(y), -0.2f};
      obj.transform.localScale = {1.98f, 1.945f, 1.0f};
      Cell* cell = obj.getComponent<Cell>();
      if (cell != nullptr) {
        // Type must be set before Cell::start() runs, because that picks the obstacle from it.
        cell->Type = code;
        // The sprite shows the layers without the obstacle: code 3 and code 35 both use sprite 3.
        cell->setSprite(classic ? 0 : (code <= 9 ? code : code / 10));
      }
      Cells[x][y] = &obj;
      if (!classic) ++MapLoader::CellNotEmpty;
    }
  }
}

void CellScript::GribMove() {
  gf::GameObject* p = parent.get();
  if (p == nullptr) {
    // With no parent there is nothing to slide, and ending the move keeps update() from trying
    // again every frame.
    movedone = true;
    return;
  }
  auto& pos = p->transform.localPosition;
  // A step may carry the board past kBoardX. The next call then takes the other branch, which sets
  // the exact place and ends the slide, so movedone turns true one call after the board arrives.
  if (pos.x > kBoardX) {
    pos.x -= kSlideSpeed * gf::Time::smoothDeltaTime();
  } else {
    pos.x = kBoardX;
    movedone = true;
  }
}
