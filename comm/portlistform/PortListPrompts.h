#pragma once
// The questions and error boxes of the search list windows, behind one interface so that
// the shared message dialogs show them and tests can answer.

#include <QString>

class QWidget;

enum class TPortListAnswer { Yes, No, Dismissed };

class TPortListPrompts {
 public:
  virtual ~TPortListPrompts() = default;
  // A Yes/No question (a warning when `warning`); Dismissed when closed without an answer.
  virtual TPortListAnswer Ask(QWidget* parent, const QString& text, bool warning) = 0;
  virtual void Error(QWidget* parent, const QString& text) = 0;
};

// The shared message dialogs.
class TMessageBoxPrompts : public TPortListPrompts {
 public:
  TPortListAnswer Ask(QWidget* parent, const QString& text, bool warning) override;
  void Error(QWidget* parent, const QString& text) override;
};
