// The preferences window offscreen over its own settings, with a host that records what the
// window asks of the editor and prompts that answer from a script.

#include "preferencesform/PreferencesForm.h"
#include "preferencesform/SchemeDisplay.h"

#include "../core/CoreFixture.h"
#include "TestApplication.h"

#include "preferences/PreferenceRules.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Records each request the form makes of the editor shell as one readable line in Calls, so a test
// can compare the exact order of requests with one list; error texts go to Errors instead, so
// reports never disturb that comparison.
class TRecordingHost : public TPreferencesHost {
 public:
  QStringList Calls;
  QStringList Errors;
  // The names PortNames hands back; with these two the ComPort list holds AUTO plus two ports,
  // three items in all, and a test swaps them to see the list refilled.
  QStringList Ports{"COM3", "COM7"};
  // What OpenPreview answers; false makes the form leave the preview box unticked and disabled.
  bool PreviewPossible = true;
  QString PreviewText;
  // The answer ChooseColour gives to every request, whatever the current colour; an empty value
  // acts as a cancelled colour window, so the stored colour stays.
  std::optional<std::uint32_t> Colour;

  // The bool setters below pass through the integer overload of arg, so true is recorded as "1"
  // and false as "0", as the expected lists spell them.
  void SetFontSize(int points) override { Calls << QString("font %1").arg(points); }
  void SetAutoIndent(bool on) override { Calls << QString("indent %1").arg(on); }
  void SetTabCharacter(bool on) override { Calls << QString("tab character %1").arg(on); }
  void SetBackspaceUnindents(bool on) override { Calls << QString("unindent %1").arg(on); }
  void SetTabType(int type) override { Calls << QString("tab type %1").arg(type); }
  // Joins the columns with commas, so {3, 7} is recorded as "tab stops 3,7".
  void SetTabStops(const std::vector<int>& columns) override {
    QStringList stops;
    for (const int column : columns) stops << QString::number(column);
    Calls << "tab stops " + stops.join(',');
  }
  void SetShowBookmarks(bool on) override { Calls << QString("bookmarks %1").arg(on); }
  void SetShowLineNumbers(bool on) override { Calls << QString("line numbers %1").arg(on); }
  void SetCreateBackups(bool on) override { Calls << QString("backups %1").arg(on); }
  void SetToolbarVisible(bool on) override { Calls << QString("toolbar %1").arg(on); }
  void RecolourEditor() override { Calls << "recolour"; }
  void ReapplyEditorSettings() override { Calls << "reapply"; }
  void RebuildRecentFileMenu() override { Calls << "recent menu"; }
  void CheckAssociations() override { Calls << "associations"; }
  // Keeps the preview text so a test can check how it starts; the two ranges are not looked at.
  bool OpenPreview(const QString& text, TTextRange, TTextRange) override {
    Calls << "open preview";
    PreviewText = text;
    return PreviewPossible;
  }
  void ClosePreview() override { Calls << "close preview"; }
  QStringList PortNames() override { return Ports; }
  void EditPorts() override { Calls << "edit ports"; }
  std::optional<std::uint32_t> ChooseColour(std::uint32_t) override { return Colour; }
  void ReportError(const QString& text) override { Errors << text; }
};

// The favourite name window answers in turn, then is cancelled.
class TScriptedPrompts : public TRecordingPrompts {
 public:
  QStringList Names;
  // An empty name is given once the scripted names run out, which ends the form's asking.
  QString FavouriteName(const QString&) override {
    return Names.isEmpty() ? QString() : Names.takeFirst();
  }
};

class PreferencesFormTest : public ::testing::Test {
 public:
  // Widgets can only be built once the application object from test::App exists.
  void SetUp() override { test::App(); }
  void TearDown() override {
    // Hides a window left open so it does not outlive its test on screen.
    if (m_form && m_form->isVisible()) m_form->hide();
  }

