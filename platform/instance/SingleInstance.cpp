/*
 * Decides at start whether this process hands its request to a running editor or becomes the one
 * that answers later starts. Check takes the gate lock and tries the socket named from the version
 * and display key. It then either runs the greeting, request and reply exchange through HandOver
 * or starts a QLocalServer through Listen. A listening instance keeps the gate until OpenGate, so
 * later starts wait in tryLock instead of connecting before it can answer. Each connection is
 * served by Serve, and accepted requests go through Deliver, queued in m_early until SetReceiver
 * is called.
 */
#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kFolderName = "zirko-editor";
constexpr const char* kGateSuffix = ".lock";

QByteArray ToBytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Reads until `count` bytes came or the deadline passed.
QByteArray ReadExactly(QLocalSocket& socket, qint64 count, const QDeadlineTimer& deadline) {
  // On timeout or a closed connection, fewer than count bytes come back; callers compare with
  // exact expected bytes, so a short read counts as no answer.
  QByteArray bytes;
  while (bytes.size() < count) {
    // Waits only when nothing is buffered; buffered bytes are taken without blocking.
    if (socket.bytesAvailable() == 0 &&
        !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
      break;
    bytes += socket.read(count - bytes.size());
  }
  return bytes;
}

QString Failed(QString* problem, const QString& reason) {
  // The empty string returned is what callers pass on to mark failure.
  if (problem != nullptr) *problem = reason;
  return {};
}

}  // namespace

