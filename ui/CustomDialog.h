#pragma once
// A question or notice with one to three buttons and an optional
// "&Don't show this message again" box. One instance serves the program.

#include <QDialog>
#include <QStringList>

#include <array>

class QCheckBox;
class QFontMetrics;
class QPushButton;

class TTCustomDialog : public QDialog {
  Q_OBJECT

 public:
  // Modal results.
  static constexpr int kOk = 1;
  static constexpr int kCancel = 2;
  static constexpr int kYes = 6;
  static constexpr int kNo = 7;
  // Button kinds.
  static constexpr int kOkButton = 1;
  static constexpr int kYesNo = 2;
  static constexpr int kYesNoCancel = 3;

  static constexpr int kMargin = 14;            // pixels
  static constexpr int kButtonHeight = 25;      // pixels
  static constexpr int kTextTop = 14;           // pixels from the top to the first line
  static constexpr int kMaxLineWidthCap = 768;  // pixels
  static constexpr int kMaxLineWidthPercent = 60;  // of the screen width

  explicit TTCustomDialog(QWidget* owner = nullptr);

  // Returns kOk, kYes, kNo or kCancel; a kind outside 1..3 counts as kOkButton. When nobody
  // can see the dialog it answers at once: OK, No, or Cancel by kind.
  int Show(const QString& title, const QString& message, int buttonKind, bool checkBoxVisible,
           bool beep);
  // Whether the box was ticked when the dialog closed.
  bool DontShowChecked() const;

  // Lays the dialog out for a message without showing it (Show does this first).
  void Prepare(const QString& title, const QString& message, int buttonKind,
               bool checkBoxVisible);
  const QStringList& Lines() const { return m_lines; }
  int MaxLineWidth() const;
  QCheckBox* CheckBox() const { return m_checkBox; }
  // Buttons of the current kind, left to right.
  QList<QPushButton*> VisibleButtons() const;

  // The message in lines no wider than maxWidth; a CR (CR LF or LF alone) ends a line and
  // every further one adds an empty line.
  static QStringList WrapMessage(const QString& message, const QFontMetrics& metrics,
                                 int maxWidth);

 // Closing the window answers Cancel.
  void reject() override { done(kCancel); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int ButtonWidth() const;
  void PlaceButtons(int kind, int width, int top);
  void CentreOnOwner();

  QStringList m_lines;
  int m_kind = kOkButton;
  QCheckBox* m_checkBox;
  QPushButton* m_yes;     // "&OK" for kind 1
  QPushButton* m_no;
  QPushButton* m_cancel;
};
