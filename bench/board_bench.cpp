// Board costs: one frame of a full board at rest, and a whole cascade from a
// swap to a still board (drop passes, refills and every landing's check).
#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/support/BoardFixture.hpp"

namespace {

using boardtest::BoardFixture;
using boardtest::BoardLayout;

BoardLayout fullBoard() {
  BoardLayout setup;
  setup.jewels = boardtest::quietJewels();
  setup.art = true;  // real sprites and animator controllers, as in the game
  return setup;
}

void BM_FullBoardAtRestFrame(benchmark::State& state) {
  BoardFixture f(fullBoard());
  f.step(10);
  for (auto _ : state) f.engine.step();
  state.counters["objects"] = static_cast<double>(f.engine.objectCount());
}
BENCHMARK(BM_FullBoardAtRestFrame);

// Swapping (2, 2) with (3, 2) completes a column of three 6s in column 2; the
// 0 above it then falls into row 0 beside two more 0s: a second match found by
// the landing jewel, and whatever the refills bring after that.
BoardLayout swapBoard() {
  BoardLayout setup = fullBoard();
  boardtest::put(setup.jewels, 2, 0, '6');
  boardtest::put(setup.jewels, 2, 1, '6');
  boardtest::put(setup.jewels, 3, 2, '6');
  boardtest::put(setup.jewels, 2, 3, '0');
  boardtest::put(setup.jewels, 0, 0, '0');
  boardtest::put(setup.jewels, 1, 0, '0');
  return setup;
}

// The swap as board input commits it: grid entries exchanged, both jewels
// checked, both sent toward each other's place.
void swapJewels(BoardFixture& f, int x1, int y1, int x2, int y2) {
  Jewel* a = f.at(x1, y1);
  Jewel* b = f.at(x2, y2);
  JewelSpawn::JewelList[x1][y1] = gf::ObjRef(&b->gameObject());
  JewelSpawn::JewelList[x2][y2] = gf::ObjRef(&a->gameObject());
  std::swap(a->PosMap, b->PosMap);
  a->JewelProcessing();
  b->JewelProcessing();
  a->X = static_cast<float>(x2);
  a->Y = static_cast<float>(y2);
  b->X = static_cast<float>(x1);
  b->Y = static_cast<float>(y1);
}

void BM_CascadeFromSwapToStill(benchmark::State& state) {
  const auto seed = static_cast<std::uint64_t>(state.range(0));
  long frames = 0, runs = 0, destroyed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<BoardFixture>(swapBoard(), seed);
    state.ResumeTiming();
    swapJewels(*f, 2, 2, 3, 2);
    const int n = f->settle(6000);
    benchmark::DoNotOptimize(n);
    frames += n;
    destroyed += EffectTimer::Combo;  // one popup per destroyed jewel (no combo reset here)
    ++runs;
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = runs ? static_cast<double>(frames) / static_cast<double>(runs) : 0;
  state.counters["destroyed"] = runs ? static_cast<double>(destroyed) / static_cast<double>(runs) : 0;
}
BENCHMARK(BM_CascadeFromSwapToStill)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
