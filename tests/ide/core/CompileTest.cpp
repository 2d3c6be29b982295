// Compiling the project: result lines, slot results, the 64K refusal and the slot choice.

#include "CoreFixture.h"

#include <QSignalSpy>

#include <functional>

namespace {

using CompileTest = CoreTest;

// A CR LF source that tokenizes without error and contains DEBUG; the batch test below expects its
// slot's DebugFlag to be 1.
constexpr const char* kDoorbell =
    "' Doorbell\r\n"
    "SYMBOL rings = B2\r\n"
    "SYMBOL state = B3\r\n"
    "start:\r\n"
    "  BUTTON 7, 0, 255, 0, state, 1, ring\r\n"
    "  GOTO start\r\n"
    "ring:\r\n"
    "  rings = rings + 1\r\n"
    "  DEBUG \"rings=\", #rings, CR\r\n"
    "  GOTO start\r\n";

// A ".bas" file is compiled for TM1, which fills slot 0 of that model; the test then checks the
// packet count and the result stored in that slot.
TEST_F(CompileTest, BatchTokenizeOfATM1FileFillsItsSlotAndClosesIt) {
  Batch();
  const QString file = WriteFile("bell.bas", kDoorbell);
  ASSERT_TRUE(m_core->OpenFile(file, false));
  ASSERT_TRUE(m_core->CompileProject(0, 0, false, {}));
  EXPECT_EQ(m_core->CurrentModel(), kTM1);
  EXPECT_EQ(m_core->Project().PacketCounts[0], kTM1PacketCount);
  const TSlotResult& result = m_core->SlotResults().At(kTM1, 0);
  EXPECT_EQ(result.DebugFlag, 1);
  EXPECT_EQ(result.PacketCount, 1);
  EXPECT_EQ(result.Packets[0], result.EEPROM[zirko::kTM1EepromSize - 1]) << "reversed image";

  // In batch use, a successful tokenize writes two identical INF lines and one EVT line, then
  // closes the page, leaving a single untitled empty page.
  ASSERT_TRUE(m_core->TokenizeOperation(Pages().Active()));
  const QString success = "INF:551-PROGRAM=0:" + file + " STATUS=Tokenize Successful";
  EXPECT_EQ(Lines(), QStringList({success, success, "EVT:401-File(s) Tokenized Successfully."}));
  ASSERT_EQ(Pages().Count(), 1);
  EXPECT_TRUE(Pages().Active()->IsUntitledAndEmpty());
  EXPECT_EQ(ReadFile(file), kDoorbell) << "the file on disk is untouched";
}

// In batch use an error is written only as the 101 line with START=line:column(offset) and the
// LENGTH of the symbol; no prompt is shown.
TEST_F(CompileTest, TokenizerErrorGivesTheProgramLineAndSelectsTheError) {
  Batch();
  const QString file = WriteFile("bad.bas", "' bad\r\nstart:\r\n  GOTO nowhere\r\n");
  ASSERT_TRUE(m_core->OpenFile(file, false));
  EXPECT_FALSE(m_core->TokenizeOperation(Pages().Active()));
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 1);
  // "nowhere" starts on line 3 at column 7: offset 23 with CR LF counting two.
  EXPECT_EQ(lines[0], "ERR:101-PROGRAM=0:" + file +
                          " START=3:16(23) LENGTH=7 STATUS=110-Undefined symbol");
  EXPECT_EQ(m_prompts.Shown, QStringList{});
}

// Interactively, the error appears in a box without its number, as one Status event carrying the
// number and a red flash, and as the selection. "GOTO nowhere" puts "nowhere" at offset 5 with
// length 7.
TEST_F(CompileTest, InteractiveErrorFlashesRedAndReportsWithoutTheNumber) {
  QSignalSpy status(m_core.get(), &TEditorCore::Status);
  ASSERT_TRUE(m_core->OpenFile(WriteFile("bad.bas", "GOTO nowhere\n"), false));
  EXPECT_FALSE(m_core->CheckSyntax());
  EXPECT_EQ(m_prompts.Shown, QStringList{"error: Undefined symbol"});
  ASSERT_EQ(status.count(), 1);
  const auto event = status.takeFirst().at(0).value<TStatusEvent>();
  EXPECT_EQ(event.Text, "Error: 110-Undefined symbol");
  EXPECT_EQ(event.Flash, TFlash::Error);
  EXPECT_EQ(Pages().Active()->Text.SelectionStart(), 5);
  EXPECT_EQ(Pages().Active()->Text.SelectionLength(), 7);
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], "ERR:110-Undefined symbol");
  EXPECT_TRUE(lines[1].startsWith("ERR:101-PROGRAM=0:")) << lines[1];
}