  // Fills the window from the settings on the page and shows it; the calls of filling it
  // are not recorded.
  TPreferencesForm& Open(std::optional<TPrefsPage> page = TPrefsPage::EditorAppearance) {
    // The form is built once per test and refilled by each later Open, so controls found earlier,
    // such as the preview box in the preview test, still point at the live window.
    if (!m_form) m_form = std::make_unique<TPreferencesForm>(m_settings, m_host, m_prompts);
    m_form->Prepare(page);
    m_form->show();
    m_host.Calls.clear();
    return *m_form;
  }
  template <typename TControl>
  TControl* Find(const QString& name) {
    // findChild searches all descendants by object name; a missing control fails the test with
    // that name yet still returns null, so the caller's next use can crash.
    TControl* control = m_form->findChild<TControl*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QComboBox* List(const QString& name) { return Find<QComboBox>(name); }
  QCheckBox* Box(const QString& name) { return Find<QCheckBox>(name); }
  QPushButton* Button(const QString& name) { return Find<QPushButton>(name); }
  QRadioButton* Radio(const QString& name) { return Find<QRadioButton>(name); }
  QLineEdit* Edit(const QString& name) { return Find<QLineEdit>(name); }
  // A user's choice of a list item.
  static void Choose(QComboBox* list, int item) {
    // setCurrentIndex never emits activated, which is kept for a user's pick, so the helper sends
    // it itself to reach the form's handling of real choices.
    list->setCurrentIndex(item);
    emit list->activated(item);
  }
  void SelectNode(const char* text) {
    // The first exact match anywhere in the tree is taken; the ASSERT below leaves only this
    // helper, and the test carries on.
    auto* tree = Find<QTreeWidget>("SyntaxElementList");
    const QList<QTreeWidgetItem*> found =
        tree->findItems(QString::fromLatin1(text), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << text;
    tree->setCurrentItem(found.front());
  }

  // Declared before m_form so that members, destroyed in reverse order, remove the form first,
  // while the settings, host and prompts it was given still exist.
  TSettings m_settings{QString()};
  TRecordingHost m_host;
  TScriptedPrompts m_prompts;
  // Empty until the first Open.
  std::unique_ptr<TPreferencesForm> m_form;
};

TEST_F(PreferencesFormTest, OkStoresTheControlsAndHasTheShellReapplyThem) {
  // Font size and line numbers reach the host as soon as they change; the overwrite cursor has no
  // live call.
  Open();
  List("FtSize")->setCurrentText("14");
  Box("ShowLineNumbers")->setChecked(true);
  Box("OverwriteCursor")->setChecked(false);
  EXPECT_EQ(m_host.Calls, (QStringList{"font 14", "line numbers 1"}))
      << "the overwrite cursor waits for OK";
  // "10" is the size the fresh settings hold.
  EXPECT_EQ(m_settings.Text(TSetting::FtSize), "10") << "nothing stored before OK";
  Button("OKButton")->click();
  EXPECT_FALSE(m_form->isVisible());
  EXPECT_EQ(m_form->result(), QDialog::Accepted);
  EXPECT_EQ(m_settings.Text(TSetting::FtSize), "14");
  EXPECT_TRUE(m_settings.Boolean(TSetting::ShowLineNumbers));
  EXPECT_FALSE(m_settings.Boolean(TSetting::OverwriteCursor));
  // mid(2) skips the two live calls, leaving only OK's own requests in their order: reapply,
  // recent file menu, then the toolbar as stored.
  EXPECT_EQ(m_host.Calls.mid(2), (QStringList{"reapply", "recent menu", "toolbar 1"}));
}

TEST_F(PreferencesFormTest, OkWithoutChangesStoresNothing) {
  Open();
  // If OK wrote back unchanged controls, this "12" would be overwritten by the "10" the window
  // still shows.
  m_settings.SetText(TSetting::FtSize, "12");  // changed behind the window
  Button("OKButton")->click();
  EXPECT_EQ(m_settings.Text(TSetting::FtSize), "12");
  EXPECT_TRUE(m_host.Calls.isEmpty()) << m_host.Calls.join("; ").toStdString();
}

// Cancel undoes the live changes: the shell re-applies the stored settings and the toolbar
// shows as stored.
TEST_F(PreferencesFormTest, CancelReappliesTheStoredSettingsAndRestoresTheToolbar) {
  Open();
  // Font size and toolbar take effect live: "font 20", then "toolbar 0".
  List("FtSize")->setCurrentText("20");
  Box("ToolbarVisible")->setChecked(false);
  Edit("Tabs")->setText("4,8");
  // setText emits textChanged but not textEdited, so typing is acted out by emitting textEdited;
  // the typed 4 and 8 reach the host as stops 3 and 7, one less each.
  emit Edit("Tabs")->textEdited("4,8");
  Button("CancelButton")->click();
  EXPECT_EQ(m_form->result(), QDialog::Rejected);
  // Nothing is counted as changed once the window is cancelled.
  EXPECT_FALSE(m_form->Changed());
  EXPECT_EQ(m_settings.Text(TSetting::FtSize), "10");
  // The default tab list, untouched by the live edit.
  EXPECT_EQ(m_settings.Text(TSetting::Tabs), "3,5,7,9,11");
  EXPECT_TRUE(m_settings.Boolean(TSetting::ToolbarVisible));
  // After the three live calls, Cancel adds "reapply" and then "toolbar 1" for the stored, visible
  // toolbar.
  EXPECT_EQ(m_host.Calls, (QStringList{"font 20", "toolbar 0", "tab stops 3,7", "reapply",
                                       "toolbar 1"}));
}

// The close box keeps the changes like OK, but cleans the tab positions without a word.
TEST_F(PreferencesFormTest, CloseBoxKeepsChangesWithTheTabPositionsCleaned) {
  Open();
  // 5 is not greater than 9 and x is no number, so closing keeps only "9" and reports nothing.
  Edit("Tabs")->setText("9,5,x");
  m_form->close();
  EXPECT_FALSE(m_form->isVisible());
  // The close box counts as accepting.
  EXPECT_EQ(m_form->result(), QDialog::Accepted);
  EXPECT_EQ(m_settings.Text(TSetting::Tabs), "9");
  EXPECT_TRUE(m_host.Errors.isEmpty());
  EXPECT_EQ(m_host.Calls, (QStringList{"reapply", "recent menu", "toolbar 1"}));
}

TEST_F(PreferencesFormTest, OkReportsTheFirstBadTabPositionAndStaysOpen) {
  // Opened on Debug Port, so the later page check shows the form turning to the page holding the
  // bad field.
  Open(TPrefsPage::DebugPort);
  // Of 9,5,x,600,12 only the first fault, 5 after 9, is reported, while the field is rewritten to
  // the kept positions 9 and 12.
  Edit("Tabs")->setText("9,5,x,600,12");
  m_form->Ok();
  ASSERT_EQ(m_host.Errors.size(), 1);
  EXPECT_EQ(m_host.Errors[0],
            TabErrorReport("Tab position (5) must be greater than previous tab position, (9)."));
  EXPECT_EQ(Edit("Tabs")->text(), "9,12");
  EXPECT_TRUE(m_form->isVisible());
  // The window stays open on Editor Operation, where the Tabs field lives.
  EXPECT_EQ(m_form->Pages()->currentIndex(), static_cast<int>(TPrefsPage::EditorOperation));
  // With the cleaned list, a second OK closes the window and adds no report.
  m_form->Ok();
  EXPECT_FALSE(m_form->isVisible());
  EXPECT_EQ(m_settings.Text(TSetting::Tabs), "9,12");
  EXPECT_EQ(m_host.Errors.size(), 1);
}

// "x" alone keeps nothing: the last valid list stays, so the editor keeps a tab width.
TEST_F(PreferencesFormTest, TabPositionsThatKeepNothingFallBackToTheLastValidList) {
  m_settings.SetText(TSetting::Tabs, "4,8");
  Open(TPrefsPage::EditorOperation);
  Edit("Tabs")->setText("x");
  // "x" yields no stop, so nothing is passed to the host.
  emit Edit("Tabs")->textEdited("x");
  EXPECT_TRUE(m_host.Calls.isEmpty()) << "no stops to pass on";
  m_form->Ok();
  // Only the report's first line, up to the first CRLF, is compared.
  EXPECT_EQ(m_host.Errors.value(0).section("\r\n", 0, 0), "'x' is not a valid integer value");
  // The field falls back to the stored "4,8".
  EXPECT_EQ(Edit("Tabs")->text(), "4,8");
}

TEST_F(PreferencesFormTest, TabCharactersLeaveFixedTabsAndSpacesBringTheSmartChoiceBack) {
  // The stored defaults select both fixed and smart tabs (type 3).
  Open(TPrefsPage::EditorOperation);
  QRadioButton* smart = Radio("SmartTabsButton");
  QRadioButton* fixed = Radio("FixedTabsButton");
  QRadioButton* both = Radio("FixedSmartTabsButton");
  ASSERT_TRUE(both->isChecked()) << "TabType 3";
  // Tab characters force fixed tabs (type 2) and disable both smart choices.
  Radio("UseTabCharacter")->click();
  EXPECT_TRUE(fixed->isChecked());
  EXPECT_FALSE(smart->isEnabled());
  EXPECT_FALSE(both->isEnabled());
  EXPECT_EQ(m_host.Calls, (QStringList{"tab character 1", "tab type 2"}));
  // Going back to spaces re-enables the smart choices and restores the one chosen before.
  Radio("SpaceCharactersButton")->click();
  EXPECT_TRUE(both->isChecked()) << "the earlier smart choice";
  EXPECT_TRUE(smart->isEnabled());
  smart->click();
  // With smart tabs only, the tab position list plays no part, so it is disabled.
  EXPECT_FALSE(Edit("Tabs")->isEnabled()) << "smart tabs only";
  fixed->click();
  EXPECT_TRUE(Edit("Tabs")->isEnabled());
  Button("OKButton")->click();
  // Fixed tabs are stored as type 2.
  EXPECT_EQ(m_settings.Integer(TSetting::TabType), 2);
  EXPECT_FALSE(m_settings.Boolean(TSetting::UseTabCharacter));

  // Stored tab characters with type 1, smart, test how the form fills itself; the same form is
  // reopened, so smart and fixed are still valid pointers.
  m_settings.SetBoolean(TSetting::UseTabCharacter, true);
  m_settings.SetInteger(TSetting::TabType, 1);
  Open(TPrefsPage::EditorOperation);
  EXPECT_TRUE(fixed->isChecked()) << "tab characters count as fixed";
  Radio("SpaceCharactersButton")->click();
  // Leaving tab characters brings back the stored smart choice, type 1.
  EXPECT_TRUE(smart->isChecked()) << "the stored smart choice";
}

TEST_F(PreferencesFormTest, PortListsOfferTheKnownPortsAndNormaliseWhenLeft) {
  // Stored in lower case and shown as "COM4".
  m_settings.SetText(TSetting::DebugComPort3, "com4");
  Open(TPrefsPage::DebugPort);
  QComboBox* com = List("ComPort");
  // AUTO followed by the host's two ports.
  EXPECT_EQ(com->count(), 3);
  EXPECT_EQ(com->itemText(0), "AUTO");
  EXPECT_EQ(com->itemText(2), "COM7");
  EXPECT_EQ(List("DebugComPort3")->currentText(), "COM4");
  // Debug port lists start with NONE instead of AUTO.
  EXPECT_EQ(List("DebugComPort1")->itemText(0), "NONE");
  m_host.Ports = {"COM9"};
  // Opening the drop-down refills the list from the host, so COM9 replaces the earlier ports.
  static_cast<TPortList*>(com)->showPopup();
  static_cast<TPortList*>(com)->hidePopup();
  EXPECT_EQ(com->itemText(1), "COM9") << "refilled before dropping down";
  com->setEditText("com 12");
  // When editing finishes, the typed name loses its space and is upper-cased: "com 12" becomes
  // "COM12".
  emit com->lineEdit()->editingFinished();
  EXPECT_EQ(com->currentText(), "COM12");
  EXPECT_FALSE(List("FlowControl1")->isEnabled());
  Button("EditPortsButton")->click();
  EXPECT_EQ(m_host.Calls, QStringList{"edit ports"});
  Button("OKButton")->click();
  // The normalised name is what OK stores.
  EXPECT_EQ(m_settings.Text(TSetting::ComPort), "COM12");
}

TEST_F(PreferencesFormTest, SchemeEditsAreRefusedUnlessTheSchemeIsCustom) {
  Open();
  // Under the stored built-in scheme, Command shows Blue.
  SelectNode("Command");
  QComboBox* foreground = List("ForegroundList");
  EXPECT_EQ(foreground->currentText(), "Blue");
  // The refused pick is reported once, the list returns to Blue, the setting stays as stored and
  // nothing is recoloured.
  Choose(foreground, ColourItem(0x0000FF));
  ASSERT_EQ(m_host.Errors.size(), 1);
  EXPECT_EQ(m_host.Errors[0],
            "This scheme can not be modified.  Only the \"Custom\" scheme can be modified.\r\n\r\n"
            "To create a custom scheme based on these settings, select the \"Copy Scheme\" "
            "button first.");
  EXPECT_EQ(foreground->currentText(), "Blue");
  EXPECT_EQ(m_settings.Text(TSetting::SynCommand), "$1000000,$1000000,$00,0");
  EXPECT_TRUE(m_host.Calls.isEmpty());
}

TEST_F(PreferencesFormTest, CustomEditsRewriteTheElementsAndRecolourAtOnce) {
  // Only the Custom scheme accepts edits, so the Copy Scheme button is disabled while it is
  // selected.
  m_settings.SetInteger(TSetting::SynScheme, static_cast<int>(TScheme::Custom));
  Open();
  EXPECT_FALSE(Button("CopySchemeButton")->isEnabled());
  SelectNode("Constant");
  // A pick on the Constant group rewrites each of its five elements; Nth steps through their
  // consecutive settings.
  Choose(List("ForegroundList"), ColourItem(0x0000FF));
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(m_settings.Text(Nth(TSetting::SynConstantBinary, i)), "$00000FF,$1000000,$00,0");
  SelectNode("String");
  // Italic on String alone leaves the Constant group mixed, shown as partially checked.
  Box("ItalicBox")->click();
  SelectNode("Constant");
  EXPECT_EQ(Box("ItalicBox")->checkState(), Qt::PartiallyChecked);
  SelectNode("Default");
  // Default chosen as the background of the Default element stores a real colour, since that
  // element is the source of the default.
  Choose(List("BackgroundList"), kDefaultColourItem);
  EXPECT_EQ(m_settings.Text(TSetting::SynDefault), "$0000000,$0FFFFFF,$00,0")
      << "Default chosen for the Default element is its own colour";
  SelectNode("Marked Block");
  // Marked Block is a selection element, so bold and case are disabled.
  EXPECT_FALSE(Box("BoldBox")->isEnabled());
  EXPECT_FALSE(List("CaseList")->isEnabled());
  // One recolour for each of the three accepted edits.
  EXPECT_EQ(m_host.Calls, (QStringList{"recolour", "recolour", "recolour"}));
  Button("CancelButton")->click();
  // The italic bit 0x04 set on String survives Cancel; scheme edits are stored when made and never
  // undone.
  EXPECT_EQ(m_settings.Text(TSetting::SynConstantString), "$00000FF,$1000000,$04,0")
      << "the custom scheme is not undone";
}

TEST_F(PreferencesFormTest, CopySchemeAsksThenWritesTheTwentyOneSettingsAndSelectsCustom) {
  Open();
  // A scheme choice is stored as soon as it is picked.
  Choose(List("SynScheme"), static_cast<int>(TScheme::Simple));
  EXPECT_EQ(m_settings.Integer(TSetting::SynScheme), 1) << "stored at once";
  // Answering No copies nothing: SynCommand still holds its stored value.
  m_prompts.Answers = {TAnswer::No};
  Button("CopySchemeButton")->click();
  EXPECT_EQ(m_settings.Text(TSetting::SynCommand), "$1000000,$1000000,$00,0");
  ASSERT_EQ(m_prompts.Shown.size(), 1);
  EXPECT_EQ(m_prompts.Shown[0],
            "ask: Confirm|Copy \"Simple\" scheme to \"Custom\" scheme?\r\n\r\nNote: This will "
            "overwrite the current \"Custom\" scheme settings and will allow you to make style "
            "changes based on the \"Simple\" built-in scheme.");
  m_prompts.Answers = {TAnswer::Yes};
  Button("CopySchemeButton")->click();
  // Each of the two questions beeped once.
  EXPECT_EQ(m_prompts.Beeps, 2);
  const TSchemeAttributes simple = SchemeAttributes(TScheme::Simple, m_settings);
  for (int i = 0; i < kSyntaxElementCount; ++i)
    EXPECT_EQ(m_settings.Text(Nth(TSetting::SynCommand, i)), simple[i].Format()) << i;
  EXPECT_EQ(m_settings.Integer(TSetting::SynScheme), static_cast<int>(TScheme::Custom));
  EXPECT_EQ(List("SynScheme")->currentIndex(), static_cast<int>(TScheme::Custom));
  EXPECT_FALSE(Button("CopySchemeButton")->isEnabled());
  // Two recolours across the scheme choice and the accepted copy; the No answer added none.
  EXPECT_EQ(m_host.Calls, (QStringList{"recolour", "recolour"}));
}

// One page's Restore Defaults case: settings changed before opening, the host calls that restoring
// must make, and checks of the controls and settings afterwards.
struct TRestoreCase {
  TPrefsPage Page;
  std::function<void(TSettings&)> Change;
  QStringList Calls;
  std::function<void(PreferencesFormTest&, const TSettings&)> Check;
};

TEST_F(PreferencesFormTest, RestoreDefaultsResetsTheActivePageOnly) {
  const TRestoreCase cases[] = {
      {TPrefsPage::EditorAppearance,
       [](TSettings& s) {
         s.SetText(TSetting::FtSize, "20");
         s.SetInteger(TSetting::SynScheme, 0);
         s.SetBoolean(TSetting::ShowLineNumbers, true);
         s.SetText(TSetting::Tabs, "4");
       },
       {"font 10", "recolour", "bookmarks 1", "line numbers 0"},
       [](PreferencesFormTest& t, const TSettings& s) {
         EXPECT_EQ(t.List("FtSize")->currentText(), "10");
         // The scheme list is reset to 2 and stored at once, unlike the other controls.
         EXPECT_EQ(s.Integer(TSetting::SynScheme), 2) << "the scheme choice is stored at once";
         // Tabs belongs to another page, so it keeps the changed "4".
         EXPECT_EQ(t.Edit("Tabs")->text(), "4") << "another page";
       }},
      {TPrefsPage::EditorOperation,
       [](TSettings& s) {
         s.SetBoolean(TSetting::UseTabCharacter, true);
         s.SetBoolean(TSetting::AutoIndent, false);
         s.SetInteger(TSetting::TabType, 1);
         s.SetText(TSetting::Tabs, "4");
         s.SetText(TSetting::DownloadMode, "All");
       },
       {"indent 1", "tab character 0", "unindent 1", "tab type 3", "tab stops 2,4,6,8,10"},
       [](PreferencesFormTest& t, const TSettings&) {
         EXPECT_TRUE(t.Radio("FixedSmartTabsButton")->isChecked());
         EXPECT_EQ(t.Edit("Tabs")->text(), "3,5,7,9,11");
         EXPECT_EQ(t.List("DownloadMode")->currentText(), "Modified");
       }},
      {TPrefsPage::FilesDirectories,
       [](TSettings& s) {
         s.SetBoolean(TSetting::CreateBackups, true);
         s.SetBoolean(TSetting::TM2Assoc, false);
         s.SetText(TSetting::TM1Directory, "/one/");
         StoreFavourites(s, {{"Lamps", "/lamps/"}});
       },
       {"backups 0"},
       [](PreferencesFormTest& t, const TSettings& s) {
         EXPECT_TRUE(t.Box("TM2Assoc")->isChecked());
         // Ticking a file type back on counts as an association change.
         EXPECT_TRUE(t.m_form->AssociationChanged());
         // Restoring leaves directories and favourites untouched.
         EXPECT_EQ(s.Text(TSetting::TM1Directory), "/one/") << "directories are kept";
         EXPECT_EQ(Favourites(s).size(), 1);
       }},
      {TPrefsPage::DebugAppearance,
       [](TSettings& s) {
         s.SetText(TSetting::DebugWrap, "Page");
         s.SetInteger(TSetting::DebugHexPauseMs, 2500);
       },
       {},
       [](PreferencesFormTest& t, const TSettings&) {
         // The wrap mode returns to wrapping at the pane, which disables the page width field.
         EXPECT_FALSE(t.Edit("DebugWidth")->isEnabled()) << "wrapping to the pane again";
         EXPECT_EQ(t.Find<QSpinBox>("DebugHexPauseMs")->value(), 100);
       }},
      {TPrefsPage::DebugPort,
       [](TSettings& s) {
         s.SetText(TSetting::DebugComPort2, "COM4");
         s.SetText(TSetting::BaudRate4, "300");
       },
       {},
       [](PreferencesFormTest& t, const TSettings&) {
         EXPECT_EQ(t.List("DebugComPort2")->currentText(), "NONE");
         EXPECT_EQ(t.List("BaudRate4")->currentText(), "9600");
       }},
  };
  for (const TRestoreCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Page));
    // Fresh settings for each case, so one case's changes never leak into the next.
    m_settings = TSettings{QString()};
    c.Change(m_settings);
    Open(c.Page);
    // Filling the window alone is not a change.
    EXPECT_FALSE(m_form->Changed());
    m_form->RestoreDefaults();
    EXPECT_TRUE(m_form->Changed());
    EXPECT_EQ(m_host.Calls, c.Calls);
    c.Check(*this, m_settings);
    // Cancel hides the window, so the next case's Open starts from a hidden form.
    Button("CancelButton")->click();
  }
}

