// The main window as the preferences window's host: the editor's options while that window
// is open, the scheme, the preview page and the shell's part on closing.

#include "MainForm.h"

#include "associations/AssociationQuestion.h"
#include "associations/Associations.h"
#include "editor/EditorView.h"
#include "highlight/ViewStyles.h"
#include "portlist/PortMetrics.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QColorDialog>
#include <QToolBar>

namespace {

// Takes the options by value and returns the changed copy, so m_editorOptions stays as it was
// until ApplyEditorOptions receives the whole new set with just the one member replaced through
// the pointer to member.
TEditorOptions With(TEditorOptions options, auto TEditorOptions::*field, auto value) {
  options.*field = value;
  return options;
}

}  // namespace

// Made once, then reused; each opening fills it from the settings.
TPreferencesForm& TMainForm::PreferencesWindow() {
  if (!m_preferences)
    m_preferences = std::make_unique<TPreferencesForm>(m_settings, *this,
                                                       Core().Services().Prompts, this);
  return *m_preferences;
}

void TMainForm::ShowPreferences(std::optional<TPrefsPage> page) {
  ApplyPendingChanges();
  // Execute returns when the modal window closes, and only then are the actions brought up to date
  // with whatever the window changed.
  PreferencesWindow().Execute(page);
  UpdateActions();
}

// The int argument is ignored, and the window opens with no page chosen.
void TMainForm::PreferencesCommand(int) { ShowPreferences(std::nullopt); }

// --- The editor's options at once ---

void TMainForm::SetFontSize(int points) {
  ApplyEditorOptions(With(m_editorOptions, &TEditorOptions::FontSize, points));
}

void TMainForm::SetAutoIndent(bool on) {
  ApplyEditorOptions(With(m_editorOptions, &TEditorOptions::AutoIndent, on));
}

void TMainForm::SetTabCharacter(bool on) {
  ApplyEditorOptions(With(m_editorOptions, &TEditorOptions::UseTabCharacter, on));
}

void TMainForm::SetBackspaceUnindents(bool on) {
  ApplyEditorOptions(With(m_editorOptions, &TEditorOptions::BackspaceUnindents, on));
}

void TMainForm::SetTabType(int type) {
  // The int from the preferences window is cast straight to TTabType without any range check.
  ApplyEditorOptions(With(m_editorOptions, &TEditorOptions::TabType, static_cast<TTabType>(type)));
}

void TMainForm::SetTabStops(const std::vector<int>& columns) {
  ApplyEditorOptions(With(m_editorOptions, &TEditorOptions::TabStops, columns));
}

void TMainForm::SetShowBookmarks(bool on) {
  ApplyEditorOptions(With(m_editorOptions, &TEditorOptions::ShowBookmarks, on));
}

void TMainForm::SetShowLineNumbers(bool on) {
  ApplyEditorOptions(With(m_editorOptions, &TEditorOptions::ShowLineNumbers, on));
}

// Saving reads CreateBackups when it runs, and nothing is saved while the modal preferences
// window is open: there is nothing to change before it closes.
void TMainForm::SetCreateBackups(bool) {}

void TMainForm::SetToolbarVisible(bool on) { m_toolBar->setVisible(on); }

void TMainForm::RecolourEditor() { m_highlighter.ApplyScheme(); }

// --- The shell ---

void TMainForm::ReapplyEditorSettings() {
  // Replaces every option the setters above applied with what the settings now hold, then
  // reapplies the scheme on top.
  ApplyEditorOptions(TEditorOptions::FromSettings(m_settings));
  m_highlighter.ApplyScheme();
}

void TMainForm::RebuildRecentFileMenu() { RebuildFileMenu(); }

void TMainForm::CheckAssociations() {
  TFileAssociations(RunningProgramPath()).Check(m_settings, true, [this] {
    return AskToAssociate(this);
  });
}

// --- The preview page ---

bool TMainForm::OpenPreview(const QString& text, TTextRange selection, TTextRange match) {
  TEditorPages& pages = Core().Pages();
  // Fails before any state changes when no page can be added; the active page is remembered so
  // ClosePreview can return to it.
  if (pages.Full()) return false;
  m_pageBeforePreview = pages.Active();
  m_previewPage = pages.NewPage(true, QString::fromLatin1(kPreviewPageName));
  // If NewPage gives null, m_previewPage stays null, so a later ClosePreview returns at once.
  if (m_previewPage == nullptr) return false;
  pages.ResetPage(m_previewPage, QString(), text);
  m_previewPage->Text.Select(selection.Start, selection.Length);
  // The search match is marked in each of the widget's two views that exists, but a highlight
  // refresh is asked for view A only.
  if (TEditorPageWidget* widget = PageWidget(pages.IndexOf(m_previewPage))) {
    for (TEditorView* view : {widget->ViewA(), widget->ViewB()})
      if (view != nullptr) MarkSearchMatch(*view, match.Start, match.Start + match.Length);
    m_highlighter.RequestRefresh(widget->ViewA(), {});
  }
  return true;
}

void TMainForm::ClosePreview() {
  if (m_previewPage == nullptr) return;
  // The member is cleared before the page is closed, so a second call, even one made during
  // ClosePage, returns at once.
  TEditorPage* page = std::exchange(m_previewPage, nullptr);
  Core().ClosePage(page, false, true);
  // The earlier page is activated only while IndexOf still finds it, since it may have been closed
  // while the preview was open.
  if (Core().Pages().IndexOf(m_pageBeforePreview) >= 0) Core().Pages().Activate(m_pageBeforePreview);
  m_pageBeforePreview = nullptr;
}

// --- Ports and boxes ---

QStringList TMainForm::PortNames() {
  QStringList names;
  const TPortMetrics& ports = Shell().SearchList();
  // Ids are converted from std::string in the search list's own order.
  for (int i = 0; i < ports.Count(); ++i) names << QString::fromStdString(ports.PortId(i));
  return names;
}

void TMainForm::EditPorts() { m_shell->EditPorts(); }

// The colour is packed with red in the low byte, green in the next and blue in the third; 0x0000FF
// is pure red. A cancelled dialog gives an invalid colour, which becomes nullopt.
std::optional<std::uint32_t> TMainForm::ChooseColour(std::uint32_t bgr) {
  const QColor chosen = QColorDialog::getColor(
      QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF), QApplication::activeWindow());
  if (!chosen.isValid()) return std::nullopt;
  return static_cast<std::uint32_t>(chosen.red()) |
         (static_cast<std::uint32_t>(chosen.green()) << 8) |
         (static_cast<std::uint32_t>(chosen.blue()) << 16);
}

void TMainForm::ReportError(const QString& text) {
  TShellServices& services = Core().Services();
  // The error always goes to the results; the box appears only when prompts are not suppressed.
  services.Results.WriteResultLine(TResultTag::Error, text);
  if (!services.Results.PromptsSuppressed()) services.Prompts.ErrorBox(text);
}
