#pragma once
// The questions, messages and file dialogs of the macro key window, behind one interface
// so that the shared message dialogs can take over and tests can answer.

#include <QString>

class QWidget;

enum class TMacroAnswer { Yes, No, Cancel };

class TMacroPrompts {
 public:
  virtual ~TMacroPrompts() = default;
  // Yes/No, or Yes/No/Cancel when `withCancel`.
  virtual TMacroAnswer Ask(QWidget* parent, const QString& text, bool withCancel) = 0;
  virtual void Warn(QWidget* parent, const QString& text) = 0;
  virtual void Error(QWidget* parent, const QString& text) = 0;
  // Empty when cancelled. `filter` uses the "Text (*.x)|*.x|..." form.
  virtual QString OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                               const QString& filter) = 0;
  virtual QString SaveFileName(QWidget* parent, const QString& title, const QString& file,
                               const QString& folder, const QString& filter,
                               const QString& defaultSuffix) = 0;
};

// Message boxes and file dialogs of the widget toolkit.
class TDialogPrompts : public TMacroPrompts {
 public:
  TMacroAnswer Ask(QWidget* parent, const QString& text, bool withCancel) override;
  void Warn(QWidget* parent, const QString& text) override;
  void Error(QWidget* parent, const QString& text) override;
  QString OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                       const QString& filter) override;
  QString SaveFileName(QWidget* parent, const QString& title, const QString& file,
                       const QString& folder, const QString& filter,
                       const QString& defaultSuffix) override;
};

// "Name (*.x)|*.x|All (*.*)|*.*" as the toolkit's "Name (*.x);;All (*.*)".
QString DialogFilter(const QString& filter);
