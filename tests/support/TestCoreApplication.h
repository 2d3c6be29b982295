#pragma once
// The one QCoreApplication of a test without widgets.

#include <QCoreApplication>

namespace test {

// Never destroyed, like the widget tests' application.
inline QCoreApplication* CoreApp() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
  return QCoreApplication::instance();
}

}  // namespace test
