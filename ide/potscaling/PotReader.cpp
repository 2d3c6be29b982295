/*
 * Polls the TM1's reports on a worker thread and emits each reading. It emits Removed when the
 * port goes away. Abandon is checked both inside the report reader's waits and between reads.
 */
#include "PotReader.h"

#include <chrono>
#include <thread>

#include "PotScaling.h"
#include "download/Download.h"
#include "serial/PortSlots.h"

namespace {

constexpr int kFailedReadPauseMs = 100;  // after a failed read, so failures never spin
constexpr int kPauseStepMs = 10;

}  // namespace

TPotReader::TPotReader(int slot, QObject* parent) : QThread(parent), m_slot(slot) {}

void TPotReader::run() {
  TSerial& port = PortSlot(m_slot);
  // The abandon flag is handed to ReadTM1Report, so Abandon can cut its waits short as well as the
  // loop.
  const TTM1Abandon abandon = [this] { return m_abandon.load(); };
  try {
    while (!m_abandon) {
      TTM1Report report{};
      if (ReadTM1Report(port, report, abandon))
        emit Reading(PotReading(report));
      else
        PauseAfterFailure();
      port.CheckOpen();
    }
  } catch (const EPortRemoved& removed) {
    emit Removed(QString::fromUtf8(removed.what()));
  }
}

void TPotReader::PauseAfterFailure() {
  // The pause is slept in 10 ms steps, so Abandon takes effect within one step rather than after
  // the full 100 ms.
  for (int waited = 0; waited < kFailedReadPauseMs && !m_abandon; waited += kPauseStepMs)
    std::this_thread::sleep_for(std::chrono::milliseconds(kPauseStepMs));
}
