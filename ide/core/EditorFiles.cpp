// Page and file commands, recent files and favourite directories.

#include "EditorFiles.h"
#include "SourceFile.h"

#include "files/FileNames.h"
#include "preferences/PreferenceRules.h"
#include "report/OutsideText.h"
#include "settings/Settings.h"

#include "tokenizer/tokenizer.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// These are the titles of the boxes asked before overwriting a file, closing a whole project and
// exiting with several files open.
constexpr const char* kConfirmTitle = "Confirm";
constexpr const char* kCloseProjectTitle = "Close Entire Project?";
constexpr const char* kConfirmExitTitle = "Confirm Exit";

QString AbsoluteName(const QString& fileName) { return AbsoluteFileName(fileName); }

// Adds items of one group, with a separator before the group when items precede it.
void AddGroup(QList<TDirectoryItem>& items, QList<TDirectoryItem> group) {
  // An empty group adds nothing and puts no separator in the list.
  if (group.isEmpty()) return;
  // Only a group that follows earlier items gets a separator. If no module directories are listed,
  // for example, the first favourite has none.
  group.front().SeparatorBefore = !items.isEmpty();
  items += group;
}

}  // namespace

// compileDirectives is run after a template or file is loaded; its result decides whether symbols
// are refreshed after a template.
TEditorFiles::TEditorFiles(const TCoreContext& core, std::function<bool()> compileDirectives)
    : m_core(core), m_compileDirectives(std::move(compileDirectives)) {}

TEditorPage* TEditorFiles::NewCommand(bool plainPage) {
  const QString templateName = m_core.Services.Settings.Text(TSetting::NewFileTemplate);
  // A plain request, an unset template setting or a template path that is not a regular file all
  // give a blank new page.
  if (plainPage || templateName.isEmpty() || !QFileInfo(templateName).isFile())
    return m_core.Pages.NewPage(true);
  QString error;
  const std::optional<QString> text = ReadSourceFile(templateName, error);
  // A template that cannot be read is reported, but the command still gives a blank page rather
  // than failing.
  if (!text) {
    m_core.ReportError("Cannot open file '" + OutsideText(templateName) + "'.");
    return m_core.Pages.NewPage(true);
  }
  TEditorPage* active = m_core.Pages.Active();
  // An untitled, empty active page is reused instead of adding another page. When NewPage gives no
  // page, the command returns null.
  TEditorPage* page = active && active->IsUntitledAndEmpty() ? active : m_core.Pages.NewPage(true);
  if (!page) return nullptr;
  // The template text goes in with an empty file name, so the page stays untitled and a later
  // SavePage goes through SavePageAs.
  m_core.Pages.ResetPage(page, QString(), *text);
  m_core.Pages.Activate(page);
  // Directives are compiled only when the text is within the tokenizer's source limit. The symbols
  // are refreshed only when that compile returns true.
  if (page->Text.Length() <= zirko::kMaxSourceLength && m_compileDirectives())
    m_core.Events.SymbolRefresh();
  return page;
}

// Checks run in a fixed order: page limit, existence, already open, then read. Each failure is
// reported and returns false, leaving the pages unchanged.
bool TEditorFiles::OpenFile(const QString& fileName, bool readOnly, bool activate) {
  TEditorPage* active = m_core.Pages.Active();
  const bool reuse = active && active->IsUntitledAndEmpty();
  // Reusing the empty active page needs no new page, so the page limit matters only when a page
  // would be added.
  if (!reuse && m_core.Pages.Full()) {
    m_core.ReportError(QStringLiteral("Cannot open more than %1 files at once.").arg(kMaxPages));
    return false;
  }
  const QString name = AbsoluteName(fileName);
  if (!FileExists(name)) {
    m_core.ReportError("File '" + OutsideText(fileName) + "' does not exist.");
    return false;
  }
  // The absolute name is looked up, so an open file named by a relative path is still found. That
  // page is brought forward before the error.
  if (TEditorPage* open = m_core.Pages.PageOfFile(name)) {
    m_core.Pages.Activate(open);
    m_core.ReportError("File '" + OutsideText(open->FileName) + "' is already open.");
    return false;
  }
  QString error;
  const std::optional<QString> text = ReadSourceFile(name, error);
  if (!text) {
    m_core.ReportError("Cannot open file '" + OutsideText(fileName) + "'.  " + error);
    return false;
  }
  // With activate false, the new page is created without being activated and it stays in the
  // background.
  TEditorPage* page = reuse ? active : m_core.Pages.NewPage(activate);
  m_core.Pages.ResetPage(page, name, *text);
  page->Text.SetReadOnly(readOnly);
  if (activate) m_core.Pages.Activate(page);
  return true;
}

