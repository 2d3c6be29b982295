#pragma once
// Port scans: up to four identification threads at once, one per port, with their results
// brought to the window thread and shown in the progress model.

#include "PortSlotChoice.h"

#include <QObject>
#include <QThread>

#include <cstdint>
#include <functional>
#include <string>

#include "Identify.h"

class TPortMetrics;
class TProgressModel;

// Steps 2 to 6 of one port's identification: take a slot, loopback test, the probes in
// order, the TM1 probe when the line did not echo, the slot given back. Any thread.
IdentifyResult IdentifyPort(const std::string& port, TModuleModel sourceModel, bool ignoreTM1,
                            const TTerminalHooks& terminals, int& slot);

// One port's identification in its own thread; the scanner deletes it after its completion.
class TIdentificationThread : public QThread {
  Q_OBJECT

 public:
  TIdentificationThread(int place, int row, std::string portName, TModuleModel sourceModel,
                        bool ignoreTM1, TTerminalHooks terminals);

  int Place() const { return m_place; }
  int Row() const { return m_row; }
  const std::string& PortName() const { return m_portName; }
  TModuleModel SourceModel() const { return m_sourceModel; }
  int Slot() const { return m_slot; }
  const IdentifyResult& Result() const { return m_result; }

 protected:
  void run() override;

 private:
  int m_place;
  int m_row;
  std::string m_portName;
  TModuleModel m_sourceModel;
  bool m_ignoreTM1;
  TTerminalHooks m_terminals;
  int m_slot = kNoSlot;
  IdentifyResult m_result;
};

inline constexpr const char* kAutoTarget = "AUTO";

class TPortScanner : public QObject {
  Q_OBJECT

 public:
  // Shows a message in the communication error dialog; number as that dialog takes it.
  using TCommErrorDialog = std::function<int(const QString& message, qint64 number)>;

  TPortScanner(TPortMetrics& searchList, TProgressModel& progress, QObject* parent = nullptr);

  // "AUTO" or one port name: the ComPort preference, a port directive or a command line.
  void SetTarget(const std::string& target) { m_target = target; }
  const std::string& Target() const { return m_target; }
  // The IgnoreTM1 preference.
  void SetIgnoreTM1(bool ignore) { m_ignoreTM1 = ignore; }
  void SetCommErrorDialog(TCommErrorDialog dialog) { m_commError = std::move(dialog); }
  // The debug terminals whose ports a scan may borrow.
  void SetTerminalHooks(TTerminalHooks terminals) { m_terminals = std::move(terminals); }

  // Scans the listed ports (or the target port) for modules; the results arrive in the
  // progress model and as "552-" lines. False when no port could be scanned. Runs in the
  // window thread and keeps processing its events while it waits.
  bool ScanPorts(TModuleModel sourceModel);
  // Place n (1..4) uses bit n-1.
  unsigned BusyMask() const { return m_busyMask; }
  // What the user can do about the ports the last scan could not open (the dialout group,
  // the process holding a port); empty when every port opened or failed for other reasons.
  const std::string& OpenFailureExplanations() const { return m_explanations; }

 signals:
  void ThreadStarted(int place, int row);
  void PortIdentified(int place, int row);

 private:
  bool AutoTarget() const;
  bool ReportNoPorts(TModuleModel sourceModel);
  void WaitForEvents(int ms);
  int TakeFreePlace();
  void StartThread(int place, int row, const std::string& port, TModuleModel sourceModel);
  void Complete(TIdentificationThread* thread);
  void NoteOpenFailure(const std::string& port, const TOpenFailure& failure);
  void WaitUntilIdle();

  TPortMetrics& m_searchList;
  TProgressModel& m_progress;
  std::string m_target = kAutoTarget;
  bool m_ignoreTM1 = true;
  TCommErrorDialog m_commError;
  TTerminalHooks m_terminals;
  unsigned m_busyMask = 0;
  std::string m_explanations;
};