// Restore Defaults ticks "Display Toolbar" without showing the toolbar; keeping the change
// shows the toolbar as stored.
TEST_F(PreferencesFormTest, OkShowsTheToolbarAsStored) {
  m_settings.SetBoolean(TSetting::ToolbarVisible, false);
  Open();
  // Restore Defaults ticks the toolbar box without showing the toolbar.
  m_form->RestoreDefaults();
  EXPECT_FALSE(m_host.Calls.contains("toolbar 1")) << "not at once";
  Button("OKButton")->click();
  EXPECT_TRUE(m_settings.Boolean(TSetting::ToolbarVisible));
  EXPECT_EQ(m_host.Calls.last(), "toolbar 1");
}

TEST_F(PreferencesFormTest, ATickedFileTypeForcesTheAssociationCheckOnOk) {
  Open(TPrefsPage::FilesDirectories);
  Box("CreateBackups")->click();
  // Unticking a file type sets the association flag; OK then asks the host to check associations,
  // after the recent file menu and before the toolbar.
  Box("TM2AAssoc")->click();
  EXPECT_TRUE(m_form->AssociationChanged());
  Button("OKButton")->click();
  EXPECT_FALSE(m_settings.Boolean(TSetting::TM2AAssoc));
  EXPECT_TRUE(m_settings.Boolean(TSetting::CreateBackups));
  EXPECT_EQ(m_host.Calls,
            (QStringList{"backups 1", "reapply", "recent menu", "associations", "toolbar 1"}));
  Open(TPrefsPage::FilesDirectories);
  // Ticking the general check box alone does not bring the association call.
  Box("CheckAssoc")->click();
  Button("OKButton")->click();
  EXPECT_FALSE(m_host.Calls.contains("associations")) << "only the file types force it";
}

