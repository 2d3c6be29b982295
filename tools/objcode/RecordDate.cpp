/*
 * Converts between QDateTime and the record's day count, and formats that count for display. The
 * date is whole days from 30 December 1899, and the time of day is a fraction of 86,400,000 ms.
 */
#include "RecordDate.h"

#include <QLocale>

#include <cmath>

namespace {

constexpr qint64 kMsPerDay = 86'400'000;
const QDate kEpoch(1899, 12, 30);
const QDate kLastDay(9999, 12, 31);

}  // namespace

double DaysOfDateTime(const QDateTime& local) {
  // For example, 31 December 1899 at 12:00 gives 1 + 0.5 = 1.5.
  const double days = static_cast<double>(kEpoch.daysTo(local.date()));
  return days + static_cast<double>(local.time().msecsSinceStartOfDay()) / kMsPerDay;
}

// Date and time of day are taken apart, so a daylight-saving change cannot shift the hour.
QDateTime DateTimeOfDays(double days) {
  if (!std::isfinite(days) || days < 0 || days >= kEpoch.daysTo(kLastDay) + 1) return {};
  const double whole = std::floor(days);
  qint64 ms = std::llround((days - whole) * kMsPerDay);
  QDate date = kEpoch.addDays(static_cast<qint64>(whole));
  // Rounding can reach a whole day: a fraction just under 1 rounds to 86,400,000 ms, which becomes
  // midnight of the next day.
  if (ms >= kMsPerDay) {
    date = date.addDays(1);
    ms -= kMsPerDay;
  }
  // That carry can step past 9999-12-31.
  if (date > kLastDay) return {};
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QString FormatRecordDate(double days) {
  const QDateTime moment = DateTimeOfDays(days);
  if (!moment.isValid()) return {};
  // The C locale gives English day and month names whatever the user's locale is.
  return QLocale::c().toString(moment, QStringLiteral("dddd, MMMM d, yyyy, hh:mm ap"));
}
