// The single-instance layer on real local sockets: a running instance (on a thread of its
// own, as another process would answer) takes a later start's request and refuses malformed
// ones; a dead instance's socket is replaced, a silent one's is kept; the folder is private.

#include "instance/SingleInstance.h"

#include "QtTempFolder.h"
#include "TestCoreApplication.h"
#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr const char* kVersion = "2.5.3";

TInstanceSetup StartOf(TInstanceRequest request = {}, bool askRunning = true,
                     const char* version = kVersion) {
  TInstanceSetup setup;
  setup.ProductVersion = version;
  setup.DisplayKey = "test";
  setup.AskRunning = askRunning;
  setup.Request = std::move(request);
  return setup;
}

// A thread with an event loop of its own, as another process would have; objects made by
// Run live there and go in Run too.
class TAnswerThread {
 public:
  TAnswerThread() {
    m_context.moveToThread(&m_thread);
    m_thread.start();
  }
  ~TAnswerThread() {
    m_thread.quit();
    m_thread.wait();
  }
  void Run(const std::function<void()>& work) {
    QMetaObject::invokeMethod(&m_context, work, Qt::BlockingQueuedConnection);
  }

 private:
  QThread m_thread;
  QObject m_context;
};

// An instance that checked, opened its gate and answers.
class TRunningInstance {
 public:
  explicit TRunningInstance(const TInstanceSetup& setup) {
    m_thread.Run([this, &setup] {
      m_instance = std::make_unique<TSingleInstance>(setup);
      m_instance->Check();
      m_instance->OpenGate();
      m_instance->SetReceiver([this](const TInstanceRequest& request) {
        const std::lock_guard lock(m_lock);
        m_requests.push_back(request);
      });
    });
  }
  ~TRunningInstance() {
    m_thread.Run([this] { m_instance.reset(); });
  }
  bool Answering() const { return m_instance->Answering(); }
  void SetClosing(bool closing) {
    m_thread.Run([this, closing] { m_instance->SetClosing(closing); });
  }
  std::vector<TInstanceRequest> Requests() {
    const std::lock_guard lock(m_lock);
    return m_requests;
  }

 private:
  TAnswerThread m_thread;
  std::unique_ptr<TSingleInstance> m_instance;
  std::mutex m_lock;
  std::vector<TInstanceRequest> m_requests;
};

// An instance of the version that greets every caller and refuses whatever it asks.
class TRefusingInstance {
 public:
  explicit TRefusingInstance(const QString& path) {
    m_thread.Run([this, &path] {
      m_server = std::make_unique<QLocalServer>();
      m_server->listen(path);
      QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] {
        QLocalSocket* caller = m_server->nextPendingConnection();
        caller->write(QByteArray::fromStdString(EncodeGreeting(PackVersion(kVersion))));
        QObject::connect(caller, &QLocalSocket::readyRead, caller, [caller] {
          caller->readAll();
          caller->write(QByteArray(1, kReplyRefused));
        });
      });
    });
  }
  ~TRefusingInstance() {
    m_thread.Run([this] { m_server.reset(); });
  }

 private:
  TAnswerThread m_thread;
  std::unique_ptr<QLocalServer> m_server;
};

// A socket file at the path with a listener that never accepts (an instance that hangs), or,
// once closed, with none (one that died).
class TBareSocket {
 public:
  explicit TBareSocket(const QString& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    std::copy(bytes.begin(), bytes.end(), address.sun_path);
    ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_fd, 4);
  }
  ~TBareSocket() { Close(); }
  void Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }

 private:
  int m_fd;
};

