#pragma once
// The one QApplication of a widget test.

#include <QApplication>

namespace test {

// Never destroyed: Qt's input devices must not outlive it at exit.
inline QApplication* App() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);
  return qApp;
}

}  // namespace test
