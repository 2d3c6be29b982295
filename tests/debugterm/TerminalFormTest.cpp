// TDebugForm end to end: the window on the offscreen platform, its port a zirko-sim
// module on a pseudo-terminal.
#include "TestApplication.h"
#include "terminal/DebugForm.h"
#include "terminal/DebugTerminals.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <termios.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "identify/PortSlotChoice.h"
#include "SimProcess.h"
#include "WaitUntil.h"
#include "macros/MacroSet.h"
#include "portlist/PortMetrics.h"
#include "report/ResultLines.h"
#include "ports/PortDiscovery.h"
#include "ports/PortWatcher.h"
#include "screenview/ScreenView.h"
#include "serial/PortSlots.h"
#include "serial/Serial.h"
#include "settings/Settings.h"

namespace {

// The name COM61 is announced under; StartSim passes "--com 61" to the simulated module, so the
// two have to agree.
constexpr const char* kSimPort = "COM61";
// Model numbers as OpenTerminal takes them; TM2 opens user terminals, TM1 and TM2B open terminals
// that follow a download.
constexpr int kModelTM1 = 1;
constexpr int kModelTM2 = 2;
constexpr int kModelTM2B = 4;
// The first byte PrepareTM2BDownload sends; the simulated module answers it with two bytes, its
// echo and a reply, as the read after it expects.
constexpr std::uint8_t kTM2BIdByte = 0x58;

using test::kWaitLimitMs;
using test::WaitUntil;

// Every screen line without its trailing blanks, joined.
std::string ScreenText(const TDebugForm& form) {
  // Lines are joined with no separator, so a screen of "hi" over a second line reads "hi" followed
  // by that line. An all-blank line has find_last_not_of return npos, and npos + 1 wraps to 0, so
  // the line adds nothing.
  const TScreen& screen = form.Receiver()->Screen();
  std::string text;
  for (int i = 0; i < screen.LineCount(); ++i) {
    const std::string_view line = screen.Line(i);
    text += line.substr(0, line.find_last_not_of(' ') + 1);
  }
  return text;
}

// A field of zirko-sim's log, written when it ends.
std::string SimLogField(const std::string& log, const char* field) {
  // With exceptions off, a missing or half-written file parses to a discarded value that is not an
  // object, so the caller gets "no log" instead of a thrown parse error.
  const nlohmann::json json = nlohmann::json::parse(TTempFolder::Read(log), nullptr, false);
  return json.is_object() ? json[field].get<std::string>() : "no log";
}

// The simulated module logs its traffic as hex text, so bytes read from a file or built in a test
// pass through the same ToHex before they are compared with it.
std::string Hex(std::string_view bytes) {
  return ToHex(TBytes(bytes.begin(), bytes.end()));
}

// Counts a character on the whole screen; the echo and pause tests use it to see that an echo
// arrived, or arrived only once.
std::size_t CountOf(const std::string& text, char c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

// A shell double that counts each call the terminals make on it, so a test can check which window
// action a key or an open set off; Pipe and Table are the answers PipeMode and TM1DebugTable give
// back.
class TTestShell : public TTerminalShell {
 public:
  int Changes = 0;
  int Runs = 0;
  int MainWindowFocus = 0;
  bool Pipe = false;
  TTM1DebugTable Table;
  void TerminalsChanged() override { ++Changes; }
  void Run() override { ++Runs; }
  void FocusMainWindow() override { ++MainWindowFocus; }
  bool PipeMode() const override { return Pipe; }
  TTM1DebugTable TM1DebugTable() const override { return Table; }
};

class TerminalForm : public ::testing::Test {
 protected:
  // The XDG folders and the port map path are set before test::App() runs and point into one
  // temporary folder for the whole suite. The folder is a function-local static, so it lasts for
  // every test in the suite and is removed only at exit.
  static void SetUpTestSuite() {
    static QTemporaryDir home;
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
      ::setenv(name, home.path().toLocal8Bit().constData(), 1);
    s_portMap = home.filePath("ports.map").toStdString();
    ::setenv(kPortMapVariable, s_portMap.c_str(), 1);
    test::App();
  }

  // Each test starts with an empty port map, so no port line a previous test left behind announces
  // COM61.
  void SetUp() override { MapPort(""); }

  // The error box hook is cleared first because ChooseFilesIn's lambda captures this fixture.
  // Terminals close next and their deferred deletions run, so no window still holds a port when
  // every slot from kFirstPortSlot to kLastPortSlot is closed. Tests also open slots 0 and 1
  // directly.
  void TearDown() override {
    ResultWriter().SetErrorBox(nullptr);
    m_terminals.CloseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int slot = kFirstPortSlot; slot <= kLastPortSlot; ++slot) PortSlot(slot).Close(true);
  }

  // Each call truncates the map and writes a single line, so an empty argument leaves just a
  // newline and takes back any port announced earlier.
  static void MapPort(const std::string& line) { std::ofstream(s_portMap) << line << "\n"; }

  // A simulated module announced as COM61.
  std::unique_ptr<TSimProcess> StartSim(std::vector<std::string> args) {
    // The map line is written only after the process has started, because the port line it
    // announces comes from the running simulator.
    args.insert(args.end(), {"--com", "61"});
    auto sim = std::make_unique<TSimProcess>(args);
    MapPort(sim->PortLine());
    return sim;
  }

  // What a TM2B download leaves behind: identified, program slot 0 chosen, port open.
  static void PrepareTM2BDownload(TSerial& slot) {
    // This opens at 9600 baud, 8 data bits and no parity, then runs a two-step exchange: the id
    // byte gets its echo and a reply, and slot number 0 gets its echo. Three bytes come back in
    // all before any program output.
    ASSERT_TRUE(slot.Open(kSimPort, "9600", "None", "8", false));
    ASSERT_TRUE(slot.WriteByte(kTM2BIdByte, 1000));
    ASSERT_EQ(slot.ReadBlock(2, 1000), 2);  // echo and reply
    ASSERT_TRUE(slot.WriteByte(0, 1000));
    ASSERT_EQ(slot.ReadBlock(1, 1000), 1);  // echo of the slot number
  }

  // As a download ends: through the terminal hook of the port slot choice.
  void WriteFinalByte(int terminal, std::uint8_t byte) {
    // The write goes through WithTerminalPort with the registry's hooks, so the terminal's port
    // lock is held while the byte goes out; DownloadsWriteToATerminalsPortUnderItsPortLock checks
    // that lock.
    WithTerminalPort(
        terminal, [&] { ASSERT_TRUE(PortSlot(terminal).WriteByte(byte, 1000)); },
        m_terminals.Hooks());
  }

  // Whether another thread finds terminal n's port lock taken.
  static bool PortLockedElsewhere(int terminal) {
    // The try-lock runs on a fresh thread and is joined before the result is read. The answer then
    // tells whether any thread holds the lock, including the caller, not only whether the caller
    // could take it again.
    bool locked = false;
    std::thread other([&] {
      std::unique_lock lock(TerminalPortLock(terminal), std::try_to_lock);
      locked = !lock.owns_lock();
    });
    other.join();
    return locked;
  }

  // Starts the program with a download through a scan slot, then opens terminal 1 as the
  // user would, on COM61.
  TDebugForm* UserTerminalOnRunningProgram(bool echoOff) {
    // Slot 0 runs the download and sends the final byte itself, because no terminal exists yet to
    // lend a port. It is closed so COM61 is free when terminal 1 opens with the port and Echo Off
    // settings written just before.
    TSerial& scan = PortSlot(0);
    PrepareTM2BDownload(scan);
    EXPECT_TRUE(scan.WriteByte(0, 1000));
    scan.Close(true);
    m_settings.SetText(TSetting::DebugComPort1, kSimPort);
    m_settings.SetBoolean(TSetting::EchoOff1, echoOff);
    m_terminals.OpenTerminal(0, TTerminalMode::User, kModelTM2, true);
    return m_terminals.Terminal(1);
  }

  // On the offscreen platform the window is made active before setFocus, and focus is polled
  // because the change need not be visible at once.
  static void Focus(QWidget* widget) {
    widget->window()->activateWindow();
    QApplication::setActiveWindow(widget->window());
    widget->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == widget; }));
  }

  // EXPECT rather than ASSERT lets a missing control return nullptr from a value-returning helper;
  // the name goes into the failure message.
  template <typename T>
  static T* Control(QWidget* form, const char* name) {
    T* control = form->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  // Terminal 1 opened by the user on COM61.
  TDebugForm* OpenUserTerminal() {
    m_settings.SetText(TSetting::DebugComPort1, kSimPort);
    m_terminals.OpenTerminal(0, TTerminalMode::User, kModelTM2, true);
    TDebugForm* form = m_terminals.Terminal(1);
    EXPECT_NE(form, nullptr);
    return form;
  }

  // The files the terminal writes go where the test says; error boxes are collected.
  void ChooseFilesIn(TDebugForm* form, const std::string& path) {
    // The chooser ignores its parent, caption, filter and flag and always returns the given path,
    // so save and log actions never show a dialog.
    form->SetFileChooser([path](QWidget*, const QString&, const QString&, bool) {
      return QString::fromStdString(path);
    });
    // Error messages from result writing collect in m_errors instead of a message box; TearDown
    // removes the hook before this fixture is destroyed.
    ResultWriter().SetErrorBox([this](const QString& text) { m_errors << text; });
  }

  // "Received Bytes..." or "Text as Shown..." from the menu of the log or save button.
  static void ChooseFromMenu(TDebugForm* form, const char* action) {
    // Triggering the named action directly skips the popup menu, which would block the test.
    QAction* chosen = form->findChild<QAction*>(action);
    ASSERT_NE(chosen, nullptr) << action;
    chosen->trigger();
  }

  static void Type(TDebugForm* form, const char* text) {
    auto* transmitter = Control<QPlainTextEdit>(form, "Transmitter");
    Focus(transmitter);
    QTest::keyClicks(transmitter, text);
  }

  // Members are built in declaration order: m_dir exists before m_settings puts its file there,
  // and m_terminals comes after everything it refers to. It is also destroyed before them.
  static inline std::string s_portMap;
  QTemporaryDir m_dir;
  TSettings m_settings{m_dir.filePath("Zirko.ini")};
  TPortMetrics m_ports;
  TMacroSet m_macros;
  TTestShell m_shell;
  TDebugTerminals m_terminals{m_settings, &m_ports, m_macros, m_shell};
  QStringList m_errors;
};

