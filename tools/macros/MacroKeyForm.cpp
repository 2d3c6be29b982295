/*
 * Edits a TMacroSet in a dialog. A grid of kMaxMacros rows shows the macros followed by disabled
 * blank rows, and the Key, Name and Data fields edit the macro at m_row. Each edit goes straight
 * into the set: name and data changes redraw one row, while key changes, additions, deletions and
 * loads redraw the whole grid through RefreshGrid. m_updating is set while the form changes its
 * own widgets, so the signal handlers do not write those changes back into the set. Load and Save
 * go through the macro file functions and record the path in m_file and, when chosen, in the
 * MacroKeyFile setting; every question and file dialog goes through m_prompts.
 */
#include "MacroKeyForm.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "MacroFile.h"
#include "settings/Settings.h"

namespace {

const QString kCaption = QStringLiteral("Macro Keys");
const QString kFilter =
    QStringLiteral("Macro Key files (*.mcr)|*.mcr|All files (*.*)|*.*");
const QString kGridTitles[kMacroGridColumns] = {QStringLiteral("Key"), QStringLiteral("Name"),
                                                QStringLiteral("Data")};
// The Data column shows each CR LF as this mark so that every macro stays on one grid line.
const QString kDataLineMark = QString(QChar(0xB6));  // stands for a line break in the grid

// Latin-1 maps each byte to one character and ToBytes maps it back, so macro text moves between
// std::string and QString byte for byte.
QString FromBytes(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToBytes(const QString& text) { return text.toLatin1().toStdString(); }

// toStdString gives the path as UTF-8.
std::filesystem::path PathOf(const QString& path) {
  return std::filesystem::path(path.toStdString());
}

// An empty file name gives an empty folder, so DialogFolder falls back to the editor's folder.
QString FolderOf(const QString& file) {
  return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

}  // namespace

TMacroKeyForm::TMacroKeyForm(TMacroSet& set, TSettings& settings, TMacroPrompts& prompts,
                             QWidget* parent)
    : QDialog(parent), m_set(set), m_settings(settings), m_prompts(prompts) {
  setObjectName(QStringLiteral("MacroKeyForm"));
  setWindowTitle(kCaption);
  BuildControls();
  RefreshGrid();
}

void TMacroKeyForm::BuildControls() {
  // There is one fixed row per possible macro; the cells are created once so that FillGridRow only
  // sets text and flags.
  m_grid = new QTableWidget(kMaxMacros, kMacroGridColumns, this);
  m_grid->setObjectName(QStringLiteral("CurrentMacros"));
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // The grid is read-only; all edits go through the fields below it.
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->verticalHeader()->setVisible(false);
  m_grid->horizontalHeader()->setStretchLastSection(true);
  for (int column = 0; column < kMacroGridColumns; ++column)
    m_grid->setHorizontalHeaderItem(column, new QTableWidgetItem(kGridTitles[column]));
  for (int row = 0; row < kMaxMacros; ++row) {
    for (int column = 0; column < kMacroGridColumns; ++column)
      m_grid->setItem(row, column, new QTableWidgetItem);
  }

  m_key = new QComboBox(this);
  m_key->setObjectName(QStringLiteral("Key"));
  m_name = new QLineEdit(this);
  m_name->setObjectName(QStringLiteral("Name"));
  m_data = new QPlainTextEdit(this);
  m_data->setObjectName(QStringLiteral("Data"));

  auto button = [this](const char* name, const QString& caption) {
    auto* created = new QPushButton(caption, this);
    created->setObjectName(QLatin1String(name));
    // With autoDefault off, focusing a button does not make it the dialog's default, so Enter in
    // the fields does not press it.
    created->setAutoDefault(false);
    return created;
  };
  m_add = button("AddButton", QStringLiteral("&Add"));
  m_delete = button("DeleteButton", QStringLiteral("&Delete"));
  m_load = button("LoadButton", QStringLiteral("&Load..."));
  m_save = button("SaveButton", QStringLiteral("&Save..."));
  m_close = button("CloseButton", QStringLiteral("&Close"));

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("Key"), this), 0, 0);
  fields->addWidget(m_key, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 2);
  fields->addWidget(m_name, 0, 3);
  fields->addWidget(new QLabel(QStringLiteral("Data"), this), 1, 0, Qt::AlignTop);
  fields->addWidget(m_data, 1, 1, 1, 3);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* each : {m_add, m_delete, m_load, m_save}) buttons->addWidget(each);
  buttons->addStretch();
  buttons->addWidget(m_close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_grid, 1);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  resize(560, 480);

  connect(m_grid, &QTableWidget::currentCellChanged, this,
          [this](int row) { GridSelect(row); });
  connect(m_key, &QComboBox::currentIndexChanged, this, &TMacroKeyForm::KeyChange);
  connect(m_name, &QLineEdit::textChanged, this, &TMacroKeyForm::NameChange);
  connect(m_data, &QPlainTextEdit::textChanged, this, &TMacroKeyForm::DataChange);
  connect(m_add, &QPushButton::clicked, this, &TMacroKeyForm::AddButtonClick);
  connect(m_delete, &QPushButton::clicked, this, &TMacroKeyForm::DeleteButtonClick);
  connect(m_load, &QPushButton::clicked, this, &TMacroKeyForm::LoadButtonClick);
  connect(m_save, &QPushButton::clicked, this, &TMacroKeyForm::SaveButtonClick);
  // close() on a visible dialog goes through reject, so the unsaved-changes question also runs for
  // the Close button.
  connect(m_close, &QPushButton::clicked, this, &TMacroKeyForm::close);
}

