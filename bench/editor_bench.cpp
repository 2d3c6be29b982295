// Editor pages on screen (offscreen platform): memory with sixteen split pages of 64 KB, and
// the time from a keystroke to the end of the view's repaint on a 64 KB page.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/EditorPages.h"
#include "editor/EditorPageWidget.h"
#include "editor/EditorView.h"

namespace {

constexpr int kPageBytes = 64 * 1024;
constexpr int kPages = 16;
constexpr int kKeystrokes = 200;
constexpr int kViewWidth = 1000;
constexpr int kViewHeight = 800;

// The examples one after another until the text is 64 KB, cut at a line end.
QString SixtyFourKilobytesOfTbasic() {
  QByteArray text;
  const QDir examples(QStringLiteral(ZIRKO_SOURCE_DIR "/examples"));
  const QStringList names = examples.entryList(QDir::Files, QDir::Name);
  while (text.size() < kPageBytes) {
    for (const QString& name : names) {
      QFile file(examples.filePath(name));
      if (file.open(QIODevice::ReadOnly)) text += file.readAll();
    }
  }
  text.truncate(text.lastIndexOf('\n', kPageBytes - 1) + 1);
  return QString::fromLatin1(text);
}

// A /proc/self/status value in megabytes ("VmRSS", "VmHWM").
double StatusMegabytes(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith(field)) continue;
    return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toDouble() / 1024;
  }
  return 0;
}

// Sixteen pages of 64 KB in a shown tab control, each split and painted once.
void BM_SixteenSplitPagesRss(benchmark::State& state) {
  const QString text = SixtyFourKilobytesOfTbasic();
  for (auto _ : state) {
    const double before = StatusMegabytes("VmRSS");
    TEditorPages pages;
    QTabWidget tabs;
    tabs.resize(kViewWidth, kViewHeight);
    tabs.show();
    for (int i = 0; i < kPages; ++i) {
      TEditorPage* page = pages.NewPage(true);
      auto* widget = new TEditorPageWidget(pages, *page);
      tabs.addTab(widget, page->Caption);
      page->Text.Load(text);
      tabs.setCurrentWidget(widget);
      widget->SetSplit(true);
      QApplication::processEvents();
    }
    state.counters["rss_before_MB"] = before;
    state.counters["rss_MB"] = StatusMegabytes("VmRSS");
    state.counters["hwm_MB"] = StatusMegabytes("VmHWM");
  }
}
BENCHMARK(BM_SixteenSplitPagesRss)->Iterations(1)->Unit(benchmark::kMillisecond);

double Percentile(std::vector<double> samples, double fraction) {
  std::sort(samples.begin(), samples.end());
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
  return samples[at];
}

// Letters and backspaces typed at lines on screen, each timed to the end of the view's
// synchronous repaint.
void BM_KeystrokeToRepaint(benchmark::State& state) {
  TEditorPages pages;
  TEditorPage* page = pages.NewPage(true);
  TEditorPageWidget widget(pages, *page);
  page->Text.Load(SixtyFourKilobytesOfTbasic());
  widget.resize(kViewWidth, kViewHeight);
  widget.show();
  TEditorView& view = *widget.ViewA();
  view.setFocus();
  view.setCursorPosition(view.lines() / 2, 0);
  QApplication::processEvents();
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
  state.counters["text_bytes"] = page->Text.Length();
}
BENCHMARK(BM_KeystrokeToRepaint)->Iterations(1)->Unit(benchmark::kMillisecond);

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
