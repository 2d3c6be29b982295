// A second start of the real Zirkow against a running editor: the main window of this test
// (answering as the interactive start makes it answer), or a real Zirkow that is killed or
// stopped. Later starts hand their files over and end; files handed over while a flow or a
// modal dialog runs open after it; starts that do not ask, or of another version, open their
// own window; leftover port markers are reported only by a sole editor. Every wait is for a
// condition, within a bound.

#include "WindowFixture.h"

#include "window/InstanceHandOver.h"

#include "files/FileNames.h"
#include "settings/ProductVersion.h"

#include <QDialog>
#include <QProcess>

#include <csignal>
#include <sys/stat.h>

namespace {

constexpr int kStartLimitMs = 20000;  // a bound for a start on a loaded machine
constexpr int kStillRunning = -2;
constexpr const char* kProgram = "'{$ZIRKO TM2}\r\nHIGH 1\r\nEND\r\n";
constexpr const char* kProbeLine = "first-paint-ms=";

// What a start of Zirkow did.
struct TStart {
  int ExitCode = kStillRunning;
  QByteArray Output;
};

::testing::AssertionResult Described(bool holds, const TStart& start) {
  return (holds ? ::testing::AssertionSuccess() : ::testing::AssertionFailure())
         << "exit " << start.ExitCode << ", output \"" << start.Output.toStdString() << '"';
}
// Ended at once, saying nothing: the running editor took the start over.
::testing::AssertionResult HandedOver(const TStart& start) {
  return Described(start.ExitCode == 0 && start.Output.isEmpty(), start);
}
// Painted its own window (with ZIRKO_STARTUP_PROBE, which then ends it).
::testing::AssertionResult OwnWindow(const TStart& start) {
  return Described(start.ExitCode == 0 && start.Output.contains(kProbeLine), start);
}

std::unique_ptr<QProcess> StartZirkow(const QString& folder, const QStringList& arguments,
                                      bool probe = false) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (probe) environment.insert("ZIRKO_STARTUP_PROBE", "1");
  auto zirkow = std::make_unique<QProcess>();
  zirkow->setProcessEnvironment(environment);
  zirkow->setWorkingDirectory(folder);
  zirkow->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  zirkow->start(ZIRKO_TEST_ZIRKOW, arguments);
  zirkow->waitForStarted();
  return zirkow;
}

// Waits for the start to end (events of this test's window run meanwhile); one that runs on
// past the bound is killed and reads as kStillRunning.
TStart Finish(QProcess& zirkow) {
  TStart start;
  if (!test::WaitUntil([&] { return zirkow.state() == QProcess::NotRunning; },
                       kStartLimitMs)) {
    zirkow.kill();
    zirkow.waitForFinished();
    return start;
  }
  start.ExitCode = zirkow.exitStatus() == QProcess::NormalExit ? zirkow.exitCode() : -1;
  start.Output = zirkow.readAllStandardOutput();
  return start;
}

TStart RunZirkow(const QString& folder, const QStringList& arguments, bool probe = false) {
  return Finish(*StartZirkow(folder, arguments, probe));
}

// The folders a run keeps to: the runtime folder private, as the desktop makes it.
void UsePrivateRuntimeFolder(const QString& folder) {
  QDir().mkpath(folder);
  ::chmod(QFile::encodeName(folder).constData(), 0700);
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

// The setup the real Zirkow makes on this platform for a start without a file.
TInstanceSetup SetupOfThisDisplay(const TSettings& settings,
                                  const char* version = kProductVersion) {
  TInstanceSetup setup = InstanceSetupOf(settings, TRunState{});
  setup.ProductVersion = version;
  return setup;
}

class InstanceHandOverTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    UsePrivateRuntimeFolder(Path("runtime"));
    ASSERT_TRUE(QDir().mkpath(Path("elsewhere")));
    Answer(kProductVersion);
  }
  void TearDown() override {
    m_handOver.reset();
    m_instance.reset();
    WindowTest::TearDown();
  }

  // This window answers as the running editor of the version.
  void Answer(const char* version) {
    m_handOver.reset();
    m_instance.reset();
    m_instance = std::make_unique<TSingleInstance>(SetupOfThisDisplay(*m_settings, version));
    ASSERT_EQ(m_instance->Check(), TInstanceOutcome::GoOn);
    ASSERT_TRUE(m_instance->Answering());
    m_instance->OpenGate();
    m_handOver = std::make_unique<TInstanceHandOver>(*m_form, *m_instance);
  }
  QString Elsewhere(const QString& name) { return Write("elsewhere/" + name, kProgram); }
  TEditorPage* PageOf(const QString& file) { return Pages().PageOfFile(file); }

  std::unique_ptr<TSingleInstance> m_instance;
  std::unique_ptr<TInstanceHandOver> m_handOver;
};

