#pragma once
// The "Filter Port(s) By Description" window: the sign and pattern of a Port Description
// rule, with the live count of listed ports that match.

#include <QDialog>

#include <string>

#include "PortListPrompts.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TPortMetrics;

class TPortDescForm : public QDialog {
  Q_OBJECT

 public:
  // sign '+' or '-'; pattern with its escapes.
  TPortDescForm(const TPortMetrics& list, char sign, const QString& pattern,
                TPortListPrompts& prompts, QWidget* parent = nullptr);

  char Sign() const;
  std::string Pattern() const;
  // Just below the cell, kept on the screen.
  void PlaceBelow(const QRect& globalCell);

  QComboBox* FilterBox() const { return m_filter; }
  QLineEdit* DescriptionEdit() const { return m_description; }
  QLabel* MatchesLabel() const { return m_matches; }
  QLabel* PurposeLabel() const { return m_purpose; }

  // OK: an invalid pattern is refused; one that matches no present port needs a Yes.
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowPurpose();
  void CountMatches();

  const TPortMetrics& m_list;
  TPortListPrompts& m_prompts;
  QComboBox* m_filter;
  QLineEdit* m_description;
  QLabel* m_matches;
  QLabel* m_purpose;
};
