/*
 * Maps an error number to the dialog's mode, then builds its text and buttons from that mode. The
 * preferences mode adds advice to set the port to AUTO. The excluded-ports mode adds the count
 * spelled out as a word. The crash mode supplies the exclude caption and a further explanation for
 * its COM port.
 */
#include "CommErrorText.h"

#include <array>

namespace {

constexpr const char* kCrLf = "\r\n";

constexpr std::array<const char*, 9> kCountWords = {
    "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};
constexpr const char* kTenOrMore = "More than ten";

// Indexed by TCommErrorMode.
const std::array<QStringList, 4> kButtons = {
    QStringList{"&OK"},
    QStringList{"&OK", "&Preferences..."},
    QStringList{"&OK", "&Edit Ports..."},
    QStringList{"&OK", "&Edit Ports...", "&More Info..."},
};

}  // namespace

// 0 gives Plain and INT32_MAX gives Preferences. Any other positive number gives ExcludedPorts and
// any negative one gives Crash, so 5 is ExcludedPorts and -4 is Crash.
TCommErrorMode CommErrorMode(std::int64_t number) {
  if (number == 0) return TCommErrorMode::Plain;
  if (number == kCommErrorPreferences) return TCommErrorMode::Preferences;
  return number > 0 ? TCommErrorMode::ExcludedPorts : TCommErrorMode::Crash;
}

QString CountWord(std::int64_t count) {
  // Counts 1 to 9 index the words, so 3 gives "Three"; 0, negative counts and 10 upward all give
  // "More than ten".
  if (count >= 1 && count <= static_cast<std::int64_t>(kCountWords.size()))
    return kCountWords[count - 1];
  return kTenOrMore;
}

QString CommErrorText(const QString& message, std::int64_t number) {
  switch (CommErrorMode(number)) {
    case TCommErrorMode::Preferences:
      // Three line breaks leave two blank lines between the message and the advice.
      return message + kCrLf + kCrLf + kCrLf +
             "All other serial ports were ignored due to preference settings." + kCrLf +
             "To automatically scan multiple serial ports:" + kCrLf +
             "    1) Click 'Preferences'," + kCrLf +
             "    2) Change the Default Com Port setting to 'AUTO'.";
    case TCommErrorMode::ExcludedPorts:
      // For 1 this reads "One serial port was excluded"; for 3, "Three serial ports were
      // excluded".
      return message + kCrLf + kCrLf + CountWord(number) + " serial port" +
             (number == 1 ? " was" : "s were") + " excluded from the search." + kCrLf +
             "Click 'Edit Ports' for more information.";
    default:
      return message;
  }
}

// The enum's values are the indices into kButtons, so both must keep the same order.
QStringList CommErrorButtons(TCommErrorMode mode) { return kButtons[static_cast<int>(mode)]; }

QString CrashExcludeCaption(int port) {
  return QString("&Exclude COM%1 from future searches.").arg(port);
}

QString CrashMoreInfoText(int port) {
  return QString("The BASIC Zirko Editor was unable to continue after scanning serial port "
                 "COM%1.")
             .arg(port) +
         kCrLf + kCrLf +
         "This may have been caused by malfunctioning PC hardware or a device that conflicts "
         "with the BASIC Zirko Editor's serial port scanning process." +
         kCrLf + kCrLf +
         "It is recommended to exclude this port from future BASIC Zirko searches.  For "
         "additional port management options, click the 'Edit Ports' button.";
}