// A relative name is the starting folder's file; /ReadOnly comes along.
TEST_F(InstanceHandOverTest, ALaterStartHandsItsFileOverAndEnds) {
  const QString b = Elsewhere("b.tm2");
  const QString c = Elsewhere("c.tm2");
  EXPECT_TRUE(HandedOver(RunZirkow(Path("elsewhere"), {"b.tm2"})));
  ASSERT_TRUE(test::WaitUntil([&] { return PageOf(b) != nullptr; }));
  EXPECT_EQ(Pages().Active(), PageOf(b));
  EXPECT_EQ(m_form->windowTitle(), "BASIC Zirko - " + b);
  EXPECT_FALSE(PageOf(b)->Text.ReadOnly());
  EXPECT_EQ(Core().RecentFiles().value(0), b);

  EXPECT_TRUE(HandedOver(RunZirkow(Path("elsewhere"), {"/ReadOnly", "c.tm2"})));
  ASSERT_TRUE(test::WaitUntil([&] { return PageOf(c) != nullptr; }));
  EXPECT_TRUE(PageOf(c)->Text.ReadOnly());
  EXPECT_EQ(Pages().Count(), 2);  // b took the empty page
  EXPECT_EQ(m_prompts.Shown, QStringList());
}

TEST_F(InstanceHandOverTest, AStartWithoutAFileOnlyRaisesTheWindow) {
  m_form->showMinimized();
  ASSERT_TRUE(test::WaitUntil([&] { return m_form->isMinimized(); }));
  EXPECT_TRUE(HandedOver(RunZirkow(Path("elsewhere"), {})));
  EXPECT_TRUE(test::WaitUntil([&] { return !m_form->isMinimized(); }));
  EXPECT_EQ(Pages().Count(), 1);
  EXPECT_EQ(Pages().Active()->FileName, "");
}

// A file manager opening five files starts five editors at once.
TEST_F(InstanceHandOverTest, FiveStartsAtOnceGiveOneWindowWithFivePages) {
  QStringList files;
  std::vector<std::unique_ptr<QProcess>> starts;
  for (int i = 1; i <= 5; ++i) {
    files << Elsewhere(QStringLiteral("f%1.tm2").arg(i));
    starts.push_back(StartZirkow(Path("elsewhere"), {files.back()}));
  }
  for (auto& start : starts) EXPECT_TRUE(HandedOver(Finish(*start)));
  ASSERT_TRUE(test::WaitUntil([&] { return Pages().Count() == 5 && PageOf(files[4]); }));
  for (const QString& file : files) EXPECT_NE(PageOf(file), nullptr) << file.toStdString();
}

// Nothing opens in the middle of a flow or under a modal dialog; the file waits for its end.
TEST_F(InstanceHandOverTest, FilesHandedOverWhileBusyOpenAfterwards) {
  ASSERT_TRUE(Open(Write("run.tm2", kProgram)));
  const struct {
    const char* Busy;
    std::function<void(std::function<void()>)> RunBusy;
  } cases[] = {
      {"Run", [&](std::function<void()> during) {
         bool once = false;
         const QMetaObject::Connection connection = QObject::connect(
             &Core(), &TEditorCore::Status, m_form.get(), [&] {
               if (!std::exchange(once, true)) during();
             });
         m_form->RunCommand(0);
         QObject::disconnect(connection);
       }},
      {"modal dialog", [&](std::function<void()> during) {
         QDialog dialog(m_form.get());
         QTimer::singleShot(0, &dialog, [&] {
           during();
           dialog.accept();
         });
         dialog.exec();
       }},
  };
  for (const auto& c : cases) {
    const QString file = Elsewhere(QStringLiteral("during %1.tm2").arg(c.Busy));
    bool openedMeanwhile = true;
    TStart start;
    c.RunBusy([&] {
      start = RunZirkow(Path("elsewhere"), {file});
      openedMeanwhile = !test::WaitUntil([&] { return m_handOver->Waiting() == 1; }) ||
                        PageOf(file) != nullptr;
    });
    EXPECT_TRUE(HandedOver(start)) << c.Busy;
    EXPECT_FALSE(openedMeanwhile) << c.Busy;
    EXPECT_TRUE(test::WaitUntil([&] { return PageOf(file) != nullptr; })) << c.Busy;
  }
}