TEST_F(TerminalForm, ProgramOutputAfterTheFinalByteAppears) {
  // The "\\r\\n" escapes are expanded by the simulated module. The CR LF then ends the screen
  // line, so ScreenText shows only "Hello, Zirko".
  const auto sim = StartSim({"--model", "TM2B", "--output", "Hello, Zirko\\r\\n"});
  PrepareTM2BDownload(PortSlot(1));
  // Place 1 is opened on the port slot 1 already has open; the call returns 2, the next free
  // place.
  EXPECT_EQ(m_terminals.OpenTerminal(1, TTerminalMode::SecondGeneration, kModelTM2B, true), 2);
  TDebugForm* form = m_terminals.Terminal(1);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->objectName(), "DebugTerminal1");
  EXPECT_EQ(form->windowTitle(), "Debug Terminal");
  // Output is expected only once the final byte has been written through the terminal's port.
  WriteFinalByte(1, 0x00);
  EXPECT_TRUE(WaitUntil([&] { return ScreenText(*form) == "Hello, Zirko"; }))
      << ScreenText(*form);

  // While the terminal runs on a download's port, its port and baud lists show that port's
  // settings and are locked.
  auto* port = Control<QComboBox>(form, "DComPort");
  EXPECT_EQ(port->currentText(), kSimPort);
  EXPECT_FALSE(port->isEnabled());
  EXPECT_EQ(Control<QComboBox>(form, "DBaudRate")->currentText(), "9600");
  EXPECT_FALSE(Control<QComboBox>(form, "DBaudRate")->isEnabled());
  EXPECT_TRUE(Control<QPlainTextEdit>(form, "Transmitter")->isVisible());
  EXPECT_TRUE(Control<QFrame>(form, "RXStatus")->isVisible());
}

