/*
 * Runs a non-modal find-and-replace tool window over the host's active Scintilla view. Controls
 * feed SearchText and Options to the search functions. Find selects and marks each match, switches
 * the find button to its "next" caption, and scrolls the view or moves the window to keep the
 * match visible. Replace and Replace All first record both texts in their histories. Holding
 * Control switches the replace button to replace-then-find. UpdateButtons recomputes the enabled
 * buttons after nearly every change, and StoreSettings writes the histories and the window
 * position back.
 */
#include "FindReplace.h"

#include "MatchPlacement.h"

#include "highlight/ScintillaText.h"
#include "highlight/ViewStyles.h"
#include "settings/SettingFormats.h"
#include "settings/Settings.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

namespace {

using S = QsciScintillaBase;

// Captions and hints of the controls, by object name.
struct TControlText {
  // Matched against the object name handed to Make.
  std::string_view Name;
  const char* Caption;
  const char* Hint;
};
constexpr TControlText kControls[] = {
    {"FindLabel", "Find:", ""},
    {"ReplaceLabel", "Replace:", ""},
    {"MatchGroup", "Match", "Special searching criteria"},
    {"WholeWords", "Whole Words", "Match whole words only"},
    {"MatchCase", "Case", "Match with case sensitivity"},
    {"Wildcards", "With Wildcards", "Use regular expression wildcards"},
    {"OriginGroup", "Origin",
     "Begin search either at start of file or at current cursor position"},
    {"OriginTop", kOriginTopCaption, ""},
    {"OriginCursor", "Cursor", ""},
    {"ScopeGroup", "Scope", "Search either the entire file or just the selected text"},
    {"ScopeEntireFile", "Entire File", ""},
    {"ScopeSelection", "Selection", ""},
    {"DirectionGroup", "Direction", "Search either forward (down) or backward (up)"},
    {"DirectionForward", "Forward", ""},
    {"DirectionBackward", "Backward", ""},
    {"FindButton", kFindCaption, "Find next occurrence of desired text"},
    {"ReplaceButton", kReplaceCaption, "Replace current selection"},
    {"ReplaceAllButton", "Replace &All", "Replace all occurrences of desired text"},
    {"CloseButton", "&Close", "Close Find/Replace dialog"},
};

// The lookup assumes a match, so every name passed to Make must appear in kControls.
const TControlText& TextOf(std::string_view name) {
  return *std::find_if(std::begin(kControls), std::end(kControls),
                       [name](const TControlText& control) { return control.Name == name; });
}

void SetCaption(QWidget* widget, const QString& caption) {
  // Group boxes take the caption as their title, and buttons and labels as their text; other
  // widget types get no caption.
  if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(caption);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(caption);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(caption);
  }
}

template <typename TWidget>
TWidget* Make(const char* name, QWidget* parent) {
  auto* widget = new TWidget(parent);
  const TControlText& text = TextOf(name);
  widget->setObjectName(QString::fromLatin1(name));
  SetCaption(widget, text.Caption);
  widget->setToolTip(text.Hint);
  widget->setStatusTip(text.Hint);
  return widget;
}

QComboBox* MakeHistoryBox(const char* name, const char* prompt, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(true);
  // NoInsert stops the box from adding typed text itself; UseText rebuilds the list from the
  // history instead.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumContentsLength(30);
  box->lineEdit()->setPlaceholderText(prompt);
  return box;
}

// A group of controls laid out one below the other.
QGroupBox* Group(const char* name, QWidget* parent, std::initializer_list<QWidget*> members) {
  QGroupBox* group = Make<QGroupBox>(name, parent);
  auto* layout = new QVBoxLayout(group);
  for (QWidget* member : members) {
    // Reparenting into the group makes the radio buttons in one group exclusive only of each
    // other, since auto-exclusive buttons group by parent widget.
    member->setParent(group);
    layout->addWidget(member);
  }
  return group;
}

}  // namespace

TFindReplace::TFindReplace(TFindHost& host, TSettings& settings, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint),
      m_host(host),
      m_settings(settings),
      m_findHistory(TSetting::Find01),
      m_replaceHistory(TSetting::Replace01) {
  setObjectName("FindReplace");
  setWindowTitle(kFindReplaceTitle);
  setModal(false);
  // The controls must exist before the histories fill the boxes and before Connect and WatchKeys
  // use them.
  CreateControls();
  m_findHistory.Load(settings);
  m_replaceHistory.Load(settings);
  m_findBox->addItems(m_findHistory.Items());
  m_replaceBox->addItems(m_replaceHistory.Items());
  // With no item current, the edit text stays empty instead of showing the newest history entry.
  m_findBox->setCurrentIndex(-1);
  m_replaceBox->setCurrentIndex(-1);
  // Connecting after the boxes are filled keeps the loading step from firing OptionsChanged.
  Connect();
  // Runs after CreateControls, so the filter reaches every child widget made there.
  WatchKeys();
  RestorePosition();
  UpdateButtons();
}

