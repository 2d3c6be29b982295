// The preferences window: showing, closing, the live options and the scheme display.

#include "PreferencesForm.h"

#include "SchemeDisplay.h"

#include "core/EditorPrompts.h"
#include "preferences/PreferenceRules.h"
#include "preferences/PreviewExample.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kConfirmTitle = "Confirm";
// These are the TabType setting's values, and m_tabTypes holds their radio buttons at value minus
// one.
constexpr int kSmartTabs = 1;
constexpr int kFixedTabs = 2;
constexpr int kFixedPlusSmartTabs = 3;
// ClampDebugWidth keeps the page width in this range, so 20 becomes 32 and 200 becomes 128.
constexpr int kLowestDebugWidth = 32;
constexpr int kHighestDebugWidth = 128;
constexpr int kColourIconSize = 12;

// The captions are in TPrefsPage order; "&&" shows a single ampersand in a tab caption rather than
// marking a shortcut key.
constexpr std::array<const char*, kPrefsPageCount> kPageCaptions = {
    "Editor Appearance", "Editor Operation", "Files && Directories",
    "Debug Appearance",  "Debug Function",   "Debug Port"};

QString SchemeRefusal() {
  return QStringLiteral("This scheme can not be modified.  Only the \"Custom\" scheme can be "
                        "modified.") +
         kCrLf + kCrLf +
         "To create a custom scheme based on these settings, select the \"Copy Scheme\" button "
         "first.";
}

QString CopySchemeQuestion(const QString& scheme) {
  return "Copy \"" + scheme + "\" scheme to \"Custom\" scheme?" + kCrLf + kCrLf +
         "Note: This will overwrite the current \"Custom\" scheme settings and will allow you "
         "to make style changes based on the \"" +
         scheme + "\" built-in scheme.";
}

// Colours are stored with red in the lowest byte, so 0x0000FF gives pure red and 0xFF0000 gives
// pure blue.
QColor ColourOf(std::uint32_t bgr) {
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QIcon SwatchIcon(std::uint32_t bgr) {
  QPixmap pixmap(kColourIconSize, kColourIconSize);
  pixmap.fill(ColourOf(bgr));
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  // The outline is drawn at size minus one so that its right and bottom edges fall inside the
  // pixmap.
  painter.drawRect(0, 0, kColourIconSize - 1, kColourIconSize - 1);
  return QIcon(pixmap);
}

Qt::CheckState CheckStateOf(TTriState state) {
  switch (state) {
    case TTriState::Checked: return Qt::Checked;
    case TTriState::Mixed: return Qt::PartiallyChecked;
    default: return Qt::Unchecked;
  }
}

// Tristate is on only while Mixed is shown, so a click on a mixed box settles it to two states.
// The blocker keeps this display from emitting the box's signals.
void ShowStyleBox(QCheckBox* box, TTriState state, bool enabled) {
  const QSignalBlocker blocker(box);
  box->setTristate(state == TTriState::Mixed);
  box->setCheckState(CheckStateOf(state));
  box->setEnabled(enabled);
}

}  // namespace

void TPortList::showPopup() {
  // This lets a list be refilled just before it opens; an empty function is skipped.
  if (BeforePopup) BeforePopup();
  QComboBox::showPopup();
}

