// The real Zirkow on a private X server (an Xvfb of the test's own, on the display number it
// reports free, so parallel runs on the machine never share one), driven by key strokes: it
// starts with a project, downloads both programs into a simulated TM2A on F9 (once, however
// often F9 is pressed meanwhile), opens debug terminal 1 for the DEBUG program, saves typed
// reserved words in upper case, is ready again after the module vanishes mid-download,
// takes the files of later starts over (one window for five files opened at once), and
// reports ports an earlier run left open. Every wait is for a condition: a window, a result
// line, a file's bytes.

#include "CommFixture.h"
#include "QtTempFolder.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kStartLimitMs = 20000;  // a bound for a start on a loaded machine
constexpr int kStartAttempts = 3;
constexpr int kExitNoDisplay = 2;

QString Xdotool(const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);  // shown with a failure
  process.start("xdotool", arguments);
  process.waitForFinished(10000);
  return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The packets zirko-tokenize makes of a program, in hexadecimal, one after another.
std::string TokenizerPackets(const QString& program) {
  QProcess tokenize;
  tokenize.start(ZIRKO_TEST_TOKENIZE, {"--format", "json", program});
  tokenize.waitForFinished(10000);
  const nlohmann::json result =
      nlohmann::json::parse(tokenize.readAllStandardOutput().toStdString(), nullptr, false);
  std::string packets;
  if (result.is_object())
    for (const auto& packet : result["packets"]) packets += packet.get<std::string>();
  return packets;
}

// What a window manager and a launcher's feedback see on the root window: activation
// requests and startup notification messages (put together from their pieces).
class TRootListener {
 public:
  struct TActivation {
    xcb_window_t Window;
    std::uint32_t Source;
    std::uint32_t Time;
  };

  TRootListener() : m_connection(xcb_connect(nullptr, nullptr)) {
    if (Failed()) return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const std::uint32_t mask =
        XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
    m_activeWindow = Atom("_NET_ACTIVE_WINDOW");
    m_startupBegin = Atom("_NET_STARTUP_INFO_BEGIN");
    m_startupMore = Atom("_NET_STARTUP_INFO");
  }
  ~TRootListener() { xcb_disconnect(m_connection); }
  bool Failed() const { return xcb_connection_has_error(m_connection) != 0; }

  // Takes the events that came so far.
  void Read() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
      if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE)
        Take(*reinterpret_cast<const xcb_client_message_event_t*>(event));
      std::free(event);
    }
  }

  std::vector<TActivation> Activations;
  std::vector<std::string> StartupMessages;

 private:
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection,
        xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }
  void Take(const xcb_client_message_event_t& message) {
    if (message.type == m_activeWindow) {
      Activations.push_back(
          {message.window, message.data.data32[0], message.data.data32[1]});
      return;
    }
    if (message.type == m_startupBegin) m_pieces.clear();
    if (message.type != m_startupBegin && message.type != m_startupMore) return;
    const char* bytes = reinterpret_cast<const char*>(message.data.data8);
    const std::size_t length = strnlen(bytes, sizeof message.data.data8);
    m_pieces.append(bytes, length);
    if (length < sizeof message.data.data8) StartupMessages.push_back(m_pieces);
  }

  xcb_connection_t* m_connection;
  xcb_atom_t m_activeWindow = XCB_ATOM_NONE;
  xcb_atom_t m_startupBegin = XCB_ATOM_NONE;
  xcb_atom_t m_startupMore = XCB_ATOM_NONE;
  std::string m_pieces;
};

