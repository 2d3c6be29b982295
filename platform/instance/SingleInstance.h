#pragma once
// One editor window per display and product version: a start hands its file to the running
// instance, or becomes the instance that answers later starts. A lock file beside the socket
// (the start gate) orders the starts: its holder is starting or handing over, and the running
// instance holds it until its window shows. A socket is removed only when connecting to it is
// refused (its instance died); one that accepts stays, even when nobody answers on it.

#include "InstanceMessages.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QLockFile;

struct TInstanceSetup {
  std::string ProductVersion;  // "2.5.3"
  std::string DisplayKey;      // DisplayKey()
  // Ask a running instance to take the request over; otherwise this start opens its own
  // window (and still answers later starts when no other instance does).
  bool AskRunning = true;
  TInstanceRequest Request;
  QString Folder;  // where the socket and the gate live; PrivateInstanceFolder() when empty
};

enum class TInstanceOutcome {
  GoOn,           // this start opens its own window
  HandedOver,     // the running instance took the request; this start ends
  NotHandedOver,  // the running instance answered, but did not take the request
};

class TSingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit TSingleInstance(TInstanceSetup setup, QObject* parent = nullptr);
  ~TSingleInstance() override;

  // Every wait is bounded by the constants of InstanceMessages.h.
  TInstanceOutcome Check();
  // This instance answers later starts.
  bool Answering() const { return m_server != nullptr; }
  // Another instance of the version runs on the display, answering or not.
  bool OtherInstanceSeen() const { return m_otherSeen; }
  // The start is complete: later starts may ask.
  void OpenGate();
  // While closing, valid requests get kReplyClosing and are not received: their starts open
  // windows of their own rather than hand over to a window that is going.
  void SetClosing(bool closing) { m_closing = closing; }
  // Receives the valid requests of later starts in order of arrival; requests that came
  // before it was set are handed over at once.
  void SetReceiver(std::function<void(const TInstanceRequest&)> receiver);

  QString Folder() const { return m_folder; }
  QString SocketPath() const;
  QString GatePath() const;
  // Why the check could not run (no private folder), empty when it ran.
  QString Problem() const { return m_problem; }

 private:
  // Connects to the socket of a running instance; false when none accepts (a refused
  // socket is removed on the way).
  bool ConnectToRunning(QLocalSocket& running);
  // Empty when the running instance did not answer, or answered that it is closing.
  std::optional<TInstanceOutcome> HandOver(QLocalSocket& running);
  bool Listen();
  void Accept();
  void Serve(QLocalSocket* caller);
  void Deliver(const TInstanceRequest& request);
  void CloseGate();

  const TInstanceSetup m_setup;
  const std::uint32_t m_version;
  QString m_folder;
  QString m_problem;
  std::unique_ptr<QLockFile> m_gate;
  std::unique_ptr<QLocalServer> m_server;
  bool m_otherSeen = false;
  bool m_closing = false;
  std::function<void(const TInstanceRequest&)> m_receiver;
  std::vector<TInstanceRequest> m_early;
};

// <runtime directory>/zirko-editor, made and kept private to the user (mode 0700, owned by
// the user, not a link); empty, with the reason in `problem`, when it cannot be.
QString PrivateInstanceFolder(QString* problem = nullptr);