// A handed-over path is opened as a file, whatever it reads like.
TEST_F(InstanceHandOverTest, AHandedOverPathIsOnlyEverAFile) {
  m_handOver->Take({0, "", "/Tokenize"});
  ASSERT_TRUE(test::WaitUntil([&] { return !m_prompts.Shown.isEmpty(); }));
  EXPECT_EQ(m_prompts.Shown, QStringList{"error: File '/Tokenize' does not exist."});
  EXPECT_EQ(m_handOver->Waiting(), 0);
  EXPECT_EQ(Pages().Count(), 1);
}

// A start that handed its file over ended as if it were open, so no close loses it: a file
// still waiting when the window is closed opens, and the window stays; a start that asks
// while the close runs opens its own window; once the close is called off, starts hand over
// again.
TEST_F(InstanceHandOverTest, NoFileTakenIsLostToTheWindowsClose) {
  const QString waiting = Elsewhere("waiting.tm2");
  m_handOver->Take({0, "", EncodeFileName(waiting).toStdString()});
  m_form->close();  // before the window was idle to open it
  EXPECT_TRUE(m_form->isVisible()) << "the close is called off";
  EXPECT_NE(PageOf(waiting), nullptr);
  EXPECT_EQ(m_handOver->Waiting(), 0);

  const QString during = Elsewhere("during close.tm2");
  Pages().Active()->Text.SetModified(true);
  m_prompts.Answers = {TAnswer::Cancel};  // to "Save changes?"
  TStart turnedAway;
  const QMetaObject::Connection connection =
      QObject::connect(m_form.get(), &TMainForm::ClosingChanged, m_form.get(), [&](bool on) {
        if (on) turnedAway = RunZirkow(Path("elsewhere"), {during}, true);
      });
  m_form->close();
  QObject::disconnect(connection);
  EXPECT_TRUE(OwnWindow(turnedAway));
  EXPECT_TRUE(m_form->isVisible());
  EXPECT_EQ(PageOf(during), nullptr);
  EXPECT_EQ(m_handOver->Waiting(), 0);

  const QString after = Elsewhere("after.tm2");
  EXPECT_TRUE(HandedOver(RunZirkow(Path("elsewhere"), {after})));
  EXPECT_TRUE(test::WaitUntil([&] { return PageOf(after) != nullptr; }));
}

// SingleInstanceOnly off, or only another version running: the start paints its own window.
TEST_F(InstanceHandOverTest, StartsThatDoNotAskOrFindNoEqualVersionOpenTheirOwnWindow) {
  const QString b = Elsewhere("b.tm2");
  const struct {
    const char* Case;
    bool AskRunning;
    const char* Answering;
  } cases[] = {
      {"SingleInstanceOnly off", false, kProductVersion},
      {"another version running", true, "2.5.2"},
  };
  for (const auto& c : cases) {
    TSettings stored(Path("config/KorvaneInc/Zirko.ini"));
    stored.SetBoolean(TSetting::SingleInstanceOnly, c.AskRunning);
    ASSERT_TRUE(stored.Save());
    Answer(c.Answering);
    EXPECT_TRUE(OwnWindow(RunZirkow(Path("elsewhere"), {"b.tm2"}, true))) << c.Case;
    EXPECT_EQ(PageOf(b), nullptr) << c.Case;
    EXPECT_EQ(m_handOver->Waiting(), 0) << c.Case;
  }
}