TPreferencesForm::TPreferencesForm(TSettings& settings, TPreferencesHost& host,
                                   TEditorPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_host(host), m_prompts(prompts) {
  setObjectName(QStringLiteral("PreferencesForm"));
  setWindowTitle(QStringLiteral("Preferences"));
  setModal(true);
  m_pages = new QTabWidget;
  m_pages->setObjectName(QStringLiteral("PrefsPage"));
  m_pages->setUsesScrollButtons(false);
  // Pages are built in TPrefsPage order so that tab index and enum value match, which the casts in
  // Prepare, RestoreDefaults and ValidateTabs rely on.
  const std::array<QWidget*, kPrefsPageCount> pages = {
      BuildEditorAppearance(), BuildEditorOperation(), BuildFilesDirectories(),
      BuildDebugAppearance(),  BuildDebugFunction(),   BuildDebugPort()};
  for (int i = 0; i < kPrefsPageCount; ++i)
    m_pages->addTab(WithRestoreButton(pages[i], static_cast<TPrefsPage>(i)),
                    QString::fromLatin1(kPageCaptions[i]));

  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  QPushButton* cancel =
      buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  connect(ok, &QPushButton::clicked, this, &TPreferencesForm::Ok);
  connect(cancel, &QPushButton::clicked, this, &TPreferencesForm::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pages);
  layout->addWidget(buttons);

  m_binder = new TSettingBinder(this);
  // An edit of any bound control marks the form and the settings changed, except while m_loading
  // is set.
  connect(m_binder, &TSettingBinder::Edited, this, &TPreferencesForm::MarkChanged);
  ConnectLiveOptions();
  // The window cannot be resized; it takes the size its pages ask for.
  setFixedSize(sizeHint());
}

TPreferencesForm::~TPreferencesForm() = default;

void TPreferencesForm::ConnectLiveOptions() {
  const auto box = [this](TSetting setting) {
    return qobject_cast<QAbstractButton*>(m_binder->ControlOf(setting));
  };
  // Each of these options reaches the editor as soon as its box toggles. Loading values in is
  // skipped, so filling the form pushes nothing to the host.
  const auto live = [this, &box](TSetting setting, void (TPreferencesHost::*set)(bool)) {
    connect(box(setting), &QAbstractButton::toggled, this, [this, set](bool on) {
      if (!m_loading) (m_host.*set)(on);
    });
  };
  live(TSetting::ShowBookmarks, &TPreferencesHost::SetShowBookmarks);
  live(TSetting::ShowLineNumbers, &TPreferencesHost::SetShowLineNumbers);
  live(TSetting::ToolbarVisible, &TPreferencesHost::SetToolbarVisible);
  live(TSetting::AutoIndent, &TPreferencesHost::SetAutoIndent);
  live(TSetting::BackspaceAutoUnindents, &TPreferencesHost::SetBackspaceUnindents);
  live(TSetting::CreateBackups, &TPreferencesHost::SetCreateBackups);
  auto* fontSize = qobject_cast<QComboBox*>(m_binder->ControlOf(TSetting::FtSize));
  connect(fontSize, &QComboBox::currentTextChanged, this, [this](const QString& size) {
    // Only a positive whole size is passed on; text that is not a number reads as 0 and is
    // ignored.
    if (!m_loading && size.toInt() > 0) m_host.SetFontSize(size.toInt());
  });
  connect(m_tabCharacter, &QRadioButton::toggled, this, &TPreferencesForm::TabCharacterChosen);
  for (QRadioButton* type : m_tabTypes)
    connect(type, &QRadioButton::clicked, this, &TPreferencesForm::TabTypeChosen);
  connect(m_tabs, &QLineEdit::textEdited, this, &TPreferencesForm::TabPositionsEdited);
  connect(m_scheme, &QComboBox::activated, this, &TPreferencesForm::SchemeChosen);
  connect(m_copyScheme, &QPushButton::clicked, this, &TPreferencesForm::CopyScheme);
  connect(m_elements, &QTreeWidget::currentItemChanged, this,
          &TPreferencesForm::RefreshSchemeDisplay);
  // activated fires only on the user's choice, not on setCurrentIndex, so refreshing these lists
  // never counts as an attribute edit.
  connect(m_foreground, &QComboBox::activated, this,
          [this](int item) { AttributeEdited(TAttributeField::Foreground, item); });
  connect(m_background, &QComboBox::activated, this,
          [this](int item) { AttributeEdited(TAttributeField::Background, item); });
  connect(m_case, &QComboBox::activated, this,
          [this](int item) { AttributeEdited(TAttributeField::Case, item); });
  const std::array<std::pair<QCheckBox*, TAttributeField>, 3> styles = {
      {{m_bold, TAttributeField::Bold},
       {m_italic, TAttributeField::Italic},
       {m_underline, TAttributeField::Underline}}};
  // clicked is not emitted by setCheckState, so RefreshSchemeDisplay's updates to these boxes do
  // not loop back into AttributeEdited.
  for (const auto& [styleBox, field] : styles)
    connect(styleBox, &QCheckBox::clicked, this,
            [this, field](bool on) { AttributeEdited(field, on ? 1 : 0); });
  connect(m_preview, &QCheckBox::toggled, this, &TPreferencesForm::PreviewToggled);
}

// --- Showing ---

int TPreferencesForm::Execute(std::optional<TPrefsPage> page) {
  Prepare(page);
  return exec();
}

void TPreferencesForm::Prepare(std::optional<TPrefsPage> page) {
  if (page) m_pages->setCurrentIndex(static_cast<int>(*page));
  // While m_loading is set, MarkChanged and the live options do nothing, so filling every control
  // from the settings pushes nothing to the editor.
  m_loading = true;
  RefillPortLists();
  LoadControls(m_settings, nullptr);
  UpdateWidthField();
  LoadTabType(m_settings.Integer(TSetting::TabType));
  // The stored positions, cleaned with an empty fallback, become what later bad input falls back
  // to.
  m_lastValidTabs = CleanTabPositions(m_settings.Text(TSetting::Tabs), {});
  RebuildDirectories();
  // The flags are reset after loading so that only the user's edits count.
  m_changed = false;
  m_associationChanged = false;
  RefreshSchemeDisplay();
  // Copy Scheme is offered only while a built-in scheme is selected.
  m_copyScheme->setEnabled(SelectedScheme(m_settings) != TScheme::Custom);
  m_loading = false;
  // A failed open disables the preview, so it is enabled again on each showing. A preview that is
  // already ticked is opened here because PreviewToggled ignores calls while loading.
  m_preview->setEnabled(true);
  if (m_preview->isChecked()) PreviewToggled(true);
}

// Centred on the main window, never above or left of the screen's origin; on the screen's
// work area without one.
void TPreferencesForm::showEvent(QShowEvent* event) {
  QRect area;
  if (parentWidget() != nullptr)
    area = parentWidget()->window()->frameGeometry();
  else if (const QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  QRect placed = frameGeometry();
  placed.moveCenter(area.center());
  // A form 600 wide centred over a main window 400 wide at x 0 would start at -100, so it is moved
  // to 0.
  move(std::max(placed.left(), 0), std::max(placed.top(), 0));
  QDialog::showEvent(event);
}

void TPreferencesForm::LoadControls(const TSettings& source, const QWidget* within) {
  m_binder->Load(source, within);
  // Loading false into a bound radio button alone could leave the pair with neither button ticked,
  // so its partner is ticked instead.
  for (const auto& [bound, partner] : m_radioPartners)
    if (!bound->isChecked()) partner->setChecked(true);
}

void TPreferencesForm::MarkChanged() {
  if (m_loading) return;
  m_changed = true;
  m_settings.MarkChanged();
}

// --- Closing ---

void TPreferencesForm::Ok() {
  // Bad tab positions keep the window open, with the error reported and the focus on the field.
  if (!ValidateTabs(true)) return;
  Finish(true);
  accept();
}

void TPreferencesForm::reject() {
  Finish(false);
  QDialog::reject();
}

void TPreferencesForm::closeEvent(QCloseEvent* event) {
  event->accept();
  // A close while the window is hidden ends here. Otherwise the tab field is cleaned silently and
  // the changes are kept as OK keeps them.
  if (!isVisible()) return;
  ValidateTabs(false);
  Finish(true);
  QDialog::done(QDialog::Accepted);
}

// Either way the toolbar ends as stored: Restore Defaults ticks its box without showing it.
void TPreferencesForm::Finish(bool keep) {
  // OK with nothing changed stores nothing and leaves the editor alone. Cancel clears m_changed
  // and has the host re-apply the stored settings, undoing the live options.
  const bool store = keep && m_changed;
  if (store) {
    StoreControls();
    m_host.ReapplyEditorSettings();
    m_host.RebuildRecentFileMenu();
    // m_associationChanged is set only by RestoreDefaults on the Files && Directories page.
    if (m_associationChanged) m_host.CheckAssociations();
  } else if (!keep) {
    m_changed = false;
    m_host.ReapplyEditorSettings();
  }
  if (store || !keep) m_host.SetToolbarVisible(m_settings.Boolean(TSetting::ToolbarVisible));
  // The preview is closed on every path.
  ClosePreview();
}

// The page width is forced into range here too: OK by its key and the close box store it
// while the field may still have the focus.
void TPreferencesForm::StoreControls() {
  // The width is clamped before the binder stores it, so the clamped text is what gets stored.
  ClampDebugWidth();
  m_binder->Store(m_settings);
  // Tab positions and tab type are not bound, so they are stored here. The positions are cleaned,
  // with the last valid list standing in for an empty result.
  m_settings.SetText(TSetting::Tabs, CleanTabPositions(m_tabs->text(), m_lastValidTabs));
  m_settings.SetInteger(TSetting::TabType, TabType());
}

// --- Restore Defaults ---

void TPreferencesForm::RestoreDefaults() {
  const TSettings defaults{QString()};
  QWidget* page = m_pages->currentWidget();
  const auto index = static_cast<TPrefsPage>(m_pages->currentIndex());
  m_loading = true;
  // Only controls within the current page are reloaded, and only that page's live options are
  // pushed to the host below.
  LoadControls(defaults, page);
  // The tab type lives in radio buttons outside the binder, so it is reloaded separately.
  if (index == TPrefsPage::EditorOperation) LoadTabType(defaults.Integer(TSetting::TabType));
  UpdateWidthField();
  m_loading = false;
  // The form is marked changed directly because m_loading kept the reloads from doing so. OK then
  // stores the defaults, and Cancel re-applies the stored settings.
  m_changed = true;
  m_settings.MarkChanged();
  switch (index) {
    case TPrefsPage::EditorAppearance:
      m_host.SetFontSize(LenientNumber(defaults.Text(TSetting::FtSize)));
      // This stores the reloaded scheme index at once and recolours, as a user's choice would.
      SchemeChosen(m_scheme->currentIndex());
      m_host.SetShowBookmarks(defaults.Boolean(TSetting::ShowBookmarks));
      m_host.SetShowLineNumbers(defaults.Boolean(TSetting::ShowLineNumbers));
      break;
    case TPrefsPage::EditorOperation:
      m_host.SetAutoIndent(defaults.Boolean(TSetting::AutoIndent));
      m_host.SetTabCharacter(defaults.Boolean(TSetting::UseTabCharacter));
      m_host.SetBackspaceUnindents(defaults.Boolean(TSetting::BackspaceAutoUnindents));
      m_host.SetTabType(TabType());
      // This pushes the reloaded tab positions to the editor.
      TabPositionsEdited();
      break;
    case TPrefsPage::FilesDirectories:
      m_host.SetCreateBackups(defaults.Boolean(TSetting::CreateBackups));
      m_associationChanged = true;
      break;
    // The debug pages have no live options to push.
    default:
      break;
  }
}

// --- Editor Operation: tabs ---

int TPreferencesForm::TabType() const {
  // With tab characters the type is always fixed. Otherwise it is the ticked button's index plus
  // one, so the third button gives 3. With none ticked it is fixed plus smart.
  if (m_tabCharacter->isChecked()) return kFixedTabs;
  for (int i = 0; i < static_cast<int>(m_tabTypes.size()); ++i)
    if (m_tabTypes[i]->isChecked()) return i + 1;
  return kFixedPlusSmartTabs;
}

void TPreferencesForm::LoadTabType(int type) {
  // A stored type outside 1 to 3 is read as fixed plus smart.
  if (type < kSmartTabs || type > kFixedPlusSmartTabs) type = kFixedPlusSmartTabs;
  const bool tabCharacter = m_tabCharacter->isChecked();
  // With tab characters ticked, a smart stored type is remembered while fixed is shown, so
  // unticking tab characters brings it back. A stored 1 gives m_smartChoice 1 and ticks button 1,
  // the fixed one. A value of 0 means nothing is remembered.
  m_smartChoice = tabCharacter && type != kFixedTabs ? type : 0;
  m_tabTypes[(tabCharacter ? kFixedTabs : type) - 1]->setChecked(true);
  UpdateTabControls();
}

// Tab characters leave fixed tabs only; a smart type chosen before comes back with spaces.
void TPreferencesForm::TabCharacterChosen() {
  if (m_tabCharacter->isChecked()) {
    // The ticked smart type is recorded before fixed is ticked, because ticking fixed unticks it.
    for (const int type : {kSmartTabs, kFixedPlusSmartTabs})
      if (m_tabTypes[type - 1]->isChecked()) m_smartChoice = type;
    m_tabTypes[kFixedTabs - 1]->setChecked(true);
  } else if (m_smartChoice != 0) {
    m_tabTypes[m_smartChoice - 1]->setChecked(true);
    m_smartChoice = 0;
  }
  UpdateTabControls();
  // While loading, the buttons are arranged but nothing reaches the host.
  if (m_loading) return;
  m_host.SetTabCharacter(m_tabCharacter->isChecked());
  m_host.SetTabType(TabType());
}

// This is connected to clicked, so only a user's click marks the form changed.
void TPreferencesForm::TabTypeChosen() {
  UpdateTabControls();
  MarkChanged();
  m_host.SetTabType(TabType());
}

void TPreferencesForm::UpdateTabControls() {
  const bool spaces = !m_tabCharacter->isChecked();
  m_tabTypes[kSmartTabs - 1]->setEnabled(spaces);
  m_tabTypes[kFixedPlusSmartTabs - 1]->setEnabled(spaces);
  // Smart tabs use no positions, so the field is disabled only for type 1.
  m_tabs->setEnabled(TabType() != kSmartTabs);
}

void TPreferencesForm::TabPositionsEdited() {
  const TTabPositions kept = ValidateTabPositions(m_tabs->text());
  // When no valid position is kept, the editor keeps its current stops.
  if (kept.Positions.isEmpty()) return;
  std::vector<int> columns;
  // Positions are 1-based in the field and are sent as 0-based columns, so 5 and 9 become 4 and 8.
  for (const int position : kept.Positions) columns.push_back(position - 1);
  m_host.SetTabStops(columns);
}

bool TPreferencesForm::ValidateTabs(bool report) {
  // Changing the page or the focus during validation can reach eventFilter again, and that nested
  // call returns true at once.
  if (m_validating) return true;
  m_validating = true;
  const QString text = m_tabs->text();
  const TTabPositions kept = ValidateTabPositions(text);
  const QString cleaned = CleanTabPositions(text, m_lastValidTabs);
  // The field is rewritten only when cleaning changed it, and the cleaned text becomes the
  // fallback from now on.
  if (cleaned != text) m_tabs->setText(cleaned);
  m_lastValidTabs = cleaned;
  const bool valid = !kept.FirstMessage.has_value();
  if (!valid && report) {
    m_pages->setCurrentIndex(static_cast<int>(TPrefsPage::EditorOperation));
    m_tabs->setFocus();
    m_host.ReportError(TabErrorReport(*kept.FirstMessage));
  }
  m_validating = false;
  // Without report, bad positions are cleaned and count as valid, so closing goes on.
  return valid || !report;
}

// Leaving the positions field validates it; the focus leaving with the window does not.
bool TPreferencesForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_tabs && event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Focus lost to another window or to a popup is not validated, and neither is focus lost by a
    // hidden window.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
      ValidateTabs(true);
  }
  return QDialog::eventFilter(watched, event);
}