class WindowEndToEndTest : public ::testing::Test {
 protected:
  // Xvfb writes its display number once it accepts clients. Without -noreset it resets
  // whenever its last client leaves (a Zirkow that ended, an xdotool call), and refuses
  // connections meanwhile.
  static void SetUpTestSuite() {
    EnsureQtApp();
    s_server = new QProcess;
    s_server->start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten",
                             "tcp", "-noreset"});
    if (!s_server->waitForStarted()) return;
    test::WaitUntil([] { return s_server->canReadLine(); }, kStartLimitMs);
    const QByteArray display = s_server->readLine().trimmed();
    if (!display.isEmpty()) qputenv("DISPLAY", ":" + display);
  }
  static void TearDownTestSuite() {
    s_server->terminate();
    s_server->waitForFinished(5000);
    delete s_server;
    s_server = nullptr;
  }
  void SetUp() override {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "Xvfb did not start";
    ASSERT_FALSE(Xdotool({"getdisplaygeometry"}).isEmpty());
    ASSERT_TRUE(QDir().mkpath(m_dir.FilePath("runtime")));
    QFile::setPermissions(m_dir.FilePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void TearDown() override {
    if (m_zirkow && m_zirkow->state() != QProcess::NotRunning) {
      m_zirkow->terminate();
      if (!m_zirkow->waitForFinished(5000)) m_zirkow->kill();
      m_zirkow->waitForFinished(5000);
    }
  }

  // The private server, the test's folders (the runtime folder private, as the desktop
  // makes it) and the simulators published.
  QProcessEnvironment Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("XAUTHORITY");
    environment.insert("DISPLAY", qEnvironmentVariable("DISPLAY"));
    environment.insert("XDG_CONFIG_HOME", m_dir.FilePath("config"));
    environment.insert("XDG_DATA_HOME", m_dir.FilePath("data"));
    environment.insert("XDG_RUNTIME_DIR", m_dir.FilePath("runtime"));
    environment.insert("ZIRKO_PORTMAP", qEnvironmentVariable("ZIRKO_PORTMAP"));
    return environment;
  }

  // Starts Zirkow on the file, its result lines in a file.
  void Start(const QString& file) {
    // Now and then the private server refuses a connection (Qt then reports that no display
    // is there and Zirkow ends with 2); a second start meets it ready.
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
      m_zirkow = std::make_unique<QProcess>();
      m_zirkow->setProcessEnvironment(Environment());
      m_zirkow->setWorkingDirectory(m_dir.FolderPath());
      m_zirkow->setStandardOutputFile(m_dir.FilePath("results.txt"));
      m_zirkow->setStandardErrorFile(m_dir.FilePath("errors.txt"));
      m_zirkow->start(ZIRKO_TEST_ZIRKOW, {file});
      ASSERT_TRUE(m_zirkow->waitForStarted());
      if (test::WaitUntil([&] {
            return !Window("^BASIC Zirko - ").isEmpty() ||
                   m_zirkow->state() == QProcess::NotRunning;
          },
                          kStartLimitMs) &&
          m_zirkow->state() == QProcess::Running)
        break;
    }
    ASSERT_FALSE(Window("^BASIC Zirko - ").isEmpty())
        << "state " << m_zirkow->state() << ", exit code " << m_zirkow->exitCode() << ": "
        << Read("errors.txt").toStdString();
    m_window = Window("^BASIC Zirko - ");
    Xdotool({"windowfocus", "--sync", m_window});
  }
  static QString Window(const QString& name) {
    return Xdotool({"search", "--onlyvisible", "--name", name}).section('\n', 0, 0);
  }
  void Keys(const QStringList& keys) {
    Xdotool(QStringList{"key", "--clearmodifiers", "--delay", "30"} + keys);
  }
  void Type(const QString& text) { Xdotool({"type", "--delay", "30", text}); }
  QByteArray Read(const QString& name) const { return m_dir.Read(m_dir.FilePath(name)); }
  bool ResultsHold(const QByteArray& text, int count = 1) const {
    return test::WaitUntil([&] { return Read("results.txt").count(text) >= count; },
                           kStartLimitMs);
  }

  static inline QProcess* s_server = nullptr;

  test::TQtTempFolder m_dir;
  std::unique_ptr<QProcess> m_zirkow;
  QString m_window;
};