ino_t Inode(const QString& path) {
  struct stat status {};
  return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

mode_t Mode(const QString& path) {
  struct stat status {};
  ::lstat(QFile::encodeName(path).constData(), &status);
  return status.st_mode & 0777;
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::CoreApp();
    ASSERT_TRUE(QDir().mkpath(m_dir.FilePath("runtime")));
    QFile::setPermissions(m_dir.FilePath("runtime"), QFile::ReadOwner | QFile::WriteOwner |
                                                         QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.FilePath("runtime")));
  }

  test::TQtTempFolder m_dir;
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsRequestOverAndEnds) {
  TRunningInstance running(StartOf());
  ASSERT_TRUE(running.Answering());
  const TInstanceRequest handed{kRequestReadOnly, "token-1", "/home/u/b.tm2"};
  TSingleInstance later(StartOf(handed));
  EXPECT_EQ(later.Check(), TInstanceOutcome::HandedOver);
  TSingleInstance raiseOnly(StartOf());
  EXPECT_EQ(raiseOnly.Check(), TInstanceOutcome::HandedOver);
  EXPECT_FALSE(later.Answering());

  ASSERT_TRUE(test::WaitUntil([&] { return running.Requests().size() == 2; }));
  const std::vector<TInstanceRequest> requests = running.Requests();
  EXPECT_EQ(requests[0].Path, handed.Path);
  EXPECT_EQ(requests[0].Flags, kRequestReadOnly);
  EXPECT_EQ(requests[0].ActivationToken, "token-1");
  EXPECT_EQ(requests[1].Path, "");
}

// The start ends either way; the running editor reports what went wrong with the file.
TEST_F(SingleInstanceTest, ARefusedRequestIsNotHandedOver) {
  const TRefusingInstance running(TSingleInstance(StartOf()).SocketPath());
  TSingleInstance later(StartOf({0, "", "/b.tm2"}));
  EXPECT_EQ(later.Check(), TInstanceOutcome::NotHandedOver);
  EXPECT_FALSE(later.Answering());
}

// A closing instance keeps its socket and turns starts away to windows of their own; called
// off, it takes them again.
TEST_F(SingleInstanceTest, AClosingInstanceTurnsStartsAwayToTheirOwnWindows) {
  TRunningInstance running(StartOf());
  running.SetClosing(true);
  TSingleInstance turnedAway(StartOf({0, "", "/b.tm2"}));
  EXPECT_EQ(turnedAway.Check(), TInstanceOutcome::GoOn);
  EXPECT_FALSE(turnedAway.Answering());
  EXPECT_TRUE(turnedAway.OtherInstanceSeen());

  running.SetClosing(false);
  TSingleInstance later(StartOf({0, "", "/c.tm2"}));
  EXPECT_EQ(later.Check(), TInstanceOutcome::HandedOver);
  ASSERT_TRUE(test::WaitUntil([&] { return running.Requests().size() == 1; }));
  EXPECT_EQ(running.Requests()[0].Path, "/c.tm2") << "the one turned away never arrives";
}

// Without asking, a start opens its own window; it answers only when nobody else does, and
// another version's instance is nobody.
TEST_F(SingleInstanceTest, WhoAnswersWhenStartsDoNotAsk) {
  TRunningInstance otherVersion(StartOf({}, true, "2.5.2"));
  TSingleInstance sole(StartOf({0, "", "/a.tm2"}, false));
  EXPECT_EQ(sole.Check(), TInstanceOutcome::GoOn);
  EXPECT_TRUE(sole.Answering());
  EXPECT_FALSE(sole.OtherInstanceSeen());
  sole.OpenGate();

  TRunningInstance running(StartOf({}, true, "2.5.4"));
  TSingleInstance second(StartOf({0, "", "/b.tm2"}, false, "2.5.4"));
  EXPECT_EQ(second.Check(), TInstanceOutcome::GoOn);
  EXPECT_FALSE(second.Answering());
  EXPECT_TRUE(second.OtherInstanceSeen());
  EXPECT_TRUE(running.Requests().empty());
  EXPECT_TRUE(otherVersion.Requests().empty());

  // One that is still starting holds the gate: a start that does not ask does not wait.
  TSingleInstance starting(StartOf({}, true, "2.5.5"));
  ASSERT_EQ(starting.Check(), TInstanceOutcome::GoOn);
  TSingleInstance meanwhile(StartOf({}, false, "2.5.5"));
  EXPECT_EQ(meanwhile.Check(), TInstanceOutcome::GoOn);
  EXPECT_FALSE(meanwhile.Answering());
  EXPECT_TRUE(meanwhile.OtherInstanceSeen());
}