bool TEditorFiles::OpenCommand(const QString& fileName, const QString& directory, bool readOnly) {
  // Without a name, the open dialog may return several files. They open in turn and the first
  // failure stops the rest, leaving earlier ones open.
  const QStringList names =
      fileName.isEmpty() ? m_core.Services.Prompts.OpenDialog(directory) : QStringList{fileName};
  if (names.isEmpty()) return false;
  for (const QString& name : names) {
    if (!OpenFile(name, readOnly, true)) {
      // A recent entry is dropped only when the file no longer exists. Failures such as "already
      // open" or a full page list keep it.
      if (!FileExists(name)) RemoveRecentFile(AbsoluteName(name));
      return false;
    }
    // OpenFile was told to activate, so the active page is the one just opened, and its absolute
    // name goes to the recent list.
    AddRecentFile(m_core.Pages.Active()->FileName);
    if (m_core.Pages.Active()->Text.Length() <= zirko::kMaxSourceLength) m_compileDirectives();
  }
  return true;
}

// Modified is cleared only after a successful write. Whether a backup is made follows the
// CreateBackups setting.
bool TEditorFiles::WritePage(TEditorPage* page, const QString& fileName) {
  QString error;
  if (!WriteSourceFile(fileName, page->Text.Text(),
                       m_core.Services.Settings.Boolean(TSetting::CreateBackups), error)) {
    m_core.ReportError("Cannot save file '" + OutsideText(fileName) + "'.  " + error);
    return false;
  }
  page->Text.SetModified(false);
  return true;
}

bool TEditorFiles::SavePage(TEditorPage* page) {
  if (!page) return false;
  // An untitled page has no name to save under, so it goes to Save As.
  if (page->FileName.isEmpty()) return SavePageAs(page);
  const QFileInfo info(page->FileName);
  // A file that exists but cannot be written is reported and redirected to Save As. A missing file
  // is simply written under the page's name.
  if (info.exists() && !info.isWritable()) {
    m_core.ReportError("File '" + OutsideText(page->FileName) +
                       "' has Read-Only attributes.  Please select another file name.");
    return SavePageAs(page);
  }
  return WritePage(page, page->FileName);
}

// The Latin-1 bytes are copied into the tokenizer's shared record and tokenized. Text over the
// source limit gives kNoModel, and a failed tokenize gives 0.
int TEditorFiles::ModelOfText(const QString& text) {
  if (text.size() > zirko::kMaxSourceLength) return kNoModel;
  zirko::TTokenizeRecord& record = m_core.Services.Tokenizer.Record();
  const QByteArray bytes = text.toLatin1();
  std::copy(bytes.begin(), bytes.end(), record.Source);
  record.SourceLength = static_cast<std::int32_t>(bytes.size());
  // Model is reset first, so a successful tokenize that sets no model returns kNoModel and not a
  // value left from an earlier run.
  record.Model = kNoModel;
  return m_core.Services.Tokenizer.Tokenize(true, true, true) ? record.Model : 0;
}

