// The main window (offscreen): the real Zirkow from its start to the first paint of its
// editor view, a keystroke's way to the repaint on a 64 KB page with the lexer, and memory
// with sixteen such pages, highlighted and split.

#include <benchmark/benchmark.h>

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

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kPageBytes = 64 * 1024;
constexpr int kPages = 16;
constexpr int kKeystrokes = 200;
constexpr int kProbeLimitMs = 30000;

// The examples one after another until the text is 64 KB, cut at a line end, under one
// model directive (theirs are left out).
QByteArray SixtyFourKilobytesOfTbasic() {
  QByteArray text = "'{$ZIRKO TM2}\r\n";
  const QDir examples(QStringLiteral(ZIRKO_SOURCE_DIR "/examples"));
  const QStringList names = examples.entryList(QDir::Files, QDir::Name);
  while (text.size() < kPageBytes) {
    for (const QString& name : names) {
      QFile file(examples.filePath(name));
      if (!file.open(QIODevice::ReadOnly)) continue;
      for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.contains("{$")) text += line + '\n';
    }
  }
  text.truncate(text.lastIndexOf('\n', kPageBytes - 1) + 1);
  return text;
}

double StatusMegabytes(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toDouble() / 1024;
  return 0;
}

double Percentile(std::vector<double> samples, double fraction) {
  std::sort(samples.begin(), samples.end());
  return samples[static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1))];
}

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
    file.write(SixtyFourKilobytesOfTbasic());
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
  state.counters["in_process_p50_ms"] = Percentile(inProcess, 0.5);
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
  const int firstLine = view.firstVisibleLine();
  std::vector<double> milliseconds;
  for (auto _ : state) {
    milliseconds.clear();
    for (int i = 0; i < kKeystrokes; ++i) {
      if (i % 2 == 0) view.setCursorPosition(firstLine + (i / 2) % 30, 4);
      QElapsedTimer timer;
      timer.start();
      QTest::keyClick(&view, i % 2 == 0 ? Qt::Key_X : Qt::Key_Backspace);
      view.viewport()->repaint();
      milliseconds.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
  }
  state.counters["p50_ms"] = Percentile(milliseconds, 0.50);
  state.counters["p95_ms"] = Percentile(milliseconds, 0.95);
  state.counters["max_ms"] = *std::max_element(milliseconds.begin(), milliseconds.end());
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

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
