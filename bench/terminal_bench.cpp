// The debug terminal window under a flood: a pseudo-terminal's module end writes 1 MiB of
// module output as fast as the terminal takes it, while a 10 ms ticker on the window
// thread measures the longest gap of the event loop. Once per display mode, plus hex with
// timestamps and a log of the lines as shown.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "ModuleOutput.h"
#include "WidgetBenchMain.h"
#include "serial/PortSlots.h"
#include "serial/Serial.h"
#include "settings/Settings.h"
#include "terminal/DebugForm.h"
#include "terminal/DebugTerminals.h"
#include "macros/MacroSet.h"

namespace {

constexpr std::size_t kBurstBytes = 1 << 20;  // bytes per burst
constexpr int kTickMs = 10;                   // ms between ticks of the gap ticker
constexpr int kTerminal = 1;
constexpr int kModelTM2 = 2;
constexpr int kBurstLimitMs = 120000;         // ms; a bound, not a measurement

// A pseudo-terminal: the module writes to the master, the terminal opens the other end.
class TPty {
 public:
  TPty() {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
      m_path = ::ptsname(m_master);
  }
  ~TPty() {
    if (m_master >= 0) ::close(m_master);
  }
  const std::string& Path() const { return m_path; }
  // Blocks whenever the terminal falls behind, as a real line would hold the bytes back.
  void Write(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t n = ::write(m_master, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

 private:
  int m_master = -1;
  std::string m_path;
};

class TBenchShell : public TTerminalShell {};

// The longest time between two ticks of a 10 ms timer on the window thread.
class TGapTicker {
 public:
  TGapTicker() {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      m_longestMs = std::max(m_longestMs, m_clock.restart());
    });
  }
  void Start() {
    m_longestMs = 0;
    m_clock.start();
    m_timer.start();
  }
  qint64 Stop() {
    m_timer.stop();
    return std::max(m_longestMs, m_clock.elapsed());
  }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_longestMs = 0;
};

struct TVariant {
  TDisplayMode Mode;
  bool Timestamps;
  bool TextLog;
};
const TVariant kVariants[] = {{TDisplayMode::Text, false, false},
                              {TDisplayMode::Hex, false, false},
                              {TDisplayMode::Mixed, false, false},
                              {TDisplayMode::Hex, true, true}};

// Argument: the variant's index in kVariants.
void BM_TerminalBurst(benchmark::State& state) {
  const TVariant variant = kVariants[state.range(0)];
  QTemporaryDir home;
  TSettings settings(home.filePath("Zirko.ini"));
  settings.SetText(TSetting::DebugDisplayMode1, DisplayModeText(variant.Mode));
  settings.SetBoolean(TSetting::DebugTimestamps1, variant.Timestamps);
  TMacroSet macros;
  TBenchShell shell;
  TDebugTerminals terminals(settings, nullptr, macros, shell);
  TPty pty;
  // As after a download: the terminal takes over the open port.
  if (!PortSlot(kTerminal).Open(pty.Path(), "9600", "None", "8", false)) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  terminals.OpenTerminal(kTerminal, TTerminalMode::SecondGeneration, kModelTM2, true);
  TDebugForm* form = terminals.Terminal(kTerminal);
  form->resize(900, 650);
  QApplication::processEvents();
  if (variant.TextLog) {
    form->SetFileChooser([&home](QWidget*, const QString&, const QString&, bool) {
      return home.filePath("text.log");
    });
    form->findChild<QAction*>("LogTextAction")->trigger();
  }

  const std::string burst = ModuleOutput(kBurstBytes);
  TGapTicker ticker;
  qint64 longestGapMs = 0;
  for (auto _ : state) {
    form->findChild<QPushButton*>("ClearButton")->click();
    QApplication::processEvents();
    ticker.Start();
    std::thread module([&] { pty.Write(burst); });
    QElapsedTimer limit;
    limit.start();
    while (form->Session().History().End() < kBurstBytes && limit.elapsed() < kBurstLimitMs)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();  // the last repaint
    longestGapMs = std::max(longestGapMs, ticker.Stop());
    module.join();
    if (form->Session().History().End() < kBurstBytes) state.SkipWithError("burst not received");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBurstBytes));
  state.counters["longest_gap_ms"] = static_cast<double>(longestGapMs);
  terminals.CloseAll();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_TerminalBurst)
    ->DenseRange(0, static_cast<int>(std::size(kVariants)) - 1)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir runtime;
  for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
    ::setenv(name, runtime.path().toLocal8Bit().constData(), 1);
  return bench::RunWidgetBenchmarks(argc, argv);
}