TSaveAsRequest TEditorFiles::SaveAsRequestOf(const TEditorPage& page, const QString& directory) {
  TSaveAsRequest request;
  request.Directory = directory;
  // A named page proposes its own folder, unless a directory was passed, along with its file name
  // and the filter and extension of that name.
  if (!page.FileName.isEmpty()) {
    const QFileInfo info(page.FileName);
    if (request.Directory.isEmpty()) request.Directory = info.absolutePath();
    request.ProposedName = info.fileName();
    request.Filter = FilterOfFileName(page.FileName);
    request.DefaultExtension = FilterExtension(request.Filter);
    return request;
  }
  const int model = ModelOfText(page.Text.Text());
  // For an untitled page, the filter follows the model found in its text, at index model + 1, so
  // model 2 selects filter 3. kNoModel selects the general source filter.
  request.Filter = model == kNoModel ? kSourceFilesFilter : model + 1;
  request.DefaultExtension = ModelExtension(model);
  request.ProposedName = page.UntitledName + request.DefaultExtension;
  return request;
}

bool TEditorFiles::SavePageAs(TEditorPage* page, const QString& directory) {
  if (!page) return false;
  const TSaveAsChoice choice =
      m_core.Services.Prompts.SaveAsDialog(SaveAsRequestOf(*page, directory));
  if (choice.FileName.isEmpty()) return false;
  QString name = AbsoluteName(choice.FileName);
  // A name typed without a suffix gets the extension of the filter chosen in the dialog.
  if (QFileInfo(name).suffix().isEmpty()) name += FilterExtension(choice.Filter);
  TEditorPage* other = m_core.Pages.PageOfFile(name);
  // Saving under the page's own name is allowed. A name held by another open page is refused, and
  // that page is brought forward.
  if (other && other != page) {
    m_core.Services.Prompts.WarningBox("Cannot save file as '" + name +
                                       "' since that file is already open.");
    m_core.Pages.Activate(other);
    return false;
  }
  // An existing file is overwritten only on an explicit Yes; No or any other answer ends the save.
  if (QFileInfo::exists(name)) {
    m_core.Services.Prompts.Beep();
    const QString question = QStringLiteral("File already exists.  Overwrite %s?");
    if (m_core.Services.Prompts.AskYesNo(kConfirmTitle, QString(question).replace("%s", name)) !=
        TAnswer::Yes)
      return false;
  }
  // The page's name and the recent list change only after the write succeeds, so a failed write
  // leaves the page as it was.
  if (!WritePage(page, name)) return false;
  page->FileName = name;
  m_core.Pages.UpdateCaptions();
  AddRecentFile(name);
  return true;
}

bool TEditorFiles::ClosePage(TEditorPage* page, bool ask, bool createWhenNone) {
  if (!page) return false;
  // Only a modified page is asked about when ask is true. Cancel keeps it open, Yes closes it only
  // if the save succeeds, and No discards the changes.
  if (ask && page->Text.Modified()) {
    const QString name = page->FileName.isEmpty() ? page->Caption : page->FileName;
    m_core.Services.Prompts.Beep();
    const TAnswer answer = m_core.Services.Prompts.AskYesNoCancel(
        kConfirmTitle,
        "File '" + name + "'" + " has been modified but not saved. Would you like to save it?");
    if (answer == TAnswer::Cancel) return false;
    if (answer == TAnswer::Yes && !SavePage(page)) return false;
  }
  m_core.Pages.Remove(page);
  // With createWhenNone, closing the last page leaves a fresh blank page.
  if (createWhenNone && m_core.Pages.Count() == 0) m_core.Pages.NewPage(true);
  return true;
}

bool TEditorFiles::CloseProjectPages(const QList<TEditorPage*>& pages, bool ask) {
  // Pages close in the given order. The first refusal stops the loop and leaves the earlier pages
  // closed.
  for (TEditorPage* page : pages)
    if (!ClosePage(page, ask, false)) return false;
  return true;
}

