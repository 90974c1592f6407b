// One frame's presentation: the bytes the renderer makes of a tick's screen
// model for an xterm-compatible terminal, as a counter beside the time; in a
// UTF-8 locale (argument 0) and in the C locale (1), where the lines come
// from the terminal's alternate character set.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/sample_game.hpp"
#include "core/fixed_text.hpp"
#include "core/text.hpp"
#include "platform/codec/renderer.hpp"
#include "platform/codec/terminal_strings.hpp"

namespace dorvanex::bench {
namespace {

constexpr int PLAY_TICKS = 10;

// The boards of the first ticks of a game on the sample map at difficulty 5
// with d held: the player eats along row 2 while the chaser climbs column 29
// and turns towards it, so both pieces move in every tick.
std::vector<Frame> playFrames(std::string& whyNot) {
  SampleGame sample;
  sample.session.moveChance = Single(1.0f);
  std::vector<Frame> frames{sample.board(2, 2, 9, 29)};
  for (int tick = 1; tick <= PLAY_TICKS; ++tick) {
    const GameSession before = sample.session;
    sample.game.movePlayer("d");
    sample.game.moveChaser();
    const GameSession& after = sample.session;
    if (after.playerCol == before.playerCol ||
        (after.chaserRow == before.chaserRow && after.chaserCol == before.chaserCol) ||
        (after.chaserRow == after.playerRow && after.chaserCol == after.playerCol)) {
      whyNot = "the sample map no longer gives a tick where both pieces move";
      return {};
    }
    sample.game.drawBoard();
    frames.push_back(sample.console.screen().frame());
  }
  return frames;
}

Renderer xtermRenderer(const benchmark::State& state) {
  return Renderer(xtermTerminalStrings(), state.range(0) == 0 ? utf8Charset() : asciiCharset(), true);
}

// The main menu as the game draws it, for a map whose name holds double
// lines, shades and the block.
Frame menuFrame() {
  SampleGame sample;
  assignFixedText(sample.session.mapRecord.mapName,
                  Text("\xc9\xcd\xcd\xbb \xb0\xb1\xb2\xdb \xc8\xcd\xcd\xbc"));
  sample.platform.type("1\r");
  sample.game.mainMenu();
  return sample.console.screen().frame();
}

// Ticks forward and back again, so every frame differs from the one shown
// before it by exactly one tick's moves.
void BM_presentTick(benchmark::State& state) {
  std::string whyNot;
  const std::vector<Frame> frames = playFrames(whyNot);
  if (frames.empty()) {
    state.SkipWithError(whyNot.c_str());
    return;
  }
  std::vector<const Frame*> order;
  for (std::size_t k = 1; k < frames.size(); ++k) order.push_back(&frames[k]);
  for (std::size_t k = frames.size() - 1; k-- > 0;) order.push_back(&frames[k]);
  Renderer renderer = xtermRenderer(state);
  renderer.render(frames[0], SCREEN_ROWS, SCREEN_COLUMNS);
  std::size_t next = 0;
  double bytes = 0;
  for (auto _ : state) {
    const std::string out = renderer.render(*order[next], SCREEN_ROWS, SCREEN_COLUMNS);
    bytes += static_cast<double>(out.size());
    benchmark::DoNotOptimize(out.data());
    next = next + 1 == order.size() ? 0 : next + 1;
  }
  state.counters["bytes_per_frame"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_presentTick)->Arg(0)->Arg(1);

// For scale: a frame that changed nothing, and the whole board drawn afresh.
void BM_presentUnchanged(benchmark::State& state) {
  SampleGame sample;
  const Frame frame = sample.board(2, 2, 9, 29);
  Renderer renderer = xtermRenderer(state);
  renderer.render(frame, SCREEN_ROWS, SCREEN_COLUMNS);
  double bytes = 0;
  for (auto _ : state) {
    const std::string out = renderer.render(frame, SCREEN_ROWS, SCREEN_COLUMNS);
    bytes += static_cast<double>(out.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_frame"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_presentUnchanged)->Arg(0)->Arg(1);

// The whole screen drawn afresh, as after a start or a resize.
void presentWhole(benchmark::State& state, const Frame& frame) {
  Renderer renderer = xtermRenderer(state);
  double bytes = 0;
  for (auto _ : state) {
    renderer.invalidate();
    const std::string out = renderer.render(frame, SCREEN_ROWS, SCREEN_COLUMNS);
    bytes += static_cast<double>(out.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_frame"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
}

void BM_presentWholeBoard(benchmark::State& state) {
  SampleGame sample;
  presentWhole(state, sample.board(2, 2, 9, 29));
}
BENCHMARK(BM_presentWholeBoard)->Arg(0)->Arg(1);

void BM_presentWholeMenu(benchmark::State& state) { presentWhole(state, menuFrame()); }
BENCHMARK(BM_presentWholeMenu)->Arg(0)->Arg(1);

}  // namespace
}  // namespace dorvanex::bench