void TMacroKeyForm::SetEditorFolders(const QString& openFolder, const QString& saveFolder) {
  m_editorOpenFolder = openFolder;
  m_editorSaveFolder = saveFolder;
}

QString TMacroKeyForm::DialogFolder(const QString& editorFolder) const {
  // The folder of the current macro file wins over the editor's folder.
  const QString own = FolderOf(m_file);
  return own.isEmpty() ? editorFolder : own;
}

// ---- grid and edit fields ----------------------------------------------------------------

void TMacroKeyForm::FillGridRow(int row) {
  // Rows past Count show an empty macro with no item flags, so they can be neither selected nor
  // enabled.
  const bool used = row < m_set.Count();
  const TMacro empty;
  const TMacro& macro = used ? m_set.At(row) : empty;
  m_grid->item(row, 0)->setText(FromBytes(macro.Key));
  m_grid->item(row, 1)->setText(FromBytes(macro.Name));
  m_grid->item(row, 2)->setText(
      FromBytes(macro.Data).replace(QStringLiteral("\r\n"), kDataLineMark));
  const Qt::ItemFlags flags = used ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  for (int column = 0; column < kMacroGridColumns; ++column)
    m_grid->item(row, column)->setFlags(flags);
}

// Macros in order, empty rows after them; the selection stays on a macro.
void TMacroKeyForm::RefreshGrid() {
  for (int row = 0; row < kMaxMacros; ++row) FillGridRow(row);
  // After the last macro is deleted, the selection moves to the new last one, or to -1 when the
  // set is empty.
  if (m_row >= m_set.Count()) m_row = m_set.Count() - 1;
  // A set that has macros while nothing is selected selects its first macro.
  if (m_row < 0 && m_set.Count() > 0) m_row = 0;
  const bool any = m_set.Count() > 0;
  // Add depends only on room in the set; the other controls need at least one macro to act on.
  m_add->setEnabled(!m_set.Full());
  for (QWidget* control : std::initializer_list<QWidget*>{m_delete, m_save, m_name, m_key,
                                                         m_data})
    control->setEnabled(any);
  SelectRow(m_row);
  ShowSelectedMacro();
}

void TMacroKeyForm::SelectRow(int row) {
  // setCurrentCell emits currentCellChanged, and m_updating makes GridSelect ignore that signal.
  m_updating = true;
  if (row < 0) {
    m_grid->clearSelection();
    m_grid->setCurrentCell(-1, -1);
  } else {
    m_grid->setCurrentCell(row, 0);
    m_grid->selectRow(row);
  }
  m_updating = false;
}

