#pragma once
// The Generate Object Code window without widgets: the kind of file, the slots to include,
// the standard and custom texts, and saving and loading through a prompts seam. The texts
// and the choice of set live between openings within one run.

#include "LoaderBundle.h"
#include "ObjectCodeProject.h"

#include <QString>
#include <QStringList>

#include <vector>

class TResultWriter;

enum class TObjectCodeKind { ObjectCode = 0, ObjectCodeAndLoader, SingleExecutable };

// What a file dialog starts with.
struct TFileDialogRequest {
  QString Title;
  QStringList Filters;  // "Zirko Object File (*.obj)", ...
  int SelectedFilter = 0;
  QString ProposedPath;
};

class TObjectCodePrompts {
 public:
  virtual ~TObjectCodePrompts() = default;
  // The save and open dialogs (a save dialog that asks nothing about an existing file); the
  // chosen path, empty when cancelled.
  virtual QString SaveFileName(const TFileDialogRequest& request) = 0;
  virtual QString OpenFileName(const TFileDialogRequest& request) = 0;
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(const QString& question) = 0;
  // A beep and an information box.
  virtual void Saved(const QString& text) = 0;
};

class TGenerateModel {
 public:
  // Each opening: the project's slots all ticked, the standard set renewed (and, while
  // Standard is chosen, the custom set too), and whether a loader can be written.
  void Open(const TObjectCodeProject& project, bool loaderAvailable);

  int SlotCount() const { return static_cast<int>(m_ticked.size()); }
  // "2: gpsclock": the slot and the file name without folder and extension.
  QString SlotCaption(int item) const;
  bool Ticked(int item) const { return m_ticked.at(static_cast<std::size_t>(item)); }
  // At least one slot stays ticked: when only one is, it cannot be unticked.
  bool TickEnabled(int item) const;
  void SetTicked(int item, bool ticked);
  // The slot list is for the models of eight programs.
  bool SlotsShown() const;

  TObjectCodeKind Kind() const { return m_kind; }
  void SetKind(TObjectCodeKind kind);
  bool LoaderAvailable() const { return m_loaderAvailable; }
  bool HideSlots() const { return m_hideSlots; }
  void SetHideSlots(bool hide) { m_hideSlots = hide; }

  // The edit fields show the custom set while Custom is chosen, else the standard set, whose
  // product becomes the model's name again when Standard is chosen.
  bool Custom() const { return m_custom; }
  void ChooseCustom(bool custom);
  const TObjectCodeTexts& Shown() const { return m_custom ? m_customTexts : m_standardTexts; }
  // Edits of the fields (only Custom allows them).
  void SetCustomTexts(const TObjectCodeTexts& texts) { m_customTexts = texts; }

  // The record of the ticked slots in list order with the shown texts.
  TObjectCode Record(double date) const;
  const TObjectCodeProject& Project() const { return m_project; }

 private:
  TObjectCodeProject m_project;
  std::vector<bool> m_ticked;
  TObjectCodeKind m_kind = TObjectCodeKind::ObjectCode;
  bool m_loaderAvailable = false;
  bool m_hideSlots = false;
  bool m_custom = false;
  TObjectCodeTexts m_standardTexts;
  TObjectCodeTexts m_customTexts;
};

// Generate: the save dialog for the kind, the question about an existing file, then the
// object code file (and the loader beside it) or the single executable, written from the
// loader the file at loaderSource carries; failures through the error reporter, success
// through prompts.Saved. False when nothing was saved.
bool SaveObjectCode(const TGenerateModel& model, TObjectCodePrompts& prompts,
                    TResultWriter& results, const QString& loaderSource = kOwnExecutable);

// Load From Object File: the open dialog, then the file's texts replace the custom set; a
// file that is no proper object code is reported through the error reporter. False when the
// texts stay as they were.
bool LoadObjectCodeTexts(TGenerateModel& model, TObjectCodePrompts& prompts,
                         TResultWriter& results);
