// Page and file commands, recent files and favourite directories of TEditorCore.

#include "EditorCore.h"
#include "SourceFile.h"

#include "settings/Settings.h"

#include "tokenizer.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr const char* kConfirmTitle = "Confirm";
constexpr const char* kCloseProjectTitle = "Close Entire Project?";
constexpr const char* kConfirmExitTitle = "Confirm Exit";

QString AbsoluteName(const QString& fileName) {
  return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

QString WithTrailingSlash(const QString& directory) {
  return directory.endsWith('/') ? directory : directory + '/';
}


// Adds items of one group, with a separator before the group when items precede it.
void AddGroup(QList<TDirectoryItem>& items, QList<TDirectoryItem> group) {
  if (group.isEmpty()) return;
  group.front().SeparatorBefore = !items.isEmpty();
  items += group;
}

}  // namespace

TEditorPage* TEditorCore::NewCommand(bool plainPage) {
  const QString templateName = m_services.Settings.Text(TSetting::NewFileTemplate);
  if (plainPage || templateName.isEmpty() || !QFileInfo(templateName).isFile())
    return m_pages.NewPage(true);
  QString error;
  const std::optional<QString> text = ReadSourceFile(templateName, error);
  if (!text) {
    ReportError("Cannot open file '" + templateName + "'.");
    return m_pages.NewPage(true);
  }
  TEditorPage* active = m_pages.Active();
  TEditorPage* page = active && active->IsUntitledAndEmpty() ? active : m_pages.NewPage(true);
  if (!page) return nullptr;
  m_pages.ResetPage(page, QString(), *text);
  m_pages.Activate(page);
  if (page->Text.Length() <= zirko::kMaxSourceLength && CompileProject(0, 0, true, {}))
    emit SymbolRefreshWanted();
  return page;
}

bool TEditorCore::OpenFile(const QString& fileName, bool readOnly, bool activate) {
  return OpenOne(fileName, readOnly, activate);
}

bool TEditorCore::OpenOne(const QString& fileName, bool readOnly, bool activate) {
  TEditorPage* active = m_pages.Active();
  const bool reuse = active && active->IsUntitledAndEmpty();
  if (!reuse && m_pages.Full()) {
    ReportError(QStringLiteral("Cannot open more than %1 files at once.").arg(kMaxPages));
    return false;
  }
  const QString name = AbsoluteName(fileName);
  if (!QFileInfo::exists(name)) {
    ReportError("File '" + fileName + "' does not exist.");
    return false;
  }
  if (TEditorPage* open = m_pages.PageOfFile(name)) {
    m_pages.Activate(open);
    ReportError("File '" + open->FileName + "' is already open.");
    return false;
  }
  QString error;
  const std::optional<QString> text = ReadSourceFile(name, error);
  if (!text) {
    ReportError("Cannot open file '" + fileName + "'.  " + error);
    return false;
  }
  TEditorPage* page = reuse ? active : m_pages.NewPage(activate);
  m_pages.ResetPage(page, name, *text);
  page->Text.SetReadOnly(readOnly);
  if (activate) m_pages.Activate(page);
  return true;
}

bool TEditorCore::OpenCommand(const QString& fileName, const QString& directory,
                              bool readOnly) {
  const QStringList names =
      fileName.isEmpty() ? m_services.Prompts.OpenDialog(directory) : QStringList{fileName};
  if (names.isEmpty()) return false;
  for (const QString& name : names) {
    if (!OpenOne(name, readOnly, true)) {
      if (!QFileInfo::exists(name)) RemoveRecentFile(AbsoluteName(name));
      return false;
    }
    AddRecentFile(m_pages.Active()->FileName);
    if (m_pages.Active()->Text.Length() <= zirko::kMaxSourceLength)
      CompileProject(0, 0, true, {});
  }
  return true;
}

bool TEditorCore::WritePage(TEditorPage* page, const QString& fileName) {
  QString error;
  if (!WriteSourceFile(fileName, page->Text.Text(),
                       m_services.Settings.Boolean(TSetting::CreateBackups), error)) {
    ReportError("Cannot save file '" + fileName + "'.  " + error);
    return false;
  }
  page->Text.SetModified(false);
  return true;
}

bool TEditorCore::SavePage(TEditorPage* page) {
  if (!page) return false;
  if (page->FileName.isEmpty()) return SavePageAs(page);
  const QFileInfo info(page->FileName);
  if (info.exists() && !info.isWritable()) {
    ReportError("File '" + page->FileName +
                "' has Read-Only attributes.  Please select another file name.");
    return SavePageAs(page);
  }
  return WritePage(page, page->FileName);
}

int TEditorCore::ModelOfText(const QString& text) {
  if (text.size() > zirko::kMaxSourceLength) return kNoModel;
  zirko::TTokenizeRecord& record = m_services.Tokenizer.Record();
  const QByteArray bytes = text.toLatin1();
  std::copy(bytes.begin(), bytes.end(), record.Source);
  record.SourceLength = static_cast<std::int32_t>(bytes.size());
  record.Model = kNoModel;
  return m_services.Tokenizer.Tokenize(true, true, true) ? record.Model : 0;
}