TEST_F(PreferencesFormTest, DirectoriesAreStoredAtOnceAndRebuildTheStartupList) {
  m_settings.SetText(TSetting::TM2Directory, "/two/");
  // The startup entry naming the TM2 model directory, which then has a directory.
  m_settings.SetText(TSetting::StartupDirectory, "Default TM2 Directory");
  Open(TPrefsPage::FilesDirectories);
  QComboBox* startup = List("StartupDirectoryList");
  EXPECT_EQ(startup->currentText(), "Default TM2 Directory");
  auto* modules = Find<QTableWidget>("ModuleDirectoryGrid");
  // One row per model.
  ASSERT_EQ(modules->rowCount(), kModelCount);

  modules->selectRow(0);
  m_prompts.Browsed = "/picked";
  Button("ModuleBrowseButton")->click();
  // The browsed folder is stored at once, with a trailing slash added.
  EXPECT_EQ(m_settings.Text(TSetting::TM1Directory), "/picked/");
  // With TM1 and TM2 now set, the startup list holds Last Used, Set Via Shortcut and the two model
  // entries.
  EXPECT_EQ(startup->count(), 4) << "Last Used, Set Via Shortcut and two models";

  m_prompts.Browsed = "/lamps";
  // The first name is refused because it matches "Set Via Shortcut" apart from case; the second is
  // asked for next and trimmed to "Lamps".
  m_prompts.Names = {"Set via shortcut", " Lamps "};
  Button("FavoriteAddButton")->click();
  EXPECT_EQ(m_prompts.Shown, QStringList{"error: The name, 'Set via shortcut' is already in use.  "
                                         "Please create another name."});
  EXPECT_EQ(Favourites(m_settings), (QList<TFavouriteDirectory>{{"Lamps", "/lamps/"}}));
  EXPECT_EQ(startup->itemText(startup->count() - 1), "Lamps");
  // A favourite can be the startup directory.
  Choose(startup, startup->count() - 1);
  EXPECT_EQ(m_settings.Text(TSetting::StartupDirectory), "Lamps");

  m_prompts.Answers = {TAnswer::Yes};
  // Deleting the favourite that is the startup directory moves the startup setting back to Last
  // Used.
  Button("FavoriteDeleteButton")->click();
  EXPECT_TRUE(Favourites(m_settings).isEmpty());
  EXPECT_FALSE(Button("FavoriteDeleteButton")->isEnabled());
  EXPECT_EQ(m_settings.Text(TSetting::StartupDirectory), "Last Used") << "the entry shown";

  // Row 1 is TM2: cleared after the question.
  Choose(startup, startup->findText("Default TM2 Directory"));
  modules->selectRow(1);
  m_prompts.Answers = {TAnswer::Yes};
  // Clearing TM2 removes its startup entry, four to three, and its startup choice falls back to
  // Last Used.
  Button("ModuleClearButton")->click();
  EXPECT_EQ(m_settings.Text(TSetting::TM2Directory), "");
  EXPECT_EQ(startup->count(), 3);
  EXPECT_EQ(m_settings.Text(TSetting::StartupDirectory), "Last Used");
  Button("CancelButton")->click();
  // Directory edits are stored when made, so Cancel keeps them.
  EXPECT_EQ(m_settings.Text(TSetting::TM1Directory), "/picked/") << "not undone by Cancel";
}

