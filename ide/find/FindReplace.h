#pragma once
// The modeless Find/Replace window: a tool window over the main window, created once and
// hidden by Close. It works on the active view that its host names.

#include "FindHistory.h"
#include "FindRules.h"
#include "SearchEngine.h"

#include <QDialog>
#include <QPoint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QsciScintilla;
class TSettings;

// What the window needs from the main window. Boxes are modal with one OK button.
class TFindHost {
 public:
  virtual ~TFindHost() = default;
  // The view of the active page that has (or last had) the focus; nullptr without pages.
  virtual QsciScintilla* ActiveView() = 0;
  virtual void Beep() = 0;
  virtual void ErrorBox(const QString& text) = 0;
  virtual void InformationBox(const QString& text) = 0;
};

class TFindReplace : public QDialog {
  Q_OBJECT

 public:
  // Fills the histories from Find01.. and Replace01.. and restores FindReplacePos.
  TFindReplace(TFindHost& host, TSettings& settings, QWidget* mainWindow);

  // The Find/Replace command (Ctrl+F, toolbar, page menu): takes the active view's
  // selection, then shows, raises and activates the window.
  void ShowFind();
  // F3 and Find Next, also while hidden (then nothing is shown when no match is left).
  bool FindNext();
  // F4: replaces the selected match; with thenFindNext (Ctrl held) finds the next one.
  void Replace(bool thenFindNext);
  void ReplaceAll();
  // The main window's F3 searches only when this is not empty.
  QString SearchText() const;
  // After the user selects in the view while the window is open.
  void UpdateButtons();

  // For the preferences; the window's top-left corner on the screen.
  QPoint Position() const { return pos(); }
  void SetPosition(const QPoint& position);
  // At exit: the histories into Find01.. and Replace01.., FindReplacePos when it moved.
  void StoreSettings();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void CreateControls();
  void Connect();
  void WatchKeys();
  void RestorePosition();
  TSearchOptions Options() const;
  QString ReplaceText() const;
  void SetReplaceMode(TReplaceMode mode);
  void OptionsChanged();
  void DirectionChanged();
  void ScopeChanged();
  void Activated();
  void UseText(QComboBox* box, TFindHistory& history, const QString& text);
  // report: messages when nothing is found and the window shows.
  bool Find(bool report);
  void ShowMatch(QsciScintilla& view, const TMatch& match);
  void KeepOffMatch(QsciScintilla& view, const TMatch& match);

  TFindHost& m_host;
  TSettings& m_settings;
  TFindHistory m_findHistory;
  TFindHistory m_replaceHistory;
  TReplaceMode m_mode = TReplaceMode::Plain;
  bool m_shown = false;  // shown or placed once: its position is worth keeping
  QMetaObject::Connection m_matchWatch;  // clears the match mark once the selection leaves it

  QComboBox* m_findBox = nullptr;
  QComboBox* m_replaceBox = nullptr;
  QCheckBox* m_wholeWords = nullptr;
  QCheckBox* m_matchCase = nullptr;
  QCheckBox* m_wildcards = nullptr;
  QGroupBox* m_scope = nullptr;
  QRadioButton* m_originTop = nullptr;
  QRadioButton* m_originCursor = nullptr;
  QRadioButton* m_entireFile = nullptr;
  QRadioButton* m_selection = nullptr;
  QRadioButton* m_forward = nullptr;
  QRadioButton* m_backward = nullptr;
  QPushButton* m_findButton = nullptr;
  QPushButton* m_replaceButton = nullptr;
  QPushButton* m_replaceAllButton = nullptr;
  QPushButton* m_closeButton = nullptr;
};