TEST_F(WindowEndToEndTest, F9DownloadsTheProjectOnceAndOpensTheDebugTerminal) {
  TSimPorts ports;
  ports.Add(41, {"--model", "TM2A", "--firmware", "1.2", "--pace", "2400", "--output",
                 "Module says hi\\r\\n"});
  ports.Publish();
  const QString first = m_dir.Write("first.tma", "'{$ZIRKO TM2A, second}\r\n"
                                                 "DEBUG \"Hello\", CR\r\nEND\r\n");
  m_dir.Write("second.tma", "'{$ZIRKO TM2A}\r\nHIGH 1\r\nEND\r\n");
  Start(first);
  EXPECT_EQ(Xdotool({"getwindowname", m_window}), "BASIC Zirko - " + first);

  Keys({"F9"});
  ASSERT_TRUE(ResultsHold("503-Downloading to COM41.")) << Read("results.txt").toStdString();
  Keys({"F9"});  // during the download: nothing
  ASSERT_TRUE(ResultsHold("352-Download successful!")) << Read("results.txt").toStdString();
  EXPECT_TRUE(test::WaitUntil([] { return !Window("^Debug Terminal").isEmpty(); },
                              kStartLimitMs));
  // F7 afterwards: once its lines are there, every earlier key has been handled.
  Xdotool({"windowfocus", "--sync", m_window});
  Keys({"F7"});
  ASSERT_TRUE(ResultsHold("551-PROGRAM=1:", 2));
  const QByteArray results = Read("results.txt");
  EXPECT_EQ(results.count("503-Downloading"), 1) << results.toStdString();
  EXPECT_EQ(results.count("352-Download successful!"), 1);

  m_zirkow->terminate();
  m_zirkow->waitForFinished(5000);
  ports.Sim(0).Stop();
  const nlohmann::json log =
      nlohmann::json::parse(TTempFolder::Read(ports.LogPath(0)), nullptr, false);
  const std::string received = log.value("received", "");
  for (const QString& program : {first, m_dir.FilePath("second.tma")}) {
    const std::string packets = TokenizerPackets(program);
    ASSERT_FALSE(packets.empty()) << program.toStdString();
    EXPECT_NE(received.find(packets), std::string::npos)
        << program.toStdString() << " went down as the tokenizer made it";
  }
  EXPECT_EQ(log["eeprom"].size(), 2u);
}

TEST_F(WindowEndToEndTest, TypedReservedWordsAreSavedInUpperCase) {
  TSimPorts ports;
  ports.Publish();
  const QString file = m_dir.Write("typed.tm2", "' comment: high\r\n'{$ZIRKO TM2}\r\n");
  Start(file);
  Keys({"ctrl+End"});
  Type("high 5\rpause 100\r");
  Keys({"ctrl+s"});
  EXPECT_TRUE(test::WaitUntil(
      [&] {
        return Read("typed.tm2") == "' comment: high\r\n'{$ZIRKO TM2}\r\nHIGH 5\r\nPAUSE 100\r\n";
      },
      kStartLimitMs))
      << Read("typed.tm2").toStdString();
}

TEST_F(WindowEndToEndTest, AModuleThatVanishesLeavesTheEditorReady) {
  TSimPorts ports;
  ports.Add(42, {"--model", "TM2B", "--firmware", "1.3", "--vanish-at", "2"});
  ports.Publish();
  Start(m_dir.Write("gone.tmb", "'{$ZIRKO TM2B}\r\nSteps DATA 1, 2, 3\r\nHIGH 0\r\n"));
  Keys({"F9"});
  ASSERT_TRUE(ResultsHold("ERR:Serial port COM42 removed while in use."))
      << Read("results.txt").toStdString();
  // The error box closes with Return; then the editor compiles on F7 again.
  ASSERT_TRUE(test::WaitUntil([] { return !Window("^Error$").isEmpty(); }, kStartLimitMs));
  Xdotool({"windowfocus", "--sync", Window("^Error$")});
  Keys({"Return"});
  Xdotool({"windowfocus", "--sync", m_window});
  Keys({"F7"});
  EXPECT_TRUE(ResultsHold("551-PROGRAM=0:", 2)) << Read("results.txt").toStdString();
}

// Opening a file from the file manager while the editor runs: the second start (a relative
// name, from another folder) hands the file over and ends without a window of its own. The
// running editor asks to be activated at the launch's time and ends the launch feedback.
TEST_F(WindowEndToEndTest, ASecondStartHandsItsFileToTheRunningEditor) {
  TSimPorts ports;
  ports.Publish();
  ASSERT_NO_FATAL_FAILURE(Start(m_dir.Write("a.tm2", "'{$ZIRKO TM2}\r\nEND\r\n")));
  const QString handed = m_dir.Write("elsewhere/b.tm2", "'{$ZIRKO TM2}\r\nHIGH 1\r\n");
  TRootListener desktop;
  ASSERT_FALSE(desktop.Failed());
  QProcessEnvironment launched = Environment();
  launched.insert("DESKTOP_STARTUP_ID", "files-42-test-Zirkow_TIME4242");
  QProcess second;
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    second.setProcessEnvironment(launched);
    second.setWorkingDirectory(m_dir.FilePath("elsewhere"));
    second.start(ZIRKO_TEST_ZIRKOW, {"b.tm2"});
    ASSERT_TRUE(second.waitForFinished(kStartLimitMs)) << "the second start ran on";
    if (second.exitCode() != kExitNoDisplay) break;
  }
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  EXPECT_TRUE(test::WaitUntil(
      [&] { return Xdotool({"getwindowname", m_window}) == "BASIC Zirko - " + handed; },
      kStartLimitMs))
      << Xdotool({"getwindowname", m_window}).toStdString();
  EXPECT_EQ(Xdotool({"search", "--onlyvisible", "--name", "^BASIC Zirko - "}), m_window);
  EXPECT_TRUE(test::WaitUntil([&] {
    desktop.Read();
    return !desktop.StartupMessages.empty();
  }));
  EXPECT_EQ(desktop.StartupMessages, std::vector<std::string>{
                                         "remove: ID=files-42-test-Zirkow_TIME4242"});
  ASSERT_EQ(desktop.Activations.size(), 1u);
  EXPECT_EQ(desktop.Activations[0].Window, m_window.toUInt());
  EXPECT_EQ(desktop.Activations[0].Source, 1u);
  EXPECT_EQ(desktop.Activations[0].Time, 4242u);
}

