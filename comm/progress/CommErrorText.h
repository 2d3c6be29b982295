#pragma once
// Texts and buttons of the communication error dialog, by its mode.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>

enum class TCommErrorMode { Plain = 0, Preferences = 1, ExcludedPorts = 2, Crash = 3 };

// The number that asks for the preferences mode; a positive number is an excluded-port
// count, a negative one -COM number of a crash, 0 the plain mode.
inline constexpr std::int64_t kCommErrorPreferences = std::numeric_limits<std::int32_t>::max();
inline constexpr const char* kCommErrorTitle = "Communication Error";

TCommErrorMode CommErrorMode(std::int64_t number);
// "One" .. "Nine"; "More than ten" from 10 on.
QString CountWord(std::int64_t count);
QString CommErrorText(const QString& message, std::int64_t number);
QStringList CommErrorButtons(TCommErrorMode mode);
// The crash mode's check box caption, and its "More Info" text, for COM<port>.
QString CrashExcludeCaption(int port);
QString CrashMoreInfoText(int port);
