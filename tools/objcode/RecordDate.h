#pragma once
// The record's generation date: days since 30 December 1899 plus the fraction of the day, on
// the local wall clock (the file holds no time zone).

#include <QDateTime>
#include <QString>

double DaysOfDateTime(const QDateTime& local);
// Invalid for a negative, not finite or too large count (beyond the year 9999).
QDateTime DateTimeOfDays(double days);
// "Friday, March 7, 2025, 03:45 pm" in English names; empty for an invalid date.
QString FormatRecordDate(double days);