// A file manager opening five files with no editor running starts five editors at once: one
// shows the window, the others hand their files to it and end. Exit stores the five as the
// recent files.
TEST_F(WindowEndToEndTest, FiveFilesOpenedAtOnceShareOneWindow) {
  TSimPorts ports;
  ports.Publish();
  std::vector<std::unique_ptr<QProcess>> starts;
  QStringList files;
  for (int i = 1; i <= 5; ++i) {
    files << m_dir.Write(QStringLiteral("files/f%1.tm2").arg(i), "'{$ZIRKO TM2}\r\nEND\r\n");
    starts.push_back(std::make_unique<QProcess>());
    starts.back()->setProcessEnvironment(Environment());
    starts.back()->setWorkingDirectory(m_dir.FilePath("files"));
    starts.back()->start(ZIRKO_TEST_ZIRKOW, {QFileInfo(files.back()).fileName()});
  }
  const auto ended = [&] {
    return std::count_if(starts.begin(), starts.end(), [](const auto& start) {
      return start->state() == QProcess::NotRunning;
    });
  };
  ASSERT_TRUE(test::WaitUntil([&] { return ended() == 4; }, kStartLimitMs)) << ended();
  for (auto& start : starts) {
    if (start->state() != QProcess::NotRunning) {
      m_zirkow = std::move(start);
      continue;
    }
    EXPECT_EQ(start->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(start->exitCode(), 0) << start->readAllStandardError().toStdString();
  }
  ASSERT_TRUE(test::WaitUntil([] { return !Window("^BASIC Zirko - ").isEmpty(); },
                              kStartLimitMs));
  m_window = Window("^BASIC Zirko - ");
  EXPECT_EQ(Xdotool({"search", "--onlyvisible", "--name", "^BASIC Zirko - "}), m_window);

  Xdotool({"windowfocus", "--sync", m_window});
  Keys({"alt+f", "x"});
  ASSERT_TRUE(test::WaitUntil([] { return !Window("^Confirm Exit$").isEmpty(); },
                              kStartLimitMs));
  Xdotool({"windowfocus", "--sync", Window("^Confirm Exit$")});
  Keys({"Return"});
  ASSERT_TRUE(m_zirkow->waitForFinished(kStartLimitMs));
  const QByteArray settings = Read("config/KorvaneInc/Zirko.ini");
  for (const QString& file : files)
    EXPECT_TRUE(settings.contains("=" + file.toUtf8() + "\n")) << file.toStdString();
}

// A port an earlier run left open is reported once the window is up, and its marker goes.
TEST_F(WindowEndToEndTest, PortsLeftOpenByAnEarlierRunAreReportedAfterTheStart) {
  TSimPorts ports;
  ports.Publish();
  const QString markers = m_dir.FilePath("data/Korvane/Zirko Editor/ARv2.5.3");
  ASSERT_TRUE(QDir().mkpath(markers));
  m_dir.Write("data/Korvane/Zirko Editor/ARv2.5.3/SerialScan_Bench adapter.COM7", "");
  Start(m_dir.Write("plain.tm2", "'{$ZIRKO TM2}\r\nEND\r\n"));
  EXPECT_TRUE(test::WaitUntil([] { return !Window("^Communication Error$").isEmpty(); },
                              kStartLimitMs));
  EXPECT_EQ(QDir(markers).entryList(QDir::Files), QStringList());
}

}  // namespace
