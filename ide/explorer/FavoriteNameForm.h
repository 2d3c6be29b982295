#pragma once
// "Enter a unique name for this favorite directory.": a name for a favourite folder, refused
// (with a warning beep and the reason) while it is reserved, taken, holds "|", or is blank
// (then OK is disabled too).

#include "settings/SettingFormats.h"

#include <QDialog>
#include <QList>

#include <functional>

class QLineEdit;
class QPushButton;

class TFavoriteNameForm : public QDialog {
  Q_OBJECT

 public:
  // error: shows a refusal with a warning beep; by default an error box over this window.
  explicit TFavoriteNameForm(QWidget* owner = nullptr,
                             std::function<void(const QString&)> error = {});
  // The name chosen for the folder, trimmed; empty when cancelled.
  QString Ask(const QString& directory, const QList<TFavouriteDirectory>& favourites);
  // OK: closes when the name may be used, else says why and keeps the name field.
  void TryAccept();

  QLineEdit* NameEdit() const { return m_name; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  std::function<void(const QString&)> m_error;
  QList<TFavouriteDirectory> m_favourites;
  QLineEdit* m_name;
  QLineEdit* m_directory;
  QPushButton* m_ok;
};

// The favourite name window over owner for a folder: the name given, trimmed; empty when
// cancelled. Names that are reserved, taken, blank or hold "|" are refused in the window.
QString AskFavouriteName(QWidget* owner, const QString& directory,
                         const QList<TFavouriteDirectory>& favourites);
