/*
 * Tracks how many bytes were sent with Echo Off and when the last one went out, so that
 * DiscardFrom can read back at most that many echo bytes and subtract what it actually read.
 */
#include "EchoFilter.h"

#include <algorithm>

#include "TerminalConstants.h"
#include "serial/Serial.h"

void TEchoFilter::Sent(int count, TClock::time_point now) {
  m_count += count;
  m_lastSend = now;
}

int TEchoFilter::Expected(TClock::time_point now) {
  if (m_count > 0 && now - m_lastSend < std::chrono::milliseconds(kEchoWindowMs))
    return m_count;
  m_count = 0;
  return 0;
}

void TEchoFilter::Discarded(int count) { m_count = std::max(0, m_count - count); }

void TEchoFilter::Reset() {
  m_count = 0;
  m_lastSend = {};
}

bool TEchoFilter::DiscardFrom(TSerial& port, TClock::time_point now) {
  // The cap at kMaxBlockCount means a larger backlog is drained over several calls, each lowering
  // the count only by the bytes read.
  const int expected = std::min(Expected(now), kMaxBlockCount);
  if (expected == 0) return true;
  const int read = std::max(0, port.ReadBlock(expected, kEchoReadTimeoutMs));
  Discarded(read);
  return read > 0;
}