TEST_F(TerminalForm, EchoOffDropsTheEchoesOfTypedCharacters) {
  const auto sim = StartSim({"--model", "TM2B", "--output", "OK"});
  TDebugForm* form = UserTerminalOnRunningProgram(true);
  ASSERT_NE(form, nullptr);
  // UserTerminalOnRunningProgram stored Echo Off as true, so the window opens with the box
  // checked.
  auto* echoOff = Control<QCheckBox>(form, "EchoOffBox");
  EXPECT_TRUE(echoOff->isChecked());
  auto* transmitter = Control<QPlainTextEdit>(form, "Transmitter");
  ASSERT_TRUE(WaitUntil([&] { return ScreenText(*form) == "OK"; })) << ScreenText(*form);
  Focus(transmitter);

  struct TCase {
    bool EchoOff;
    const char* Typed;
  };
  // A mark typed with the echo shown follows the case's echoes on the line: once it shows,
  // they have come. The module sends nothing of its own meanwhile that the filter could take.
  for (const TCase c : {TCase{true, "xyz"}, TCase{false, "uvw"}}) {
    echoOff->setChecked(c.EchoOff);
    QTest::keyClicks(transmitter, c.Typed);
    echoOff->setChecked(false);
    const std::size_t marks = CountOf(ScreenText(*form), '.');
    QTest::keyClicks(transmitter, ".");
    ASSERT_TRUE(WaitUntil([&] { return CountOf(ScreenText(*form), '.') > marks; }))
        << ScreenText(*form);
    // Each letter of "xyz" and "uvw" appears once in the typed text, so a count of 1 means its
    // echo was shown once, and 0 means it was dropped.
    for (const char* typed = c.Typed; *typed; ++typed)
      EXPECT_EQ(CountOf(ScreenText(*form), *typed), c.EchoOff ? 0u : 1u)
          << "'" << *typed << "' with Echo Off " << c.EchoOff << ": " << ScreenText(*form);
  }
  // "OK" from the program, then the two marks, with only "uvw" echoed: "OK" + "." + "uvw" + ".".
  // The transmit pane keeps all eight typed characters.
  EXPECT_EQ(ScreenText(*form), "OK.uvw.");
  EXPECT_EQ(transmitter->toPlainText(), "xyz.uvw.");
}

// A mouse press in the receive pane gives the focus to the buttons, where Ctrl+C copies;
// entering the transmit pane drops the selection.
TEST_F(TerminalForm, SelectionCopiesAwayFromTheTransmitPaneAndClearsInIt) {
  const auto sim = StartSim({"--model", "TM2B", "--output", "Hello, Zirko"});
  TDebugForm* form = UserTerminalOnRunningProgram(false);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return ScreenText(*form) == "Hello, Zirko"; }));
  TScreenView* receiver = form->Receiver();
  // Each point lands one pixel inside a cell of the first line. Column 7 of "Hello, Zirko" is 'Z',
  // and column 12 lies past the last character at 11.
  const QSize cell = receiver->CellSize();
  const auto at = [&](int column) {
    return QPoint(kScreenTextLeft + column * cell.width() + 1, kScreenTextTop + 1);
  };
  QTest::mousePress(receiver->viewport(), Qt::LeftButton, {}, at(7));
  // The move event is built by hand so that it carries the held left button between press and
  // release.
  QMouseEvent drag(QEvent::MouseMove, at(12), receiver->viewport()->mapToGlobal(at(12)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(receiver->viewport(), &drag);
  QTest::mouseRelease(receiver->viewport(), Qt::LeftButton, {}, at(12));
  ASSERT_TRUE(receiver->Screen().HasSelection());
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->objectName(), "ButtonPanel");
  // The clipboard is preset so that "Zirko\r\n" can only come from the Ctrl+C. A selection that
  // runs past the line's end takes the line break as CR LF.
  QApplication::clipboard()->setText("before");
  QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "Zirko\r\n");

  // The second selection is made through the screen directly; moving focus into the transmit pane
  // alone has to clear it.
  receiver->Screen().StartSelection({0, 0});
  receiver->Screen().ExtendSelection({0, 5});
  Focus(Control<QPlainTextEdit>(form, "Transmitter"));
  EXPECT_FALSE(receiver->Screen().HasSelection());
}

TEST_F(TerminalForm, PauseStoresAndResumeReplays) {
  // The module repeats "OK" at a fixed interval, so bytes keep arriving while the terminal is
  // paused.
  const auto sim = StartSim({"--model", "TM2B", "--output", "OK", "--output-every", "30"});
  TDebugForm* form = UserTerminalOnRunningProgram(false);
  ASSERT_NE(form, nullptr);
  auto* pause = Control<QPushButton>(form, "PauseResumeButton");
  auto* clear = Control<QPushButton>(form, "ClearButton");
  ASSERT_TRUE(WaitUntil([&] { return !ScreenText(*form).empty(); }));

  pause->click();
  EXPECT_EQ(pause->text(), "Resume");
  // Clear stays disabled while paused; it is enabled again only once resuming is over.
  EXPECT_FALSE(clear->isEnabled());
  const std::string shown = ScreenText(*form);
  // History keeps growing during the pause while the screen stays frozen: 20 more bytes are
  // awaited and the screen text must not change.
  const std::uint64_t stored = form->Session().History().End();
  ASSERT_TRUE(WaitUntil([&] { return form->Session().History().End() >= stored + 20; }));
  EXPECT_EQ(ScreenText(*form), shown);

  pause->click();
  // Resume first shows "Resuming" with the button disabled. "&Pause" comes back only after the
  // stored bytes have been replayed.
  EXPECT_EQ(pause->text(), "Resuming");
  EXPECT_FALSE(pause->isEnabled());
  ASSERT_TRUE(WaitUntil([&] { return pause->text() == "&Pause"; }));
  EXPECT_TRUE(pause->isEnabled());
  EXPECT_TRUE(clear->isEnabled());
  // Every stored byte reached the screen, in order.
  const std::string now = ScreenText(*form);
  // Each repetition is the two bytes "OK", so a history of 40 bytes must show at least 19 'O's;
  // the -1 leaves room for one incomplete pair.
  EXPECT_GE(CountOf(now, 'O'), form->Session().History().End() / 2 - 1) << now;
  // Two 'O's side by side would mean a 'K' was lost or the replay reordered bytes.
  EXPECT_EQ(now.find("OO"), std::string::npos) << now;

  clear->click();
  EXPECT_EQ(form->Session().History().End(), 0u);
  EXPECT_EQ(ScreenText(*form), "");
}

