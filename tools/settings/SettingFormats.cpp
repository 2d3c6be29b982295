/*
 * Converts the compound settings between their stored text and their structured values. Number
 * lists are written zero-padded and read one field at a time, favourite directories split at "|",
 * and highlight attributes must have four strict fields. Missing number fields read as 0, while a
 * favourite or highlight text that does not parse yields nothing.
 */
#include "SettingFormats.h"

#include <QList>

namespace {

// The value is widened to 64 bits before it is negated, so the most negative int32 keeps its
// magnitude. For example, -12 becomes "0012" and then "-0012", and 12345 stays "12345" because
// rightJustified does not cut it.
QString PaddedNumber(std::int32_t number) {
  const std::int64_t magnitude = number < 0 ? -std::int64_t{number} : std::int64_t{number};
  const QString digits = QString::number(magnitude).rightJustified(4, '0');
  return number < 0 ? '-' + digits : digits;
}

// "$" and hexadecimal digits, at most `maximum`.
std::optional<std::uint32_t> DollarHex(QStringView field, std::uint32_t maximum) {
  field = field.trimmed();
  // Allows "$" followed by one to eight hex digits, so the parsed value always fits 32 bits before
  // the maximum check.
  if (field.size() < 2 || field.size() > 9 || field.front() != '$') return std::nullopt;
  bool ok = false;
  const qulonglong value = field.mid(1).toULongLong(&ok, 16);
  if (!ok || value > maximum) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// Upper-case hex, zero-padded to digits; a wider value keeps every digit. For example, 0x1000000
// with 7 digits gives "$1000000".
QString DollarHex(std::uint32_t value, int digits) {
  return '$' + QString::number(value, 16).toUpper().rightJustified(digits, '0');
}

}  // namespace

QString FormatNumberList(std::span<const std::int32_t> numbers) {
  QStringList fields;
  for (const std::int32_t number : numbers) fields.append(PaddedNumber(number));
  return fields.join(',');
}

// Returns 0 when the list has fewer than n commas. Five characters hold a padded negative field
// such as "-0012".
std::int32_t NumberListField(QStringView list, int n) {
  qsizetype start = 0;
  for (int comma = 0; comma < n; ++comma) {
    const qsizetype found = list.indexOf(',', start);
    if (found < 0) return 0;
    start = found + 1;
  }
  // For example, "0010,-0012,0300" with n 1 skips one comma and reads from "-0012".
  return LenientNumber(list.mid(start, 5));
}

TWindowPlacement TWindowPlacement::Parse(QStringView text) {
  return {NumberListField(text, 0), NumberListField(text, 1), NumberListField(text, 2),
          NumberListField(text, 3), NumberListField(text, 4)};
}

QString TWindowPlacement::Format() const {
  const std::int32_t numbers[] = {Left, Top, Right, Bottom, State};
  return FormatNumberList(numbers);
}

std::optional<TFavouriteDirectory> TFavouriteDirectory::Parse(QStringView text) {
  // Splits at the first "|", so the name cannot hold one but the directory may. An empty text has
  // no bar and yields nothing.
  const qsizetype bar = text.indexOf('|');
  if (bar < 0) return std::nullopt;
  return TFavouriteDirectory{text.left(bar).toString(), text.mid(bar + 1).toString()};
}

QString WithTrailingSlash(const QString& directory) {
  return directory.endsWith('/') ? directory : directory + '/';
}

QString TFavouriteDirectory::Format() const { return Name + '|' + WithTrailingSlash(Directory); }

std::optional<THighlightAttributes> THighlightAttributes::Parse(QStringView text) {
  const QList<QStringView> fields = text.split(',');
  // Exactly four fields, as in "$1000000,$1000000,$00,0".
  if (fields.size() != 4) return std::nullopt;
  const auto foreground = DollarHex(fields[0], kUseDefaultColour);
  const auto background = DollarHex(fields[1], kUseDefaultColour);
  const auto style = DollarHex(fields[2], 0xFF);
  const QStringView caseField = fields[3].trimmed();
  // The case field must be a single digit from 0 to 3, which maps directly onto TCase.
  if (!foreground || !background || !style || caseField.size() != 1 ||
      caseField[0] < '0' || caseField[0] > '3')
    return std::nullopt;
  return THighlightAttributes{*foreground, *background, static_cast<std::uint8_t>(*style),
                              static_cast<TCase>(caseField[0].unicode() - '0')};
}

QString THighlightAttributes::Format() const {
  // Writes the widths that Parse accepts, so formatting a parsed value and parsing it again gives
  // the same value.
  return DollarHex(Foreground, 7) + ',' + DollarHex(Background, 7) + ',' + DollarHex(Style, 2) +
         ',' + QString::number(Case);
}
