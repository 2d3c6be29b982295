// The main window (offscreen): the real Zirkow from its start to the first paint of its
// editor view, alone and beside a running editor, with the single-instance check's share; a
// keystroke's way to the repaint on a 64 KB page with the lexer, and memory
// with sixteen such pages, highlighted and split.

#include <benchmark/benchmark.h>

#include "EditorBenchSupport.h"
#include "editor/EditorView.h"
#include "instance/InstanceMessages.h"
#include "settings/ProductVersion.h"
#include "settings/Settings.h"
#include "window/MainForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>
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

// Zirkow started over settings and a runtime folder of its own, so no editor of the user's is
// found, with ZIRKO_STARTUP_PROBE: it ends at its first paint.
struct TProbedStarts {
  QTemporaryDir Folder;
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();

  TProbedStarts() {
    Environment.insert("QT_QPA_PLATFORM", "offscreen");
    Environment.insert("HOME", Folder.path());
    Environment.insert("XDG_CONFIG_HOME", Folder.filePath("config"));
    Environment.insert("XDG_DATA_HOME", Folder.filePath("data"));
    Environment.insert("XDG_RUNTIME_DIR", Folder.path());
    Environment.insert("ZIRKO_PORTMAP", Folder.filePath("ports.txt"));
    QFile(Folder.filePath("ports.txt")).open(QIODevice::WriteOnly);
  }

  // An editor that runs until the benchmark ends, answering later starts; they open their
  // own windows beside it (SingleInstanceOnly off).
  std::unique_ptr<QProcess> StartRunningEditor() {
    TSettings settings(Folder.filePath("config/KorvaneInc/Zirko.ini"));
    settings.SetBoolean(TSetting::SingleInstanceOnly, false);
    settings.Save();
    auto running = std::make_unique<QProcess>();
    running->setProcessEnvironment(Environment);
    running->start(ZIRKO_BENCH_ZIRKOW, {QStringLiteral(ZIRKO_SOURCE_DIR "/examples/lamps.tma")});
    const QString socket = QDir(Folder.filePath("zirko-editor"))
                               .filePath(QString::fromStdString(ServerName(
                                   kProductVersion, DisplayKey("offscreen", "", ""))));
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(socket) && waited.elapsed() < kProbeLimitMs) QTest::qWait(20);
    return running;
  }

  // The start's own milliseconds from the process start to the first paint, and to the end
  // of the single-instance check.
  std::pair<double, double> StartOnce() {
    QProcessEnvironment environment = Environment;
    environment.insert("ZIRKO_STARTUP_PROBE", "1");
    QProcess zirkow;
    zirkow.setProcessEnvironment(environment);
    zirkow.start(ZIRKO_BENCH_ZIRKOW, {QStringLiteral(ZIRKO_SOURCE_DIR "/examples/lamps.tma")});
    zirkow.waitForFinished(kProbeLimitMs);
    double painted = 0;
    double checkMs = 0;
    // "first-paint-ms=N", then "start-ms: window entered E, checked C, ..."
    for (const QByteArray& line : zirkow.readAllStandardOutput().split('\n')) {
      if (line.startsWith("first-paint-ms=")) painted = line.mid(line.indexOf('=') + 1).toDouble();
      if (!line.startsWith("start-ms:")) continue;
      const QList<QByteArray> steps = line.mid(line.indexOf(':') + 1).split(',');
      checkMs = steps.value(1).trimmed().split(' ').last().toDouble() -
                steps.value(0).trimmed().split(' ').last().toDouble();
    }
    return {painted, checkMs};
  }
};

// Spawn to the first paint of the editor view, as Zirkow reports it; its own count from the
// start of the process and the single-instance check's share of it are counters.
void TimeStartsToFirstPaint(benchmark::State& state, TProbedStarts& starts) {
  std::vector<double> inProcess;
  std::vector<double> check;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    const auto [painted, checkMs] = starts.StartOnce();
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    inProcess.push_back(painted);
    check.push_back(checkMs);
  }
  state.counters["in_process_p50_ms"] = bench::Percentile(inProcess, 0.5);
  state.counters["instance_check_p50_ms"] = bench::Percentile(check, 0.5);
}

// The sole editor: the check finds no socket and starts answering.
void BM_StartToFirstPaint(benchmark::State& state) {
  TProbedStarts starts;
  TimeStartsToFirstPaint(state, starts);
}
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Beside a running editor: the check meets it, and the start goes on with its own window.
void BM_StartToFirstPaintBesideARunningEditor(benchmark::State& state) {
  TProbedStarts starts;
  const std::unique_ptr<QProcess> running = starts.StartRunningEditor();
  TimeStartsToFirstPaint(state, starts);
  state.counters["running_editor_alive"] = running->state() == QProcess::Running;
  running->kill();
  running->waitForFinished(kProbeLimitMs);
}
BENCHMARK(BM_StartToFirstPaintBesideARunningEditor)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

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
