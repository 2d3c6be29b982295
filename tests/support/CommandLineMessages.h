#pragma once
// The parse failures' messages that the editor and the loader share, as tests expect them.

#include <QString>

namespace test {

inline QString InvalidSwitch(const QString& item) {
  return "001-Invalid command-line switch: '" + item + "'.";
}
inline QString DuplicateSwitch(const QString& item) {
  return "002-Duplicate or Conflicting command-line switch: '" + item +
         "'.\r\nThis switch either:\r\n1) appears more than once, or\r\n"
         "2) is not allowed in combination with the switches appearing before it.";
}
inline QString UnavailableSwitch(const QString& item) {
  return "003-" + item + " switch not allowed while in Inter-Process Communication Pipe Mode.";
}

}  // namespace test
