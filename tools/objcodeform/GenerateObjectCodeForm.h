#pragma once
// The Generate Object Code window: a view over TGenerateModel. The kind of file, the slots to
// include with the hide flag, and the names and message (standard or custom, custom ones
// editable or loaded from an object code file).

#include "objcode/GenerateModel.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TResultWriter;

inline constexpr int kHintShowMs = 5000;

class TGenerateObjectCodeForm : public QDialog {
  Q_OBJECT

 public:
  TGenerateObjectCodeForm(TGenerateModel& model, TObjectCodePrompts& prompts,
                          TResultWriter& results, QWidget* parent = nullptr);
  // The controls from the model, as each opening shows them.
  void Prepare();

  QRadioButton* KindButton(TObjectCodeKind kind) const;
  QListWidget* SlotCheckList() const { return m_slotList; }
  QGroupBox* SlotGroup() const { return m_slotGroup; }
  QCheckBox* HideSlotIDs() const { return m_hideSlots; }
  QRadioButton* StandardButton() const { return m_standard; }
  QRadioButton* CustomButton() const { return m_custom; }
  QLineEdit* Company() const { return m_company; }
  QLineEdit* Product() const { return m_product; }
  QLineEdit* Firmware() const { return m_firmware; }
  QPlainTextEdit* IntroMessage() const { return m_message; }
  QPushButton* LoadButton() const { return m_load; }
  QPushButton* GenerateButton() const { return m_generate; }

 private:
  QWidget* BuildKinds();
  QGroupBox* BuildSlotGroup();
  QGroupBox* BuildMessageGroup();
  void ShowSlots();
  void ShowTexts();
  void SlotTicked(QListWidgetItem* item);
  void TextsEdited();
  // The memo takes no more than the record's 750 characters, a line break counting two.
  void LimitMessage();
  void ChooseSet(bool custom);
  void LoadTexts();

  TGenerateModel& m_model;
  TObjectCodePrompts& m_prompts;
  TResultWriter& m_results;
  bool m_showing = false;  // controls being filled from the model: no edits to take back
  QRadioButton* m_kinds[3] = {};
  QGroupBox* m_slotGroup;
  QListWidget* m_slotList;
  QCheckBox* m_hideSlots;
  QRadioButton* m_standard;
  QRadioButton* m_custom;
  QLineEdit* m_company;
  QLineEdit* m_product;
  QLineEdit* m_firmware;
  QPlainTextEdit* m_message;
  QPushButton* m_load;
  QPushButton* m_generate;
};

// The File menu's "&Generate Object Code...", once the project has compiled: the window for
// the project, then the saving with real dialogs, the loader the running program carries and
// the error reporter. The texts and the choice of set stay for the next call in this run.
void ShowGenerateObjectCode(QWidget* parent, const TObjectCodeProject& project);

// The prompts over real dialogs and message boxes; nothing waits when nobody can see them.
class TDialogObjectCodePrompts : public TObjectCodePrompts {
 public:
  explicit TDialogObjectCodePrompts(QWidget* parent) : m_parent(parent) {}
  QString SaveFileName(const TFileDialogRequest& request) override;
  QString OpenFileName(const TFileDialogRequest& request) override;
  bool AskYesNo(const QString& question) override;
  void Saved(const QString& text) override;

 private:
  QWidget* m_parent;
};