// The selected macro in Key (with the keys it may take), Name and Data.
void TMacroKeyForm::ShowSelectedMacro() {
  m_updating = true;
  m_key->clear();
  if (m_row >= 0) {
    const TMacro& macro = m_set.At(m_row);
    // The key list holds only what FreeKeys returns for this row, so the combo box offers just
    // those keys.
    for (const std::string& key : m_set.FreeKeys(m_row)) m_key->addItem(FromBytes(key));
    m_key->setCurrentText(FromBytes(macro.Key));
    m_name->setText(FromBytes(macro.Name));
    // The text editor shows LF line ends; DataChange turns them back into CR LF.
    m_data->setPlainText(FromBytes(macro.Data).replace(QStringLiteral("\r\n"), "\n"));
  } else {
    m_name->clear();
    m_data->clear();
  }
  m_updating = false;
}

// Rows without a macro cannot be selected.
void TMacroKeyForm::GridSelect(int row) {
  if (m_updating) return;
  // A click on a blank row selects the last macro instead: with 3 macros, row 7 gives row 2. With
  // an empty set, Count - 1 gives -1 and the selection is cleared.
  m_row = std::min(row, m_set.Count() - 1);
  SelectRow(m_row);
  ShowSelectedMacro();
}

void TMacroKeyForm::KeyChange(int index) {
  if (m_updating || m_row < 0 || index < 0) return;
  // SetKey returns the row the macro now sits in, which can differ from m_row; no value means
  // nothing changed, so nothing is redrawn.
  const std::optional<int> row = m_set.SetKey(m_row, ToBytes(m_key->itemText(index)));
  if (!row) return;
  m_row = *row;
  RefreshGrid();
}

void TMacroKeyForm::NameChange(const QString& text) {
  if (m_updating || m_row < 0) return;
  m_set.SetName(m_row, ToBytes(text));
  // Only this row is redrawn, so the selection and the focus in the Name field stay where they
  // are.
  FillGridRow(m_row);
}

