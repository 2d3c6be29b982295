// Editor pages on screen (offscreen platform): memory with sixteen split pages of 64 KB, and
// the time from a keystroke to the end of the view's repaint on a 64 KB page.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>

#include <memory>
#include <vector>

#include "EditorBenchSupport.h"
#include "core/EditorPages.h"
#include "editor/EditorPageWidget.h"
#include "editor/EditorView.h"

namespace {

using bench::StatusMegabytes;

constexpr int kPages = 16;
constexpr int kViewWidth = 1000;
constexpr int kViewHeight = 800;

QString SixtyFourKilobytesOfTbasic() {
  return QString::fromLatin1(bench::SixtyFourKilobytesOfTbasic());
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
  std::vector<double> milliseconds;
  for (auto _ : state) milliseconds = bench::TimeKeystrokes(view);
  bench::ReportLatencies(state, milliseconds);
  state.counters["text_bytes"] = page->Text.Length();
}
BENCHMARK(BM_KeystrokeToRepaint)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWidgetBenchmarks(argc, argv); }
