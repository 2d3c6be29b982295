/*
 * Scans ports from the window thread. Each listed port that matches the target gets a free place
 * of four and its own identification thread. The scanner runs local event loops until every place
 * is free again. Each thread runs IdentifyPort, which takes a port slot, tests loopback, probes
 * models and possibly TM1, then releases the slot. A queued finished signal brings each thread to
 * Complete in the window thread. Complete fills the progress grid, writes the "552-" line,
 * collects advice about open failures, clears the place bit and deletes the thread. m_busyMask
 * links starting, waiting and completing.
 */
#include "PortScan.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <limits>
#include <mutex>
#include <set>

#include "portlist/PortMetrics.h"
#include "PortSlotChoice.h"
#include "profile/CommMessages.h"
#include "profile/CommProfile.h"
#include "progress/ProgressModel.h"
#include "report/ResultLines.h"
#include "serial/PortSlots.h"

namespace {

// With four places this is 0b1111, the mask at which TakeFreePlace has to wait.
constexpr unsigned kAllPlaces = (1u << kIdentificationPlaces) - 1;
constexpr const char* kIgnoringText = "ignoring";
constexpr const char* kPortRemovedText = "port removed";
constexpr qint64 kPreferencesMode = std::numeric_limits<std::int32_t>::max();

// Places count from 1: place 1 is bit 0 (1), and place 4 is bit 3 (8).
unsigned PlaceBit(int place) { return 1u << (place - 1); }

// Batch and pipe modes explain each kind of open failure once per run on standard error,
// beside the short text of the "552-" line.
void ExplainOnce(TOpenFailureKind kind, const std::string& explanation) {
  // Both statics live for the whole process, so each kind is printed at most once however many
  // scans run. The lock serializes the callers.
  static std::mutex lock;
  static std::set<TOpenFailureKind> explained;
  std::lock_guard guard(lock);
  if (!explained.insert(kind).second) return;
  std::fputs(explanation.c_str(), stderr);
  std::fflush(stderr);
}

int ScanReadTimeoutMs(bool severalPorts) {
  // A positive fixed time-out from the profile overrides both scan values.
  if (CommProfile().FixedReadTimeoutMs > 0) return CommProfile().FixedReadTimeoutMs;
  return severalPorts ? kScanReadTimeoutMs : kSingleReadTimeoutMs;
}


// Stops at the first model that answers. It also stops as soon as Echo is not "Yes", so only an
// echoing line goes on to the next model in ProbeOrder.
void ProbeModels(TSerial& serial, TModuleModel sourceModel, IdentifyResult& result) {
  for (TModuleModel model : ProbeOrder(sourceModel)) {
    if (ProbeModel(serial, model, result)) return;
    if (result.Echo != kYes) return;
  }
}

}  // namespace

IdentifyResult IdentifyPort(const std::string& port, TModuleModel sourceModel, bool ignoreTM1,
                            const TTerminalHooks& terminals, int& slot) {
  IdentifyResult result;
  // kNoSlot is set before anything else, so the caller sees it when no slot was taken.
  slot = kNoSlot;
  try {
    std::uint32_t error = 0;
    slot = AcquirePortSlot(port, false, error, terminals);
    if (slot == kNoSlot) {
      result.OpenFailure = DescribeOpenFailure(port, error);
      result.Device = OpenFailureText(result.OpenFailure);
      return result;
    }
    TSerial& serial = PortSlot(slot);
    LoopbackTest(serial, result);
    ProbeModels(serial, sourceModel, result);
    // TM1 is probed only after the model probes leave Echo as "No", and then only when TM1 is not
    // ignored or the source model is TM1 itself.
    if (result.Echo == kNo && (!ignoreTM1 || sourceModel == TModuleModel::TM1))
      ProbeTM1(serial, false, result);
    ReleasePortSlot(slot, terminals);
  } catch (const EPortRemoved&) {
    result.Device = kPortRemovedText;
    ReleasePortSlot(slot, terminals);
  }
  return result;
}