TEST_F(TerminalForm, UnpluggingShowsTheRemovalAndReturningReopens) {
  auto sim = StartSim({"--model", "TM2B"});
  TPortWatcher watcher;
  std::vector<std::pair<int, QString>> notices;
  // The watcher forwards each port event to the registry as the main window would, and records it
  // so the test can see it was the watcher that noticed.
  QObject::connect(&watcher, &TPortWatcher::PortEvent, [&](int kind, const QString& port) {
    notices.emplace_back(kind, port);
    m_terminals.PortEvent(kind, port);
  });
  TDebugForm* form = UserTerminalOnRunningProgram(false);
  ASSERT_NE(form, nullptr);
  QStringList titles;
  QObject::connect(form, &QWidget::windowTitleChanged,
                   [&](const QString& title) { titles << title; });
  auto* port = Control<QComboBox>(form, "DComPort");
  ASSERT_EQ(port->currentText(), kSimPort);

  sim->Stop();
  // An unplugged adapter's node leaves the list for good; a pty's number may be taken at
  // once by a test running beside this one, so the map line goes with it.
  MapPort("");
  const QString removed = "Debug Terminal - [Port COM61 Removed]";
  EXPECT_TRUE(WaitUntil([&] { return form->windowTitle() == removed; }))
      << form->windowTitle().toStdString();
  // After the removal the port list falls back to "NONE", the session's port is closed, and the
  // transmit status is hidden.
  EXPECT_EQ(port->currentText(), "NONE");
  EXPECT_FALSE(form->Session().PortOpen());
  EXPECT_FALSE(Control<QFrame>(form, "TXStatus")->isVisible());
  ASSERT_TRUE(WaitUntil([&] { return !notices.empty(); }));  // the watcher saw it go

  // The test sends no arrival here; the watcher sees the new map line, and the terminal reopens on
  // its own.
  sim = StartSim({"--model", "TM2B"});
  EXPECT_TRUE(WaitUntil([&] { return form->Session().PortOpen(); }));
  // The reopening title is shown only briefly, so it is looked for among every title the window
  // has had, not in the current one.
  EXPECT_TRUE(titles.contains("Debug Terminal - [...Reopening COM61...]"))
      << titles.join("|").toStdString();
  EXPECT_EQ(form->windowTitle(), "Debug Terminal");
  EXPECT_EQ(port->currentText(), kSimPort);
  EXPECT_TRUE(form->Session().ThreadRunning());
}

// A download borrows the terminal's port in the window thread and meets the removal itself;
// the removal notice that follows still reaches the terminal.
TEST_F(TerminalForm, RemovalMetByADownloadOnTheBorrowedPortShowsInTheTerminal) {
  auto sim = StartSim({"--model", "TM2B"});
  TDebugForm* form = UserTerminalOnRunningProgram(false);
  ASSERT_NE(form, nullptr);
  std::uint32_t error = 0;
  // The scan asks for COM61 through the hooks and gets slot 1, the terminal's own port, lent to
  // it.
  ASSERT_EQ(AcquirePortSlot(kSimPort, false, error, m_terminals.Hooks()), 1);
  sim->Stop();
  MapPort("");
  bool removed = false;
  try {
    // 100 reads of at most 100 each bound how long the test waits for the removal to be noticed.
    // The removal has to surface as EPortRemoved from the read.
    for (int i = 0; i < 100; ++i) PortSlot(1).ReadByte(100);  // a bound, not a wait
  } catch (const EPortRemoved&) {
    removed = true;
  }
  ASSERT_TRUE(removed);
  // With no watcher in this test, the removal and arrival notices are sent by hand. Their effects
  // are checked at once, with no waiting.
  m_terminals.PortEvent(static_cast<int>(TPortEventKind::Removal), kSimPort);
  EXPECT_EQ(form->windowTitle(), "Debug Terminal - [Port COM61 Removed]");
  EXPECT_EQ(Control<QComboBox>(form, "DComPort")->currentText(), "NONE");
  EXPECT_FALSE(Control<QFrame>(form, "TXStatus")->isVisible());

  sim = StartSim({"--model", "TM2B"});
  m_terminals.PortEvent(static_cast<int>(TPortEventKind::Arrival), kSimPort);
  EXPECT_TRUE(form->Session().PortOpen());
  EXPECT_EQ(form->windowTitle(), "Debug Terminal");
  EXPECT_TRUE(form->Session().ThreadRunning());
}

TEST_F(TerminalForm, TM1ModeShowsDecodedReports) {
  const auto sim = StartSim({"--model", "TM1", "--tm1-reports"});
  // DEBUG "R0=", whole register 0 in hexadecimal, " B=", bit 3 of register 1, CR.
  const std::string entry = std::string("\x48\x49\x04\x00R0=\x04\x30\x01 B=\x04\x0B\x00\x02", 18);
  // The table goes into the test shell, whose TM1DebugTable hands it to the terminal that decodes
  // the reports.
  std::copy(entry.begin(), entry.end(), m_shell.Table.Data.begin());
  m_shell.Table.EntryCount = 1;

  TSerial& slot = PortSlot(1);
  // The TM1 download opens at 4800 baud; the terminal opened afterwards on this slot takes the
  // same speed.
  ASSERT_TRUE(slot.Open(kSimPort, "4800", "None", "8", false));
  ASSERT_TRUE(slot.WriteByte(0xAA, 1000));
  const std::vector<std::uint8_t> image(256, 0x11);
  ASSERT_TRUE(slot.WriteBlock(image.data(), 256, 1000));
  slot.ReadBlock(0, 0);
  m_terminals.OpenTerminal(1, TTerminalMode::TM1, kModelTM1, true);
  TDebugForm* form = m_terminals.Terminal(1);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Baud(), "4800");
  WriteFinalByte(1, 0xFF);
  EXPECT_TRUE(WaitUntil([&] { return ScreenText(*form).find("R0=5146 B=0") == 0; }))
      << ScreenText(*form);

  // A TM1 terminal has no transmit pane. DTR is fixed on and Echo Off fixed off, both disabled,
  // and focus starts on the receive pane's scroll bar.
  EXPECT_FALSE(Control<QPlainTextEdit>(form, "Transmitter")->isVisible());
  auto* dtr = Control<QCheckBox>(form, "DTRBox");
  EXPECT_TRUE(dtr->isChecked());
  EXPECT_FALSE(dtr->isEnabled());
  auto* echoOff = Control<QCheckBox>(form, "EchoOffBox");
  EXPECT_FALSE(echoOff->isChecked());
  EXPECT_FALSE(echoOff->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), form->Receiver()->verticalScrollBar());
}

