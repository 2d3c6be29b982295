/*
 * Builds the About dialog, which doubles as the start-up splash, from labels, two link labels and
 * a hand-painted module picture. BuildControls lays everything out once and hides OK in splash
 * mode, and the form recentres itself on the primary screen each time it is shown. TLinkLabel
 * recolours on hover and opens its URL through a replaceable callback, which defaults to the
 * desktop's URL handler.
 */
#include "AboutForm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include "AboutTexts.h"
#include "ProductInfo.h"

namespace {

constexpr int kCommentWidth = 173;   // pixels of the wrapped module list
constexpr int kCommentHeight = 39;   // pixels
constexpr int kPictureSize = 160;    // pixels, square
constexpr int kModulePins = 12;      // pins drawn on each side of the module
constexpr int kTitlePoints = 13;

// A module seen from above: a circuit board with its chip, pins along both long sides and
// the product name.
class TAboutPicture : public QWidget {
 public:
  explicit TAboutPicture(QWidget* parent) : QWidget(parent) {
    setFixedSize(kPictureSize, kPictureSize);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF board(34, 8, 92, 144);
    // The pins share the board height minus 8 pixels at each end: (144 - 16) / 12 gives slots
    // about 10.67 pixels high.
    const double pitch = (board.height() - 16) / kModulePins;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 160, 40));
    for (int pin = 0; pin < kModulePins; ++pin) {
      // Centres each 6-pixel pin in its slot: pin 0 starts at 8 + 8 + 5.33 - 3, about 18.3.
      const double y = board.top() + 8 + pin * pitch + pitch / 2 - 3;
      painter.drawRect(QRectF(board.left() - 14, y, 14, 6));
      painter.drawRect(QRectF(board.right(), y, 14, 6));
    }
    painter.setBrush(QColor(20, 90, 60));
    painter.setPen(QPen(QColor(10, 50, 30), 2));
    painter.drawRoundedRect(board, 6, 6);
    painter.setBrush(QColor(30, 30, 30));
    painter.setPen(Qt::NoPen);
    painter.drawRect(QRectF(board.left() + 16, board.top() + 20, 60, 44));
    painter.setBrush(QColor(60, 60, 60));
    painter.drawRect(QRectF(board.left() + 26, board.top() + 84, 40, 22));
    painter.setPen(QColor(235, 235, 235));
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSize(9);
    painter.setFont(font);
    // This text box spans the board's full width over the chip's rows, and the 60-pixel chip at
    // left + 16 is centred on the 92-pixel board in the same way, so the name sits in the middle
    // of the chip.
    painter.drawText(QRectF(board.left(), board.top() + 20, board.width(), 44),
                     Qt::AlignCenter, "BASIC\nZirko");
    painter.setPen(QPen(QColor(200, 160, 40), 1));
    // Four traces run from the chip's bottom edge (top + 64) to the smaller block's top (top +
    // 84), within that block's width.
    for (int trace = 0; trace < 4; ++trace) {
      const double x = board.left() + 30 + trace * 10;
      painter.drawLine(QPointF(x, board.top() + 64), QPointF(x, board.top() + 84));
    }
  }
};

void OpenWithDesktop(const QString& url) { QDesktopServices::openUrl(QUrl(url)); }

QString MailText() { return QString::fromUtf8(kSupportEmail); }

}  // namespace

// Starts with the desktop opener, underlined text and the navy colour that leaveEvent restores.
TLinkLabel::TLinkLabel(const QString& text, QString url, QWidget* parent)
    : QLabel(text, parent), m_url(std::move(url)), m_open(&OpenWithDesktop) {
  setCursor(Qt::PointingHandCursor);
  QFont underlined = font();
  underlined.setUnderline(true);
  setFont(underlined);
  SetColour(Qt::darkBlue);
}

void TLinkLabel::SetColour(Qt::GlobalColor colour) {
  QPalette shade = palette();
  shade.setColor(QPalette::WindowText, colour);
  setPalette(shade);
}

