// Highlighting cost on a 64 KB TBASIC file in a shown 800 x 600 view (offscreen platform).
//
// Benchmarks: the line scanner alone over the whole text; one keystroke (the key event,
// the synchronous repaint that restyles the changed line to the end of the view, and the
// queued case work), with p50/p95/max per keystroke in milliseconds as counters; a full
// restyle after a scheme change (the new style table into the view, then every line of
// the text styled).

#include <benchmark/benchmark.h>

#include "highlight/Highlighter.h"
#include "highlight/LineScanner.h"
#include "highlight/ScintillaText.h"
#include "settings/Settings.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTextBytes = 64 * 1024;

// A program's lines repeated to 64 KB, reserved words already in their case so that only
// styling is measured.
std::string SampleText() {
  static const char* const kLines[] = {
      "counter VAR Word",
      "flags VAR Byte",
      "led PIN 5",
      "limit CON $1F",
      "main:",
      "  FOR counter = 1 TO 100",
      "    HIGH led : PAUSE 100",
      "    LOW led",
      "    DEBUG \"count \", DEC counter, CR",
      "    IF counter > limit THEN GOSUB blink",
      "    flags = flags ^ %1010 + 2",
      "  NEXT",
      "  GOTO main",
      "blink:",
      "  TOGGLE led ' blink once",
      "  RETURN",
  };
  std::string text = "' {$ZIRKO TM2}\r\n' {$TBASIC 2.5}\r\n";
  for (std::size_t i = 0; text.size() < kTextBytes; ++i)
    text += std::string(kLines[i % std::size(kLines)]) + "\r\n";
  text.resize(kTextBytes);
  return text;
}

QApplication& App() {
  static int argc = 1;
  static char name[] = "highlight_bench";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// A highlighter with one shown view holding the sample, its words refreshed.
struct TEditor {
  TEditor() : settings(dir.filePath("Zirko.ini")), highlighter(settings) {
    view.resize(800, 600);
    view.setEolMode(QsciScintilla::EolWindows);
    view.setText(QString::fromLatin1(SampleText()));
    highlighter.Attach(&view);
    view.show();
    QSignalSpy refreshed(&highlighter, &THighlighter::RefreshFinished);
    highlighter.RequestRefresh(&view, {});
    refreshed.wait();
    view.repaint();
    QCoreApplication::processEvents();
  }

  QTemporaryDir dir;
  TSettings settings;
  THighlighter highlighter;
  QsciScintilla view;
};

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * (values.size() - 1))];
}

void BM_ScanText(benchmark::State& state) {
  App();
  TEditor editor;
  const std::string text = SampleText();
  std::vector<TTokenRun> runs;
  for (auto _ : state) {
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      ScanLine(std::string_view(text).substr(at, end - at), editor.highlighter.Words(), runs);
      benchmark::DoNotOptimize(runs.data());
      at = end + 1;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ScanText)->Unit(benchmark::kMicrosecond);

void BM_Keystroke(benchmark::State& state) {
  App();
  TEditor editor;
  QsciScintilla& view = editor.view;
  std::vector<double> milliseconds;
  int line = 40;
  for (auto _ : state) {
    state.PauseTiming();
    line = (line + 97) % (view.lines() - 1);
    view.setCursorPosition(line, 2);
    view.ensureLineVisible(line);
    view.repaint();
    QCoreApplication::processEvents();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(&view, &key);
    view.repaint();
    QCoreApplication::processEvents();
    milliseconds.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  state.counters["p50_ms"] = Percentile(milliseconds, 0.50);
  state.counters["p95_ms"] = Percentile(milliseconds, 0.95);
  state.counters["max_ms"] = Percentile(milliseconds, 1.0);
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_SchemeChangeRestyle(benchmark::State& state) {
  App();
  TEditor editor;
  const auto styledTo = [&editor] {
    return scintilla::Send(editor.view, QsciScintillaBase::SCI_GETENDSTYLED);
  };
  bool plain = true;
  for (auto _ : state) {
    editor.highlighter.SelectScheme(plain ? TScheme::PlainText : TScheme::Tbasic);
    if (styledTo() != 0) state.SkipWithError("a scheme change must restyle the whole text");
    scintilla::Send(editor.view, QsciScintillaBase::SCI_COLOURISE, 0, -1);
    if (styledTo() != scintilla::Length(editor.view)) state.SkipWithError("text left unstyled");
    plain = !plain;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
}
BENCHMARK(BM_SchemeChangeRestyle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
