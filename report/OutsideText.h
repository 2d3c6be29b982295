#pragma once
// Text from outside (file names, command words, port descriptions, object code texts) on its
// way into a result line or a pipe command. Its control characters (0x00-0x1F and 0x7F) would
// frame, end or break a line there, so each becomes "?". The system's own texts keep their
// line breaks: they never go through OutsideText.

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

QString OutsideText(QStringView text);

// A message of ours with outside texts in place of "%1", "%2", ..., all at once (a file
// name holding "%2" stays as it is).
template <typename... TArguments>
QString WithOutsideTexts(const char* message, const TArguments&... arguments) {
  const QLatin1StringView text(message);
  if constexpr (sizeof...(arguments) == 0)
    return QString(text);
  else
    return text.arg(OutsideText(arguments)...);
}

// Every control character but CR and LF becomes "?": what a result line does to any message,
// so that SOH and EOT only ever frame.
QString WithLineBreaksOnly(QStringView text);
