// Feeds 1 MiB of module output (text with control characters) through the debug terminal
// screen in the terminal's 2048-byte hand-overs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/Screen.h"

#ifdef ZIRKO_BENCH_SCREEN_VIEW
#include <QApplication>

#include "screenview/ScreenView.h"
#endif

namespace {

constexpr std::size_t kStreamBytes = 1 << 20;  // bytes fed per iteration
constexpr std::size_t kHandOverBytes = 2048;   // bytes per receive step

// Deterministic mixed output: mostly text, with line ends, tabs, cursor moves, positioning
// with parameters and clearing, as a module's debug output has.
std::string MixedStream() {
  std::string stream;
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  while (stream.size() < kStreamBytes) {
    const std::uint32_t pick = next() % 100;
    if (pick < 75) {
      stream += static_cast<char>(' ' + next() % 95);
    } else if (pick < 85) {
      stream += "\r\n";
    } else if (pick < 88) {
      stream += '\t';
    } else if (pick < 93) {
      stream += static_cast<char>(3 + next() % 4);  // left, right, up, down
    } else if (pick < 96) {
      stream += '\x02';
      stream += static_cast<char>(next() % 256);
      stream += static_cast<char>(next() % 256);
    } else if (pick < 98) {
      stream += '\x0B';
    } else if (pick < 99) {
      stream += '\x08';
    } else {
      stream += next() % 8 == 0 ? '\x00' : '\x0C';
    }
  }
  stream.resize(kStreamBytes);
  return stream;
}

const std::string& Stream() {
  static const std::string stream = MixedStream();
  return stream;
}

template <typename Writer>
void FeedStream(Writer&& write) {
  const std::string_view stream = Stream();
  for (std::size_t at = 0; at < stream.size(); at += kHandOverBytes)
    write(stream.substr(at, kHandOverBytes));
}

void BM_ScreenModel(benchmark::State& state) {
  TScreen screen;
  screen.Layout(40, 100);
  for (auto _ : state) {
    FeedStream([&screen](std::string_view run) { screen.Write(run); });
    benchmark::DoNotOptimize(screen.Cursor());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kStreamBytes));
}
BENCHMARK(BM_ScreenModel)->Unit(benchmark::kMillisecond);

#ifdef ZIRKO_BENCH_SCREEN_VIEW
// The event loop runs after every hand-over, so the pane paints as it would live.
void BM_ScreenView(benchmark::State& state) {
  TScreenView view;
  view.Screen().SetBellHandler({});
  view.resize(900, 650);
  view.show();
  QApplication::processEvents();
  for (auto _ : state) {
    FeedStream([&view](std::string_view run) {
      view.Write(run);
      QApplication::processEvents();
    });
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kStreamBytes));
}
BENCHMARK(BM_ScreenView)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef ZIRKO_BENCH_SCREEN_VIEW
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