void TFindReplace::CreateControls() {
  m_findBox = MakeHistoryBox("FindText", "Enter text to find here", this);
  m_replaceBox = MakeHistoryBox("ReplaceText", "Enter replacement text here", this);
  auto* findLabel = Make<QLabel>("FindLabel", this);
  auto* replaceLabel = Make<QLabel>("ReplaceLabel", this);
  findLabel->setBuddy(m_findBox);
  replaceLabel->setBuddy(m_replaceBox);

  m_wholeWords = Make<QCheckBox>("WholeWords", this);
  m_matchCase = Make<QCheckBox>("MatchCase", this);
  m_wildcards = Make<QCheckBox>("Wildcards", this);
  m_originTop = Make<QRadioButton>("OriginTop", this);
  m_originCursor = Make<QRadioButton>("OriginCursor", this);
  m_entireFile = Make<QRadioButton>("ScopeEntireFile", this);
  m_selection = Make<QRadioButton>("ScopeSelection", this);
  m_forward = Make<QRadioButton>("DirectionForward", this);
  m_backward = Make<QRadioButton>("DirectionBackward", this);
  m_originTop->setChecked(true);
  m_entireFile->setChecked(true);
  m_forward->setChecked(true);
  QGroupBox* match = Group("MatchGroup", this, {m_wholeWords, m_matchCase, m_wildcards});
  QGroupBox* origin = Group("OriginGroup", this, {m_originTop, m_originCursor});
  m_scope = Group("ScopeGroup", this, {m_entireFile, m_selection});
  QGroupBox* direction = Group("DirectionGroup", this, {m_forward, m_backward});

  m_findButton = Make<QPushButton>("FindButton", this);
  m_replaceButton = Make<QPushButton>("ReplaceButton", this);
  m_replaceAllButton = Make<QPushButton>("ReplaceAllButton", this);
  m_closeButton = Make<QPushButton>("CloseButton", this);
  // Enter triggers Find; the other buttons never become default when they take focus.
  m_findButton->setDefault(true);
  for (QPushButton* button : {m_replaceButton, m_replaceAllButton, m_closeButton})
    button->setAutoDefault(false);

  auto* texts = new QGridLayout;
  texts->addWidget(findLabel, 0, 0);
  texts->addWidget(m_findBox, 0, 1);
  texts->addWidget(replaceLabel, 1, 0);
  texts->addWidget(m_replaceBox, 1, 1);
  auto* groups = new QGridLayout;
  groups->addWidget(match, 0, 0, 2, 1);
  groups->addWidget(origin, 0, 1);
  groups->addWidget(m_scope, 0, 2);
  groups->addWidget(direction, 1, 1);
  auto* left = new QVBoxLayout;
  left->addLayout(texts);
  left->addLayout(groups);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {m_findButton, m_replaceButton, m_replaceAllButton, m_closeButton})
    buttons->addWidget(button);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFindReplace::Connect() {
  connect(m_findBox, &QComboBox::editTextChanged, this, &TFindReplace::OptionsChanged);
  connect(m_replaceBox, &QComboBox::editTextChanged, this, &TFindReplace::UpdateButtons);
  // Each pair of radio buttons is exclusive, so watching one button's toggled signal catches a
  // change in either direction.
  for (QAbstractButton* option :
       std::initializer_list<QAbstractButton*>{m_wholeWords, m_matchCase, m_wildcards,
                                               m_originCursor})
    connect(option, &QAbstractButton::toggled, this, &TFindReplace::OptionsChanged);
  connect(m_selection, &QAbstractButton::toggled, this, &TFindReplace::ScopeChanged);
  connect(m_backward, &QAbstractButton::toggled, this, &TFindReplace::DirectionChanged);
  connect(m_findButton, &QPushButton::clicked, this, &TFindReplace::FindNext);
  connect(m_replaceButton, &QPushButton::clicked, this,
          [this] { Replace(m_mode == TReplaceMode::ReplaceAndFind); });
  connect(m_replaceAllButton, &QPushButton::clicked, this, &TFindReplace::ReplaceAll);
  connect(m_closeButton, &QPushButton::clicked, this, &QWidget::hide);
  // F3 finds the next match, F4 replaces, and Ctrl+F4 replaces and then finds, while this window
  // is active.
  new QShortcut(QKeySequence(Qt::Key_F3), this, [this] { FindNext(); });
  new QShortcut(QKeySequence(Qt::Key_F4), this, [this] { Replace(false); });
  new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4), this, [this] { Replace(true); });
}

