#pragma once
// What zirko-monitor writes for the bytes a module sends: the debug terminal's character
// screen (its control characters), a hex dump, or the bytes as they are; with timestamps
// when asked. Widget-free: the monitor feeds these and writes what they return.

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/Screen.h"
#include "screen/Timestamp.h"

using TWallClock = std::chrono::system_clock;

class TReceivedOutput {
 public:
  virtual ~TReceivedOutput() = default;
  // What to write when the output starts.
  virtual std::string Begin() { return {}; }
  // What to write for bytes received at `when`.
  virtual std::string Receive(std::string_view bytes, TWallClock::time_point when) = 0;
  // What to write after a pause in the data.
  virtual std::string Idle() { return {}; }
  // What to write at the end.
  virtual std::string Finish() { return {}; }
};

// The bytes as they come.
class TRawOutput : public TReceivedOutput {
 public:
  std::string Receive(std::string_view bytes, TWallClock::time_point) override {
    return std::string(bytes);
  }
};

// Lines of 16 bytes as hexdump -C shows them: offset, the bytes in hexadecimal, the
// printable ones as text; a line cut short by a pause is shown then, and the offset goes on.
class THexOutput : public TReceivedOutput {
 public:
  explicit THexOutput(bool timestamps) : m_timestamps(timestamps) {}
  std::string Receive(std::string_view bytes, TWallClock::time_point when) override;
  std::string Idle() override;
  std::string Finish() override { return Idle(); }

 private:
  std::string Line();

  bool m_timestamps;
  std::string m_pending;  // bytes of the line not shown yet
  TWallClock::time_point m_lineTime;
  unsigned long long m_offset = 0;
};

// The debug terminal's screen model. A line is written once the screen has scrolled it out
// of its window; at the end the window's lines with something on them follow. On a terminal
// (live) the window itself is drawn below them and kept up to date, with the cursor where the
// module put it; into a pipe or file the window is one line high, so every line is written
// once the cursor has left it.
class TScreenOutput : public TReceivedOutput {
 public:
  // rows and columns of the window; live: drawn on a terminal.
  TScreenOutput(int rows, int columns, bool live, bool timestamps);

  std::string Begin() override;
  std::string Receive(std::string_view bytes, TWallClock::time_point when) override;
  std::string Finish() override;

 private:
  long long TopLine() const { return m_base + m_screen.TopLine(); }
  std::string LineText(long long line) const;
  std::string Feed(std::string_view bytes);
  void StampLines(TWallClock::time_point when);
  std::string Commit(long long end);
  std::string Redraw(bool scrolled);
  std::string MoveToRow(int row);

  TScreen m_screen;
  int m_rows;
  bool m_live;
  bool m_timestamps;
  long long m_base = 0;     // the screen's line 0 counted from the start of the output
  long long m_written = 0;  // lines before this one have been written out
  std::map<long long, TWallClock::time_point> m_stamps;  // when a line got its first byte
  std::vector<std::string> m_shown;  // the window's rows as drawn (live)
  int m_cursorRow = 0;               // where the terminal's cursor was left (live)
};