TEST_F(PreferencesFormTest, DraggingAModuleRowStoresTheNewOrder) {
  Open(TPrefsPage::FilesDirectories);
  auto* modules = Find<QTableWidget>("ModuleDirectoryGrid");
  QWidget* viewport = modules->viewport();
  const QPoint first = modules->visualItemRect(modules->item(0, 0)).center();
  const QPoint third = modules->visualItemRect(modules->item(2, 0)).center();
  // The press, move and release act out a drag of row 0 onto row 2 inside the table's viewport.
  QTest::mousePress(viewport, Qt::LeftButton, {}, first);
  QTest::mouseMove(viewport, third);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, third);
  // The TM1 row, index 0, now sits third among the seven rows, and the new order is stored at
  // once.
  EXPECT_EQ(m_settings.Text(TSetting::ModuleDirectoryOrder), "1,2,0,3,4,5,6");
  EXPECT_EQ(modules->item(2, 0)->text(), "TM1");
}

TEST_F(PreferencesFormTest, PreviewOpensWhenTickedAndClosesWithTheWindow) {
  Open();
  QCheckBox* preview = Box("PreviewBox");
  // Ticking opens a preview with the sample program's text.
  preview->setChecked(true);
  EXPECT_TRUE(m_host.PreviewText.startsWith("' {$ZIRKO TM2}\n' {$TBASIC 2.5}\n"));
  preview->setChecked(false);
  preview->setChecked(true);
  // Unticking closes the preview and ticking opens it again; OK closes the open one.
  Button("OKButton")->click();
  EXPECT_EQ(m_host.Calls,
            (QStringList{"open preview", "close preview", "open preview", "close preview"}));
  m_host.Calls.clear();
  m_host.PreviewPossible = false;
  // Open clears Calls, so the failed attempt to open a preview is not in the list.
  Open();
  EXPECT_EQ(m_host.Calls, QStringList{}) << "filling the window is not recorded";
  EXPECT_FALSE(preview->isChecked()) << "no page could be opened";
  EXPECT_FALSE(preview->isEnabled());
}

