// The preferences window's pages and their controls. Controls that show a setting carry the
// setting's name and a tag; the others carry names of their own.

#include "PreferencesForm.h"
#include "RowDrag.h"
#include "SchemeDisplay.h"

#include "highlight/SchemeTable.h"
#include "preferences/BindingRules.h"
#include "screen/ScreenConfig.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>

namespace {

// Shared captions: every page's restore button and every port row's edit button use these.
constexpr const char* kRestoreDefaults = "Restore Defaults";
constexpr const char* kEditPorts = "Edit Ports...";

// Entries are the list's items in display order, so a list's index follows this order.
constexpr std::array<const char*, 12> kFontSizes = {"8",  "10", "12", "14", "16", "18",
                                                   "20", "24", "28", "32", "36", "40"};
constexpr std::array<const char*, 8> kDebugFontSizes = {"6",  "8",  "10", "12",
                                                        "14", "18", "24", "36"};
constexpr std::array<const char*, 6> kBufferSizes = {"256",  "512",  "1024",
                                                     "2048", "4096", "8192"};
constexpr std::array<const char*, 8> kBaudRates = {"300",  "600",   "1200",  "2400",
                                                   "4800", "9600", "19200", "38400"};
constexpr std::array<const char*, 4> kCases = {"No Change", "Upper Case", "Lower Case",
                                               "Capitalize"};
// The debug tab-size list holds every size from kLowestDebugTab to kHighestDebugTab inclusive: 14
// items, "3" first.
constexpr int kLowestDebugTab = 3;
constexpr int kHighestDebugTab = 16;

// Indexed by model in the association loop up to kModelCount, so it must hold a caption for each
// model.
constexpr std::array<const char*, 7> kAssociationCaptions = {".TM1", ".TM2", ".TMA", ".TMB",
                                                             ".TMC", ".TMD", ".TMF"};
// One caption per control-character setting, in order from CtrlClearScreen; the compiler rejects
// more captions than kControlCharacterCount.
constexpr std::array<const char*, kControlCharacterCount> kControlCaptions = {
    "(0) = Clear Screen", "(1) = Home",          "(2) = Cursor (x,y)",
    "(3) = Cursor Left",  "(4) = Cursor Right",  "(5) = Cursor Up",
    "(6) = Cursor Down",  "(7) = Bell",          "(8) = Backspace",
    "(9) = Tab",          "(10) = Line Feed",    "(11) = Clear EOL",
    "(12) = Clear Down",  "(13) = Carriage Return", "(14) = Cursor (x)",
    "(15) = Cursor (y)"};

// Pairs a colour setting with its label for the rows of the debug colour box.
struct TSwatchRow {
  TSetting Setting;
  const char* Caption;
};
constexpr std::array<TSwatchRow, 4> kSwatches = {{
    {TSetting::TxBgColor, "Transmitter background color:"},
    {TSetting::TxFtColor, "Transmitter font color:"},
    {TSetting::RxBgColor, "Receiver background color:"},
    {TSetting::RxFtColor, "Receiver font color:"},
}};

// The definition's name is a string_view, so its length is passed explicitly instead of relying on
// a terminating null.
QString NameOf(TSetting setting) {
  const std::string_view name = DefinitionOf(setting).Name;
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// A control that shows the setting of its name.
template <typename TControl>
TControl* Bound(TControl* control, TSetting setting, int tag = kBoundTag) {
  // The object name is the setting's name, which is how a shown control is tied to its setting;
  // the tag defaults to kBoundTag, and port lists set their own tag instead.
  control->setObjectName(NameOf(setting));
  SetTag(control, tag);
  return control;
}

// A check box already named and tagged for `setting`.
QCheckBox* BoundBox(const char* caption, TSetting setting) {
  return Bound(new QCheckBox(QString::fromLatin1(caption)), setting);
}

// A drop-down list filled with `items` in array order and bound to `setting`.
template <std::size_t N>
QComboBox* BoundList(const std::array<const char*, N>& items, TSetting setting) {
  auto* list = Bound(new QComboBox, setting);
  for (const char* item : items) list->addItem(QString::fromLatin1(item));
  return list;
}

// autoDefault is off so that, inside a dialog, a focused push button doesn't take over the Return
// key.
QPushButton* Button(const char* caption, const char* name) {
  auto* button = new QPushButton(QString::fromLatin1(caption));
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

// Tall enough for `rows` rows without scrolling.
QTableWidget* Grid(const char* name, int rows) {
  // Two columns with both headers hidden; the last column stretches to fill the width.
  auto* grid = new QTableWidget(0, 2);
  grid->setObjectName(QString::fromLatin1(name));
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setStretchLastSection(true);
  // Single-row, read-only selection: rows change only through the buttons and the row drag, which
  // act on one row.
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setTextElideMode(Qt::ElideMiddle);
  // Each row is the font height plus 4 pixels. For example, a 16-pixel font gives 20-pixel rows,
  // and 7 rows with a 1-pixel frame give a fixed height of 7 × 20 + 2 = 142.
  const int rowHeight = grid->fontMetrics().height() + 4;
  grid->verticalHeader()->setDefaultSectionSize(rowHeight);
  grid->setFixedHeight(rows * rowHeight + 2 * grid->frameWidth());
  return grid;
}

// Stacks the widgets with no margins; the trailing stretch keeps them packed at the top.
QWidget* Column(std::initializer_list<QWidget*> widgets) {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* widget : widgets) layout->addWidget(widget);
  layout->addStretch();
  return column;
}

}  // namespace

// Puts a right-aligned restore button under the page; the page takes all spare height.
QWidget* TPreferencesForm::WithRestoreButton(QWidget* page, TPrefsPage index) {
  auto* sheet = new QWidget;
  auto* layout = new QVBoxLayout(sheet);
  layout->addWidget(page, 1);
  auto* restore = Button(kRestoreDefaults, "");
  // The object name carries the page index (for example "RestoreDefaults2"), since every page's
  // button is connected to the same RestoreDefaults slot.
  restore->setObjectName(QStringLiteral("RestoreDefaults%1").arg(static_cast<int>(index)));
  connect(restore, &QPushButton::clicked, this, &TPreferencesForm::RestoreDefaults);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(restore);
  layout->addLayout(row);
  return sheet;
}

// --- Editor Appearance ---

QWidget* TPreferencesForm::BuildEditorAppearance() {
  auto* page = new QWidget;
  auto* layout = new QHBoxLayout(page);
  auto* editor = new QGroupBox(QStringLiteral("Editor"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Editor Font size:"), BoundList(kFontSizes, TSetting::FtSize));
  auto* boxes = new QVBoxLayout(editor);
  boxes->addLayout(form);
  boxes->addWidget(BoundBox("Show Bookmarks", TSetting::ShowBookmarks));
  boxes->addWidget(BoundBox("Show Line Numbers", TSetting::ShowLineNumbers));
  boxes->addWidget(BoundBox("Display Toolbar", TSetting::ToolbarVisible));
  boxes->addWidget(BoundBox("Show Overwrite Cursor", TSetting::OverwriteCursor));
  boxes->addStretch();
  layout->addWidget(editor);
  // Stretch factor 1 gives the scheme box all extra width; the editor box keeps its natural size.
  layout->addWidget(BuildSchemeBox(), 1);
  return page;
}

QWidget* TPreferencesForm::BuildSchemeBox() {
  auto* box = new QGroupBox(QStringLiteral("Syntax Highlighting"));
  auto* grid = new QGridLayout(box);
  // The scheme list is bound like other settings and kept in m_scheme; its items are kSchemeNames
  // in their order.
  m_scheme = Bound(new QComboBox, TSetting::SynScheme);
  for (const std::string_view name : kSchemeNames)
    m_scheme->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  m_copyScheme = Button("Copy Scheme", "CopySchemeButton");
  auto* schemeRow = new QHBoxLayout;
  schemeRow->addWidget(new QLabel(QStringLiteral("Scheme:")));
  schemeRow->addWidget(m_scheme, 1);
  schemeRow->addWidget(m_copyScheme);
  grid->addLayout(schemeRow, 0, 0, 1, 2);

  m_elements = new QTreeWidget;
  m_elements->setObjectName(QStringLiteral("SyntaxElementList"));
  m_elements->setHeaderHidden(true);
  // Built in kStyleNodes order. A child looks up its parent in `items`, so each group node must
  // come before its children in the table.
  std::array<QTreeWidgetItem*, kStyleNodeCount> items{};
  for (int node = 0; node < kStyleNodeCount; ++node) {
    const TStyleNode& style = kStyleNodes[node];
    const QStringList text{QString::fromLatin1(style.Text)};
    items[node] = style.Group == kNoGroup ? new QTreeWidgetItem(m_elements, text)
                                          : new QTreeWidgetItem(items[style.Group], text);
    // The node index is stored on the item so a selected tree item leads back to its kStyleNodes
    // entry.
    items[node]->setData(0, Qt::UserRole, node);
  }
  // Starts with the first node current, so a node is selected from the outset.
  m_elements->setCurrentItem(items[0]);
  grid->addWidget(m_elements, 1, 0);

  m_foreground = new QComboBox;
  m_foreground->setObjectName(QStringLiteral("ForegroundList"));
  m_background = new QComboBox;
  m_background->setObjectName(QStringLiteral("BackgroundList"));
  m_bold = new QCheckBox(QStringLiteral("Bold"));
  m_bold->setObjectName(QStringLiteral("BoldBox"));
  m_italic = new QCheckBox(QStringLiteral("Italic"));
  m_italic->setObjectName(QStringLiteral("ItalicBox"));
  m_underline = new QCheckBox(QStringLiteral("Underline"));
  m_underline->setObjectName(QStringLiteral("UnderlineBox"));
  m_case = new QComboBox;
  m_case->setObjectName(QStringLiteral("CaseList"));
  // The case list is filled from kCases in its fixed order; the colour lists are left empty here.
  for (const char* item : kCases) m_case->addItem(QString::fromLatin1(item));
  m_preview = new QCheckBox(QStringLiteral("Show Preview Example"));
  m_preview->setObjectName(QStringLiteral("PreviewBox"));
  // The attribute controls stack in one column beside the tree; the preview box spans both columns
  // below.
  grid->addWidget(Column({new QLabel(QStringLiteral("Foreground:")), m_foreground,
                          new QLabel(QStringLiteral("Background:")), m_background, m_bold,
                          m_italic, m_underline, new QLabel(QStringLiteral("Character Case:")),
                          m_case}),
                  1, 1);
  grid->addWidget(m_preview, 2, 0, 1, 2);
  return box;
}

// --- Editor Operation ---

QWidget* TPreferencesForm::BuildEditorOperation() {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);
  auto* editing = new QGroupBox(QStringLiteral("Editing"));
  auto* editingLayout = new QVBoxLayout(editing);
  editingLayout->addWidget(BoundBox("Auto Indent on Enter", TSetting::AutoIndent));
  editingLayout->addWidget(BoundBox("Auto Unindent on Backspace",
                                    TSetting::BackspaceAutoUnindents));
  editingLayout->addStretch();
  layout->addWidget(editing, 0, 0);

  auto* tabKey = new QGroupBox(QStringLiteral("Tab key inserts:"));
  auto* tabKeyLayout = new QVBoxLayout(tabKey);
  // Only the tab-character button carries the setting; the space button is recorded as its partner
  // in m_radioPartners.
  m_tabCharacter = Bound(new QRadioButton(QStringLiteral("Tab character")),
                         TSetting::UseTabCharacter);
  m_spaces = new QRadioButton(QStringLiteral("Space characters"));
  m_spaces->setObjectName(QStringLiteral("SpaceCharactersButton"));
  m_radioPartners.append(std::pair(m_tabCharacter, m_spaces));
  // As siblings in one box, the two radio buttons are auto-exclusive: checking one unchecks the
  // other.
  tabKeyLayout->addWidget(m_tabCharacter);
  tabKeyLayout->addWidget(m_spaces);
  tabKeyLayout->addStretch();
  layout->addWidget(tabKey, 0, 1);

  auto* tabType = new QGroupBox(QStringLiteral("Tab type:"));
  auto* tabTypeLayout = new QVBoxLayout(tabType);
  // Ordered as the host's SetTabType numbering (1 smart, 2 fixed, 3 fixed plus smart), so button i
  // sits at position i + 1 of that numbering.
  constexpr std::array<const char*, 3> kTabTypes = {"Smart Tabs", "Fixed Tabs",
                                                    "Fixed plus Smart Tabs"};
  constexpr std::array<const char*, 3> kTabTypeNames = {"SmartTabsButton", "FixedTabsButton",
                                                        "FixedSmartTabsButton"};
  for (std::size_t i = 0; i < kTabTypes.size(); ++i) {
    m_tabTypes[i] = new QRadioButton(QString::fromLatin1(kTabTypes[i]));
    m_tabTypes[i]->setObjectName(QString::fromLatin1(kTabTypeNames[i]));
    tabTypeLayout->addWidget(m_tabTypes[i]);
  }
  // The fixed tab positions field is bound to Tabs, and the form's own eventFilter sees its
  // events.
  m_tabs = Bound(new QLineEdit, TSetting::Tabs);
  m_tabs->installEventFilter(this);
  tabTypeLayout->addWidget(new QLabel(QStringLiteral("Fixed Tab Positions:")));
  tabTypeLayout->addWidget(m_tabs);
  layout->addWidget(tabType, 1, 0, 1, 2);
  layout->addWidget(BuildPortBox(), 2, 0, 1, 2);
  // The empty row 3 takes all extra height, keeping the boxes at the top.
  layout->setRowStretch(3, 1);
  return page;
}

TPortList* TPreferencesForm::AddPortList(const QString& name) {
  auto* list = new TPortList;
  list->setObjectName(name);
  // Named after its setting but tagged kPortListTag rather than kBoundTag, so port lists can be
  // told apart from other bound controls.
  SetTag(list, kPortListTag);
  list->setEditable(true);
  // Editable, but typed text is never inserted as a new item.
  list->setInsertPolicy(QComboBox::NoInsert);
  // Just before any port list drops down, all port lists are refilled, so a list shows the current
  // search list even after Edit Ports changed it.
  list->BeforePopup = [this] { RefillPortLists(); };
  // Once typing in the edit field ends, only the list that was edited is normalised.
  connect(list->lineEdit(), &QLineEdit::editingFinished, this,
          [this, list] { NormalisePortList(list); });
  // Every port list is collected here: the editor page's and one per debug terminal.
  m_portLists << list;
  return list;
}

QWidget* TPreferencesForm::BuildPortBox() {
  auto* box = new QGroupBox(QStringLiteral("Port and Download Management"));
  auto* form = new QFormLayout(box);
  auto* editPorts = Button(kEditPorts, "EditPortsButton");
  // Opens the host's modal search list window.
  connect(editPorts, &QPushButton::clicked, this, [this] { m_host.EditPorts(); });
  auto* portRow = new QHBoxLayout;
  portRow->addWidget(AddPortList(NameOf(TSetting::ComPort)), 1);
  portRow->addWidget(editPorts);
  form->addRow(QStringLiteral("Default Com Port:"), portRow);
  constexpr std::array<const char*, 3> kModes = {"All", "Modified", "Current"};
  form->addRow(QStringLiteral("Default Project Download Mode:"),
               BoundList(kModes, TSetting::DownloadMode));
  form->addRow(BoundBox("Ignore TM1 Modules unless downloading TM1 source code",
                        TSetting::IgnoreTM1));
  return box;
}

// --- Files && Directories ---

QWidget* TPreferencesForm::BuildFilesDirectories() {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);
  auto* saving = new QGroupBox(QStringLiteral("When saving:"));
  auto* savingLayout = new QVBoxLayout(saving);
  savingLayout->addWidget(BoundBox("Create backup copy", TSetting::CreateBackups));
  savingLayout->addStretch();
  layout->addWidget(saving, 0, 0);

  auto* associations = new QGroupBox(QStringLiteral("Associations:"));
  auto* associationsLayout = new QGridLayout(associations);
  associationsLayout->addWidget(BoundBox("Verify at startup", TSetting::CheckAssoc), 0, 0, 1, 4);
  // The association settings are consecutive from TM1Assoc. Boxes fill four columns under the
  // "Verify at startup" box; model 5, for example, lands at row 2, column 1.
  for (int model = 0; model < kModelCount; ++model) {
    QCheckBox* box = BoundBox(kAssociationCaptions[model], Nth(TSetting::TM1Assoc, model));
    // clicked fires only on user clicks, not on setChecked, so loading the settings into the boxes
    // never flags an association change.
    connect(box, &QCheckBox::clicked, this, [this] { m_associationChanged = true; });
    associationsLayout->addWidget(box, 1 + model / 4, model % 4);
  }
  layout->addWidget(associations, 0, 1);

  auto* launch = new QGroupBox(QStringLiteral("Associated files launch into:"));
  auto* launchLayout = new QVBoxLayout(launch);
  // Same pairing as the tab-key buttons: only "Single editor" carries SingleInstanceOnly.
  auto* single =
      Bound(new QRadioButton(QStringLiteral("Single editor")), TSetting::SingleInstanceOnly);
  auto* multiple = new QRadioButton(QStringLiteral("Multiple editors"));
  multiple->setObjectName(QStringLiteral("MultipleEditorsButton"));
  m_radioPartners.append(std::pair(single, multiple));
  launchLayout->addWidget(single);
  launchLayout->addWidget(multiple);
  layout->addWidget(launch, 0, 2);

  auto* templateBox = new QGroupBox(QStringLiteral("New file template:"));
  auto* templateLayout = new QHBoxLayout(templateBox);
  m_template = Bound(new QLineEdit, TSetting::NewFileTemplate);
  auto* browse = Button("Browse...", "TemplateBrowseButton");
  connect(browse, &QPushButton::clicked, this, &TPreferencesForm::BrowseTemplate);
  templateLayout->addWidget(m_template, 1);
  templateLayout->addWidget(browse);
  layout->addWidget(templateBox, 1, 0, 1, 3);
  layout->addWidget(BuildDirectoriesBox(), 2, 0, 1, 3);
  layout->setRowStretch(2, 1);
  return page;
}

QWidget* TPreferencesForm::BuildDirectoriesBox() {
  auto* box = new QGroupBox(QStringLiteral("Directories"));
  auto* layout = new QGridLayout(box);
  // Not bound; the startup directory list is named and handled on its own.
  m_startup = new QComboBox;
  m_startup->setObjectName(QStringLiteral("StartupDirectoryList"));
  // activated fires only on a user choice, and the choice is written straight into m_settings.
  connect(m_startup, &QComboBox::activated, this, [this] {
    m_settings.SetText(TSetting::StartupDirectory, m_startup->currentText());
  });
  auto* startupRow = new QHBoxLayout;
  startupRow->addWidget(new QLabel(QStringLiteral("Upon startup, initial directory is:")));
  startupRow->addWidget(m_startup, 1);
  layout->addLayout(startupRow, 0, 0, 1, 4);

  m_moduleGrid = Grid("ModuleDirectoryGrid", kModelCount);
  // The drag filter takes the grid as its QObject parent, so the grid owns it and no pointer is
  // kept.
  new TRowDrag(m_moduleGrid, [this](int from, int to) { MoveModuleRow(from, to); });
  auto* browseModule = Button("Browse...", "ModuleBrowseButton");
  auto* clearModule = Button("Clear", "ModuleClearButton");
  connect(browseModule, &QPushButton::clicked, this, &TPreferencesForm::BrowseModuleDirectory);
  connect(clearModule, &QPushButton::clicked, this, &TPreferencesForm::ClearModuleDirectory);
  layout->addWidget(new QLabel(QStringLiteral("Module Directories:")), 1, 0);
  layout->addWidget(m_moduleGrid, 2, 0);
  layout->addWidget(Column({browseModule, clearModule}), 2, 1);

  m_favouriteGrid = Grid("FavoriteDirectoryGrid", kModelCount);
  new TRowDrag(m_favouriteGrid, [this](int from, int to) { MoveFavourite(from, to); });
  m_addFavourite = Button("Add...", "FavoriteAddButton");
  m_deleteFavourite = Button("Delete", "FavoriteDeleteButton");
  m_browseFavourite = Button("Browse...", "FavoriteBrowseButton");
  connect(m_addFavourite, &QPushButton::clicked, this, &TPreferencesForm::AddFavourite);
  connect(m_deleteFavourite, &QPushButton::clicked, this, &TPreferencesForm::DeleteFavourite);
  connect(m_browseFavourite, &QPushButton::clicked, this, &TPreferencesForm::BrowseFavourite);
  // Re-evaluates the favourite buttons on each selection change.
  connect(m_favouriteGrid, &QTableWidget::itemSelectionChanged, this,
          &TPreferencesForm::UpdateFavouriteButtons);
  layout->addWidget(new QLabel(QStringLiteral("Favorite Directories:")), 1, 2);
  layout->addWidget(m_favouriteGrid, 2, 2);
  layout->addWidget(Column({m_addFavourite, m_deleteFavourite, m_browseFavourite}), 2, 3);
  // The two grid columns share spare width equally; the button columns keep their natural width.
  layout->setColumnStretch(0, 1);
  layout->setColumnStretch(2, 1);
  return box;
}

// --- Debug pages ---

QWidget* TPreferencesForm::BuildDebugAppearance() {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);
  auto* colours = new QGroupBox(QStringLiteral("Colors"));
  auto* colourGrid = new QGridLayout(colours);
  for (int row = 0; row < static_cast<int>(kSwatches.size()); ++row) {
    // Each swatch is bound to its colour setting. Its button is named after the setting with
    // "Choose" appended, and each button opens the chooser for its own swatch.
    auto* swatch = Bound(new TColourSwatch, kSwatches[row].Setting);
    auto* choose = new QPushButton(QStringLiteral("Choose..."));
    choose->setObjectName(NameOf(kSwatches[row].Setting) + "Choose");
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, [this, swatch] { ChooseColour(swatch); });
    colourGrid->addWidget(new QLabel(QString::fromLatin1(kSwatches[row].Caption)), row, 0);
    colourGrid->addWidget(swatch, row, 1);
    colourGrid->addWidget(choose, row, 2);
  }
  layout->addWidget(colours, 0, 0);

  auto* text = new QGroupBox(QStringLiteral("Text"));
  auto* form = new QFormLayout(text);
  form->addRow(QStringLiteral("Font size:"), BoundList(kDebugFontSizes, TSetting::DebugFtSize));
  constexpr std::array<const char*, 2> kWraps = {"Pane", "Page"};
  m_debugWrap = BoundList(kWraps, TSetting::DebugWrap);
  // currentIndexChanged also fires when the list is set programmatically, so the width field is
  // updated on loading as well as on user changes.
  connect(m_debugWrap, &QComboBox::currentIndexChanged, this,
          &TPreferencesForm::UpdateWidthField);
  form->addRow(QStringLiteral("Wrap text to:"), m_debugWrap);
  m_debugWidth = Bound(new QLineEdit, TSetting::DebugWidth);
  // The typed width is clamped once editing ends.
  connect(m_debugWidth, &QLineEdit::editingFinished, this, &TPreferencesForm::ClampDebugWidth);
  form->addRow(QStringLiteral("Page width (characters):"), m_debugWidth);
  form->addRow(QStringLiteral("Max buffer size (lines):"),
               BoundList(kBufferSizes, TSetting::DebugMaxBufSize));
  auto* tabSize = Bound(new QComboBox, TSetting::DebugNumChars);
  // Item index is the size minus kLowestDebugTab; for example, "8" is item 5.
  for (int size = kLowestDebugTab; size <= kHighestDebugTab; ++size)
    tabSize->addItem(QString::number(size));
  form->addRow(QStringLiteral("Tab Size:"), tabSize);
  // The terminal's own panel chooses hex display and timestamps; only this has no other home.
  auto* hexPause = Bound(new QSpinBox, TSetting::DebugHexPauseMs);
  // The spin box limits the pause to 0 through kMaxHexPauseMs.
  hexPause->setRange(0, kMaxHexPauseMs);
  hexPause->setToolTip(QStringLiteral(
      "In hex display with timestamps, a pause longer than this starts a new line."));
  form->addRow(QStringLiteral("Hex line break after pause (ms):"), hexPause);
  layout->addWidget(text, 0, 1);
  layout->setRowStretch(1, 1);
  return page;
}

