/*
 * Reads fuzz bytes as an object code file and checks three things in order. First, the status must
 * fit the signature, version byte and length. Second, an Ok record must write and read back the
 * same. Third, the bytes' tail, read as a loader's end, may give a trailer or an embedded record
 * only when it is consistent. The first failure is returned.
 */
#include "objcode_invariants.h"

#include <algorithm>
#include <cstring>

#include "objcode/LoaderBundle.h"
#include "objcode/ObjectCode.h"
#include "objcode/RecordDate.h"

namespace zirko::fuzz {
namespace {

// Compares bit patterns, so a NaN date matches itself where == would report it changed.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string CheckStatus(std::span<const std::uint8_t> input, const TObjectCodeRead& read) {
  // A signature counts only when byte 24, the version byte, is present.
  const bool signature = HasObjectCodeSignature(input) && input.size() > 24;
  if ((read.Status == TObjectCodeStatus::NotObjectCode) == signature)
    return "the signature and the status disagree";
  if (read.Status == TObjectCodeStatus::NotObjectCode) return {};
  if (read.Version != input[24]) return "the version read is not the version byte";
  const bool known = read.Version == kObjectCodeVersion || read.Version == kObjectCodeVersion18;
  if ((read.Status == TObjectCodeStatus::UnknownVersion) == known)
    return "a version taken or refused wrongly";
  // Other versions are given a size too, but the check below applies it only to the two known
  // versions.
  const std::size_t needed = read.Version == kObjectCodeVersion ? kObjectCodeSize
                                                                : kObjectCodeV18Size;
  if (known && (read.Status == TObjectCodeStatus::Truncated) != (input.size() < needed))
    return "a truncated file not told apart";
  return {};
}

// A record read is written and read back with its texts, date, flag and entries.
std::string CheckRoundTrip(const TObjectCode& record) {
  const TObjectCodeRead again = ReadObjectCode(ObjectCodeBytes(record));
  if (again.Status != TObjectCodeStatus::Ok) return "a record read does not read back";
  const TObjectCode& copy = again.Record;
  if (copy.Model != record.Model || copy.Texts != record.Texts) return "texts changed";
  if (!SameBits(copy.Date, record.Date) || copy.HideSlots != record.HideSlots)
    return "date or hide flag changed";
  // A record with more than kMaxEntries entries reads back with kMaxEntries, so only that many
  // entries are compared.
  const int count = std::min<int>(record.EntryCount, kMaxEntries);
  if (copy.EntryCount != count) return "the entry count changed";
  if (!std::equal(record.Entries.begin(), record.Entries.begin() + count, copy.Entries.begin()))
    return "an entry changed";
  if (record.Texts.Company.size() > kNameLimit || record.Texts.Message.size() > kMessageLimit)
    return "a text read beyond its field";
  if (DownloadableRecord(record) && (record.Model < 1 || record.Model > 7))
    return "a record of no model passes";
  const QString date = FormatRecordDate(record.Date);
  // An empty text means no date is shown, and then no valid date is needed.
  if (!date.isEmpty() && !DateTimeOfDays(record.Date).isValid())
    return "an invalid date is shown";
  return {};
}

std::string CheckTail(std::span<const std::uint8_t> input) {
  if (input.size() >= static_cast<std::size_t>(kTrailerSize)) {
    TLoaderTrailer trailer{};
    std::copy(input.end() - kTrailerSize, input.end(), trailer.begin());
    const auto offset = TrailerOffset(trailer);
    // TrailerOffset must accept only the exact bytes that MakeLoaderTrailer gives for a non-zero
    // offset.
    if (offset && (*offset == 0 || MakeLoaderTrailer(*offset) != trailer))
      return "a trailer taken that is not its offset's";
  }
  if (input.size() < static_cast<std::size_t>(kObjectCodeSize)) return {};
  const auto tail = input.last(kObjectCodeSize);
  // Only tails of the current version are required to read.
  if (IsEmbeddedRecord(tail) && tail[24] == kObjectCodeVersion &&
      ReadObjectCode(tail).Status != TObjectCodeStatus::Ok)
    return "an embedded record that does not read";
  return {};
}

}  // namespace

std::string CheckObjectCodeBytes(std::span<const std::uint8_t> input) {
  const TObjectCodeRead read = ReadObjectCode(input);
  std::string failure = CheckStatus(input, read);
  // The round trip needs a record, so it runs only after an Ok status.
  if (failure.empty() && read.Status == TObjectCodeStatus::Ok)
    failure = CheckRoundTrip(read.Record);
  if (failure.empty()) failure = CheckTail(input);
  return failure;
}

}  // namespace zirko::fuzz