// Prompts whose boxes run while something else compiles on the same tokenizer, as a nested
// event loop lets it.
class TBusyPrompts : public TRecordingPrompts {
 public:
  // Runs inside ErrorBox before the box is recorded, standing in for work that a nested event loop
  // would let run while the box is open.
  std::function<void()> WhileShown;
  void ErrorBox(const QString& text) override {
    if (WhileShown) WhileShown();
    TRecordingPrompts::ErrorBox(text);
  }
};

// The 101 line of a failing member, with the tokenizer used again while its page is
// activated and while the error box is up, equals the line of an undisturbed compile.
TEST_F(CompileTest, TheProgramLineOfAFailingMemberIgnoresLaterUsesOfTheTokenizer) {
  // The main file names "member" as the second program. The test expects the member to fail with
  // status 109.
  const QString program0 = WriteFile("main.tma", "'{$ZIRKO TM2A, member}\r\nEND\r\n");
  WriteFile("member.tma", "' member\r\nstart:\r\n  PAUSE 70000\r\n  GOTO start\r\n");
  TBusyPrompts prompts;
  // A second core built around the fixture's tokenizer, so that compileOther and this core share
  // one tokenizer record.
  TEditorCore core(TShellServices{m_settings, m_writer, prompts, *m_tokenizer,
                                  [](const QString&) { return true; }});
  core.Pages().NewPage(true);
  // Overwrites the shared record with another TM2 source that fails, so any program line built
  // from the record afterwards would come out wrong.
  const auto compileOther = [this] {
    zirko::TTokenizeRecord& record = m_tokenizer->Record();
    const QByteArray other = "'{$ZIRKO TM2}\r\nX VAR Word\r\nX = 1 +\r\n";
    std::copy(other.begin(), other.end(), record.Source);
    record.SourceLength = static_cast<std::int32_t>(other.size());
    record.Model = kTM2;
    EXPECT_FALSE(m_tokenizer->Tokenize(false, false, false));
  };
  QStringList programLines;
  // The first pass is undisturbed. The second pass tokenizes compileOther both when a page is
  // activated and while the error box is up.
  for (const bool disturbed : {false, true}) {
    prompts.WhileShown = disturbed ? std::function<void()>(compileOther) : nullptr;
    const QMetaObject::Connection activation =
        disturbed ? QObject::connect(&core.Pages(), &TEditorPages::ActivePageChanged,
                                     compileOther)
                  : QMetaObject::Connection();
    ASSERT_TRUE(core.OpenCommand(program0));
    core.Pages().Activate(core.Pages().PageOfFile(program0));
    EXPECT_FALSE(core.CheckSyntax());
    QObject::disconnect(activation);
    const QStringList lines = Lines();
    // Takes the n-th 101 line for pass n (index 0, then 1). QStringList::value gives an empty
    // string if that line is missing, which then fails the checks below.
    programLines << lines.filter("ERR:101-").value(programLines.size());
    ASSERT_TRUE(core.CloseAllPages(true));
  }
  EXPECT_TRUE(programLines[0].contains("member.tma START=4:36(44) LENGTH=6 STATUS=109-"))
      << programLines[0];
  EXPECT_EQ(programLines[1], programLines[0]);
}

