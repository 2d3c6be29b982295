// The directive pass: forced directives and their notices, project members, the model from
// the extension, directive errors with their positions.

#include "CoreFixture.h"

#include <QSignalSpy>

namespace {

using DirectiveTest = CoreTest;

// A TM2A project: main.tma lists two members.
class ProjectTest : public CoreTest {
 protected:
  // main lists sub1 without an extension and sub2.tma with one; sub2 itself has no directive.
  void SetUp() override {
    CoreTest::SetUp();
    m_main = WriteFile("main.tma", "'{$ZIRKO TM2A, sub1, sub2.tma}\r\nEND\r\n");
    m_sub1 = WriteFile("sub1.tma", "'{$ZIRKO TM2A}\r\nEND\r\n");
    m_sub2 = WriteFile("sub2.tma", "' no directive\r\nEND\r\n");
  }
  // Captions in page order, which is also the order of the program numbers shown in them.
  QStringList Captions() {
    QStringList captions;
    for (int i = 0; i < Pages().Count(); ++i) captions << Pages().Page(i)->Caption;
    return captions;
  }
  QString m_main, m_sub1, m_sub2;
};

TEST_F(ProjectTest, OpeningProgramZeroOpensAndNumbersItsMembers) {
  ASSERT_TRUE(m_core->OpenCommand(m_main));
  EXPECT_EQ(Captions(),
            QStringList({"[main] 0:main.tma", "[main] 1:sub1.tma", "[main] 2:sub2.tma"}));
  EXPECT_EQ(Pages().Active()->FileName, m_main);
  EXPECT_EQ(Pages().Page(2)->Project, m_main);
  // The member without a directive follows program 0's model.
  EXPECT_TRUE(Pages().Page(2)->Text.Text().startsWith("' {$ZIRKO TM2A}\r\n' no directive"));
  // The count is program 0 plus its two members.
  EXPECT_EQ(m_core->Project().ProgramCount, 3);
  EXPECT_EQ(m_prompts.Shown, QStringList{}) << "member notices are not shown";
}

TEST_F(ProjectTest, ForcingTM2CommentsOutTheListWarnsAndDissolvesTheProject) {
  ASSERT_TRUE(m_core->OpenCommand(m_main));
  // Caret 20 is the space after "sub1,". The rewrite turns the 13-character prefix before ", sub1"
  // into 16 characters, so the same character is now at 23.
  Pages().Page(0)->Text.SetCaret(20);
  ASSERT_TRUE(m_core->ForceModel(kTM2));
  EXPECT_EQ(Pages().Page(0)->Text.Text(), "'{$ZIRKO TM2}  ', sub1, sub2.tma}\r\nEND\r\n");
  EXPECT_EQ(Pages().Page(0)->Text.Caret(), 23) << "the caret keeps its character";
  const QString notice =
      "The ZIRKO directive in line 1 has been modified to indicate that this is now a BASIC "
      "Zirko 2 program.\r\rWARNING: THIS WAS A MULTI-PROGRAM PROJECT BUT THE BASIC ZIRKO 2 IS "
      "NOT MULTI-PROGRAM CAPABLE; THE OTHER PROGRAMS HAVE BEEN COMMENTED OUT OF YOUR ZIRKO "
      "DIRECTIVE AND ARE NO LONGER A PART OF THIS PROJECT.";
  EXPECT_EQ(m_prompts.Shown, QStringList{"notice: " + notice});
  // The notice is also written as a result line, though Batch was not called.
  EXPECT_EQ(Lines(), QStringList{"INF:554-" + notice});
  EXPECT_EQ(m_core->CurrentModel(), kTM2);
  // The members leave the project; program 0's second pass makes it a single-slot file.
  EXPECT_EQ(Captions(), QStringList({"main.tma", "0:sub1.tma", "0:sub2.tma"}));
  EXPECT_FALSE(Pages().Page(1)->IsMember());
  EXPECT_EQ(m_core->Project().ProgramCount, 1);
}

// Program 0 edited into a single-program model: the project ends for every page.
TEST_F(ProjectTest, ProgramZeroTurnedSingleProgramEndsTheMembership) {
  ASSERT_TRUE(m_core->OpenCommand(m_main));
  TTextBuffer& text = Pages().Page(0)->Text;
  // Replaces everything before the first '\r' with a single-program directive. CheckSyntax then
  // passes over program 0 as the active page.
  text.Replace(0, static_cast<int>(text.Text().indexOf('\r')), "'{$ZIRKO TM2}");
  Pages().Activate(0);
  ASSERT_TRUE(m_core->CheckSyntax());
  EXPECT_EQ(Captions(), QStringList({"main.tma", "0:sub1.tma", "0:sub2.tma"}));
  EXPECT_FALSE(Pages().Page(1)->IsMember());
  EXPECT_FALSE(Pages().Page(2)->IsMember());
}

TEST_F(ProjectTest, ForcingAnotherMultiProgramModelRewritesEveryMember) {
  // Names without an extension would take the new model's.
  WriteFile("main.tma", "'{$ZIRKO TM2A, sub1.tma, sub2.tma}\r\nEND\r\n");
  ASSERT_TRUE(m_core->OpenCommand(m_main));
  Batch();
  ASSERT_TRUE(m_core->ForceModel(kTM2B));
  // Program 0's notice comes first and adds the sentence about the members; each member then gets
  // its own notice.
  EXPECT_EQ(Lines(),
            QStringList({"INF:554-The ZIRKO directive in line 1 has been modified to indicate "
                         "that this is now a BASIC Zirko 2B program. Since this is a "
                         "multi-program project, the other project members' ZIRKO directives "
                         "will be modified as well.",
                         "INF:554-The ZIRKO directive in line 1 has been modified to indicate "
                         "that this is now a BASIC Zirko 2B program.",
                         "INF:554-The ZIRKO directive in line 1 has been modified to indicate "
                         "that this is now a BASIC Zirko 2B program."}));
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(Pages().Page(i)->Text.Text().contains("{$ZIRKO TM2B")) << i;
  EXPECT_EQ(Captions(),
            QStringList({"[main] 0:main.tma", "[main] 1:sub1.tma", "[main] 2:sub2.tma"}));
}

// The first Close is answered No and leaves all three pages. The second is answered Yes with the
// tick set, which stores DontShowProjMsg.
TEST_F(ProjectTest, ClosingOnePageOfTheProjectAsksOnceAndClosesAll) {
  ASSERT_TRUE(m_core->OpenCommand(m_main));
  Pages().Activate(1);
  m_prompts.Answers = {TAnswer::No};
  EXPECT_FALSE(m_core->CloseCommand());
  EXPECT_EQ(Pages().Count(), 3);
  m_prompts.Answers = {TAnswer::Yes};
  m_prompts.TickDontShow = true;
  EXPECT_TRUE(m_core->CloseCommand());
  const QString question = "ask: Close Entire Project?|This file is part of the project '" +
                           m_main +
                           "'.  Closing it will close the entire project.  Would you like to "
                           "close the project?";
  // sub2 was modified by its directive: closing it asks; No discards.
  ASSERT_EQ(m_prompts.Shown.size(), 3);
  EXPECT_EQ(m_prompts.Shown[0], question);
  EXPECT_EQ(m_prompts.Shown[1], question);
  EXPECT_TRUE(m_prompts.Shown[2].startsWith("ask: Confirm|File '" + m_sub2 + "' has been"));
  EXPECT_TRUE(m_settings.Boolean(TSetting::DontShowProjMsg));
  ASSERT_EQ(Pages().Count(), 1);
  EXPECT_TRUE(Pages().Active()->IsUntitledAndEmpty());
  EXPECT_EQ(ReadFile(m_sub2), "' no directive\r\nEND\r\n");
}

// The current model is the last pass's: a single-program file opened after the project
// leaves the project whole for Close.
TEST_F(ProjectTest, ClosingAMemberAfterAnotherFilesPassClosesTheWholeProject) {
  ASSERT_TRUE(m_core->OpenCommand(m_main));
  const QString other = WriteFile("other.tm2", "'{$ZIRKO TM2}\r\nEND\r\n");
  ASSERT_TRUE(m_core->OpenCommand(other));
  ASSERT_EQ(m_core->CurrentModel(), kTM2);
  Pages().Activate(1);
  // Yes answers the project question; No answers the save question for the modified sub2.
  m_prompts.Answers = {TAnswer::Yes, TAnswer::No};
  EXPECT_TRUE(m_core->CloseCommand());
  ASSERT_FALSE(m_prompts.Shown.isEmpty());
  EXPECT_TRUE(m_prompts.Shown[0].startsWith("ask: Close Entire Project?|")) << m_prompts.Shown[0];
  EXPECT_EQ(Captions(), QStringList{"other.tm2"});
}

TEST_F(ProjectTest, BatchCloseLeavesOneUntitledPageWithoutQuestions) {
  ASSERT_TRUE(m_core->OpenCommand(m_main));
  Batch();
  // Closing from a member page closes the whole project with no questions, even though sub2 is
  // modified.
  m_core->CloseProjectSilently(Pages().Page(2));
  EXPECT_EQ(m_prompts.Shown, QStringList{});
  ASSERT_EQ(Pages().Count(), 1);
  EXPECT_TRUE(Pages().Page(0)->IsUntitledAndEmpty());
}

TEST_F(DirectiveTest, ProjectListErrorsSelectTheNameAndGiveTheirPositions) {
  WriteFile("other.tma", "END\r\n");
  WriteFile("member.tma", "'{$ZIRKO TM2A, other}\r\nEND\r\n");
  const struct {
    const char* source;
    const char* line;  // %1 stands for the folder
    int selectionStart;
    int selectionLength;
  } cases[] = {
      {"' comment\r\n'{$ZIRKO TM2A, prog}\r\n",
       "ERR:213-PROGRAM=0:%1/prog.tma START=2:26(27) LENGTH=4 STATUS=Program 0, "
       "\"%1/prog.tma\", must not appear in the project list.",
       26, 4},
      {"'{$ZIRKO TM2A, other,\tmissing}\nEND\n",
       "ERR:214-PROGRAM=0:%1/prog.tma START=1:23(23) LENGTH=7 STATUS=Program "
       "\"%1/missing.tma\" not found.",
       22, 7},
      {"' a\n' b\n'{$ZIRKO TM2A, member}\r\nEND\r\n",
       "ERR:202-PROGRAM=1:%1/member.tma START=1:14(14) LENGTH=7 STATUS=Expected \"}\".  Can not "
       "specify project files outside of project program 0.  ",
       13, 7},
      {"'{$ZIRKO TM3}\r\n",
       "ERR:204-PROGRAM=0:%1/prog.tma START=1:10(10) LENGTH=3 STATUS=Expected a target module: "
       "TM1, TM2, TM2A, TM2B, TM2C, or TM2D",
       9, 3},
  };
  Batch();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const QString file = WriteFile("prog.tma", c.source);
    ASSERT_TRUE(m_core->OpenFile(file, false));
    EXPECT_FALSE(m_core->CompileProject(0, 0, true, {}));
    // %1 in the expected line is replaced with the temporary folder.
    EXPECT_EQ(Lines().last(), QString::fromLatin1(c.line).arg(m_dir.FolderPath()));
    const TEditorPage* failing = Pages().Active();
    EXPECT_EQ(failing->Text.SelectionStart(), c.selectionStart);
    EXPECT_EQ(failing->Text.SelectionLength(), c.selectionLength);
    // Closing the project lets the next case rewrite and reopen prog.tma without "already open".
    m_core->CloseProjectSilently(Pages().Active());
  }
  EXPECT_EQ(m_prompts.Shown, QStringList{}) << "batch operations show no boxes";
}