TSaveAsRequest TEditorCore::SaveAsRequestOf(const TEditorPage& page, const QString& directory) {
  TSaveAsRequest request;
  request.Directory = directory;
  if (!page.FileName.isEmpty()) {
    const QFileInfo info(page.FileName);
    if (request.Directory.isEmpty()) request.Directory = info.absolutePath();
    request.ProposedName = info.fileName();
    request.Filter = FilterOfFileName(page.FileName);
    request.DefaultExtension = FilterExtension(request.Filter);
    return request;
  }
  const int model = ModelOfText(page.Text.Text());
  request.Filter = model == kNoModel ? kSourceFilesFilter : model + 1;
  request.DefaultExtension = ModelExtension(model);
  request.ProposedName = page.UntitledName + request.DefaultExtension;
  return request;
}

bool TEditorCore::SavePageAs(TEditorPage* page, const QString& directory) {
  if (!page) return false;
  const TSaveAsChoice choice = m_services.Prompts.SaveAsDialog(SaveAsRequestOf(*page, directory));
  if (choice.FileName.isEmpty()) return false;
  QString name = AbsoluteName(choice.FileName);
  if (QFileInfo(name).suffix().isEmpty()) name += FilterExtension(choice.Filter);
  TEditorPage* other = m_pages.PageOfFile(name);
  if (other && other != page) {
    m_services.Prompts.WarningBox("Cannot save file as '" + name +
                                  "' since that file is already open.");
    m_pages.Activate(other);
    return false;
  }
  if (QFileInfo::exists(name)) {
    m_services.Prompts.Beep();
    const QString question = QStringLiteral("File already exists.  Overwrite %s?");
    if (m_services.Prompts.AskYesNo(kConfirmTitle, QString(question).replace("%s", name)) !=
        TAnswer::Yes)
      return false;
  }
  if (!WritePage(page, name)) return false;
  page->FileName = name;
  m_pages.UpdateCaptions();
  AddRecentFile(name);
  return true;
}

bool TEditorCore::ClosePage(TEditorPage* page, bool ask, bool createWhenNone) {
  if (!page) return false;
  if (ask && page->Text.Modified()) {
    const QString name = page->FileName.isEmpty() ? page->Caption : page->FileName;
    m_services.Prompts.Beep();
    const TAnswer answer = m_services.Prompts.AskYesNoCancel(
        kConfirmTitle,
        "File '" + name + "'" + " has been modified but not saved. Would you like to save it?");
    if (answer == TAnswer::Cancel) return false;
    if (answer == TAnswer::Yes && !SavePage(page)) return false;
  }
  m_pages.Remove(page);
  if (createWhenNone && m_pages.Count() == 0) m_pages.NewPage(true);
  return true;
}

QList<TEditorPage*> TEditorCore::ProjectPagesDownward(TEditorPage* page) {
  CollectPrograms(page, true);
  QList<TEditorPage*> pages;
  for (int slot = kProgramSlots - 1; slot >= 0; --slot) {
    TEditorPage* program = m_project.ProgramPages[slot];
    if (program && !pages.contains(program)) pages.append(program);
  }
  if (!pages.contains(page)) pages.prepend(page);
  return pages;
}

bool TEditorCore::CloseProjectPages(const QList<TEditorPage*>& pages, bool ask) {
  for (TEditorPage* page : pages)
    if (!ClosePage(page, ask, false)) return false;
  return true;
}

bool TEditorCore::CloseCommand() {
  TEditorPage* active = m_pages.Active();
  if (!active) return false;
  const QList<TEditorPage*> pages = ProjectPagesDownward(active);
  if (m_project.ProgramCount > 1 && !m_services.Settings.Boolean(TSetting::DontShowProjMsg)) {
    bool dontShow = false;
    const TAnswer answer = m_services.Prompts.AskYesNoSilenceable(
        kCloseProjectTitle,
        "This file is part of the project '" + m_project.ProgramNames[0] + "'." +
            "  Closing it will close the entire project.  Would you like to close the project?",
        dontShow);
    if (dontShow) m_services.Settings.SetBoolean(TSetting::DontShowProjMsg, true);
    if (answer != TAnswer::Yes) return false;
  }
  const bool closed = CloseProjectPages(pages, true);
  if (m_pages.Count() == 0) m_pages.NewPage(true);
  return closed;
}

bool TEditorCore::CloseAllPages(bool createAfter) {
  while (m_pages.Count() > 0)
    if (!CloseProjectPages(ProjectPagesDownward(m_pages.Active()), true)) return false;
  if (createAfter) m_pages.NewPage(true);
  return true;
}

bool TEditorCore::CloseForExit() {
  if (m_pages.Count() >= 2 && !m_services.Settings.Boolean(TSetting::DontShowMultiMsg)) {
    bool dontShow = false;
    const TAnswer answer = m_services.Prompts.AskYesNoSilenceable(
        kConfirmExitTitle, "Multiple files are still open.  Close them and exit the editor?",
        dontShow);
    if (dontShow) m_services.Settings.SetBoolean(TSetting::DontShowMultiMsg, true);
    if (answer != TAnswer::Yes) return false;
  }
  return CloseAllPages(false);
}