TEST_F(SingleInstanceTest, MalformedRequestsAreRefusedAndTheInstanceAnswersOn) {
  TRunningInstance running(StartOf());
  const QString socket = TSingleInstance(StartOf()).SocketPath();
  const std::string header = *EncodeRequest({0, "", "/a.tm2"}, PackVersion(kVersion));
  const struct {
    const char* What;
    QByteArray Bytes;
  } cases[] = {
      {"garbage", "GET / HTTP/1.1\r\n\r\n"},
      {"other version", QByteArray::fromStdString(
                            *EncodeRequest({0, "", "/a.tm2"}, PackVersion("2.5.2")))},
      {"relative path", QByteArray::fromStdString(header.substr(0, 16)) + "a.tm2/"},
      {"oversize, refused on its header",
       QByteArray("ZKIR\x25\x30\0\0\0\0\0\0\0\0\x7F\xFF", 16)},
      {"a byte too many", QByteArray::fromStdString(header) + "x"},
  };
  for (const auto& c : cases) {
    QLocalSocket caller;
    caller.connectToServer(socket);
    ASSERT_TRUE(caller.waitForConnected(kConnectWaitMs)) << c.What;
    ASSERT_TRUE(caller.waitForReadyRead(kAnswerWaitMs)) << c.What;
    EXPECT_EQ(caller.readAll().size(), static_cast<qsizetype>(kGreetingBytes));
    caller.write(c.Bytes);
    ASSERT_TRUE(caller.waitForReadyRead(kReplyWaitMs)) << c.What;
    EXPECT_EQ(caller.read(1), QByteArray(1, kReplyRefused)) << c.What;
  }
  TSingleInstance later(StartOf({0, "", "/b.tm2"}));
  EXPECT_EQ(later.Check(), TInstanceOutcome::HandedOver);
  ASSERT_TRUE(test::WaitUntil([&] { return running.Requests().size() == 1; }));
  EXPECT_EQ(running.Requests()[0].Path, "/b.tm2");
}

// A dead instance's socket refuses connections and is replaced; a hung one's accepts them
// and stays, and the start opens its own window without answering.
TEST_F(SingleInstanceTest, OnlyASocketThatRefusesIsReplaced) {
  const QString socket = TSingleInstance(StartOf()).SocketPath();
  {
    TBareSocket dead(socket);
    dead.Close();
  }
  ASSERT_NE(Inode(socket), 0u);
  TSingleInstance replacing(StartOf({0, "", "/a.tm2"}));
  EXPECT_EQ(replacing.Check(), TInstanceOutcome::GoOn);
  EXPECT_TRUE(replacing.Answering());
  EXPECT_FALSE(replacing.OtherInstanceSeen());
}

TEST_F(SingleInstanceTest, AHungInstanceKeepsItsSocket) {
  const QString socket = TSingleInstance(StartOf()).SocketPath();
  TBareSocket hung(socket);
  const ino_t inode = Inode(socket);
  TSingleInstance later(StartOf({0, "", "/a.tm2"}));
  EXPECT_EQ(later.Check(), TInstanceOutcome::GoOn);
  EXPECT_FALSE(later.Answering());
  EXPECT_TRUE(later.OtherInstanceSeen());
  EXPECT_EQ(Inode(socket), inode);
}

TEST_F(SingleInstanceTest, TheFolderIsTheUsersAlone) {
  TSingleInstance first(StartOf());
  ASSERT_EQ(first.Check(), TInstanceOutcome::GoOn);
  ASSERT_TRUE(first.Answering());
  const QString folder = m_dir.FilePath("runtime/zirko-editor");
  EXPECT_EQ(first.Folder(), folder);
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_EQ(Mode(first.SocketPath()) & 077, 0u);

  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
  EXPECT_EQ(PrivateInstanceFolder(), folder);
  EXPECT_EQ(Mode(folder), 0700u);

  // A link in the folder's place may lead anywhere.
  const QString elsewhere = m_dir.FilePath("elsewhere");
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  ASSERT_TRUE(QDir().mkpath(m_dir.FilePath("runtime2")));
  ASSERT_EQ(::chmod(QFile::encodeName(m_dir.FilePath("runtime2")).constData(), 0700), 0);
  ASSERT_TRUE(QFile::link(elsewhere, m_dir.FilePath("runtime2/zirko-editor")));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.FilePath("runtime2")));
  QString problem;
  EXPECT_EQ(PrivateInstanceFolder(&problem), "");
  EXPECT_TRUE(problem.contains("is not a folder")) << problem.toStdString();
  TSingleInstance unsure(StartOf({0, "", "/a.tm2"}));
  EXPECT_EQ(unsure.Check(), TInstanceOutcome::GoOn);
  EXPECT_FALSE(unsure.Answering());
}

}  // namespace
