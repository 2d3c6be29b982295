#pragma once
// The "Preferences" window: six pages of controls bound to the settings by name. Many
// changes reach the editor at once through the host; OK (and the close box) keeps them and
// stores the controls, Cancel has the host re-apply the stored settings. The scheme choice,
// the custom scheme, the module and favourite directories and the start-up directory are
// stored as they are made.

#include "PreferencesHost.h"
#include "SettingBinder.h"

#include <QComboBox>
#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class TEditorPrompts;
class TSettings;
enum class TAttributeField;

enum class TPrefsPage : int {
  EditorAppearance = 0, EditorOperation, FilesDirectories, DebugAppearance, DebugFunction,
  DebugPort,
};
inline constexpr int kPrefsPageCount = 6;

// A drop-down list that asks to be refilled before it drops down.
class TPortList : public QComboBox {
  Q_OBJECT

 public:
  using QComboBox::QComboBox;
  std::function<void()> BeforePopup;
  void showPopup() override;
};

class TPreferencesForm : public QDialog {
  Q_OBJECT

 public:
  TPreferencesForm(TSettings& settings, TPreferencesHost& host, TEditorPrompts& prompts,
                   QWidget* parent = nullptr);
  ~TPreferencesForm() override;

  // Fills the window from the settings on the page (the page shown last when none is
  // given) and shows it modally.
  int Execute(std::optional<TPrefsPage> page = std::nullopt);
  // What Execute does before the window shows.
  void Prepare(std::optional<TPrefsPage> page);

  bool Changed() const { return m_changed; }
  bool AssociationChanged() const { return m_associationChanged; }
  QTabWidget* Pages() const { return m_pages; }

  // The buttons' commands.
  void Ok();
  void RestoreDefaults();
  void CopyScheme();
  // Cancel and Escape.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  // The close box keeps the changes as OK does, the tab positions cleaned without a word.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Building the pages.
  QWidget* BuildEditorAppearance();
  QWidget* BuildSchemeBox();
  QWidget* BuildEditorOperation();
  QWidget* BuildPortBox();
  QWidget* BuildFilesDirectories();
  QWidget* BuildDirectoriesBox();
  QWidget* BuildDebugAppearance();
  QWidget* BuildDebugFunction();
  QWidget* BuildDebugPort();
  QWidget* BuildTerminal(int terminal);
  QWidget* WithRestoreButton(QWidget* page, TPrefsPage index);
  TPortList* AddPortList(const QString& name);
  void ConnectLiveOptions();

  // Closing.
  void Finish(bool keep);
  void StoreControls();

  // Editor Operation.
  int TabType() const;
  void LoadTabType(int type);
  void TabCharacterChosen();
  void TabTypeChosen();
  void UpdateTabControls();
  void TabPositionsEdited();
  // Cleans the field; with report, the first bad item's message and the focus.
  bool ValidateTabs(bool report);
  void RefillPortLists();
  void NormalisePortList(QComboBox* list);

  // Schemes.
  void SchemeChosen(int index);
  void RefreshSchemeDisplay();
  void ShowColourItems(QComboBox* list, std::uint32_t defaultBgr);
  void AttributeEdited(TAttributeField field, int value);
  int SelectedNode() const;
  void PreviewToggled(bool on);
  void ClosePreview();

  // Files && Directories.
  void RebuildDirectories();
  void RebuildModuleGrid();
  void RebuildFavouriteGrid();
  void RebuildStartupList();
  void StoreShownStartupChoice();
  void BrowseModuleDirectory();
  void ClearModuleDirectory();
  void MoveModuleRow(int from, int to);
  void AddFavourite();
  void DeleteFavourite();
  void BrowseFavourite();
  void MoveFavourite(int from, int to);
  void BrowseTemplate();
  void UpdateFavouriteButtons();

  // Debug Appearance.
  void ChooseColour(TColourSwatch* swatch);
  void UpdateWidthField();
  void ClampDebugWidth();

  void MarkChanged();
  // Loads the bound controls below within (all when nullptr) from source; a bound radio
  // button left unticked ticks its partner.
  void LoadControls(const TSettings& source, const QWidget* within);

  TSettings& m_settings;
  TPreferencesHost& m_host;
  TEditorPrompts& m_prompts;
  QTabWidget* m_pages = nullptr;
  TSettingBinder* m_binder = nullptr;

  // Editor Appearance
  QComboBox* m_scheme = nullptr;
  QPushButton* m_copyScheme = nullptr;
  QTreeWidget* m_elements = nullptr;
  QComboBox* m_foreground = nullptr;
  QComboBox* m_background = nullptr;
  QCheckBox* m_bold = nullptr;
  QCheckBox* m_italic = nullptr;
  QCheckBox* m_underline = nullptr;
  QComboBox* m_case = nullptr;
  QCheckBox* m_preview = nullptr;

  // Editor Operation
  QRadioButton* m_tabCharacter = nullptr;
  QRadioButton* m_spaces = nullptr;
  std::array<QRadioButton*, 3> m_tabTypes{};  // smart, fixed, fixed plus smart
  QLineEdit* m_tabs = nullptr;
  QList<TPortList*> m_portLists;
  // A bound radio button and the one ticked when it is not.
  QList<std::pair<QRadioButton*, QRadioButton*>> m_radioPartners;

  // Files && Directories
  QComboBox* m_startup = nullptr;
  QTableWidget* m_moduleGrid = nullptr;
  QTableWidget* m_favouriteGrid = nullptr;
  QPushButton* m_addFavourite = nullptr;
  QPushButton* m_deleteFavourite = nullptr;
  QPushButton* m_browseFavourite = nullptr;
  QLineEdit* m_template = nullptr;

  // Debug Appearance
  QComboBox* m_debugWrap = nullptr;
  QLineEdit* m_debugWidth = nullptr;

  bool m_loading = false;
  bool m_changed = false;
  bool m_associationChanged = false;
  bool m_previewOpen = false;
  bool m_validating = false;
  int m_smartChoice = 0;     // the smart tab type chosen before tab characters were
  QString m_lastValidTabs;   // what an empty cleaned list falls back to
};