bool TEditorFiles::CloseCommand() {
  TEditorPage* active = m_core.Pages.Active();
  if (!active) return false;
  // The active page's project pages are gathered before the prompt, and all of them close
  // together.
  const QList<TEditorPage*> pages = m_core.ProjectPagesDownward(active);
  // The whole-project warning appears only when the project has more than one program and it was
  // not silenced. Ticking "don't show" is stored even when the answer is No.
  if (m_core.Project.ProgramCount > 1 &&
      !m_core.Services.Settings.Boolean(TSetting::DontShowProjMsg)) {
    bool dontShow = false;
    const TAnswer answer = m_core.Services.Prompts.AskYesNoSilenceable(
        kCloseProjectTitle,
        "This file is part of the project '" + m_core.Project.ProgramNames[0] + "'." +
            "  Closing it will close the entire project.  Would you like to close the project?",
        dontShow);
    if (dontShow) m_core.Services.Settings.SetBoolean(TSetting::DontShowProjMsg, true);
    if (answer != TAnswer::Yes) return false;
  }
  const bool closed = CloseProjectPages(pages, true);
  // A blank page is added whenever no pages remain, even though the result reports whether every
  // project page closed.
  if (m_core.Pages.Count() == 0) m_core.Pages.NewPage(true);
  return closed;
}

bool TEditorFiles::CloseAllPages(bool createAfter) {
  // Each pass closes the whole project of whichever page is active. The first refused page stops
  // the loop, so createAfter is not applied then.
  while (m_core.Pages.Count() > 0)
    if (!CloseProjectPages(m_core.ProjectPagesDownward(m_core.Pages.Active()), true)) return false;
  if (createAfter) m_core.Pages.NewPage(true);
  return true;
}

bool TEditorFiles::CloseForExit() {
  // The exit question appears only with two or more pages open. After a Yes, each modified page is
  // still asked about.
  if (m_core.Pages.Count() >= 2 && !m_core.Services.Settings.Boolean(TSetting::DontShowMultiMsg)) {
    bool dontShow = false;
    const TAnswer answer = m_core.Services.Prompts.AskYesNoSilenceable(
        kConfirmExitTitle, "Multiple files are still open.  Close them and exit the editor?",
        dontShow);
    if (dontShow) m_core.Services.Settings.SetBoolean(TSetting::DontShowMultiMsg, true);
    if (answer != TAnswer::Yes) return false;
  }
  return CloseAllPages(false);
}

