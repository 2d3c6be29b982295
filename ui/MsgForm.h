#pragma once
// A message box with an icon, a scrollable text, a row of buttons given as captions and an
// optional check box. Subclasses decide in ButtonClicked whether a press closes it.

#include <QDialog>
#include <QStringList>

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;

class TMsgForm : public QDialog {
  Q_OBJECT

 public:
  enum TIconKind { kWarning = 0, kError = 1, kInformation = 2, kQuestion = 3 };

  static constexpr int kMargin = 12;              // pixels
  static constexpr int kButtonInset = 6;          // pixels on each side of a caption
  static constexpr int kMinButtonWidth = 75;      // pixels
  static constexpr int kButtonHeight = 25;        // pixels
  static constexpr int kCheckBoxExtra = 25;       // pixels beside the caption's text
  static constexpr int kFontPixels = 11;
  static constexpr int kMaxTextHeightPercent = 60;  // of the monitor
  static constexpr int kMaxTextWidthPercent = 75;   // of the monitor

  explicit TMsgForm(QWidget* owner = nullptr);

  // Returns the tag (1-based) of the button that closed it, 0 when the window was closed.
  // An empty check box caption hides the box. When nobody can see the form it answers at
  // once with the default button.
  int Show(int iconKind, const QString& title, const QString& checkCaption, bool checked,
           const QStringList& captions, int defaultIndex, const QString& message);
  // True only when the box is shown and ticked.
  bool Checked() const;

  // Lays the form out without showing it (Show does this first).
  void Prepare(int iconKind, const QString& title, const QString& checkCaption, bool checked,
               const QStringList& captions, int defaultIndex, const QString& message);
  QScrollArea* TextBox() const { return m_textBox; }
  QLabel* Label() const { return m_label; }
  QCheckBox* CheckBox() const { return m_checkBox; }
  const std::vector<QPushButton*>& Buttons() const { return m_buttons; }
  bool HasIcon() const { return !m_icon.isNull(); }

 protected:
  // A button was pressed; true closes the form with that tag.
  virtual bool ButtonClicked(int tag);
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateButtons(const QStringList& captions, int defaultIndex);
  QSize LabelSize(const QString& message) const;
  QRect MonitorArea() const;

  QPixmap m_icon;
  int m_defaultIndex = 0;
  QScrollArea* m_textBox;
  QLabel* m_label;
  QCheckBox* m_checkBox;
  std::vector<QPushButton*> m_buttons;
};