TEST_F(PreferencesFormTest, DebugAppearanceColoursAndWidth) {
  Open(TPrefsPage::DebugAppearance);
  EXPECT_FALSE(Edit("DebugWidth")->isEnabled()) << "wrapping to the pane";
  // Page wrapping enables the width field.
  List("DebugWrap")->setCurrentText("Page");
  EXPECT_TRUE(Edit("DebugWidth")->isEnabled());
  Edit("DebugWidth")->setText("500");
  // The width is forced into range when editing finishes: 500 becomes 128.
  emit Edit("DebugWidth")->editingFinished();
  EXPECT_EQ(Edit("DebugWidth")->text(), "128");
  m_host.Colour = 0x123456;
  Button("RxFtColorChoose")->click();
  // With no answer, the next colour window counts as cancelled.
  m_host.Colour.reset();
  Button("TxBgColorChoose")->click();
  // One millisecond over an hour; it is stored as 3600000.
  Find<QSpinBox>("DebugHexPauseMs")->setValue(3600001);
  Button("OKButton")->click();
  EXPECT_EQ(m_settings.Integer(TSetting::DebugHexPauseMs), 3600000) << "an hour at most";
  EXPECT_EQ(m_settings.Integer(TSetting::RxFtColor), 0x123456);
  // The cancelled window leaves the background at its default value.
  EXPECT_EQ(m_settings.Integer(TSetting::TxBgColor), 16777215) << "cancelled";
  EXPECT_EQ(m_settings.Text(TSetting::DebugWidth), "128");
  EXPECT_EQ(m_settings.Text(TSetting::DebugWrap), "Page");
}