// Every key reaches the filter before the control that has the focus.
void TFindReplace::WatchKeys() {
  installEventFilter(this);
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void TFindReplace::RestorePosition() {
  const QString stored = m_settings.Text(TSetting::FindReplacePos);
  // The stored value has three numbers, x, y and a flag; the position is restored only when the
  // flag is non-zero.
  if (NumberListField(stored, 2) != 0)
    move(NumberListField(stored, 0), NumberListField(stored, 1));
}

void TFindReplace::StoreSettings() {
  m_findHistory.Store(m_settings);
  m_replaceHistory.Store(m_settings);
  const QString stored = m_settings.Text(TSetting::FindReplacePos);
  // If no position was ever stored and the window was never shown, the setting is left alone.
  if (NumberListField(stored, 2) == 0 && !m_shown) return;
  const std::array<std::int32_t, 3> position = {pos().x(), pos().y(), 1};
  const QString placed = FormatNumberList(position);
  // The setting is written only when the text differs, so an unmoved window does not change it.
  if (placed != stored) m_settings.SetText(TSetting::FindReplacePos, placed);
}

void TFindReplace::SetPosition(const QPoint& position) {
  move(position);
  // Counts as shown, so StoreSettings will save this position.
  m_shown = true;
}

QString TFindReplace::SearchText() const { return m_findBox->currentText(); }
QString TFindReplace::ReplaceText() const { return m_replaceBox->currentText(); }

TSearchOptions TFindReplace::Options() const {
  return {m_wholeWords->isChecked(), m_matchCase->isChecked(), m_wildcards->isChecked(),
          m_originCursor->isChecked(), m_selection->isChecked(), m_backward->isChecked()};
}

void TFindReplace::UpdateButtons() {
  QsciScintilla* view = m_host.ActiveView();
  TFindButtonInputs inputs;
  inputs.FindEmpty = SearchText().isEmpty();
  inputs.ReplaceEmpty = ReplaceText().isEmpty();
  inputs.MatchSelected = view && search::SelectionIsMatch(*view, SearchText(), Options());
  inputs.Mode = m_mode;
  // No active view counts as read-only, so the replace buttons follow the same rule as for a
  // read-only view.
  inputs.ReadOnly = !view || view->isReadOnly();
  const TFindButtonStates states = FindButtonStates(inputs);
  m_findButton->setEnabled(states.Find);
  m_replaceButton->setEnabled(states.Replace);
  m_replaceAllButton->setEnabled(states.ReplaceAll);
}

void TFindReplace::SetReplaceMode(TReplaceMode mode) {
  if (mode == m_mode) return;
  m_mode = mode;
  // The button caption follows the mode, so the user can see whether a click will also find.
  m_replaceButton->setText(mode == TReplaceMode::ReplaceAndFind ? kReplaceFindCaption
                                                                 : kReplaceCaption);
  UpdateButtons();
}

// A changed search starts over: the next failure is "not found", not "no more".
void TFindReplace::OptionsChanged() {
  m_findButton->setText(kFindCaption);
  UpdateButtons();
}

void TFindReplace::DirectionChanged() {
  // The "top" origin starts from the bottom when searching backward, and its caption says so.
  m_originTop->setText(m_backward->isChecked() ? kOriginBottomCaption : kOriginTopCaption);
  OptionsChanged();
}

// "Selection" searches the block selected when it was chosen.
void TFindReplace::ScopeChanged() {
  if (QsciScintilla* view = m_host.ActiveView()) {
    const TMatch selection = search::Selection(*view);
    if (!m_selection->isChecked()) {
      search::ClearScope(*view);
    } else if (selection.End > selection.Start) {
      search::SetScope(*view, selection.Start, selection.End);
    }
  }
  OptionsChanged();
}

void TFindReplace::ShowFind() {
  if (QsciScintilla* view = m_host.ActiveView()) {
    int lineFrom = -1, indexFrom = -1, lineTo = -1, indexTo = -1;
    view->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    const QString selected = view->selectedText().trimmed();
    // A one-line selection becomes the search text (when not blank) and starts a whole-file search
    // from the top. A selection over several lines becomes the search scope instead.
    if (lineFrom == lineTo && !selected.contains('\n') && !selected.contains('\r')) {
      if (!selected.isEmpty()) m_findBox->setEditText(selected);
      m_entireFile->setChecked(true);
      search::ClearScope(*view);
      m_originTop->setChecked(true);
    } else {
      m_selection->setChecked(true);
      const TMatch selection = search::Selection(*view);
      search::SetScope(*view, selection.Start, selection.End);
    }
  }
  // The replacement text is cleared on each opening, while its history list is kept.
  m_replaceBox->setCurrentIndex(-1);
  m_replaceBox->clearEditText();
  m_shown = true;
  show();
  raise();
  activateWindow();
  m_findBox->setFocus();
  // Selecting all lets typing replace the prefilled search text.
  m_findBox->lineEdit()->selectAll();
  UpdateButtons();
}

void TFindReplace::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Each activation re-checks the view, since its selection may have changed while another window
  // was active.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Activated();
}