TIdentificationThread::TIdentificationThread(int place, int row, std::string portName,
                                             TModuleModel sourceModel, bool ignoreTM1,
                                             TTerminalHooks terminals)
    : m_place(place),
      m_row(row),
      m_portName(std::move(portName)),
      m_sourceModel(sourceModel),
      m_ignoreTM1(ignoreTM1),
      m_terminals(std::move(terminals)) {}

void TIdentificationThread::run() {
  m_result = IdentifyPort(m_portName, m_sourceModel, m_ignoreTM1, m_terminals, m_slot);
}

TPortScanner::TPortScanner(TPortMetrics& searchList, TProgressModel& progress, QObject* parent)
    : QObject(parent), m_searchList(searchList), m_progress(progress) {}

bool TPortScanner::AutoTarget() const {
  return QString::fromStdString(m_target).compare(kAutoTarget, Qt::CaseInsensitive) == 0;
}

bool TPortScanner::ScanPorts(TModuleModel sourceModel) {
  m_explanations.clear();
  m_progress.ShowStatus(TStatusKind::Scanning, false);
  m_progress.SetBusy(true);
  m_progress.SetPortButtonsEnabled(false);
  if (m_searchList.Count() == 0) return ReportNoPorts(sourceModel);

  // The short 40 ms read applies only to an AUTO scan of more than one port. A named target or a
  // single listed port gets 240 ms, unless the profile fixes a time-out.
  SetReadTimeoutMs(ScanReadTimeoutMs(m_searchList.Count() > 1 && AutoTarget()));
  bool result = true;
  bool targetListed = false;
  for (int row = 0; row < m_searchList.Count(); ++row) {
    std::string port = m_searchList.PortId(row);
    // With a named target, every row whose name differs (ignoring case) is marked "ignoring" and
    // starts no thread.
    if (!AutoTarget() && QString::fromStdString(port).compare(
                             QString::fromStdString(m_target), Qt::CaseInsensitive) != 0) {
      m_progress.SetCell(row, TProgressColumn::Device, kIgnoringText);
      continue;
    }
    targetListed = true;
    // TakeFreePlace may block in an event loop until a completion frees a place, so at most four
    // threads run at once.
    StartThread(TakeFreePlace(), row, port, sourceModel);
  }
  if (!AutoTarget() && !targetListed && CommProfile().ReportsScanFailures) {
    QString message = QString(kMsgPortNotListed).arg(QString::fromStdString(m_target));
    WriteResultLine(TResultTag::Error, message);
    if (!PromptsSuppressed() && m_commError) m_commError(message.mid(4), kPreferencesMode);
    result = false;
  }
  WaitUntilIdle();
  m_progress.HideStatus();
  QThread::yieldCurrentThread();
  m_progress.SetBusy(false);
  // Complete re-enables the buttons when the last thread ends. This line also covers a scan that
  // started no thread.
  if (m_busyMask == 0) m_progress.SetPortButtonsEnabled(true);
  return result;
}

// Step 2: nothing to scan. The user may edit the rules from the dialog, and the scan runs
// again; 251 is written only when the scan ends here, since it ends a pipe reply.
bool TPortScanner::ReportNoPorts(TModuleModel sourceModel) {
  // The rows are rebuilt and the scan starts again only if the list is no longer empty after the
  // dialog. Otherwise the error is written and the progress window is asked to close.
  if (!PromptsSuppressed() && m_commError && CommProfile().ReportsScanFailures) {
    m_commError(WithoutNumber(kMsgNoUsablePorts), m_searchList.ExcludedCount());
    if (m_searchList.Count() > 0) {
      QStringList ids;
      for (int row = 0; row < m_searchList.Count(); ++row)
        ids << QString::fromStdString(m_searchList.PortId(row));
      m_progress.RebuildRows(ids);
      return ScanPorts(sourceModel);
    }
  }
  if (CommProfile().ReportsScanFailures)
    WriteResultLine(TResultTag::Error, QString(kMsgNoUsablePorts));
  m_progress.HideStatus();
  m_progress.SetBusy(false);
  m_progress.SetPortButtonsEnabled(true);
  m_progress.RequestClose();
  return false;
}