// --- Port lists ---

void TPreferencesForm::RefillPortLists() {
  const QStringList ports = m_host.PortNames();
  for (TPortList* list : m_portLists) {
    const QSignalBlocker blocker(list);
    const QString text = list->currentText();
    // Each list's object name is its setting's name, and the setting's keyword becomes the list's
    // first item ahead of the host's port names.
    const std::optional<TSetting> setting = TSettings::Find(list->objectName());
    list->clear();
    list->addItem(PortKeyword(*setting));
    list->addItems(ports);
    // The text shown before the refill is put back, whether or not the port is still listed.
    list->setCurrentText(text);
  }
}

void TPreferencesForm::NormalisePortList(QComboBox* list) {
  const std::optional<TSetting> setting = TSettings::Find(list->objectName());
  // The text is normalised against the list's keyword and rewritten only when it differs.
  const QString normal = NormalisePortName(list->currentText(), PortKeyword(*setting));
  if (normal != list->currentText()) list->setCurrentText(normal);
}

// --- Schemes ---

void TPreferencesForm::SchemeChosen(int index) {
  // The scheme choice is stored at once, not on OK, so the editor can be recoloured from the
  // settings.
  m_settings.SetInteger(TSetting::SynScheme, index);
  m_copyScheme->setEnabled(SelectedScheme(m_settings) != TScheme::Custom);
  RefreshSchemeDisplay();
  m_host.RecolourEditor();
}

