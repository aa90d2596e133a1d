// Cost of one hint search: a full board without any move (every cell scanned,
// the worst case) and a board whose first cell gives a move.
#include <benchmark/benchmark.h>

#include "../tests/support/BoardFixture.hpp"
#include "board/Supporter.hpp"
#include "platform/Log.hpp"

namespace {

boardtest::BoardLayout board(std::vector<std::string> jewels) {
  boardtest::BoardLayout s;
  s.jewels = std::move(jewels);
  s.settleLoop = false;
  s.refill = false;
  return s;
}

// Diagonal stripes of three colours: no swap makes a line.
std::vector<std::string> noMove() {
  return {"2012012", "1201201", "0120120", "2012012", "1201201", "0120120", "2012012", "1201201", "0120120"};
}

void BM_HintSearchNoMove(benchmark::State& state) {
  gf::Log::setQuiet(true);
  boardtest::BoardFixture f(board(noMove()));
  Supporter sp;
  if (sp.MoveSupportObject()[0]) state.SkipWithError("the board has a move");
  for (auto _ : state) benchmark::DoNotOptimize(sp.MoveSupportObject());
}
BENCHMARK(BM_HintSearchNoMove)->Unit(benchmark::kMicrosecond);

void BM_HintSearchFirstCell(benchmark::State& state) {
  gf::Log::setQuiet(true);
  std::vector<std::string> rows = noMove();
  rows[8][1] = '0';  // (0,0) and (1,0) of one colour, a third above (2,0)
  rows[7][2] = '0';
  boardtest::BoardFixture f(board(rows));
  Supporter sp;
  if (!sp.MoveSupportObject()[0]) state.SkipWithError("the board has no move");
  for (auto _ : state) benchmark::DoNotOptimize(sp.MoveSupportObject());
}
BENCHMARK(BM_HintSearchFirstCell)->Unit(benchmark::kMicrosecond);

}  // namespace
