// The console's hot paths: the statement check the game makes before every
// step, printed numbers, and the conversion of a typed line.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstdint>
#include <string>

#include "console/console.hpp"
#include "console/line_conversion.hpp"
#include "console/number_text.hpp"
#include "platform/memory_platform.hpp"

namespace dorvanex {
namespace {

// The check as every statement makes it, with nothing pending. The barrier
// makes each pass read the flags again, as it must between real steps.
void BM_statementCheck(benchmark::State& state) {
  MemoryPlatform platform;
  Console console(platform);
  for (auto _ : state) {
    console.statementCheck();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_statementCheck);

// Line entry's form, with a routine to run before a break.
void BM_statementCheckBeforeBreak(benchmark::State& state) {
  MemoryPlatform platform;
  Console console(platform);
  const std::function<void()> beforeBreak = [] {};
  for (auto _ : state) {
    console.statementCheck(beforeBreak);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_statementCheckBeforeBreak);

// From a score to the limits of the single range, both forms and both signs.
const float SINGLES[] = {0.0f,       1.0f,          -5.0f,        212.0f,    2650.0f,   0.5f,
                         0.1f,       1.0f / 3.0f,   -0.25f,       123456.7f, 9999999.0f, 1.0e7f,
                         1.234568e7f, -3.402823e38f, FLT_MIN,      1.0e-45f};
const std::int16_t INTEGERS[] = {0, 7, -5, 212, 2650, 32767, -32768};

void BM_singleNumberText(benchmark::State& state) {
  const Single value(SINGLES[state.range(0)]);
  for (auto _ : state) benchmark::DoNotOptimize(singleNumberText(value));
  state.SetLabel(singleNumberText(value).str());
}
BENCHMARK(BM_singleNumberText)->DenseRange(0, std::size(SINGLES) - 1);

void BM_integerNumberText(benchmark::State& state) {
  const std::int16_t value = INTEGERS[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(integerNumberText(value));
  state.SetLabel(integerNumberText(value).str());
}
BENCHMARK(BM_integerNumberText)->DenseRange(0, std::size(INTEGERS) - 1);

// printSingle into the screen model, from the start of a row each time.
void BM_printSingle(benchmark::State& state) {
  const Single value(SINGLES[state.range(0)]);
  Screen screen;
  for (auto _ : state) {
    screen.placeCursor(6, 1);
    screen.printSingle(value, state.range(1) != 0);
    benchmark::DoNotOptimize(screen.frame());
  }
  state.SetLabel(singleNumberText(value).str() + (state.range(1) != 0 ? " and a line end" : ""));
}
BENCHMARK(BM_printSingle)->ArgsProduct({benchmark::CreateDenseRange(0, std::size(SINGLES) - 1, 1), {0, 1}});

// Menu answers as they are typed, then lines at the 255-character limit.
const std::string LINES[] = {
    "5",
    " 7 ",
    "",
    "-12.5",
    "1E5",
    "&HFF",
    "3.14159265358979",
    std::string(254, ' ') + "5",
    "1" + std::string(254, '0'),
    "." + std::string(254, '1'),
    [] {
      std::string zeros;
      for (int k = 0; k < 127; ++k) zeros += "0 ";
      return zeros + "7";
    }(),
    std::string(255, 'x'),
};

void BM_lineToNumber(benchmark::State& state) {
  const Text line(LINES[state.range(0)]);
  for (auto _ : state) benchmark::DoNotOptimize(lineToNumber(line));
  const LineConversion<Single> result = lineToNumber(line);
  const std::string shown = line.length() <= 20 ? "\"" + line.str() + "\"" : std::to_string(line.length()) + " chars";
  state.SetLabel(shown + (result.accepted() ? "" : ", refused"));
}
BENCHMARK(BM_lineToNumber)->DenseRange(0, std::size(LINES) - 1);

}  // namespace
}  // namespace dorvanex
