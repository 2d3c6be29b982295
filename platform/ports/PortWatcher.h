#pragma once
// Hotplug: turns udev tty events, changes in ports.d (or the ZIRKO_PORTMAP file) and
// vanished device paths into port arrival and removal events.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <set>
#include <string>

class QSocketNotifier;
struct udev;
struct udev_monitor;

inline constexpr int kPortPollIntervalMs = 1000;  // ms; catches paths that vanish silently
inline constexpr int kPortArrival = 0;
inline constexpr int kPortRemoval = 1;

class TPortWatcher : public QObject {
  Q_OBJECT

 public:
  explicit TPortWatcher(QObject* parent = nullptr);
  ~TPortWatcher() override;

  // Compares the present ports with the last known ones and reports each difference.
  void Refresh();

 signals:
  // kind: kPortArrival or kPortRemoval; portId: "COM" + number.
  void PortEvent(int kind, const QString& portId);

 private:
  void StartUdevMonitor();
  void OnUdevEvent();
  void WatchFiles();

  udev* m_udev = nullptr;
  udev_monitor* m_monitor = nullptr;
  QSocketNotifier* m_notifier = nullptr;
  QFileSystemWatcher m_files;
  QTimer m_poll;
  std::set<std::string> m_present;  // port IDs
};
