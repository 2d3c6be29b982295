#pragma once
// What the editor and window benchmarks share: a 64 KB TBASIC text, memory figures from
// /proc, percentiles, and keystrokes timed to the end of the view's repaint.

#include <benchmark/benchmark.h>

#include "WidgetBenchMain.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <vector>

namespace bench {

inline constexpr int kPageBytes = 64 * 1024;
inline constexpr int kKeystrokes = 200;

// The examples one after another until the text is 64 KB, cut at a line end, under one TM2
// model directive (theirs are left out, as a text may hold only one).
inline QByteArray SixtyFourKilobytesOfTbasic() {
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

// A /proc/self/status value in megabytes ("VmRSS", "VmHWM").
inline double StatusMegabytes(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toDouble() / 1024;
  return 0;
}

inline double Percentile(std::vector<double> samples, double fraction) {
  std::sort(samples.begin(), samples.end());
  return samples[static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1))];
}

// Letters and backspaces typed at lines on screen, each timed in milliseconds to the end of
// the view's synchronous repaint.
inline std::vector<double> TimeKeystrokes(QsciScintilla& view) {
  const int firstLine = view.firstVisibleLine();
  std::vector<double> milliseconds;
  for (int i = 0; i < kKeystrokes; ++i) {
    if (i % 2 == 0) view.setCursorPosition(firstLine + (i / 2) % 30, 4);
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(&view, i % 2 == 0 ? Qt::Key_X : Qt::Key_Backspace);
    view.viewport()->repaint();
    milliseconds.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  return milliseconds;
}

// The latencies as the benchmark's counters p50_ms, p95_ms and max_ms.
inline void ReportLatencies(benchmark::State& state, const std::vector<double>& milliseconds) {
  state.counters["p50_ms"] = Percentile(milliseconds, 0.50);
  state.counters["p95_ms"] = Percentile(milliseconds, 0.95);
  state.counters["max_ms"] = *std::max_element(milliseconds.begin(), milliseconds.end());
}

}  // namespace bench