void TLinkLabel::enterEvent(QEnterEvent* event) {
  SetColour(Qt::red);
  QLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent* event) {
  SetColour(Qt::darkBlue);
  QLabel::leaveEvent(event);
}

// Only a left click opens the link, and only while a callback is set, because SetOpenLink may
// store an empty function; the event still reaches QLabel.
void TLinkLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_open) m_open(m_url);
  QLabel::mousePressEvent(event);
}

// Splash mode uses the Qt::SplashScreen window type; both modes drop the frame and stay above
// other windows.
TAboutForm::TAboutForm(bool splash, QWidget* parent)
    : QDialog(parent, (splash ? Qt::SplashScreen : Qt::Dialog) | Qt::FramelessWindowHint |
                          Qt::WindowStaysOnTopHint) {
  BuildControls(splash);
}

void TAboutForm::BuildControls(bool splash) {
  setObjectName("AboutForm");
  setWindowTitle(QString("About ") + kApplicationTitle);
  auto* title = new QLabel(kApplicationTitle, this);
  QFont titleFont = title->font();
  titleFont.setPointSize(kTitlePoints);
  titleFont.setBold(true);
  title->setFont(titleFont);
  m_version = new QLabel(AboutVersionText(), this);
  m_version->setObjectName("Version");
  m_notice = new QLabel(AboutNoticeText(), this);
  m_notice->setObjectName("Copyright");
  auto* modules = new QLabel("Supported Modules:", this);
  m_comment = new QLabel(SupportedModulesText(kProductComment), this);
  m_comment->setObjectName("Comments");
  m_comment->setWordWrap(true);
  m_comment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_comment->setFixedSize(kCommentWidth, kCommentHeight);
  m_web = new TLinkLabel(WebSiteUrl(), WebSiteUrl(), this);
  m_web->setObjectName("WebSiteLink");
  m_mail = new TLinkLabel(MailText(), SupportMailUrl(), this);
  m_mail->setObjectName("EmailLink");
  m_ok = new QPushButton("OK", this);
  m_ok->setObjectName("OKButton");
  m_ok->setDefault(true);
  m_ok->setVisible(!splash);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* texts = new QGridLayout;
  // Rows 0 to 2 and the two links span both columns; row 3 puts the "Supported Modules:" heading
  // beside the wrapped list.
  texts->addWidget(title, 0, 0, 1, 2);
  texts->addWidget(m_version, 1, 0, 1, 2);
  texts->addWidget(m_notice, 2, 0, 1, 2);
  texts->addWidget(modules, 3, 0, Qt::AlignTop);
  texts->addWidget(m_comment, 3, 1);
  texts->addWidget(m_web, 4, 0, 1, 2);
  texts->addWidget(m_mail, 5, 0, 1, 2);
  auto* body = new QHBoxLayout;
  body->addWidget(new TAboutPicture(this), 0, Qt::AlignTop);
  body->addLayout(texts);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Panel);
  frame->setFrameShadow(QFrame::Raised);
  auto* inside = new QVBoxLayout(frame);
  inside->addLayout(body);
  inside->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
  // SetFixedSize pins the dialog to its layout's size hint, so it cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TAboutForm::SetOpenLink(const TOpenLink& open) {
  m_web->SetOpenLink(open);
  m_mail->SetOpenLink(open);
}

void TAboutForm::showEvent(QShowEvent* event) {
  // adjustSize runs first so that rect() already has the final size when the form is centred; with
  // no primary screen the position is left alone.
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
  QDialog::showEvent(event);
}

void ShowAbout(QWidget* parent) {
  TAboutForm form(false, parent);
  form.exec();
}

// The splash has no parent. processEvents lets it paint before the caller's start-up work blocks
// the event loop, and the returned pointer owns it.
std::unique_ptr<TAboutForm> ShowSplash() {
  auto splash = std::make_unique<TAboutForm>(true);
  splash->show();
  QCoreApplication::processEvents();
  return splash;
}
