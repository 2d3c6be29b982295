#pragma once
// The loader's introduction window: the record's product, firmware name, checksum, compile
// date and message, with Download and Cancel. Cancel is both the default and the cancel
// button, so Enter and Esc both cancel.

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct TObjectCode;

inline constexpr const char* kLoaderVersionText = "v3.5";

class TIntroForm : public QDialog {
  Q_OBJECT

 public:
  explicit TIntroForm(QWidget* parent = nullptr);
  // Caption and fields from the record.
  void ShowRecord(const TObjectCode& record);

  QPushButton* OKButton() const { return m_download; }
  QPushButton* CancelButton() const { return m_cancel; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* m_product;
  QLineEdit* m_firmware;
  QLineEdit* m_checksum;
  QLineEdit* m_compileDate;
  QPlainTextEdit* m_message;
  QPushButton* m_download;
  QPushButton* m_cancel;
};

// "Korvane, Inc. - BASIC Zirko Loader v3.5" for the maker's own records, else company + " - "
// + product + " Loader v3.5".
QString IntroCaption(const QString& company, const QString& product);