// Scope needs a selection, or the block marked by an earlier choice of "Selection".
void TFindReplace::Activated() {
  QsciScintilla* view = m_host.ActiveView();
  const bool selection = view && (view->hasSelectedText() || search::Scope(*view));
  m_scope->setEnabled(selection);
  // Without a selection or a stored scope, "Selection" cannot be used, so Entire File is forced.
  if (!selection) m_entireFile->setChecked(true);
  UpdateButtons();
}

bool TFindReplace::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control)
      SetReplaceMode(TReplaceMode::ReplaceAndFind);
  } else if (event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Mode returns to plain when Control itself is released, or on any key release without Control
    // held, for example after Control was released elsewhere.
    if (key->key() == Qt::Key_Control || !(key->modifiers() & Qt::ControlModifier))
      SetReplaceMode(TReplaceMode::Plain);
  }
  // Always returns the base result, so key events still reach their controls.
  return QDialog::eventFilter(watched, event);
}

void TFindReplace::UseText(QComboBox* box, TFindHistory& history, const QString& text) {
  history.Use(text);
  // Signals are blocked so rebuilding the list does not fire editTextChanged. That would run
  // OptionsChanged, reset the find caption and lose the "next" state.
  const QSignalBlocker blocker(box);
  box->clear();
  box->addItems(history.Items());
  box->setCurrentIndex(-1);
  // Setting the edit text after index -1 keeps the typed text shown instead of a list entry.
  box->setEditText(text);
}

bool TFindReplace::FindNext() { return Find(true); }

bool TFindReplace::Find(bool report) {
  const QString text = SearchText();
  QsciScintilla* view = m_host.ActiveView();
  if (text.isEmpty() || !view) return false;
  // The text goes into the history even when nothing is found.
  UseText(m_findBox, m_findHistory, text);
  const std::optional<TMatch> match = search::Find(*view, text, Options());
  if (match) {
    ShowMatch(*view, *match);
    return true;
  }
  // Silent when report is false (the follow-up find after a replace) or when the window is hidden.
  if (report && isVisible()) {
    m_host.Beep();
    // The plain caption means nothing has matched since the search last changed, so the failure is
    // an error. After earlier matches, it is only information.
    if (m_findButton->text() == kFindCaption) {
      m_host.ErrorBox(NotFoundMessage(text));
    } else {
      m_host.InformationBox(NoMoreMessage(text));
    }
  }
  UpdateButtons();
  return false;
}

void TFindReplace::ShowMatch(QsciScintilla& view, const TMatch& match) {
  const bool backward = m_backward->isChecked();
  // For backward searches the anchor is the match end and the caret its start; forward searches
  // are the reverse.
  scintilla::Send(view, S::SCI_SETSEL, backward ? match.End : match.Start,
                  backward ? match.Start : match.End);
  MarkSearchMatch(view, match.Start, match.End);
  disconnect(m_matchWatch);
  // The mark lasts until the selection moves off this match; the watcher then clears it and
  // disconnects itself. Only one watcher exists at a time, because the previous one is
  // disconnected just above.
  m_matchWatch = connect(&view, &QsciScintilla::selectionChanged, this, [this, &view, match] {
    if (search::Selection(view) == match) return;
    ClearSearchMatch(view);
    disconnect(m_matchWatch);
  });
  // After a match, later searches start from the cursor rather than from the top.
  m_originCursor->setChecked(true);
  m_findButton->setText(kFindNextCaption);
  // With Entire File, focus goes to the editor; with Selection, the dialog keeps focus.
  if (m_entireFile->isChecked()) {
    view.window()->activateWindow();
    view.setFocus();
  }
  // A hidden window cannot cover the match, so nothing needs to move.
  if (isVisible()) KeepOffMatch(view, match);
  UpdateButtons();
}