QString PrivateInstanceFolder(QString* problem) {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) return Failed(problem, QStringLiteral("no runtime directory"));
  const QString folder = QDir(runtime).filePath(kFolderName);
  const QByteArray path = QFile::encodeName(folder);
  // EEXIST is accepted because the checks below judge whatever stands at that name.
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
    return Failed(problem, folder + ": " + QString::fromLocal8Bit(std::strerror(errno)));
  struct stat status {};
  // lstat does not follow links, so a symbolic link fails S_ISDIR and the folder is never reached
  // through one.
  if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
    return Failed(problem, folder + " is not a folder");
  if (status.st_uid != ::geteuid()) return Failed(problem, folder + " belongs to another user");
  // Group and other bits are removed rather than refused, so 0755 becomes 0700; only a folder of
  // this user gets this far.
  if ((status.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
    return Failed(problem, folder + " cannot be made private");
  return folder;
}

TSingleInstance::TSingleInstance(TInstanceSetup setup, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_version(PackVersion(m_setup.ProductVersion)) {
  // m_problem stays empty when the setup supplies a folder.
  m_folder = m_setup.Folder.isEmpty() ? PrivateInstanceFolder(&m_problem) : m_setup.Folder;
}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::SocketPath() const {
  return QDir(m_folder).filePath(
      QString::fromStdString(ServerName(m_setup.ProductVersion, m_setup.DisplayKey)));
}

QString TSingleInstance::GatePath() const { return SocketPath() + kGateSuffix; }

TInstanceOutcome TSingleInstance::Check() {
  // Without a folder nothing is locked or served, so Answering stays false.
  if (m_folder.isEmpty()) return TInstanceOutcome::GoOn;
  m_gate = std::make_unique<QLockFile>(GatePath());
  m_gate->setStaleLockTime(0);  // only a dead holder's lock is stale
  // Without asking, a start that finds the gate held leaves the answering to the holder.
  if (!m_gate->tryLock(m_setup.AskRunning ? kStartGateWaitMs : 0)) {
    m_gate.reset();
    // Someone holds the gate, so another instance is starting or handing over.
    m_otherSeen = true;
    return TInstanceOutcome::GoOn;
  }
  QLocalSocket running;
  // While this start holds the gate no other start is between its check and its Listen, so a
  // server found here is a running instance and none found means this start may listen.
  if (ConnectToRunning(running)) {
    m_otherSeen = true;
    const std::optional<TInstanceOutcome> outcome =
        m_setup.AskRunning ? HandOver(running) : std::nullopt;
    // Released once the exchange is over, taken or not, so the next waiting start can proceed.
    CloseGate();
    // No answer, a closing answer or not asking all give GoOn.
    return outcome.value_or(TInstanceOutcome::GoOn);
  }
  // With the server up, the gate stays held until OpenGate; if listening fails it is released at
  // once and this start runs without answering.
  if (!Listen()) CloseGate();
  return TInstanceOutcome::GoOn;
}

bool TSingleInstance::ConnectToRunning(QLocalSocket& running) {
  running.connectToServer(SocketPath());
  if (running.waitForConnected(kConnectWaitMs)) return true;
  switch (running.error()) {
    // No socket file, so nothing runs.
    case QLocalSocket::ServerNotFoundError:
      return false;
    case QLocalSocket::ConnectionRefusedError:
      // A refused connection means a socket file without a listener; removing it lets Listen bind
      // the same name.
      QLocalServer::removeServer(SocketPath());
      return false;
    default:
      // Busy or hung: somebody holds the name.
      m_otherSeen = true;
      return false;
  }
}

std::optional<TInstanceOutcome> TSingleInstance::HandOver(QLocalSocket& running) {
  // The running instance greets first. A greeting of another version, or a late or malformed one,
  // gives nullopt, and this start opens its own window.
  const QByteArray greeting = ReadExactly(running, kGreetingBytes, QDeadlineTimer(kAnswerWaitMs));
  if (DecodeGreeting(greeting.toStdString(), m_version) != TMessageStatus::Complete)
    return std::nullopt;
  const std::optional<std::string> request = EncodeRequest(m_setup.Request, m_version);
  if (!request) return std::nullopt;  // this start opens it and reports what is wrong
  running.write(ToBytes(*request));
  // A request not taken within kHandOverWaitMs counts as answered but not handed over.
  if (!running.waitForBytesWritten(kHandOverWaitMs)) return TInstanceOutcome::NotHandedOver;
  const QByteArray reply = ReadExactly(running, 1, QDeadlineTimer(kReplyWaitMs));
  if (reply == QByteArray(1, kReplyClosing)) return std::nullopt;  // its window is going
  // A refused reply, an empty one after kReplyWaitMs, or any other byte gives NotHandedOver.
  return reply == QByteArray(1, kReplyAccepted) ? TInstanceOutcome::HandedOver
                                                : TInstanceOutcome::NotHandedOver;
}

bool TSingleInstance::Listen() {
  auto server = std::make_unique<QLocalServer>();
  // UserAccessOption limits the socket to this user.
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(SocketPath())) {
    // Taken meanwhile, or the path is too long for a socket.
    m_otherSeen = m_otherSeen || server->serverError() == QAbstractSocket::AddressInUseError;
    return false;
  }
  m_server = std::move(server);
  connect(m_server.get(), &QLocalServer::newConnection, this, &TSingleInstance::Accept);
  return true;
}

void TSingleInstance::OpenGate() { CloseGate(); }

void TSingleInstance::CloseGate() {
  // After the reset m_gate is null, so a second call does nothing.
  if (m_gate) m_gate->unlock();
  m_gate.reset();
}

void TSingleInstance::Accept() {
  while (QLocalSocket* caller = m_server->nextPendingConnection()) Serve(caller);
}

// One request per caller, within the bound; anything else gets kReplyRefused.
void TSingleInstance::Serve(QLocalSocket* caller) {
  // The caller is deleted once it disconnects.
  connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
  // The timer's context is the caller, so it never fires for a caller already deleted; otherwise
  // the caller is cut off after kReplyWaitMs, request or not.
  QTimer::singleShot(kReplyWaitMs, caller, [caller] {
    caller->abort();
    caller->deleteLater();
  });
  caller->write(ToBytes(EncodeGreeting(m_version)));
  // Shared by every copy of the lambda, so bytes gathered across readyRead calls add up in one
  // buffer.
  auto received = std::make_shared<std::string>();
  const auto take = [this, caller, received] {
    const QByteArray bytes =
        caller->read(static_cast<qint64>(kMaxRequestBytes + 1 - received->size()));
    received->append(bytes.constData(), static_cast<size_t>(bytes.size()));
    const TDecodedRequest decoded = DecodeRequest(*received, m_version);
    if (decoded.Status == TMessageStatus::Incomplete) return;
    // Later bytes are ignored: one request per connection.
    disconnect(caller, &QLocalSocket::readyRead, this, nullptr);
    const char reply = decoded.Status != TMessageStatus::Complete ? kReplyRefused
                       : m_closing                                ? kReplyClosing
                                                                  : kReplyAccepted;
    caller->write(QByteArray(1, reply));
    // disconnectFromServer writes the pending reply byte before closing, and the close then
    // triggers deleteLater.
    caller->disconnectFromServer();
    // Delivered only after the reply is written, and never while closing.
    if (reply == kReplyAccepted) Deliver(decoded.Request);
  };
  connect(caller, &QLocalSocket::readyRead, this, take);
  // Bytes that arrived before the connect would not raise readyRead again.
  if (caller->bytesAvailable() > 0) take();
}

void TSingleInstance::Deliver(const TInstanceRequest& request) {
  // Before SetReceiver, requests wait in m_early in order of arrival.
  if (m_receiver)
    m_receiver(request);
  else
    m_early.push_back(request);
}

void TSingleInstance::SetReceiver(std::function<void(const TInstanceRequest&)> receiver) {
  m_receiver = std::move(receiver);
  // exchange empties m_early before the replay, so Deliver does not see the old queue; with an
  // empty receiver the requests go back into it in the same order.
  for (const TInstanceRequest& request : std::exchange(m_early, {})) Deliver(request);
}
