#pragma once
// The About window, also the start-up splash (without its OK button).

#include <QDialog>
#include <QLabel>

#include <functional>
#include <memory>

class QPushButton;

// Opens a link (https: or mailto:) with the desktop's programs.
using TOpenLink = std::function<void(const QString& url)>;

// A link: red under the mouse, navy elsewhere; a click opens it.
class TLinkLabel : public QLabel {
  Q_OBJECT

 public:
  TLinkLabel(const QString& text, QString url, QWidget* parent);
  void SetOpenLink(TOpenLink open) { m_open = std::move(open); }
  const QString& Url() const { return m_url; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void SetColour(Qt::GlobalColor colour);

  QString m_url;
  TOpenLink m_open;
};

class TAboutForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutForm(bool splash, QWidget* parent = nullptr);
  void SetOpenLink(const TOpenLink& open);

  QLabel* VersionLabel() const { return m_version; }
  QLabel* NoticeLabel() const { return m_notice; }
  QLabel* CommentLabel() const { return m_comment; }
  TLinkLabel* WebLink() const { return m_web; }
  TLinkLabel* MailLink() const { return m_mail; }
  QPushButton* OkButton() const { return m_ok; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls(bool splash);

  QLabel* m_version;
  QLabel* m_notice;
  QLabel* m_comment;
  TLinkLabel* m_web;
  TLinkLabel* m_mail;
  QPushButton* m_ok;
};

// Help -> "&About...": the window, modal, at the screen centre.
void ShowAbout(QWidget* parent);
// The start-up splash, shown at once; the main window destroys it when it shows itself.
std::unique_ptr<TAboutForm> ShowSplash();
