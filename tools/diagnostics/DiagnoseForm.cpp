/*
 * Builds the diagnostics dialog: a painted DB9 connector with one small mark widget per pin laid
 * over it, plus the port, testing method and speed lists. The mark positions come from PinPoint,
 * so ShowFemale only moves the marks, swaps the caption and has the picture repaint its face in
 * the socket colours. The constructor calls ShowFemale(false) once so the marks start in their
 * male places.
 */
#include "DiagnoseForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kMarkSize = 14;  // pixels across a pin mark

// The connector's metal shell and its D-shaped face; the female view shows sockets.
class TDb9Picture : public QWidget {
 public:
  explicit TDb9Picture(QWidget* parent) : QWidget(parent) {
    setFixedSize(kDb9PictureWidth, kDb9PictureHeight);
  }
  void SetFemale(bool female) {
    m_female = female;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 2));
    painter.setBrush(QColor(190, 190, 195));
    // The shell is inset 4 pixels on each side and 14 at top and bottom, so in the 240 by 130
    // picture it spans 232 by 102 pixels.
    painter.drawRoundedRect(QRectF(4, 14, kDb9PictureWidth - 8, kDb9PictureHeight - 28), 10, 10);
    painter.setBrush(QColor(40, 40, 40));
    // Two dark screw holes sit 18 pixels in from each side, centred vertically.
    painter.drawEllipse(QPointF(18, kDb9PictureHeight / 2.0), 7, 7);
    painter.drawEllipse(QPointF(kDb9PictureWidth - 18, kDb9PictureHeight / 2.0), 7, 7);
    QPainterPath face;
    // The D-shaped face runs from 30 to 104 pixels down and narrows from x 36..204 at the top to
    // 52..188 at the bottom.
    face.moveTo(36, 30);
    face.lineTo(kDb9PictureWidth - 36, 30);
    face.lineTo(kDb9PictureWidth - 52, 104);
    face.lineTo(52, 104);
    face.closeSubpath();
    painter.setBrush(m_female ? QColor(70, 70, 75) : QColor(230, 230, 225));
    painter.drawPath(face);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_female ? QColor(15, 15, 15) : QColor(200, 170, 60));
    // Pins are drawn at the male positions in both views; mirroring only swaps which pin sits at
    // each position, so the set of positions is the same and only the colour changes.
    for (int pin = 1; pin <= kDb9Pins; ++pin) {
      const TPinPoint point = MalePinPoint(pin);
      painter.drawEllipse(QPointF(point.X, point.Y), 6, 6);
    }
  }

 private:
  bool m_female = false;
};

// A round green mark over one pin; its tool tip names the signal.
class TPinMarkWidget : public QWidget {
 public:
  TPinMarkWidget(int pin, QWidget* parent) : QWidget(parent) {
    setObjectName(QString("Pin%1").arg(pin));
    setFixedSize(kMarkSize, kMarkSize);
    // kPinHints is indexed from zero, so pin must be 1 to kDb9Pins.
    setToolTip(kPinHints[pin - 1]);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 90, 0), 1));
    painter.setBrush(QColor(0, 200, 0));
    painter.drawEllipse(QRectF(1, 1, kMarkSize - 2, kMarkSize - 2));
  }
};

QComboBox* ListOf(const std::initializer_list<const char*> items, QWidget* parent) {
  auto* list = new QComboBox(parent);
  for (const char* item : items) list->addItem(item);
  return list;
}

}  // namespace

TDiagnoseForm::TDiagnoseForm(const QStringList& ports, QWidget* parent) : QDialog(parent) {
  setObjectName("DiagnoseForm");
  setWindowTitle("Serial Port Diagnostics");
  m_caption = new QLabel(kMaleCaption, this);
  m_caption->setAlignment(Qt::AlignCenter);
  m_picture = new TDb9Picture(this);
  // The marks are children of the picture, so PinPoint's coordinates are in the picture's own
  // pixels and the marks paint over it.
  for (int pin = 1; pin <= kDb9Pins; ++pin) m_marks[pin - 1] = new TPinMarkWidget(pin, m_picture);
  m_female = new QCheckBox("Show Female", this);
  m_ports = new QComboBox(this);
  m_ports->setObjectName("ComPort");
  m_ports->addItems(ports);
  auto* lists = new QFormLayout;
  lists->addRow("Com Port:", m_ports);
  lists->addRow("Testing Method:", ListOf({kTestingMethods[0], kTestingMethods[1],
                                           kTestingMethods[2]}, this));
  lists->addRow("Test Speed:", ListOf({kTestSpeeds[0], kTestSpeeds[1], kTestSpeeds[2]}, this));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_caption);
  layout->addWidget(m_picture, 0, Qt::AlignHCenter);
  layout->addWidget(m_female);
  layout->addLayout(lists);
  // The dialog keeps the size its layout asks for and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(m_female, &QCheckBox::toggled, this, &TDiagnoseForm::ShowFemale);
  ShowFemale(false);
}

void TDiagnoseForm::ShowFemale(bool female) {
  m_caption->setText(female ? kFemaleCaption : kMaleCaption);
  // The static_cast relies on m_picture always being the TDb9Picture created in the constructor.
  static_cast<TDb9Picture*>(m_picture)->SetFemale(female);
  for (int pin = 1; pin <= kDb9Pins; ++pin) {
    const TPinPoint point = PinPoint(pin, female);
    // PinPoint gives the mark's centre and move takes its top-left corner: male pin 1 at (60, 50)
    // puts the 14-pixel mark at (53, 43).
    m_marks[pin - 1]->move(point.X - kMarkSize / 2, point.Y - kMarkSize / 2);
  }
}

void ShowDiagnostics(const QStringList& ports, QWidget* parent) {
  TDiagnoseForm form(ports, parent);
  // exec shows the form modally; the form lives on the stack and is destroyed when exec returns.
  form.exec();
}
