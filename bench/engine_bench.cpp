// Cost of one engine frame: 500 objects with behaviours and a few running tasks each.
#include <benchmark/benchmark.h>

#include "platform/Engine.hpp"

namespace {

// Mixes per-frame work with two kinds of waiting task on one shared field, acc. Both loops are
// endless, so the number of running tasks stays level while frames are timed.
class Busy : public gf::Behaviour {
 public:
  float acc = 0;
  void update() override { acc += gf::Time::deltaTime(); }
  gf::Task ticker(double period) {
    for (;;) {
      co_await gf::waitSeconds(period);
      acc += 1;
    }
  }
  gf::Task framer() {
    for (;;) {
      co_await gf::nextFrame();
      acc -= 1;
    }
  }
};

void BM_EngineFrame500Objects(benchmark::State& state) {
  gf::Engine engine;
  for (int i = 0; i < 500; ++i) {
    auto& b = engine.createObject("obj").addComponent<Busy>();
    // i % 7 spreads the periods from 0.1 to 0.4 seconds, so the tickers do not all come due in the
    // same frame.
    b.startTask(b.ticker(0.1 + (i % 7) * 0.05));
    b.startTask(b.ticker(0.45));
    b.startTask(b.framer());
  }
  engine.step();
  for (auto _ : state) engine.step();
  state.counters["tasks"] = static_cast<double>(engine.taskCount());
}
BENCHMARK(BM_EngineFrame500Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