bool TEditorCore::OpenDropped(QStringList fileNames) {
  std::sort(fileNames.begin(), fileNames.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  for (const QString& name : fileNames) {
    if (!QFileInfo::exists(name)) {
      ReportError("Cannot open file '" + name + "'.");
      return false;
    }
    if (!OpenCommand(name)) return false;
  }
  return true;
}

void TEditorCore::CloseProjectSilently(TEditorPage* page) {
  if (!page) return;
  CloseProjectPages(ProjectPagesDownward(page), false);
  if (m_pages.Count() == 0) m_pages.NewPage(false);
}

void TEditorCore::CloseEveryPageSilently() {
  while (m_pages.Count() > 0) ClosePage(m_pages.Page(m_pages.Count() - 1), false, false);
  m_pages.NewPage(false);
}

QStringList TEditorCore::RecentFiles() const { return m_services.Settings.RecentFiles(); }

void TEditorCore::AddRecentFile(const QString& fileName) {
  QStringList files = RecentFiles();
  files.removeIf([&](const QString& f) { return SameFileName(f, fileName); });
  files.prepend(fileName);
  while (files.size() > kRecentFileCount) files.removeLast();
  m_services.Settings.SetRecentFiles(files);
  m_services.Settings.MarkChanged();
}

void TEditorCore::RemoveRecentFile(const QString& fileName) {
  QStringList files = RecentFiles();
  if (files.removeIf([&](const QString& f) { return SameFileName(f, fileName); }) == 0) return;
  m_services.Settings.SetRecentFiles(files);
  m_services.Settings.MarkChanged();
}

QList<TFavouriteDirectory> TEditorCore::Favourites() const {
  QList<TFavouriteDirectory> favourites;
  for (const QString& text :
       m_services.Settings.TextList(TSetting::FavoriteDirectory01, kFavouriteCount))
    if (const auto favourite = TFavouriteDirectory::Parse(text)) favourites.append(*favourite);
  return favourites;
}

namespace {

void StoreFavourites(TSettings& settings, const QList<TFavouriteDirectory>& favourites) {
  QStringList texts;
  for (const TFavouriteDirectory& favourite : favourites) texts.append(favourite.Format());
  settings.SetTextList(TSetting::FavoriteDirectory01, kFavouriteCount, texts);
}

}  // namespace

bool TEditorCore::AddFavourite(const QString& directory) {
  QList<TFavouriteDirectory> favourites = Favourites();
  if (favourites.size() >= kFavouriteCount) {
    m_services.Prompts.ErrorBox(
        "Cannot add more than 10 favorites.  Using Preferences, remove at least one favorite "
        "directory, then try again.");
    return false;
  }
  const QString chosen = directory.isEmpty() ? m_services.Prompts.BrowseDirectory() : directory;
  if (chosen.isEmpty()) return false;
  const QString name = m_services.Prompts.FavouriteName(chosen).trimmed();
  if (name.isEmpty()) return false;
  favourites.append(TFavouriteDirectory{name, WithTrailingSlash(chosen)});
  StoreFavourites(m_services.Settings, favourites);
  return true;
}

void TEditorCore::MoveFavourite(int from, int to) {
  QList<TFavouriteDirectory> favourites = Favourites();
  if (from < 0 || to < 0 || from >= favourites.size() || to >= favourites.size()) return;
  favourites.move(from, to);
  StoreFavourites(m_services.Settings, favourites);
}

void TEditorCore::DeleteFavourite(int index) {
  QList<TFavouriteDirectory> favourites = Favourites();
  if (index < 0 || index >= favourites.size()) return;
  favourites.removeAt(index);
  StoreFavourites(m_services.Settings, favourites);
}

QList<TDirectoryItem> TEditorCore::DirectoryItems() const {
  const TSettings& settings = m_services.Settings;
  QList<TDirectoryItem> items;
  QList<TDirectoryItem> group;
  for (const QString& field : settings.Text(TSetting::ModuleDirectoryOrder).split(',')) {
    const int index = LenientNumber(field);
    if (index < 0 || index >= kShellModelCount) continue;
    const QString directory = settings.Text(Nth(TSetting::TM1Directory, index));
    if (!directory.isEmpty())
      group.append({"Default " + DirectiveName(index + 1) + " Directory", directory});
  }
  AddGroup(items, group);
  group.clear();
  for (const TFavouriteDirectory& favourite : Favourites())
    group.append({favourite.Name.isEmpty() ? favourite.Directory : favourite.Name,
                  favourite.Directory});
  AddGroup(items, group);
  group.clear();
  for (const QString& file : RecentFiles()) {
    const QString folder = WithTrailingSlash(QFileInfo(file).absolutePath());
    const auto listed = [&](const TDirectoryItem& item) {
      return SameFileName(WithTrailingSlash(item.Directory), folder);
    };
    if (std::none_of(items.begin(), items.end(), listed) &&
        std::none_of(group.begin(), group.end(), listed))
      group.append({folder, folder});
  }
  AddGroup(items, group);
  return items;
}
