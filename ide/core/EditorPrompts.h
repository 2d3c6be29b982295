#pragma once
// Every box, question and dialog of the editor flows goes through this one interface: the
// main window answers with real dialogs, batch and pipe modes with TSilentPrompts, tests
// with a recorder. Texts arrive as the user should see them (numbers already removed).

#include <QString>
#include <QStringList>

#include <array>

enum class TAnswer { Ok, Yes, No, Cancel };

// What the Save As dialog starts with and what it returns.
struct TSaveAsRequest {
  QString Directory;
  QString ProposedName;  // file name without folder
  int Filter = 1;        // 1-based entry of kFileFilters
  QString DefaultExtension;
};
struct TSaveAsChoice {
  QString FileName;  // full name as typed; empty when cancelled
  int Filter = 1;    // the filter entry chosen when OK was pressed
};

// Modules found per identified kind 1..10 (index 0 unused), as the mismatch dialog takes them.
using TKindCounts = std::array<int, 11>;
class TRetokenizeModel;

class TEditorPrompts {
 public:
  virtual ~TEditorPrompts() = default;

  virtual void Beep() = 0;
  // Modal boxes with one OK button; each beeps first.
  virtual void ErrorBox(const QString& text) = 0;
  virtual void WarningBox(const QString& text) = 0;
  // Yes/No or Yes/No/Cancel questions.
  virtual TAnswer AskYesNo(const QString& title, const QString& text) = 0;
  virtual TAnswer AskYesNoCancel(const QString& title, const QString& text) = 0;
  // A Yes/No question with the "&Don't show this message again" box; dontShow tells whether
  // the box was ticked.
  virtual TAnswer AskYesNoSilenceable(const QString& title, const QString& text,
                                      bool& dontShow) = 0;
  // The "Directive Changed" notice with OK and the box that stops it.
  virtual void DirectiveNotice(const QString& text, bool& dontShow) = 0;
  // The open dialog (several files); empty when cancelled.
  virtual QStringList OpenDialog(const QString& directory) = 0;
  virtual TSaveAsChoice SaveAsDialog(const TSaveAsRequest& request) = 0;
  // The module mismatch dialog: 1 and 3..8 choose a model's button, 2 cancels.
  virtual int ModuleMismatch(TRetokenizeModel& dialog) = 0;
  // The communication error dialog of a failed scan; number as that dialog takes it (0 for
  // the plain dialog). Returns the dialog's result.
  virtual int CommunicationError(const QString& text, qint64 number) = 0;
  // The module choice in the progress window: the chosen row, -1 when the window was
  // closed without a choice.
  virtual int ChooseModule(const QString& message) = 0;
  // The directory browser ("Browse Directory") and the favourite name window; empty when
  // cancelled.
  virtual QString BrowseDirectory() = 0;
  virtual QString FavouriteName(const QString& directory) = 0;
};

// Batch and pipe modes: nothing is shown, every question is declined, every dialog
// cancelled.
class TSilentPrompts : public TEditorPrompts {
 public:
  void Beep() override {}
  void ErrorBox(const QString&) override {}
  void WarningBox(const QString&) override {}
  TAnswer AskYesNo(const QString&, const QString&) override { return TAnswer::No; }
  TAnswer AskYesNoCancel(const QString&, const QString&) override { return TAnswer::Cancel; }
  TAnswer AskYesNoSilenceable(const QString&, const QString&, bool& dontShow) override {
    dontShow = false;
    return TAnswer::No;
  }
  void DirectiveNotice(const QString&, bool& dontShow) override { dontShow = false; }
  QStringList OpenDialog(const QString&) override { return {}; }
  TSaveAsChoice SaveAsDialog(const TSaveAsRequest&) override { return {}; }
  int ModuleMismatch(TRetokenizeModel&) override;
  int CommunicationError(const QString&, qint64) override { return 0; }
  int ChooseModule(const QString&) override { return -1; }
  QString BrowseDirectory() override { return {}; }
  QString FavouriteName(const QString&) override { return {}; }
};