// 70,000 characters plus the header line exceed 65,536 bytes. The interactive command refuses
// before compiling and reports the message without a number or position.
TEST_F(CompileTest, OversizedTextsNeverReachTheTokenizer) {
  const QString big = QString("' long\r\n") + QString(70'000, 'x');
  // The interactive commands check the active page first.
  Pages().Active()->Text.Load(big);
  EXPECT_FALSE(m_core->CheckSyntax());
  EXPECT_EQ(Lines(), QStringList{"ERR:Cannot compile.  Source size exceeds 64K bytes."});
  EXPECT_EQ(m_prompts.Shown,
            QStringList{"error: Cannot compile.  Source size exceeds 64K bytes."});

  // A batch file and a project member are refused by the compile itself.
  Batch();
  // Written through toLatin1, so the file holds one byte per character and stays over the limit on
  // disk.
  const QString file = WriteFile("big.tm2", big.toLatin1());
  ASSERT_TRUE(m_core->OpenFile(file, false));
  EXPECT_FALSE(m_core->TokenizeOperation(Pages().Active()));
  const QString refusal =
      " START=1:1(1) LENGTH=0 STATUS=Cannot compile.  Source size exceeds 64K bytes.";
  EXPECT_EQ(Lines().last(), "ERR:215-PROGRAM=0:" + file + refusal);

  WriteFile("member.tma", big.toLatin1());
  ASSERT_TRUE(m_core->OpenFile(WriteFile("main.tma", "'{$ZIRKO TM2A, member}\r\nEND\r\n"), false));
  // The oversized member is program 1, so its refusal carries PROGRAM=1 and the member's path
  // rather than the main file's.
  EXPECT_FALSE(m_core->CompileProject(0, 0, true, {}));
  EXPECT_EQ(Lines().last(), "ERR:215-PROGRAM=1:" + Path("member.tma") + refusal);
}

// A TM2A project of three programs, all tokenized into their slots.
class SlotTest : public CoreTest {
 protected:
  // Opening a.tma also opens b.tma and c.tma, the two names in its header, as pages 1 and 2. The
  // project is collected from page 0 so that slots 0 to 2 follow that order.
  void SetUp() override {
    CoreTest::SetUp();
    WriteFile("b.tma", "END\r\n");
    WriteFile("c.tma", "END\r\n");
    ASSERT_TRUE(m_core->OpenCommand(WriteFile("a.tma", "'{$ZIRKO TM2A, b, c}\r\nEND\r\n")));
    ASSERT_EQ(Pages().Count(), 3);
    m_core->CollectProject(Pages().Page(0));
  }
  // Lists the slots marked in the project after SelectSlots, in ascending order.
  QList<int> Selected() const {
    QList<int> chosen;
    for (int n = 0; n < kProgramSlots; ++n)
      if (m_core->Project().Selected[n]) chosen << n;
    return chosen;
  }
};

// "Modified" picks the pages not yet downloaded, or only the active page when every page is
// downloaded. "All" picks every page, "Current" picks the active page, and the mode text is read
// case-insensitively.
TEST_F(SlotTest, DownloadModeChoosesThePrograms) {
  const struct {
    const char* mode;
    bool downloaded[3];
    int active;
    QList<int> chosen;
  } cases[] = {
      {"Modified", {false, true, false}, 1, {0, 2}},
      {"Modified", {true, true, true}, 1, {1}},
      {"Modified", {true, true, true}, 2, {2}},
      {"All", {true, true, true}, 1, {0, 1, 2}},
      {"Current", {false, false, false}, 2, {2}},
      {"current", {false, false, false}, 0, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString("%1 active %2").arg(c.mode).arg(c.active).toStdString());
    m_settings.SetText(TSetting::DownloadMode, c.mode);
    for (int i = 0; i < 3; ++i) Pages().SetDownloaded(Pages().Page(i), c.downloaded[i]);
    Pages().Activate(c.active);
    m_core->SelectSlots();
    EXPECT_EQ(Selected(), c.chosen);
  }
}

// A single slot with DebugFlag 1 makes the choice ask for the terminal with DebugMode 1. At throws
// std::out_of_range for a slot index equal to kProgramSlots and for model 0.
TEST_F(SlotTest, DebugFlagOfAnyProgramAsksForTheTerminal) {
  EXPECT_FALSE(m_core->SelectSlots().Debug);
  m_core->SlotResults().At(kTM2A, 2).DebugFlag = 1;
  const TSlotChoice choice = m_core->SelectSlots();
  EXPECT_TRUE(choice.Debug);
  EXPECT_EQ(choice.DebugMode, 1);
  EXPECT_THROW(m_core->SlotResults().At(kTM2A, kProgramSlots), std::out_of_range);
  EXPECT_THROW(m_core->SlotResults().At(0, 0), std::out_of_range);
}

// Any text change clears the page's downloaded mark, so "Modified" mode selects the page again.
TEST_F(SlotTest, ModifyingAPageClearsItsDownloadedMark) {
  TEditorPage* page = Pages().Page(1);
  Pages().SetDownloaded(page, true);
  page->Text.Replace(0, 0, "' edited\r\n");
  EXPECT_FALSE(page->Downloaded);
}

}  // namespace
