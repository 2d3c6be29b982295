#pragma once
// Qt values in GoogleTest failure messages.

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <ostream>

inline std::ostream& operator<<(std::ostream& stream, const QString& text) {
  return stream << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QString& text, std::ostream* stream) { *stream << text; }

// Bytes as a C string literal: printable ASCII as it is, everything else escaped.
inline void PrintTo(const QByteArray& bytes, std::ostream* stream) {
  *stream << '"';
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      *stream << c;
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    *stream << escaped;
  }
  *stream << '"';
}