void TFindReplace::KeepOffMatch(QsciScintilla& view, const TMatch& match) {
  const auto pointAt = [&view](int position) {
    return QPoint(
        static_cast<int>(scintilla::Send(view, S::SCI_POINTXFROMPOSITION, 0, position)),
        static_cast<int>(scintilla::Send(view, S::SCI_POINTYFROMPOSITION, 0, position)));
  };
  const int line = scintilla::LineOf(view, match.Start);
  const int lineHeight = static_cast<int>(scintilla::Send(view, S::SCI_TEXTHEIGHT, line));
  const int charWidth = static_cast<int>(
      view.SendScintilla(S::SCI_TEXTWIDTH, static_cast<uintptr_t>(S::STYLE_DEFAULT), "W"));
  const QPoint start = pointAt(match.Start);
  const QPoint end = pointAt(match.End);
  // The area around the match reaches two "W" widths to either side, and from one line above to
  // one line below it. With line height 16 and start y 100, it spans y 84 to 131.
  const QRect local(QPoint(start.x() - 2 * charWidth, start.y() - lineHeight),
                    QPoint(end.x() + 2 * charWidth, start.y() + 2 * lineHeight - 1));
  QWidget* viewport = view.viewport();
  TMatchPlacement placement;
  placement.Window = frameGeometry();
  // The match area is turned from viewport to global coordinates, the same space as the window
  // frame and the screen.
  placement.Match = local.translated(viewport->mapToGlobal(QPoint(0, 0)));
  placement.Viewport = QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
  placement.LineHeight = lineHeight;
  placement.FirstVisibleLine =
      static_cast<int>(scintilla::Send(view, S::SCI_GETFIRSTVISIBLELINE));
  const int linesOnScreen = static_cast<int>(scintilla::Send(view, S::SCI_LINESONSCREEN));
  // The last line that can be first on screen: 500 lines with 40 visible gives 460, and the value
  // is never negative.
  placement.LastFirstLine = std::max(0, scintilla::LineCount(view) - linesOnScreen);
  placement.Screen = screen()->availableGeometry();
  const TPlacementPlan plan = PlanPlacement(placement);
  // Scrolling the view is tried first; the window moves only when the plan asks for no scroll.
  if (plan.ScrollLines != 0) {
    scintilla::Send(view, S::SCI_SETFIRSTVISIBLELINE,
                    placement.FirstVisibleLine + plan.ScrollLines);
  } else if (plan.MoveDown != 0) {
    const QPoint pointer = QCursor::pos();
    const auto under = [&pointer](const QWidget* button) {
      return QRect(button->mapToGlobal(QPoint(0, 0)), button->size()).contains(pointer);
    };
    // A pointer over Find or Replace moves down with the window, so the next click hits the same
    // button.
    const bool carry = under(m_findButton) || under(m_replaceButton);
    move(pos() + QPoint(0, plan.MoveDown));
    if (carry) QCursor::setPos(pointer + QPoint(0, plan.MoveDown));
  }
}

void TFindReplace::Replace(bool thenFindNext) {
  const QString replacement = ReplaceText();
  QsciScintilla* view = m_host.ActiveView();
  // An empty replacement text does nothing here.
  if (replacement.isEmpty() || !view || view->isReadOnly()) return;
  const QString text = SearchText();
  UseText(m_findBox, m_findHistory, text);
  UseText(m_replaceBox, m_replaceHistory, replacement);
  // Focus goes to the editor only when a replacement was actually made.
  if (search::ReplaceSelection(*view, text, replacement, Options())) {
    ClearSearchMatch(*view);
    view->window()->activateWindow();
    view->setFocus();
  }
  // In replace-then-find, a failed follow-up search reports nothing and closes the window instead.
  if (thenFindNext && !Find(false) && isVisible()) hide();
  UpdateButtons();
}

void TFindReplace::ReplaceAll() {
  const QString text = SearchText();
  const QString replacement = ReplaceText();
  QsciScintilla* view = m_host.ActiveView();
  if (text.isEmpty() || replacement.isEmpty() || !view || view->isReadOnly()) return;
  UseText(m_findBox, m_findHistory, text);
  UseText(m_replaceBox, m_replaceHistory, replacement);
  const int count = search::ReplaceAll(*view, text, replacement, Options());
  // No replacements is reported as "not found", and the window stays open for another try.
  if (count == 0) {
    m_host.Beep();
    m_host.ErrorBox(NotFoundMessage(text));
    UpdateButtons();
    return;
  }
  ClearSearchMatch(*view);
  // The window hides before the result box, so the box is not stacked over it.
  hide();
  m_host.Beep();
  m_host.InformationBox(ReplacedMessage(count, text, replacement, m_selection->isChecked()));
}
