// Feeds 1 MiB of module output (text with control characters) through the debug terminal
// screen in the terminal's 2048-byte hand-overs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "ModuleOutput.h"
#include "screen/Screen.h"

#ifdef ZIRKO_BENCH_SCREEN_VIEW
#include <QApplication>

#include "screenview/ScreenView.h"
#endif

namespace {

constexpr std::size_t kStreamBytes = 1 << 20;  // bytes fed per iteration
constexpr std::size_t kHandOverBytes = 2048;   // bytes per receive step

const std::string& Stream() {
  static const std::string stream = ModuleOutput(kStreamBytes);
  return stream;
}

template <typename Writer>
void FeedStream(Writer&& write) {
  const std::string_view stream = Stream();
  for (std::size_t at = 0; at < stream.size(); at += kHandOverBytes)
    write(stream.substr(at, kHandOverBytes));
}

// Argument: the display mode (0 text, 1 hex, 2 mixed).
void BM_ScreenModel(benchmark::State& state) {
  TScreen screen;
  screen.Layout(40, 100);
  screen.SetDisplayMode(static_cast<TDisplayMode>(state.range(0)));
  for (auto _ : state) {
    FeedStream([&screen](std::string_view run) { screen.Write(run); });
    benchmark::DoNotOptimize(screen.Cursor());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kStreamBytes));
}
BENCHMARK(BM_ScreenModel)->DenseRange(0, kDisplayModeCount - 1)->Unit(benchmark::kMillisecond);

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
