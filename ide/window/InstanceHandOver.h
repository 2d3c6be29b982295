#pragma once
// The interactive start's single instance: what this start asks of a running editor, and,
// once the window shows, what later starts ask of it. Their window raise comes at once; their
// files open when no flow and no modal window runs, one after another in order of arrival.
// No file taken is lost to the window's close: files still waiting when it begins open
// instead, and starts that ask while it runs are turned away to open their own windows.

#include "cmdline/CommandLine.h"
#include "instance/SingleInstance.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <optional>

class QWidget;
class TMainForm;
class TSettings;

inline constexpr int kExitNotHandedOver = 1;

// SingleInstanceOnly, this display, the command line's file (absolute, read-only with
// /ReadOnly) and the activation token the desktop gave this start.
TInstanceSetup InstanceSetupOf(const TSettings& settings, const TRunState& state);

// Asks the running editor to take this start over: the exit code when it did (0) or when
// it answered but did not take the file (kExitNotHandedOver, said on standard error); empty
// when this start opens its own window. A check that cannot run is said on standard error.
std::optional<int> HandOverToRunningEditor(TSingleInstance& instance, const TRunState& state);

class TInstanceHandOver : public QObject {
  Q_OBJECT

 public:
  // Receives the instance's requests for the window's lifetime.
  TInstanceHandOver(TMainForm& form, TSingleInstance& instance);
  ~TInstanceHandOver() override;

  void Take(const TInstanceRequest& request);
  // Files taken and not opened yet.
  int Waiting() const { return static_cast<int>(m_waiting.size()); }

 private:
  bool Idle() const;
  void OpenWaitingFile();
  void Open(const TInstanceRequest& request);
  // As the window's close begins: true when files were waiting (they open, the close is off).
  bool OpenEveryWaitingFile();

  TMainForm& m_form;
  TSingleInstance& m_instance;
  std::deque<TInstanceRequest> m_waiting;
  QTimer m_idleCheck;
};

// Shows the window un-minimized and asks the desktop to raise and activate it with the
// activation token of the start that asked (on X11 its startup id, whose launch feedback
// ends here); when the desktop declines, the window asks for attention instead.
void BringToFront(QWidget& window, const QString& activationToken);
