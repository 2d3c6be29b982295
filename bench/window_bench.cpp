// The main window (offscreen): the real Zirkow from its start to the first paint of its
// editor view, a keystroke's way to the repaint on a 64 KB page with the lexer, and memory
// with sixteen such pages, highlighted and split.

#include <benchmark/benchmark.h>

#include "EditorBenchSupport.h"
#include "editor/EditorView.h"
#include "settings/Settings.h"
#include "window/MainForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

using bench::StatusMegabytes;

constexpr int kPages = 16;
constexpr int kProbeLimitMs = 30000;

// A main window over settings of its own, as the user starts it.
struct TWindowFixture {
  QTemporaryDir Folder;
  std::unique_ptr<TSettings> Settings;
  std::unique_ptr<TMainForm> Form;

  TWindowFixture() {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Folder.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(Folder.filePath("data")));
    QFile ports(Folder.filePath("ports.txt"));
    ports.open(QIODevice::WriteOnly);
    qputenv("ZIRKO_PORTMAP", QFile::encodeName(ports.fileName()));
    Settings = std::make_unique<TSettings>(Folder.filePath("Zirko.ini"));
    Form = std::make_unique<TMainForm>(*Settings, Folder.path());
    Form->resize(1024, 768);
    Form->show();
    QApplication::processEvents();
  }
  ~TWindowFixture() { Form->Core().CloseEveryPageSilently(); }

  QString WritePage(const QString& name) {
    QFile file(Folder.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bench::SixtyFourKilobytesOfTbasic());
    return file.fileName();
  }
  // Lets the refresh of the word table and the first styling run.
  static void Settle() {
    for (int i = 0; i < 10; ++i) QTest::qWait(5);
  }
};

// Spawn to the first paint of the editor view, as Zirkow reports it (ZIRKO_STARTUP_PROBE);
// its own count from the start of the process is a counter.
void BM_StartToFirstPaint(benchmark::State& state) {
  QTemporaryDir folder;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("HOME", folder.path());
  environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
  environment.insert("XDG_DATA_HOME", folder.filePath("data"));
  environment.insert("XDG_RUNTIME_DIR", folder.path());  // no editor of the user's to find
  environment.insert("ZIRKO_PORTMAP", folder.filePath("ports.txt"));
  environment.insert("ZIRKO_STARTUP_PROBE", "1");
  QFile(folder.filePath("ports.txt")).open(QIODevice::WriteOnly);
  std::vector<double> inProcess;
  for (auto _ : state) {
    QProcess zirkow;
    zirkow.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    zirkow.start(ZIRKO_BENCH_ZIRKOW, {QStringLiteral(ZIRKO_SOURCE_DIR "/examples/lamps.tma")});
    QByteArray line;
    while (!line.startsWith("first-paint-ms=") && zirkow.waitForReadyRead(kProbeLimitMs))
      while (zirkow.canReadLine() && !line.startsWith("first-paint-ms="))
        line = zirkow.readLine().trimmed();
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    inProcess.push_back(line.mid(line.indexOf('=') + 1).toDouble());
    zirkow.waitForFinished(kProbeLimitMs);
  }
  state.counters["in_process_p50_ms"] = bench::Percentile(inProcess, 0.5);
}
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Letters and backspaces typed at lines on screen of a 64 KB TM2 page with the lexer and
// automatic case on, each timed to the end of the view's synchronous repaint.
void BM_KeystrokeToRepaintWithLexer(benchmark::State& state) {
  TWindowFixture window;
  window.Form->OpenStartFile(window.WritePage("big.tm2"));
  TWindowFixture::Settle();
  TEditorView& view = *window.Form->ActiveEditorView();
  view.setFocus();
  view.setCursorPosition(view.lines() / 2, 0);
  TWindowFixture::Settle();
  std::vector<double> milliseconds;
  for (auto _ : state) milliseconds = bench::TimeKeystrokes(view);
  bench::ReportLatencies(state, milliseconds);
  state.counters["auto_case"] = window.Form->Highlighter().AutoCase(&view);
}
BENCHMARK(BM_KeystrokeToRepaintWithLexer)->Iterations(1)->Unit(benchmark::kMillisecond);

// Sixteen 64 KB pages opened through the window, highlighted and split, each drawn.
void BM_SixteenPagesRss(benchmark::State& state) {
  for (auto _ : state) {
    const double before = StatusMegabytes("VmRSS");
    TWindowFixture window;
    for (int i = 0; i < kPages; ++i) {
      window.Form->OpenStartFile(window.WritePage(QStringLiteral("page%1.tm2").arg(i)));
      window.Form->ActivePageWidget()->SetSplit(true);
      TWindowFixture::Settle();
    }
    state.counters["pages"] = window.Form->Core().Pages().Count();
    state.counters["rss_before_MB"] = before;
    state.counters["rss_MB"] = StatusMegabytes("VmRSS");
    state.counters["hwm_MB"] = StatusMegabytes("VmHWM");
  }
}
BENCHMARK(BM_SixteenPagesRss)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWidgetBenchmarks(argc, argv); }