TEST_F(DirectiveTest, InteractiveDirectiveErrorsShowTheMessageWithoutItsNumber) {
  ASSERT_TRUE(m_core->OpenFile(WriteFile("prog.tma", "'{$ZIRKO TM2A, gone}\r\n"), false));
  // No Batch, so the error is shown as a box, and without its "214-" number.
  EXPECT_FALSE(m_core->CompileProject(0, 0, true, {}));
  EXPECT_EQ(m_prompts.Shown,
            QStringList{"error: Program \"" + Path("gone.tma") + "\" not found."});
}

// The extension check ignores case, as prog.TMD shows. .tm1 and .tmf give no model, like .txt and
// no extension at all.
TEST_F(DirectiveTest, ModelComesFromTheExtensionOnlyForSixExtensions) {
  const struct {
    const char* name;
    int model;
  } cases[] = {{"prog.tm2", kTM2}, {"prog.bas", kTM1}, {"prog.TMD", kTM2D},
               {"prog.tma", kTM2A}, {"prog.tm1", kNoModel}, {"prog.tmf", kNoModel},
               {"prog.txt", kNoModel}, {"prog", kNoModel}};
  Batch();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Lines() returns everything since the start, so the size before this case marks where its own
    // lines begin.
    const int before = Lines().size();
    ASSERT_TRUE(m_core->OpenFile(WriteFile(c.name, "' no directive\r\n"), false));
    // Compiling succeeds exactly when the extension gave a model; otherwise the only new line is
    // error 217.
    EXPECT_EQ(m_core->CompileProject(0, 0, true, {}), c.model != kNoModel);
    const QStringList lines = Lines().mid(before);
    if (c.model == kNoModel) {
      EXPECT_EQ(lines,
                QStringList{"ERR:217-Zirko mode undetermined.  Please enter $ZIRKO directive."});
    } else {
      EXPECT_EQ(lines, QStringList{});
      EXPECT_EQ(m_core->CurrentModel(), c.model);
      EXPECT_EQ(ActiveText(), "' no directive\r\n") << "nothing is inserted";
    }
    m_core->CloseProjectSilently(Pages().Active());
  }
}