TEST_F(TerminalForm, MacroKeySendsTheMacroFromTheTerminal) {
  // With "none" the line only echoes what it receives, so whatever the terminal sends comes back
  // onto its screen.
  const auto sim = StartSim({"--model", "none"});  // a line that echoes, no module
  m_macros.SetData(*m_macros.Add(), "AT\r\nGO");
  m_settings.SetText(TSetting::DebugComPort1, kSimPort);
  m_terminals.OpenTerminal(0, TTerminalMode::User, kModelTM2, true);
  TDebugForm* form = m_terminals.Terminal(1);
  ASSERT_NE(form, nullptr);
  auto* transmitter = Control<QPlainTextEdit>(form, "Transmitter");
  // The macro key is pressed while a settings list has focus; the terminal still sends the macro
  // and moves focus to the transmit pane.
  Focus(Control<QComboBox>(form, "DParity"));

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A,
                  Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), transmitter);
  // The pane shows the macro's CR LF as a single line break. On screen the CR LF ends the line, so
  // ScreenText joins "AT" and "GO" into "ATGO".
  EXPECT_EQ(transmitter->toPlainText(), "AT\nGO");
  EXPECT_TRUE(WaitUntil([&] { return ScreenText(*form) == "ATGO"; })) << ScreenText(*form);

  // A character typed on a setting list goes to the end of the transmit pane and out.
  Focus(Control<QComboBox>(form, "DBaudRate"));
  // A plain key on a settings list is passed to the transmit pane and sent; the list's choice
  // stays "9600".
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::NoModifier);
  EXPECT_EQ(transmitter->toPlainText(), "AT\nGOq");
  EXPECT_EQ(Control<QComboBox>(form, "DBaudRate")->currentText(), "9600");
  EXPECT_TRUE(WaitUntil([&] { return ScreenText(*form).ends_with("q"); }));
}

TEST_F(TerminalForm, SettingsChangeTheOpenPortAtOnce) {
  const auto sim = StartSim({"--model", "none"});
  m_settings.SetText(TSetting::DebugComPort1, kSimPort);
  m_terminals.OpenTerminal(0, TTerminalMode::User, kModelTM2, true);
  TDebugForm* form = m_terminals.Terminal(1);
  ASSERT_NE(form, nullptr);
  const auto speed = [] {
    termios t{};
    ::tcgetattr(PortSlot(1).Handle(), &t);
    return ::cfgetospeed(&t);
  };
  EXPECT_EQ(speed(), static_cast<speed_t>(B9600));
  auto* baud = Control<QComboBox>(form, "DBaudRate");
  baud->setCurrentText("19200");
  // activated is emitted by hand because setCurrentText does not emit it, and the terminal acts
  // only on that signal.
  emit baud->activated(baud->currentIndex());
  EXPECT_EQ(speed(), static_cast<speed_t>(B19200));

  auto* port = Control<QComboBox>(form, "DComPort");
  // Index 0 of the port list closes the port and clears slot 1's name. The baud list is then
  // disabled while the port list stays usable.
  port->setCurrentIndex(0);
  emit port->activated(0);
  EXPECT_FALSE(PortSlot(1).Opened());
  EXPECT_EQ(PortSlot(1).PortName(), "");
  EXPECT_FALSE(baud->isEnabled());
  EXPECT_TRUE(port->isEnabled());

  port->setCurrentText(kSimPort);
  emit port->activated(port->currentIndex());
  EXPECT_TRUE(PortSlot(1).Opened());
  // Reopening keeps the 19200 chosen before the port was closed.
  EXPECT_EQ(speed(), static_cast<speed_t>(B19200));
}

// An identification thread borrows the terminal's port and gives it back.
TEST_F(TerminalForm, PortSlotChoiceLendsTheTerminalsPortFromAnotherThread) {
  const auto sim = StartSim({"--model", "none"});
  m_settings.SetText(TSetting::DebugComPort1, kSimPort);
  m_settings.SetText(TSetting::BaudRate1, "19200");
  m_terminals.OpenTerminal(0, TTerminalMode::User, kModelTM2, true);
  TDebugForm* form = m_terminals.Terminal(1);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->Session().ThreadRunning());
  const auto speed = [] {
    termios t{};
    ::tcgetattr(PortSlot(1).Handle(), &t);
    return ::cfgetospeed(&t);
  };

  // The steps hand control back and forth: 1 once the scan holds the port, 2 when the main thread
  // lets it go on, 3 after the release. slot is read only after step is seen as 1, which orders it
  // after the write.
  std::atomic<int> step{0};
  int slot = 0;
  std::thread scan([&] {
    std::uint32_t error = 0;
    slot = AcquirePortSlot(kSimPort, false, error, m_terminals.Hooks());
    step = 1;
    while (step != 2) std::this_thread::yield();
    ReleasePortSlot(slot, m_terminals.Hooks());
    step = 3;
  });
  EXPECT_TRUE(WaitUntil([&] { return step == 1; }));
  EXPECT_EQ(slot, 1);
  EXPECT_FALSE(form->Session().ThreadRunning());
  // While lent, the terminal's event thread is stopped and the port runs at 9600 for the scan, not
  // at the terminal's 19200.
  EXPECT_EQ(speed(), static_cast<speed_t>(B9600));
  step = 2;
  EXPECT_TRUE(WaitUntil([&] { return step == 3; }));
  scan.join();
  // Giving the port back restarts the event thread and restores 19200.
  EXPECT_TRUE(form->Session().ThreadRunning());
  EXPECT_EQ(speed(), static_cast<speed_t>(B19200));
}