TEST_F(InstanceHandOverTest, BatchModeDoesNotAsk) {
  const QString b = Elsewhere("b.tm2");
  const TStart batch = RunZirkow(Path("elsewhere"), {"/Tokenize", "b.tm2"});
  EXPECT_EQ(batch.ExitCode, 0);
  EXPECT_TRUE(batch.Output.contains("551-PROGRAM=0:" + b.toUtf8())) << batch.Output.data();
  EXPECT_EQ(PageOf(b), nullptr);
  EXPECT_EQ(m_handOver->Waiting(), 0);
}

// A marker stands for a port the running editor holds open: a second editor leaves it, one
// alone reports and deletes it.
TEST_F(InstanceHandOverTest, OnlyASoleEditorReportsLeftoverPortMarkers) {
  TSettings stored(Path("config/KorvaneInc/Zirko.ini"));
  stored.SetBoolean(TSetting::SingleInstanceOnly, false);
  ASSERT_TRUE(stored.Save());
  const QString marker = Write(
      QStringLiteral("data/Korvane/Zirko Editor/ARv%1/SerialScan_Adapter.COM7")
          .arg(kProductVersion), "");
  ASSERT_TRUE(OwnWindow(RunZirkow(Path("elsewhere"), {Elsewhere("b.tm2")}, true)));
  EXPECT_TRUE(QFileInfo::exists(marker)) << "a second editor left the running one's marker";

  UsePrivateRuntimeFolder(Path("runtime-alone"));
  ASSERT_TRUE(OwnWindow(RunZirkow(Path("elsewhere"), {Elsewhere("b.tm2")}, true)));
  EXPECT_FALSE(QFileInfo::exists(marker)) << "the sole editor reports the marker";
}

// The real Zirkow as the running editor, killed or stopped.
class RunningZirkowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.FilePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.FilePath("data")));
    qputenv("ZIRKO_PORTMAP", QFile::encodeName(m_dir.Write("ports.txt", "")));
    UsePrivateRuntimeFolder(m_dir.FilePath("runtime"));
    m_socket = TSingleInstance(SetupOfThisDisplay(TSettings(m_dir.FilePath("Zirko.ini"))))
                   .SocketPath();
  }
  void TearDown() override {
    if (!m_first) return;
    ::kill(static_cast<pid_t>(m_first->processId()), SIGCONT);
    m_first->kill();
    m_first->waitForFinished();
  }

  // Started with a file (no questions), answering once the no-file start hands over.
  void StartFirst() {
    m_first = StartZirkow(m_dir.FolderPath(), {m_dir.Write("a.tm2", kProgram)});
    ASSERT_TRUE(test::WaitUntil([&] { return QFileInfo::exists(m_socket); }, kStartLimitMs));
    ASSERT_TRUE(HandedOver(RunZirkow(m_dir.FolderPath(), {}, true)));
  }
  void Signal(int signal) { ::kill(static_cast<pid_t>(m_first->processId()), signal); }
  TStart Later() { return RunZirkow(m_dir.FolderPath(), {m_dir.Write("b.tm2", kProgram)}, true); }

  test::TQtTempFolder m_dir;
  QString m_socket;
  std::unique_ptr<QProcess> m_first;
};

TEST_F(RunningZirkowTest, AKilledEditorsSocketGoesToTheNextStart) {
  StartFirst();
  Signal(SIGKILL);
  ASSERT_TRUE(m_first->waitForFinished(kStartLimitMs));
  ASSERT_TRUE(QFileInfo::exists(m_socket));
  EXPECT_TRUE(OwnWindow(Later()));
  EXPECT_FALSE(QFileInfo::exists(m_socket)) << "the next start answered, and closed at its end";
}

TEST_F(RunningZirkowTest, AStoppedEditorKeepsItsSocketAndAnswersWhenItGoesOn) {
  StartFirst();
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(m_socket).constData(), &before), 0);
  Signal(SIGSTOP);
  EXPECT_TRUE(OwnWindow(Later()));
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(m_socket).constData(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  Signal(SIGCONT);
  EXPECT_TRUE(HandedOver(RunZirkow(m_dir.FolderPath(), {}, true)));
}

}  // namespace
