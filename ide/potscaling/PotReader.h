#pragma once
// Reads the running measuring program's reports on its own thread until abandoned, so the
// window stays live through the report reader's waits.

#include <QString>
#include <QThread>

#include <atomic>

class TPotReader : public QThread {
  Q_OBJECT

 public:
  // The port slot holds the open port of the module.
  explicit TPotReader(int slot, QObject* parent = nullptr);
  // Ends the reading soon; wait() for the thread before the slot is released.
  void Abandon() { m_abandon = true; }

 signals:
  void Reading(int reading);
  // The port went away; the text is the removal message.
  void Removed(const QString& message);

 protected:
  void run() override;

 private:
  void PauseAfterFailure();

  const int m_slot;
  std::atomic<bool> m_abandon = false;
};