// A terminal closed while a scan borrows its port: the port is closed when the scan gives
// it back, and no terminal comes back for it.
TEST_F(TerminalForm, PortLentByAClosedTerminalIsClosedOnItsReturn) {
  const std::string log = m_dir.filePath("sim.json").toStdString();
  const auto sim = StartSim({"--model", "none", "--log", log});
  m_settings.SetText(TSetting::DebugComPort1, kSimPort);
  m_terminals.OpenTerminal(0, TTerminalMode::User, kModelTM2, true);
  TDebugForm* form = m_terminals.Terminal(1);
  ASSERT_NE(form, nullptr);

  std::atomic<int> step{0};
  std::thread scan([&] {
    std::uint32_t error = 0;
    const int slot = AcquirePortSlot(kSimPort, false, error, m_terminals.Hooks());
    // A wrong slot sets -1, so the wait below still ends and the following check reports the
    // failure.
    step = slot == 1 ? 1 : -1;
    while (step != 2) std::this_thread::yield();
    ReleasePortSlot(slot, m_terminals.Hooks());
    step = 3;
  });
  ASSERT_TRUE(WaitUntil([&] { return step != 0; }));
  EXPECT_EQ(step, 1);
  EXPECT_TRUE(form->Session().PortLent());
  // The two keys are typed while the port is lent. The simulated module's log later shows nothing
  // received from them.
  QTest::keyClicks(Control<QPlainTextEdit>(form, "Transmitter"), "ab");
  form->close();
  // Running the deferred deletions destroys the window now, while the scan still holds its port.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(PortSlot(1).Opened()) << "the scan still uses it";
  step = 2;
  EXPECT_TRUE(WaitUntil([&] { return step == 3; }));
  scan.join();
  EXPECT_FALSE(PortSlot(1).Opened());
  // After the return the slot is closed and place 1 stays empty; nothing reopens a terminal for
  // the returned port.
  EXPECT_FALSE(m_terminals.Exists(1));
  sim->Stop();
  EXPECT_NE(TTempFolder::Read(log).find("\"received\": \"\""), std::string::npos)
      << "keys typed while the port was lent are not sent: " << TTempFolder::Read(log);
}

// The final byte of a download goes out while the terminal's event thread keeps off the port.
TEST_F(TerminalForm, DownloadsWriteToATerminalsPortUnderItsPortLock) {
  bool ran = false;
  // Terminal 2 is not open; its port lock is taken all the same, and only for the callback's
  // duration.
  WithTerminalPort(
      2,
      [&] {
        ran = true;
        EXPECT_TRUE(PortLockedElsewhere(2));
      },
      m_terminals.Hooks());
  EXPECT_TRUE(ran);
  EXPECT_FALSE(PortLockedElsewhere(2));
}

TEST_F(TerminalForm, FourTerminalsAtMost) {
  // Each open returns the next free place: 2, 3 and 4 after the first three, and 0 once all four
  // are taken. Every one of the four opens reports a change to the shell.
  for (int n = 1; n <= 4; ++n)
    EXPECT_EQ(m_terminals.OpenTerminal(0, TTerminalMode::User, kModelTM2, true),
              n == 4 ? 0 : n + 1);
  EXPECT_FALSE(m_terminals.CanOpenMore());
  EXPECT_EQ(m_shell.Changes, 4);
  EXPECT_EQ(m_terminals.OpenTerminal(0, TTerminalMode::User, kModelTM2, true), 0);
  for (int n = 1; n <= 4; ++n) {
    TDebugForm* form = m_terminals.Terminal(n);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), QString("DebugTerminal%1").arg(n));
    // Terminals opened with no port setting show "NONE" with Pause disabled.
    EXPECT_EQ(Control<QComboBox>(form, "DComPort")->currentText(), "NONE");
    EXPECT_FALSE(Control<QPushButton>(form, "PauseResumeButton")->isEnabled());
  }

  m_terminals.Terminal(2)->close();
  EXPECT_EQ(m_terminals.FirstFree(), 2);
  // Neither the -1 open nor the restart of terminal 3 fills the freed place. Both report 2,
  // terminal 2 stays closed, and only one more change reaches the shell after the four opens.
  EXPECT_EQ(m_terminals.OpenTerminal(-1, TTerminalMode::User, kModelTM2, true), 2);
  EXPECT_EQ(m_terminals.OpenTerminal(3, TTerminalMode::User, kModelTM2, true), 2);  // restart
  EXPECT_FALSE(m_terminals.Exists(2));
  EXPECT_EQ(m_shell.Changes, 5);

  // F12 walks to the next terminal, and after the last one to the main window.
  m_terminals.FocusNext(4);
  EXPECT_EQ(m_shell.MainWindowFocus, 1);
}

// The registry owns each terminal's session; a closed window keeps its own until it is
// deleted, while its place is already open for a new terminal with a new session.
TEST_F(TerminalForm, AClosedPlaceReopensWithANewSessionBeforeTheOldWindowIsDeleted) {
  // The QPointer turns null when the closed window is actually deleted, which shows when the
  // deferred deletion has run.
  m_terminals.OpenTerminal(0, TTerminalMode::User, kModelTM2, true);
  QPointer<TDebugForm> closed = m_terminals.Terminal(1);
  TTerminalSession* first = m_terminals.Session(1);
  ASSERT_EQ(&closed->Session(), first);
  closed->close();
  // Closing drops the session from the registry at once, before the window itself is gone.
  EXPECT_EQ(m_terminals.Session(1), nullptr);
  m_terminals.OpenTerminal(0, TTerminalMode::User, kModelTM2, true);
  ASSERT_NE(m_terminals.Session(1), nullptr);
  EXPECT_EQ(&m_terminals.Terminal(1)->Session(), m_terminals.Session(1));
  EXPECT_NE(m_terminals.Terminal(1), closed.data());
  ASSERT_FALSE(closed.isNull()) << "the closed window awaits its deferred deletion";
  EXPECT_TRUE(WaitUntil([&] { return closed.isNull(); }));
  // The new session belongs to place 1, the place the old window used.
  EXPECT_EQ(m_terminals.Terminal(1)->Session().Terminal(), 1);
}

TEST_F(TerminalForm, WindowKeys) {
  m_terminals.OpenTerminal(0, TTerminalMode::User, kModelTM2, true);
  TDebugForm* form = m_terminals.Terminal(1);
  ASSERT_NE(form, nullptr);
  auto* close = Control<QPushButton>(form, "CloseButton");
  Focus(close);
  // F9 asks the shell to run, Ctrl+` focuses the main window, and F11 opens another terminal,
  // which lands in place 2.
  QTest::keyClick(close, Qt::Key_F9);
  EXPECT_EQ(m_shell.Runs, 1);
  QTest::keyClick(close, Qt::Key_QuoteLeft, Qt::ControlModifier);
  EXPECT_EQ(m_shell.MainWindowFocus, 1);
  QTest::keyClick(close, Qt::Key_F11);
  EXPECT_TRUE(m_terminals.Exists(2));

  m_shell.Pipe = true;
  // Focus is set again because the terminal opened by F11 may have taken it.
  Focus(close);
  QTest::keyClick(close, Qt::Key_F9);
  QTest::keyClick(close, Qt::Key_F11);
  EXPECT_EQ(m_shell.Runs, 1);
  // In pipe mode F9 and F11 do nothing: the run count stays at 1 and no third terminal opens.
  EXPECT_FALSE(m_terminals.Exists(3));
}

