#pragma once
// Result lines on the standard output and the error reporter. A result line is SOH, a
// four-character tag, the message, CR LF, and EOT when the message ends a pipe reply (for the
// editor: when its number is below 501).

#include "LenientNumber.h"
#include "OutsideText.h"
#include "SwitchBits.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>

enum class TResultTag { Error = 0, Information = 1, Event = 2 };
inline constexpr const char* kResultTags[] = {"ERR:", "INF:", "EVT:"};

inline constexpr int kInvalidHandle = -1;
inline constexpr int kResultLineBytes = 1024;  // whole line, framing included
inline constexpr int kFirstNoticeNumber = 501;  // notices and progress never end a reply
inline constexpr char kStartOfLine = 0x01;
inline constexpr char kEndOfReply = 0x04;

// The leading number of a numbered message ("304-EEPROM verify failure!" gives 304), 0 when
// there is none.
std::int32_t MessageNumber(QStringView message);

// How a program frames its lines: which message numbers end a pipe reply (and so carry EOT),
// and the longest line, framing included.
struct TResultLineRule {
  bool (*EndsReply)(std::int32_t number);
  int LineBytes;
};
// Numbers below 501: notices and progress never end a reply.
bool EndsReplyBelowNotices(std::int32_t number);
inline constexpr TResultLineRule kEditorLineRule{&EndsReplyBelowNotices, kResultLineBytes};

// The bytes of one result line (UTF-8), the message cut to fit the rule's line length. Control
// characters in the message other than CR and LF become "?", so SOH and EOT only ever frame.
QByteArray ResultLine(TResultTag tag, QStringView message,
                      const TResultLineRule& rule = kEditorLineRule);
// What an error box shows: the message without "NNN-" when it has a nonzero number.
QString ErrorBoxText(const QString& message);

class TResultWriter {
 public:
  // Beeps and shows the text in a modal error box with one OK button.
  using TErrorBox = std::function<void(const QString& text)>;

  // Captures descriptors 1 and 0; a closed descriptor becomes kInvalidHandle.
  TResultWriter();
  TResultWriter(int outputHandle, int inputHandle);

  // Pipe mode replaces the handles with the pipe ends. Descriptors are not owned.
  void SetHandles(int outputHandle, int inputHandle);
  int OutputHandle() const { return m_output; }
  int InputHandle() const { return m_input; }
  // The switches of the current command line or pipe command.
  void SetSwitchSet(std::uint32_t switches) { m_switches = switches; }
  std::uint32_t SwitchSet() const { return m_switches; }
  void SetErrorBox(TErrorBox box) { m_errorBox = std::move(box); }
  void SetLineRule(const TResultLineRule& rule) { m_rule = rule; }

  // The output is valid and is not the same file as the input, so a terminal alone is not
  // redirected while files and pipes are.
  bool Redirected() const;
  // The run modes, each read from the switch set here and nowhere else.
  bool SwitchGiven(std::uint32_t switchBit) const { return (m_switches & switchBit) != 0; }
  // /Tokenize, /Identify or /Download: a batch or pipe operation runs, nobody is typing.
  bool BatchOperation() const { return SwitchGiven(kSwitchOperations); }
  // /NoPrompts or /Tokenize was given and the results go somewhere other than the terminal:
  // no box, question or dialog.
  bool PromptsSuppressed() const;
  // Directive errors keep their box out of a download as well, and need only a valid output
  // (a download's prompts are otherwise allowed, its directive errors are not).
  bool DirectiveBoxesSuppressed() const;

  // One write call; failures (a closed reader included) are ignored.
  void WriteResultLine(TResultTag tag, QStringView message) const;
  // Writes an "ERR:" line, then, unless prompts are suppressed, shows the error box.
  void ReportError(const QString& message) const;

 private:
  int m_output = kInvalidHandle;
  int m_input = kInvalidHandle;
  std::uint32_t m_switches = 0;
  TErrorBox m_errorBox;
  TResultLineRule m_rule = kEditorLineRule;
};

// The program's writer, capturing the standard handles on first use.
TResultWriter& ResultWriter();
void WriteResultLine(TResultTag tag, QStringView message);
void ReportError(const QString& message);
bool PromptsSuppressed();