QWidget* TPreferencesForm::BuildDebugFunction() {
  auto* box = new QGroupBox(QStringLiteral("Treat ASCII Control Characters As:"));
  auto* grid = new QGridLayout(box);
  // Fills down the columns in two columns. With 16 characters, kRows is 8, so character 9 lands at
  // row 1, column 1.
  constexpr int kRows = kControlCharacterCount / 2;
  for (int i = 0; i < kControlCharacterCount; ++i)
    grid->addWidget(BoundBox(kControlCaptions[i], Nth(TSetting::CtrlClearScreen, i)), i % kRows,
                    i / kRows);
  return box;
}

QWidget* TPreferencesForm::BuildDebugPort() {
  auto* terminals = new QTabWidget;
  terminals->setObjectName(QStringLiteral("TerminalPages"));
  // Tabs are labelled from 1 ("Terminal #1"), while the terminal index starts at 0.
  for (int terminal = 0; terminal < kDebugTerminalCount; ++terminal)
    terminals->addTab(BuildTerminal(terminal), QStringLiteral("Terminal #%1").arg(terminal + 1));
  return terminals;
}

QWidget* TPreferencesForm::BuildTerminal(int terminal) {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  auto* editPorts = Button(kEditPorts, "EditPortsButton");
  // Renamed with the 1-based terminal number, for example "EditPortsButton2" for terminal 1, so it
  // doesn't share the editor page's button name.
  editPorts->setObjectName(QStringLiteral("EditPortsButton%1").arg(terminal + 1));
  connect(editPorts, &QPushButton::clicked, this, [this] { m_host.EditPorts(); });
  auto* portRow = new QHBoxLayout;
  // Each terminal's settings are consecutive from their terminal-1 setting, picked with Nth by
  // terminal index.
  portRow->addWidget(AddPortList(NameOf(Nth(TSetting::DebugComPort1, terminal))), 1);
  portRow->addWidget(editPorts);
  form->addRow(QStringLiteral("Com Port:"), portRow);
  form->addRow(QStringLiteral("Baud Rate:"),
               BoundList(kBaudRates, Nth(TSetting::BaudRate1, terminal)));
  constexpr std::array<const char*, 2> kParities = {"None", "Even"};
  form->addRow(QStringLiteral("Parity:"), BoundList(kParities, Nth(TSetting::Parity1, terminal)));
  constexpr std::array<const char*, 2> kDataBits = {"7", "8"};
  form->addRow(QStringLiteral("Data Bits:"),
               BoundList(kDataBits, Nth(TSetting::DataBits1, terminal)));
  constexpr std::array<const char*, 2> kFlow = {"On", "Off"};
  QComboBox* flow = BoundList(kFlow, Nth(TSetting::FlowControl1, terminal));
  // Shows the flow-control setting but can't be changed.
  flow->setEnabled(false);
  form->addRow(QStringLiteral("H/W Flow Control:"), flow);
  return page;
}
