// One tick's drawing into the screen model: the ten maze rows, then the
// two pieces, each through the statement check.
#include <benchmark/benchmark.h>

#include "bench/sample_game.hpp"

namespace dorvanex::bench {
namespace {

void BM_drawBoard(benchmark::State& state) {
  SampleGame sample;
  for (auto _ : state) {
    sample.game.drawBoard();
    benchmark::DoNotOptimize(sample.console.screen().frame());
  }
}
BENCHMARK(BM_drawBoard);

}  // namespace
}  // namespace dorvanex::bench