// OK by its key or the close box stores the page width forced into 32..128 even while the
// field still has the focus.
TEST_F(PreferencesFormTest, PageWidthIsStoredWithinItsRange) {
  // Both ways of closing are run; neither is preceded by editingFinished, so the range is applied
  // at closing.
  const std::function<void(TPreferencesForm&)> closes[] = {
      [](TPreferencesForm& form) { form.Ok(); },
      [](TPreferencesForm& form) { form.close(); },
  };
  for (const auto& close : closes) {
    Open(TPrefsPage::DebugAppearance);
    Edit("DebugWidth")->setText("500");
    close(*m_form);
    EXPECT_EQ(m_settings.Text(TSetting::DebugWidth), "128");
    Open(TPrefsPage::DebugAppearance);
    Edit("DebugWidth")->setText("7");
    close(*m_form);
    EXPECT_EQ(m_settings.Text(TSetting::DebugWidth), "32");
  }
}

TEST_F(PreferencesFormTest, EveryPageAndItsCaptions) {
  // Shown and hidden once, so Debug Function becomes the page shown last.
  Open(TPrefsPage::DebugFunction);
  m_form->hide();
  // No page asked for, so the page shown last comes back.
  Open(std::nullopt);
  QStringList pages;
  for (int i = 0; i < m_form->Pages()->count(); ++i) pages << m_form->Pages()->tabText(i);
  EXPECT_EQ(pages, (QStringList{"Editor Appearance", "Editor Operation", "Files && Directories",
                                "Debug Appearance", "Debug Function", "Debug Port"}));
  EXPECT_EQ(m_form->Pages()->currentIndex(), static_cast<int>(TPrefsPage::DebugFunction))
      << "the page shown last";
  EXPECT_EQ(m_form->windowTitle(), "Preferences");
  EXPECT_EQ(Box("CtrlMoveToY")->text(), "(15) = Cursor (y)");
  EXPECT_EQ(Box("CtrlMoveTo")->text(), "(2) = Cursor (x,y)");
  EXPECT_EQ(Find<QTreeWidget>("SyntaxElementList")->currentItem()->text(0), "Command");
  for (int page = 0; page < kPrefsPageCount; ++page)
    EXPECT_EQ(Button(QString("RestoreDefaults%1").arg(page))->text(), "Restore Defaults");
  QStringList sizes;
  for (int i = 0; i < List("DebugFtSize")->count(); ++i) sizes << List("DebugFtSize")->itemText(i);
  EXPECT_EQ(sizes, (QStringList{"6", "8", "10", "12", "14", "18", "24", "36"}));
  // Fourteen items, one for each count from 3 to 16.
  EXPECT_EQ(List("DebugNumChars")->count(), 14) << "3 .. 16";
  EXPECT_EQ(List("ForegroundList")->count(), kColourItemCount);
  // Navy closes the named colours at index kNamedColourCount.
  EXPECT_EQ(List("ForegroundList")->itemText(kNamedColourCount), "Navy");
}

}  // namespace
