#pragma once
// The command-line parser's failures, one exception class per kind, and the message each
// becomes when it is reported at the top.

#include <QByteArray>
#include <QString>

#include <exception>

enum class TCommandLineFailure : int {
  InvalidSwitch, DuplicateSwitch, UnavailableSwitch, DuplicateFileName, MissingParameter,
  FileNotFound, Help,
};
inline constexpr int kCommandLineFailureCount = 7;

class ECommandLineError : public std::exception {
 public:
  // The item as typed, or a sentence.
  const QString& Text() const { return m_text; }
  virtual TCommandLineFailure Failure() const = 0;
  const char* what() const noexcept override { return m_what.constData(); }

 protected:
  explicit ECommandLineError(QString text) : m_text(std::move(text)), m_what(m_text.toUtf8()) {}

 private:
  QString m_text;
  QByteArray m_what;
};

template <TCommandLineFailure kKind>
class ECommandLineFailure final : public ECommandLineError {
 public:
  explicit ECommandLineFailure(QString text = {}) : ECommandLineError(std::move(text)) {}
  TCommandLineFailure Failure() const override { return kKind; }
};

using EInvalidSwitch = ECommandLineFailure<TCommandLineFailure::InvalidSwitch>;
using EDuplicateSwitch = ECommandLineFailure<TCommandLineFailure::DuplicateSwitch>;
using EUnavailableSwitch = ECommandLineFailure<TCommandLineFailure::UnavailableSwitch>;
using EDuplicateFileName = ECommandLineFailure<TCommandLineFailure::DuplicateFileName>;
using EMissingParameter = ECommandLineFailure<TCommandLineFailure::MissingParameter>;
using EFileNotFound = ECommandLineFailure<TCommandLineFailure::FileNotFound>;
using EHelp = ECommandLineFailure<TCommandLineFailure::Help>;

// The numbered message for the error reporter, with the program's own head for a missing
// file ("051-File not found: "); empty for EHelp, which reports nothing.
QString FailureMessage(const ECommandLineError& error, const char* fileNotFoundHead);