// Processes the window thread's events until a thread completes or ms have passed.
void TPortScanner::WaitForEvents(int ms) {
  QEventLoop loop;
  // Either the timer or a completion quits the loop. The connection's context is the loop, so the
  // connection ends when the loop is destroyed.
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  connect(this, &TPortScanner::PortIdentified, &loop, &QEventLoop::quit);
  loop.exec();
}

int TPortScanner::TakeFreePlace() {
  while (m_busyMask == kAllPlaces) WaitForEvents(kScanBlinkMs);
  int place = 1;
  while (m_busyMask & PlaceBit(place)) ++place;
  return place;
}

void TPortScanner::StartThread(int place, int row, const std::string& port,
                               TModuleModel sourceModel) {
  m_busyMask |= PlaceBit(place);
  auto* thread =
      new TIdentificationThread(place, row, port, sourceModel, m_ignoreTM1, m_terminals);
  // Queued, so Complete runs in the scanner's thread even though finished is emitted from the
  // worker thread.
  connect(thread, &QThread::finished, this, [this, thread] { Complete(thread); },
          Qt::QueuedConnection);
  emit ThreadStarted(place, row);
  thread->start();
}

// The completion handler, in the window thread. Joining first orders the thread's writes
// before the reads here.
void TPortScanner::Complete(TIdentificationThread* thread) {
  // Joining also makes sure that run has returned before the thread is deleted below.
  thread->wait();
  const IdentifyResult& r = thread->Result();
  int row = thread->Row();
  m_progress.SetCell(row, TProgressColumn::Device, QString::fromStdString(r.Device));
  m_progress.SetCell(row, TProgressColumn::Version, QString::fromStdString(r.Version));
  m_progress.SetCell(row, TProgressColumn::Loopback, QString::fromStdString(r.Loopback));
  m_progress.SetCell(row, TProgressColumn::Echo, QString::fromStdString(r.Echo));
  m_progress.SetDeviceCode(row, static_cast<int>(r.Code));
  WriteResultLine(TResultTag::Information,
                  QString::fromStdString(IdentificationLine(thread->PortName(), r)));
  NoteOpenFailure(thread->PortName(), r.OpenFailure);
  m_progress.ScrollToRow(row);
  // The bit is cleared before PortIdentified is emitted, so a TakeFreePlace waiting on that signal
  // finds the place free.
  m_busyMask &= ~PlaceBit(thread->Place());
  if (m_busyMask == 0) {
    m_progress.SetPortButtonsEnabled(true);
    m_progress.SetBusy(false);
  }
  // The place is read before the delete, because the signal needs it after the object is gone.
  int place = thread->Place();
  delete thread;
  emit PortIdentified(place, row);
}

void TPortScanner::NoteOpenFailure(const std::string& port, const TOpenFailure& failure) {
  const std::string explanation = OpenFailureExplanation(port, failure);
  if (explanation.empty()) return;
  // A substring search keeps only one copy of identical advice from several ports.
  if (m_explanations.find(explanation) == std::string::npos) m_explanations += explanation;
  if (ResultWriter().BatchOperation()) ExplainOnce(failure.Kind(), explanation);
}

void TPortScanner::WaitUntilIdle() {
  QElapsedTimer blink;
  blink.start();
  while (m_busyMask != 0) {
    // Each wait lasts only until the next half-second mark, and at least 1 ms, so the status
    // colour toggles about every 500 ms while any thread runs.
    WaitForEvents(std::max<int>(1, kScanBlinkMs - static_cast<int>(blink.elapsed())));
    if (blink.elapsed() >= kScanBlinkMs) {
      m_progress.ToggleStatusColour();
      blink.restart();
    }
  }
}