TEST_F(TerminalForm, LayoutsAndPlacement) {
  // The first four fields are left, top, right and bottom, giving a 600 by 400 window at 100, 80
  // (700 - 100 and 480 - 80). The last field is the transmit pane's height.
  m_settings.SetText(TSetting::Debug1Pos, "0100,0080,0700,0480,0000,0060");
  m_terminals.OpenTerminal(0, TTerminalMode::User, kModelTM2, true);
  TDebugForm* form = m_terminals.Terminal(1);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->geometry(), QRect(100, 80, 600, 400));
  auto* transmitter = Control<QPlainTextEdit>(form, "Transmitter");
  EXPECT_EQ(transmitter->height(), 60);
  auto* panel = Control<QWidget>(form, "ControlPanel");
  auto* rts = Control<QCheckBox>(form, "RTSBox");
  // At 600 wide the control panel takes one row, 41 high; at 520 it wraps to two rows, 79 high,
  // and the RTS box moves down.
  EXPECT_EQ(panel->height(), 41);
  const int oneRowY = rts->y();

  form->resize(520, 300);
  EXPECT_EQ(panel->height(), 79);
  EXPECT_GT(rts->y(), oneRowY);
  form->resize(100, 100);
  // The window keeps a minimum size of 450 by 258 however small it is asked to be.
  EXPECT_GE(form->width(), 450);
  EXPECT_GE(form->height(), 258);

  form->setGeometry(110, 90, 640, 420);
  Control<QCheckBox>(form, "EchoOffBox")->setChecked(true);
  form->close();
  // Closing saves the geometry as edges: 110 + 640 = 750 and 90 + 420 = 510, so
  // "0110,0090,0750,0510,0000". The rest of the string depends on the pane's height, so it is not
  // compared.
  EXPECT_EQ(m_settings.Text(TSetting::Debug1Pos).toStdString().substr(0, 24),
            "0110,0090,0750,0510,0000");
  EXPECT_TRUE(m_settings.Boolean(TSetting::EchoOff1));
  EXPECT_TRUE(m_settings.Changed());
}

// A macro longer than 256 characters arrives whole, and a macro with "{" sends the text
// before it without keeping further macro keys from working.
TEST_F(TerminalForm, MacroKeysSendWholeMacrosAndKeepWorking) {
  const std::string log = m_dir.filePath("sim.json").toStdString();
  auto sim = StartSim({"--model", "none", "--log", log});  // a line that echoes
  std::string long300;
  // The 300 letters run a to z and start over, so the whole text can be checked for order and for
  // loss at any point.
  for (int i = 0; i < 300; ++i) long300 += static_cast<char>('a' + i % 26);
  m_macros.SetData(*m_macros.Add(), long300);        // Ctrl+Shft+A
  m_macros.SetData(*m_macros.Add(), "go{ENTER}xx");  // Ctrl+Shft+B
  m_macros.SetData(*m_macros.Add(), "!");            // Ctrl+Shft+C
  TDebugForm* form = OpenUserTerminal();
  ASSERT_NE(form, nullptr);
  auto* transmitter = Control<QPlainTextEdit>(form, "Transmitter");
  Focus(transmitter);
  for (const Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_C}) {
    // Each key waits until the previous macro has finished sending.
    ASSERT_TRUE(WaitUntil([&] { return !form->Session().MacroActive(); }));
    QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier | Qt::ShiftModifier);
  }
  // 300 letters, then "go" from the second macro, then "!" from the third: 305 characters on one
  // screen line, since no CR was sent.
  const std::string sent = long300 + "go!";
  EXPECT_TRUE(WaitUntil([&] { return ScreenText(*form) == sent; })) << ScreenText(*form);
  EXPECT_EQ(transmitter->toPlainText().toStdString(), sent);
  sim->Stop();
  // The module's log proves that nothing after the "{" went out, beyond what the screen shows.
  EXPECT_EQ(SimLogField(log, "received"), Hex(sent));
}

// From the program's start to its end, the raw log holds exactly what the module sent.
TEST_F(TerminalForm, RawLogEqualsWhatTheModuleSent) {
  std::string output;
  // Each byte value becomes a four-character "\xNN" escape that the simulated module expands, so
  // all 256 values are sent once, 0 through 255.
  for (int byte = 0; byte < 256; ++byte) {
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    output += escape;
  }
  const std::string simLog = m_dir.filePath("sim.json").toStdString();
  auto sim = StartSim({"--model", "TM2B", "--output", "Hello\\r\\n" + output, "--log", simLog});
  PrepareTM2BDownload(PortSlot(1));
  m_terminals.OpenTerminal(1, TTerminalMode::SecondGeneration, kModelTM2B, true);
  TDebugForm* form = m_terminals.Terminal(1);
  ASSERT_NE(form, nullptr);
  const std::string path = m_dir.filePath("raw.log").toStdString();
  ChooseFilesIn(form, path);
  // The raw log is started before the final byte, so it covers everything from the program's
  // start.
  ChooseFromMenu(form, "LogRawAction");
  EXPECT_TRUE(Control<QLabel>(form, "LogIndicator")->isVisible());
  EXPECT_EQ(Control<QPushButton>(form, "LogButton")->text(), "Stop Lo&g");

  WriteFinalByte(1, 0x00);
  // The final byte's echo, "Hello" CR LF and every byte value once.
  ASSERT_TRUE(WaitUntil([&] { return form->Session().History().End() == 1 + 7 + 256; }));
  // Stopping the log closes the file before it is read below.
  Control<QPushButton>(form, "LogButton")->click();
  EXPECT_FALSE(Control<QLabel>(form, "LogIndicator")->isVisible());
  sim->Stop();
  // Identification and the program slot were answered before the log started.
  const std::string sent = SimLogField(simLog, "sent");
  ASSERT_GT(sent.size(), 6u);
  // Three bytes precede the log, answered during PrepareTM2BDownload: the echo and reply of the id
  // byte, and the slot number's echo. At two hex digits each, these are the 6 characters skipped.
  EXPECT_EQ(Hex(TTempFolder::Read(path)), sent.substr(6));
  EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join("|").toStdString();
}