TEST_F(DirectiveTest, UndeterminedModelInteractivelyAsksForTheModelMenu) {
  QSignalSpy menu(m_core.get(), &TEditorCore::ModelMenuWanted);
  ASSERT_TRUE(m_core->OpenFile(WriteFile("prog.tm1", "END\r\n"), false));
  EXPECT_FALSE(m_core->CheckSyntax());
  EXPECT_EQ(m_prompts.Shown,
            QStringList{"error: Please select Zirko mode (TM1, TM2, TM2A, TM2B, TM2C or TM2D) "
                        "from the toolbar or the Directive menu."});
  EXPECT_EQ(menu.count(), 1);
  EXPECT_EQ(Lines(),
            QStringList{"ERR:217-Zirko mode undetermined.  Please enter $ZIRKO directive."});
}

// A model or language of 0 and an empty port mean "not forced". A language of 250 is written as
// 2.5 and 200 as 2.0. A leading '&' is dropped from the port before it is used.
TEST_F(DirectiveTest, ForcedDirectivesAreInsertedOrRewrittenWithTheirNotices) {
  const struct {
    const char* before;
    int model;
    const char* port;
    int language;
    const char* after;
    const char* notice;
  } cases[] = {
      {"' x\r\nEND\r\n", kTM2A, "", 0, "' {$ZIRKO TM2A}\r\n' x\r\nEND\r\n",
       "555-A ZIRKO directive has been inserted at line 1 to indicate that this is now a BASIC "
       "Zirko 2A program."},
      {"' x\n'{$ZIRKO TM2}\nEND\n", kTM2D, "", 0, "' x\n'{$ZIRKO TM2D}\nEND\n",
       "554-The ZIRKO directive in line 2 has been modified to indicate that this is now a "
       "BASIC Zirko 2D program."},
      {"'{$ZIRKO TM2}\r\n'{$TBASIC 2.0}\r\nEND\r\n", 0, "&COM3", 0,
       "'{$ZIRKO TM2}\r\n'{$TBASIC 2.0}\r\n' {$PORT COM3}\r\nEND\r\n",
       "557-A PORT directive has been inserted at line 3 to force this code to download only on "
       "COM3."},
      {"'{$ZIRKO TM2}\n'{$PORT COM1}\n", 0, "COM12", 0, "'{$ZIRKO TM2}\n'{$PORT COM12}\n",
       "556-The PORT directive in line 2 has been modified to force this code to download only "
       "on COM12."},
      {"' x\r\n'{$ZIRKO TM2C}\r\nEND", 0, "", 250,
       "' x\r\n'{$ZIRKO TM2C}\r\n' {$TBASIC 2.5}\r\nEND",
       "559-A TBASIC directive has been inserted at line 3 to compile this code using TBASIC "
       "Language version 2.5. "},
      {"'{$ZIRKO TM2}\r\n'{$TBASIC 2.5}\r\n", 0, "", 200, "'{$ZIRKO TM2}\r\n'{$TBASIC 2.0}\r\n",
       "558-The TBASIC directive in line 2 has been modified to compile this code using TBASIC "
       "Language version 2.0. "},
      {"'{$ZIRKO TM2}\r\n'{$PORT COM3}\r\n", 0, "com3", 0, "'{$ZIRKO TM2}\r\n'{$PORT COM3}\r\n",
       nullptr},
  };
  Batch();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    const int before = Lines().size();
    ASSERT_TRUE(m_core->OpenFile(WriteFile("prog.tm2", c.before), false));
    ASSERT_TRUE(m_core->CompileProject(c.model, c.language, true, c.port));
    EXPECT_EQ(ActiveText(), c.after);
    const QStringList expected =
        c.notice ? QStringList{QString("INF:") + c.notice} : QStringList{};
    EXPECT_EQ(Lines().mid(before), expected);
    // The page counts as modified exactly when a notice says its text was changed.
    EXPECT_EQ(Pages().Active()->Text.Modified(), c.notice != nullptr);
    if (*c.port) {
      EXPECT_EQ(m_core->Project().PortToScan, QString(c.port).remove('&'));
    }
    m_core->CloseProjectSilently(Pages().Active());
  }
}

