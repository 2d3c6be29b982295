/*
 * Formats an arrival time as a local time of day; flooring to whole seconds keeps the millisecond
 * part in 0..999 even before the epoch.
 */
#include "Timestamp.h"

#include <cstdio>
#include <ctime>

std::string TimestampText(TArrival at) {
  const auto sinceEpoch = at.time_since_epoch();
  const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count();
  const std::time_t time = static_cast<std::time_t>(seconds.count());
  std::tm local{};
  localtime_r(&time, &local);
  // Thirteen characters plus the terminating null.
  char text[kTimestampWidth + 1];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d ", local.tm_hour, local.tm_min,
                local.tm_sec, static_cast<int>(milliseconds));
  return text;
}