void TMacroKeyForm::DataChange() {
  if (m_updating || m_row < 0) return;
  QString text = m_data->toPlainText();
  // The text arrives with LF and is stored with CR LF, so "a\nb" becomes "a\r\nb".
  m_set.SetData(m_row, ToBytes(text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
  FillGridRow(m_row);
}

// ---- buttons -----------------------------------------------------------------------------

void TMacroKeyForm::AddButtonClick() {
  const std::optional<int> row = m_set.Add();
  // No row comes back when the set cannot take another macro.
  if (!row) return;
  m_row = *row;
  RefreshGrid();
  m_name->setFocus();
}

void TMacroKeyForm::DeleteButtonClick() {
  if (m_row < 0) return;
  const QString question = QStringLiteral("Do you really want to delete macro key '") +
                           FromBytes(m_set.At(m_row).Name) + QStringLiteral("'?");
  // Only a Yes answer deletes the macro; any other answer keeps it.
  if (m_prompts.Ask(this, question, false) != TMacroAnswer::Yes) return;
  m_set.Remove(m_row);
  RefreshGrid();
}

void TMacroKeyForm::LoadButtonClick() {
  if (m_set.Modified()) {
    const TMacroAnswer answer = m_prompts.Ask(
        this,
        QStringLiteral("Current Macro Key file: '") + m_file + QStringLiteral("'") +
            QStringLiteral(" has been modified but not saved. Would you like to save it "
                           "before opening a new file?"),
        true);
    // Cancel keeps the current set, and so does Yes when the save is cancelled or fails; No drops
    // the unsaved changes.
    if (answer == TMacroAnswer::Cancel || (answer == TMacroAnswer::Yes && !SaveButtonClick()))
      return;
  }
  const QString path = m_prompts.OpenFileName(this, QStringLiteral("Open Macro Key file"),
                                              DialogFolder(m_editorOpenFolder), kFilter);
  // An empty path means the open dialog was cancelled.
  if (!path.isEmpty()) LoadFile(path, true);
}

// Replaces the set from a file; `remember` makes it the MacroKeyFile setting.
void TMacroKeyForm::LoadFile(const QString& path, bool remember) {
  const TMacroFileResult result = LoadMacroFile(PathOf(path), m_set);
  // A missing file is a warning and other failures are errors; in both cases LoadMacroFile left
  // the set alone, and m_file and the setting also stay unchanged.
  if (result.Status == TMacroFileStatus::Missing) {
    m_prompts.Warn(this, QString::fromStdString(result.Message));
    m_grid->setFocus();
    return;
  }
  if (!result.Ok()) {
    m_prompts.Error(this, QString::fromStdString(result.Message));
    return;
  }
  ApplyFile(path);
  // A newly loaded set starts with its first macro selected, or with nothing when the file held no
  // macros.
  m_row = m_set.Count() > 0 ? 0 : -1;
  RefreshGrid();
  if (remember) m_settings.SetText(TSetting::MacroKeyFile, path);
}

void TMacroKeyForm::ApplyFile(const QString& path) {
  m_file = path;
  setWindowTitle(kCaption + QStringLiteral(" - ") + QFileInfo(path).fileName());
}

bool TMacroKeyForm::SaveButtonClick() {
  const QString path =
      m_prompts.SaveFileName(this, QStringLiteral("Save Macro Key file"), m_file,
                             DialogFolder(m_editorSaveFolder), kFilter, QStringLiteral("mcr"));
  if (path.isEmpty()) return false;
  // Absolute paths are compared so that different spellings of the same file match; with no
  // current file, every path counts as another file.
  const bool otherFile = QFileInfo(path).absoluteFilePath() !=
                         QFileInfo(m_file).absoluteFilePath() || m_file.isEmpty();
  if (otherFile && QFileInfo::exists(path)) {
    // The %s in the question is replaced with the chosen path.
    const QString question = QStringLiteral("File already exists.  Overwrite %s");
    if (m_prompts.Ask(this, QString(question).replace(QStringLiteral("%s"), path), false) !=
        TMacroAnswer::Yes)
      return false;
  }
  const TMacroFileResult result = SaveMacroFile(PathOf(path), m_set);
  if (!result.Ok()) {
    m_prompts.Error(this, QString::fromStdString(result.Message));
    return false;
  }
  ApplyFile(path);
  // The setting changes only when the set is saved under a new name.
  if (otherFile) m_settings.SetText(TSetting::MacroKeyFile, path);
  return true;
}

// ---- showing and closing -----------------------------------------------------------------

// The first showing reloads the MacroKeyFile: quietly when the start-up load found
// macros, otherwise with its messages; the setting itself stays.
void TMacroKeyForm::showEvent(QShowEvent* event) {
  // Runs only on the first showing; later showings only redraw the grid.
  if (!m_shown) {
    m_shown = true;
    const QString path = m_settings.Text(TSetting::MacroKeyFile);
    // When the set already holds macros, it takes the file name and reloads quietly; a failed
    // reload keeps the set and the selection as they were.
    if (!path.isEmpty() && m_set.Count() > 0) {
      ApplyFile(path);
      if (LoadMacroFile(PathOf(path), m_set).Ok()) m_row = 0;
    } else if (!path.isEmpty()) {
      // An empty set loads through LoadFile so that its messages are shown; remember is false
      // because the path already is the setting.
      LoadFile(path, false);
    }
  }
  RefreshGrid();
  QDialog::showEvent(event);
}

void TMacroKeyForm::reject() {
  // Cancel, or a save that is cancelled or fails, returns without closing; close() then sees the
  // dialog still visible and ignores the close.
  if (m_set.Modified()) {
    const TMacroAnswer answer = m_prompts.Ask(
        this,
        QStringLiteral("Macro Key file: '") + m_file + QStringLiteral("'") +
            QStringLiteral(" has been modified but not saved. Would you like to save it?"),
        true);
    if (answer == TMacroAnswer::Cancel || (answer == TMacroAnswer::Yes && !SaveButtonClick()))
      return;
  }
  QDialog::reject();
}
