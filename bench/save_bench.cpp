// The save of a game in progress: taking it from a full level board at rest and
// writing it to the data directory, as the game does when the pause screen
// opens or the window goes away (it must fit well inside one frame).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "../tests/support/MenuRig.hpp"
#include "board/MapLoader.hpp"
#include "platform/Prefs.hpp"
#include "play/SavedGame.hpp"
#include "progress/DataLoader.hpp"

namespace {

struct SaveRig : menutest::MenuRig {
  std::string dir;
  SaveRig() {
    dir = (std::filesystem::temp_directory_path() / ("gemfall_save_bench_" + std::to_string(::getpid())))
              .string();
    gf::Prefs::open(dir);
    playLevel(1);
    seconds(8);  // the board has fallen in and come to rest
  }
  ~SaveRig() {
    gf::Prefs::close();
    std::filesystem::remove_all(dir);
  }
};

void BM_SaveGameInProgress(benchmark::State& state) {
  SaveRig rig;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const SavedGame g = SavedGame::capture();
    benchmark::DoNotOptimize(g.store());
    bytes = g.toText().size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveGameInProgress)->Unit(benchmark::kMicrosecond);

void BM_CaptureOnly(benchmark::State& state) {
  SaveRig rig;
  for (auto _ : state) benchmark::DoNotOptimize(SavedGame::capture().toText());
}
BENCHMARK(BM_CaptureOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