TEST_F(DirectiveTest, NoticeDialogUntilSilencedThenAGreenStatus) {
  // Silenced notices go to the status bar instead of a box; the spy records them.
  QSignalSpy status(m_core.get(), &TEditorCore::Status);
  ASSERT_TRUE(m_core->OpenFile(WriteFile("prog.tm2", "' x\r\nEND\r\n"), false));
  Pages().Active()->Text.SetCaret(3);
  m_prompts.TickDontShow = true;
  ASSERT_TRUE(m_core->ForceModel(kTM2));
  // The inserted line "' {$ZIRKO TM2}\r\n" is 16 characters, so caret 3 moves to 19.
  EXPECT_EQ(Pages().Active()->Text.Caret(), 3 + 16) << "moved by the inserted line";
  ASSERT_TRUE(m_core->ForcePort("COM2"));
  const QString inserted = "A ZIRKO directive has been inserted at line 1 to indicate that this "
                           "is now a BASIC Zirko 2 program.";
  const QString port = "A PORT directive has been inserted at line 2 to force this code to "
                       "download only on COM2.";
  EXPECT_EQ(m_prompts.Shown, QStringList({"notice: " + inserted, "notice: " + port}));
  // Each directive kind has its own "don't show" setting. Only the ZIRKO and PORT kinds were
  // shown, so TBASIC stays unset.
  EXPECT_TRUE(m_settings.Boolean(TSetting::DontShowZIRKOMsg));
  EXPECT_TRUE(m_settings.Boolean(TSetting::DontShowPORTMsg));
  EXPECT_FALSE(m_settings.Boolean(TSetting::DontShowTBASICMsg));

  // Silenced: a beep and the first sentence in the status bar, flashing green.
  ASSERT_TRUE(m_core->ForceModel(kTM2B));
  EXPECT_EQ(m_prompts.Shown.size(), 2);
  EXPECT_EQ(m_prompts.Beeps, 1);
  ASSERT_EQ(status.count(), 1);
  const auto event = status.takeFirst().at(0).value<TStatusEvent>();
  EXPECT_EQ(event.Text, "The ZIRKO directive in line 1 has been modified to indicate that "
                        "this is now a BASIC Zirko 2B program.");
  EXPECT_EQ(event.Flash, TFlash::Success);
  // All three notices, the silenced one included, are result lines although no Batch was set.
  EXPECT_EQ(Lines().size(), 3) << "notices are result lines in every mode";
}

TEST_F(DirectiveTest, UnknownPortDirectiveIsReportedAndThePassGoesOn) {
  // The port check in the fixture now refuses COM9.
  m_unknownPorts << "COM9";
  Batch();
  ASSERT_TRUE(m_core->OpenFile(WriteFile("prog.tm2", "'{$ZIRKO TM2}\r\n'{$PORT COM9}\r\n"),
                               false));
  // An unknown port is not fatal: the compile still succeeds.
  EXPECT_TRUE(m_core->CompileProject(0, 0, true, {}));
  const QString line = "ERR:216-PROGRAM=0:" + Path("prog.tm2") +
                       " START=2:23(24) LENGTH=4 STATUS=\"COM9\" is not a valid com port on "
                       "this computer.";
  EXPECT_EQ(Lines(), QStringList{line}) << "reported once though program 0 is passed twice";
  // After the refused port the scan falls back to "AUTO".
  EXPECT_EQ(m_core->Project().PortToScan, "AUTO");
}

}  // namespace
