#pragma once
// The "Macro Keys" window: edits the macro key set and loads and saves macro key files.

#include <QDialog>
#include <QString>

#include "MacroPrompts.h"
#include "MacroSet.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TSettings;

inline constexpr int kMacroGridColumns = 3;  // Key, Name, Data

class TMacroKeyForm : public QDialog {
  Q_OBJECT

 public:
  // The set is the one the terminals look keys up in; edits apply to it at once.
  TMacroKeyForm(TMacroSet& set, TSettings& settings, TMacroPrompts& prompts,
                QWidget* parent = nullptr);

  // The editor's open and save folders, for file dialogs while no macro file is known.
  void SetEditorFolders(const QString& openFolder, const QString& saveFolder);
  const QString& MacroKeyFile() const { return m_file; }
  // The selected macro's row, -1 with no macro.
  int SelectedRow() const { return m_row; }

  void AddButtonClick();
  void DeleteButtonClick();
  void LoadButtonClick();
  // Offers the save dialog and writes the set; whether the file was written.
  bool SaveButtonClick();

  // Closing asks about unsaved changes; Cancel, or a cancelled save, keeps the window.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void LoadFile(const QString& path, bool remember);
  void ApplyFile(const QString& path);
  void RefreshGrid();
  void FillGridRow(int row);
  void ShowSelectedMacro();
  void SelectRow(int row);
  void GridSelect(int row);
  void KeyChange(int index);
  void NameChange(const QString& text);
  void DataChange();
  QString DialogFolder(const QString& editorFolder) const;

  TMacroSet& m_set;
  TSettings& m_settings;
  TMacroPrompts& m_prompts;
  QString m_file;
  QString m_editorOpenFolder;
  QString m_editorSaveFolder;
  int m_row = -1;
  bool m_shown = false;
  bool m_updating = false;  // controls being filled from the set, not edited

  QTableWidget* m_grid = nullptr;
  QLineEdit* m_name = nullptr;
  QComboBox* m_key = nullptr;
  QPlainTextEdit* m_data = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_delete = nullptr;
  QPushButton* m_load = nullptr;
  QPushButton* m_save = nullptr;
  QPushButton* m_close = nullptr;
};