TEST_F(TerminalForm, LogGoesOnAcrossARemovedAndReturnedPort) {
  auto sim = StartSim({"--model", "none"});
  TDebugForm* form = OpenUserTerminal();
  ASSERT_NE(form, nullptr);
  const std::string path = m_dir.filePath("text.log").toStdString();
  ChooseFilesIn(form, path);
  // Timestamps are switched on before the text log starts, so each logged line begins with one.
  Control<QCheckBox>(form, "TimestampsBox")->click();
  ChooseFromMenu(form, "LogTextAction");
  Type(form, "abc\r");
  ASSERT_TRUE(WaitUntil([&] { return ScreenText(*form).ends_with("abc"); }));

  sim->Stop();
  MapPort("");
  ASSERT_TRUE(WaitUntil([&] { return !form->Session().PortOpen(); }));
  sim = StartSim({"--model", "none"});
  // No watcher runs here, so the arrival is sent by hand; the port reopens within the call.
  m_terminals.PortEvent(static_cast<int>(TPortEventKind::Arrival), kSimPort);
  ASSERT_TRUE(form->Session().PortOpen());
  Type(form, "def\r");
  ASSERT_TRUE(WaitUntil([&] { return ScreenText(*form).ends_with("def"); }));
  EXPECT_TRUE(form->Session().Log().Active());
  EXPECT_TRUE(Control<QLabel>(form, "LogIndicator")->isVisible());
  EXPECT_TRUE(WaitUntil([&] { return TTempFolder::Read(path).ends_with("def\n"); }))
      << "written within a second, without stopping";
  Control<QPushButton>(form, "LogButton")->click();
  // The lines as shown, each with the time it began.
  const std::string text = TTempFolder::Read(path);
  // Two lines, each a timestamp of kTimestampWidth characters followed by three letters and a
  // newline.
  ASSERT_EQ(text.size(), 2u * (kTimestampWidth + 4)) << text;
  EXPECT_EQ(text.substr(kTimestampWidth, 4), "abc\n");
  EXPECT_EQ(text.substr(2 * kTimestampWidth + 4), "def\n");
  // The third character of the first timestamp is a colon.
  EXPECT_EQ(text[2], ':');
}

TEST_F(TerminalForm, AFullDiskStopsTheLogWithAMessageWhileTheTerminalGoesOn) {
  auto sim = StartSim({"--model", "none"});
  TDebugForm* form = OpenUserTerminal();
  ASSERT_NE(form, nullptr);
  // Every write to /dev/full fails with no space left, so the first logged byte stops the log.
  ChooseFilesIn(form, "/dev/full");
  ChooseFromMenu(form, "LogRawAction");
  Type(form, "x");
  ASSERT_TRUE(WaitUntil([&] { return !m_errors.isEmpty(); }));
  // The message names the file and the system's error text. The log indicator and button then
  // return to their idle state.
  EXPECT_EQ(m_errors, QStringList{"Logging to '/dev/full' has stopped: No space left on device."});
  EXPECT_FALSE(Control<QLabel>(form, "LogIndicator")->isVisible());
  EXPECT_EQ(Control<QPushButton>(form, "LogButton")->text(), "Lo&g");
  Type(form, "y");
  // The failure stops only the log: "y" still goes out and echoes after "x", and the event thread
  // keeps running.
  EXPECT_TRUE(WaitUntil([&] { return ScreenText(*form) == "xy"; })) << ScreenText(*form);
  EXPECT_TRUE(form->Session().ThreadRunning());
}

// The display mode and timestamps are the terminal's own, kept in its settings; saving and
// copying everything take the history or the lines as shown.
TEST_F(TerminalForm, DisplayChoicesAreKeptAndEverythingCanBeSavedAndCopied) {
  auto sim = StartSim({"--model", "none"});
  TDebugForm* form = OpenUserTerminal();
  ASSERT_NE(form, nullptr);
  auto* mode = Control<QComboBox>(form, "DisplayModeBox");
  EXPECT_EQ(mode->currentText(), "Text");
  Type(form, "hi\r");
  ASSERT_TRUE(WaitUntil([&] { return ScreenText(*form) == "hi"; }));
  // activated is emitted by hand to switch the display to Hex, the second entry.
  mode->setCurrentIndex(1);
  emit mode->activated(1);
  Type(form, "Zirko");
  // The offset is 00000003 because "hi\r" takes three bytes of history before "Zirko". The bytes
  // are shown in hex, padded, with the text between bars.
  const std::string hex = "00000003  5a 69 72 6b 6f" + std::string(36, ' ') + "|Zirko|";
  ASSERT_TRUE(WaitUntil([&] { return ScreenText(*form) == "hi" + hex; })) << ScreenText(*form);
  EXPECT_EQ(m_settings.Text(TSetting::DebugDisplayMode1), "Hex");

  Control<QPushButton>(form, "CopyAllButton")->click();
  // Copy All takes the lines as shown, joined with CR LF.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "hi\r\n" + hex);
  const std::string path = m_dir.filePath("saved.txt").toStdString();
  ChooseFilesIn(form, path);
  ChooseFromMenu(form, "SaveTextAction");
  // Saving text writes each shown line with a newline. Saving raw writes the history bytes, so the
  // CR typed after "hi" stays and the hex view leaves no trace.
  EXPECT_EQ(TTempFolder::Read(path), "hi\n" + hex + "\n");
  ChooseFromMenu(form, "SaveRawAction");
  EXPECT_EQ(TTempFolder::Read(path), "hi\rZirko");
  // The folder of the last saved file is remembered for the file dialogs.
  EXPECT_EQ(m_settings.Text(TSetting::DebugFileFolder), m_dir.path());

  Control<QCheckBox>(form, "TimestampsBox")->click();
  EXPECT_TRUE(m_settings.Boolean(TSetting::DebugTimestamps1));
  // Timestamps are stored per terminal: terminal 1's setting changes, terminal 2's does not.
  EXPECT_FALSE(m_settings.Boolean(TSetting::DebugTimestamps2));
  form->close();
  m_terminals.OpenTerminal(0, TTerminalMode::User, kModelTM2, true);
  form = m_terminals.Terminal(1);
  ASSERT_NE(form, nullptr);
  // The reopened terminal 1 reads its display mode and timestamps back from the settings.
  EXPECT_EQ(Control<QComboBox>(form, "DisplayModeBox")->currentText(), "Hex");
  EXPECT_TRUE(Control<QCheckBox>(form, "TimestampsBox")->isChecked());
  EXPECT_EQ(form->Receiver()->Screen().DisplayMode(), TDisplayMode::Hex);
  EXPECT_TRUE(form->Receiver()->Screen().Timestamps());
  EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join("|").toStdString();
}

}  // namespace