int TPreferencesForm::SelectedNode() const {
  const QTreeWidgetItem* item = m_elements->currentItem();
  // With no element selected, node 0 is used.
  return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

// The list is rebuilt so that the Default item's swatch shows the scheme's default colour. The
// named colours follow from index 1, and the selected index is kept across the rebuild.
void TPreferencesForm::ShowColourItems(QComboBox* list, std::uint32_t defaultBgr) {
  const QSignalBlocker blocker(list);
  const int current = list->currentIndex();
  list->clear();
  list->addItem(SwatchIcon(defaultBgr), QStringLiteral("Default"));
  for (const TNamedColour& colour : kNamedColours)
    list->addItem(SwatchIcon(colour.Bgr), QString::fromLatin1(colour.Name));
  list->setCurrentIndex(current);
}

void TPreferencesForm::RefreshSchemeDisplay() {
  const TSchemeAttributes scheme = SchemeAttributes(SelectedScheme(m_settings), m_settings);
  const THighlightAttributes& defaults = scheme[ElementIndex(TSyntaxElement::Default)];
  ShowColourItems(m_foreground, defaults.Foreground);
  ShowColourItems(m_background, defaults.Background);
  const TNodeDisplay display = DisplayOf(SelectedNode(), scheme);
  const auto showItem = [](QComboBox* list, int item) {
    const QSignalBlocker blocker(list);
    // kKeepItem leaves that list's current item untouched.
    if (item != kKeepItem) list->setCurrentIndex(item);
  };
  showItem(m_foreground, display.Foreground);
  showItem(m_background, display.Background);
  showItem(m_case, display.Case);
  m_case->setEnabled(display.StylesEnabled);
  ShowStyleBox(m_bold, display.Bold, display.StylesEnabled);
  ShowStyleBox(m_italic, display.Italic, display.StylesEnabled);
  ShowStyleBox(m_underline, display.Underline, display.StylesEnabled);
}

void TPreferencesForm::AttributeEdited(TAttributeField field, int value) {
  // A built-in scheme is never edited. The display is refreshed to undo what the control now
  // shows, and an error is reported.
  if (SelectedScheme(m_settings) != TScheme::Custom) {
    RefreshSchemeDisplay();
    m_host.ReportError(SchemeRefusal());
    return;
  }
  // Every element under the selected node is edited, so a change on a node that covers several
  // elements applies to all of them.
  for (const TSyntaxElement element : ElementsOf(SelectedNode()))
    SetCustomElement(m_settings, element,
                     Edited(CustomElement(m_settings, element), element, field, value));
  RefreshSchemeDisplay();
  m_host.RecolourEditor();
}

void TPreferencesForm::CopyScheme() {
  const TScheme scheme = SelectedScheme(m_settings);
  if (scheme == TScheme::Custom) return;
  m_prompts.Beep();
  if (m_prompts.AskYesNo(kConfirmTitle, CopySchemeQuestion(m_scheme->currentText())) !=
      TAnswer::Yes)
    return;
  // The scheme is copied before the list is switched. The blocker keeps setCurrentIndex quiet, and
  // SchemeChosen is called once directly to store and recolour.
  CopySchemeToCustom(m_settings, scheme);
  {
    const QSignalBlocker blocker(m_scheme);
    m_scheme->setCurrentIndex(static_cast<int>(TScheme::Custom));
  }
  SchemeChosen(static_cast<int>(TScheme::Custom));
}

// --- Preview ---

void TPreferencesForm::PreviewToggled(bool on) {
  if (m_loading) return;
  if (!on) {
    ClosePreview();
    return;
  }
  // A preview that is already open is not opened twice. When the host fails to open one, the box
  // is unticked and disabled until Prepare enables it again, and the blocker keeps the untick from
  // re-entering here.
  if (m_previewOpen) return;
  m_previewOpen = m_host.OpenPreview(PreviewExampleText(), PreviewSelection(), PreviewMatch());
  if (m_previewOpen) return;
  const QSignalBlocker blocker(m_preview);
  m_preview->setChecked(false);
  m_preview->setEnabled(false);
}

void TPreferencesForm::ClosePreview() {
  if (!m_previewOpen) return;
  m_previewOpen = false;
  m_host.ClosePreview();
}

// --- Debug Appearance ---

void TPreferencesForm::ChooseColour(TColourSwatch* swatch) {
  // A cancelled choice returns nothing and leaves the swatch unchanged.
  if (const std::optional<std::uint32_t> chosen = m_host.ChooseColour(swatch->Colour()))
    swatch->SetColour(*chosen);
}

void TPreferencesForm::UpdateWidthField() {
  // The width applies only to "Page" wrapping.
  m_debugWidth->setEnabled(m_debugWrap->currentText() == QLatin1String("Page"));
}

void TPreferencesForm::ClampDebugWidth() {
  // The field is read leniently and clamped to 32 to 128; 500 becomes 128. It is written back only
  // when that changes the text.
  const QString width = QString::number(
      std::clamp(LenientNumber(m_debugWidth->text()), kLowestDebugWidth, kHighestDebugWidth));
  if (m_debugWidth->text() != width) m_debugWidth->setText(width);
}