bool TEditorFiles::OpenDropped(QStringList fileNames) {
  // Dropped files are sorted case-insensitively, so they open in name order whatever order they
  // were dropped in.
  std::sort(fileNames.begin(), fileNames.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  for (const QString& name : fileNames) {
    // A missing file stops the whole drop, and files before it stay open.
    if (!FileExists(name)) {
      m_core.ReportError("Cannot open file '" + OutsideText(name) + "'.");
      return false;
    }
    if (!OpenCommand(name, {}, false)) return false;
  }
  return true;
}

void TEditorFiles::CloseProjectSilently(TEditorPage* page) {
  if (!page) return;
  // No prompts are shown, so unsaved changes in the project's pages are discarded.
  CloseProjectPages(m_core.ProjectPagesDownward(page), false);
  if (m_core.Pages.Count() == 0) m_core.Pages.NewPage(false);
}

void TEditorFiles::CloseEveryPageSilently() {
  while (m_core.Pages.Count() > 0)
    ClosePage(m_core.Pages.Page(m_core.Pages.Count() - 1), false, false);
  m_core.Pages.NewPage(false);
}

QStringList TEditorFiles::RecentFiles() const { return m_core.Services.Settings.RecentFiles(); }

void TEditorFiles::AddRecentFile(const QString& fileName) {
  QStringList files = RecentFiles();
  // An entry for the same file, matched by SameFileName, moves to the front instead of appearing
  // twice. The list is then cut to kRecentFileCount entries.
  files.removeIf([&](const QString& f) { return SameFileName(f, fileName); });
  files.prepend(fileName);
  while (files.size() > kRecentFileCount) files.removeLast();
  m_core.Services.Settings.SetRecentFiles(files);
  m_core.Services.Settings.MarkChanged();
}

void TEditorFiles::RemoveRecentFile(const QString& fileName) {
  QStringList files = RecentFiles();
  // removeIf returns how many entries were removed. When nothing matched, the settings are neither
  // written nor marked changed.
  if (files.removeIf([&](const QString& f) { return SameFileName(f, fileName); }) == 0) return;
  m_core.Services.Settings.SetRecentFiles(files);
  m_core.Services.Settings.MarkChanged();
}

QList<TFavouriteDirectory> TEditorFiles::Favourites() const {
  return ::Favourites(m_core.Services.Settings);
}

bool TEditorFiles::AddFavourite(const QString& directory) {
  QList<TFavouriteDirectory> favourites = Favourites();
  // The count limit is checked before any dialog opens, so a full list never prompts for a
  // directory.
  if (favourites.size() >= kFavouriteCount) {
    m_core.Services.Prompts.ErrorBox(
        "Cannot add more than 10 favorites.  Using Preferences, remove at least one favorite "
        "directory, then try again.");
    return false;
  }
  const QString chosen =
      directory.isEmpty() ? m_core.Services.Prompts.BrowseDirectory() : directory;
  // A cancelled browse or a blank name ends the command without storing anything.
  if (chosen.isEmpty()) return false;
  const QString name = m_core.Services.Prompts.FavouriteName(chosen).trimmed();
  if (name.isEmpty()) return false;
  favourites.append(TFavouriteDirectory{name, WithTrailingSlash(chosen)});
  StoreFavourites(m_core.Services.Settings, favourites);
  return true;
}

void TEditorFiles::MoveFavourite(int from, int to) {
  QList<TFavouriteDirectory> favourites = Favourites();
  // Indices out of range are ignored and nothing is stored.
  if (from < 0 || to < 0 || from >= favourites.size() || to >= favourites.size()) return;
  favourites.move(from, to);
  StoreFavourites(m_core.Services.Settings, favourites);
}

void TEditorFiles::DeleteFavourite(int index) {
  QList<TFavouriteDirectory> favourites = Favourites();
  if (index < 0 || index >= favourites.size()) return;
  favourites.removeAt(index);
  StoreFavourites(m_core.Services.Settings, favourites);
}

// Up to three groups are listed, each set off by a separator: module directories, then favourites
// labelled by name or by path when unnamed, then folders of recent files not already shown.
QList<TDirectoryItem> TEditorFiles::DirectoryItems() const {
  const TSettings& settings = m_core.Services.Settings;
  QList<TDirectoryItem> items;
  QList<TDirectoryItem> group;
  for (const TModuleRow& row : ModuleRows(settings))
    if (!row.Directory.isEmpty()) group.append({ModuleDirectoryEntry(row.Row), row.Directory});
  AddGroup(items, group);
  group.clear();
  for (const TFavouriteDirectory& favourite : Favourites())
    group.append({favourite.Name.isEmpty() ? favourite.Directory : favourite.Name,
                  favourite.Directory});
  AddGroup(items, group);
  group.clear();
  for (const QString& file : RecentFiles()) {
    // Both sides get a trailing slash before comparison, so "/src" and "/src/" count as the same
    // folder.
    const QString folder = WithTrailingSlash(QFileInfo(file).absolutePath());
    const auto listed = [&](const TDirectoryItem& item) {
      return SameFileName(WithTrailingSlash(item.Directory), folder);
    };
    // Both the earlier groups and the recent-folder group built so far are checked, so each folder
    // appears only once.
    if (std::none_of(items.begin(), items.end(), listed) &&
        std::none_of(group.begin(), group.end(), listed))
      group.append({folder, folder});
  }
  AddGroup(items, group);
  return items;
}
