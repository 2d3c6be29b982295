/*
 * Decodes file-system bytes into text one UTF-8 sequence at a time, turning each byte that starts
 * no valid sequence into U+DC00 plus that byte, and encodes text back by writing ordinary runs as
 * UTF-8 and each escape as its one byte. The stat-based checks pass names through the encoder
 * first, so escaped names reach the same file.
 */
#include "FileNames.h"

#include <QDir>

#include <system_error>

#include <sys/stat.h>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;   // plus the byte
constexpr char16_t kFirstEscape = 0xDC80;  // bytes below 0x80 are always UTF-8
constexpr char16_t kLastEscape = 0xDCFF;

// A valid UTF-8 sequence: its code point and its length (0 when the bytes are not one).
struct TSequence {
  char32_t CodePoint = 0;
  int Length = 0;
};

// The lead bytes of multi-byte sequences: their marker bits, length and smallest code point.
struct TLead {
  unsigned char Mask;
  unsigned char Marker;
  int Length;
  char32_t Smallest;
};
// A lead matches when its bits under Mask equal Marker; e.g. 0xC3 & 0xE0 is 0xC0, so a 2-byte
// sequence follows whose code point must be at least 0x80.
constexpr TLead kLeads[] = {{0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800},
                            {0xF8, 0xF0, 4, 0x10000}};

TSequence Utf8Sequence(QByteArrayView bytes, qsizetype at) {
  const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
  if (byte(at) < 0x80) return {byte(at), 1};
  // A sequence cut off by the end, a following byte that is not 10xxxxxx, an overlong form, a
  // surrogate, or a value above U+10FFFF yields Length 0. So does a stray continuation byte or any
  // byte from 0xF8 up, since neither matches a lead.
  for (const TLead& lead : kLeads) {
    if ((byte(at) & lead.Mask) != lead.Marker) continue;
    if (at + lead.Length > bytes.size()) return {};
    char32_t code = byte(at) & static_cast<unsigned char>(~lead.Mask);
    for (int i = 1; i < lead.Length; ++i) {
      if ((byte(at + i) & 0xC0) != 0x80) return {};
      code = (code << 6) | (byte(at + i) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (code < lead.Smallest || code > 0x10FFFF || surrogate) return {};
    return {code, lead.Length};
  }
  return {};
}

template <typename TResult>
QString FailureText(const TResult& result) {
  // A nonzero Error gives the system's words; otherwise Reason, held as file-system bytes, is
  // decoded like a name.
  if (result.Error != 0)
    return QString::fromStdString(std::generic_category().message(result.Error));
  return DecodeFileName(QByteArray::fromStdString(result.Reason));
}

bool IsEscape(QStringView name, qsizetype at) {
  const char16_t unit = name[at].unicode();
  // U+DC80..U+DCFF right after a high surrogate is the low half of a real pair from a 4-byte
  // sequence, not an escaped byte.
  const bool pairEnd = at > 0 && QChar::isHighSurrogate(name[at - 1].unicode());
  return unit >= kFirstEscape && unit <= kLastEscape && !pairEnd;
}

bool Stat(const QString& path, struct stat& info) {
  return ::stat(EncodeFileName(path).constData(), &info) == 0;
}

}  // namespace

QString DecodeFileName(QByteArrayView bytes) {
  QString name;
  name.reserve(bytes.size());
  for (qsizetype at = 0; at < bytes.size();) {
    const TSequence sequence = Utf8Sequence(bytes, at);
    if (sequence.Length == 0) {
      // Only this one byte is escaped and the next is tried again as a lead; e.g. the overlong C0
      // 80 becomes U+DCC0 U+DC80.
      name += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[at])));
      ++at;
      continue;
    }
    if (QChar::requiresSurrogates(sequence.CodePoint)) {
      name += QChar(QChar::highSurrogate(sequence.CodePoint));
      name += QChar(QChar::lowSurrogate(sequence.CodePoint));
    } else {
      name += QChar(static_cast<char16_t>(sequence.CodePoint));
    }
    at += sequence.Length;
  }
  return name;
}

QByteArray EncodeFileName(QStringView name) {
  QByteArray bytes;
  bytes.reserve(name.size());
  qsizetype runStart = 0;
  // Runs one past the end so the last ordinary run is flushed; each escape ends a run and adds its
  // raw byte, e.g. U+DCFF adds 0xFF.
  for (qsizetype at = 0; at <= name.size(); ++at) {
    const bool end = at == name.size();
    if (!end && !IsEscape(name, at)) continue;
    bytes += name.sliced(runStart, at - runStart).toUtf8();
    if (!end) bytes += static_cast<char>(name[at].unicode() - kEscapeBase);
    runStart = at + 1;
  }
  return bytes;
}

std::filesystem::path FileSystemPath(QStringView name) {
  return std::filesystem::path(EncodeFileName(name).toStdString());
}

QString AbsoluteFileName(const QString& name) {
  if (name.startsWith(QLatin1Char('/'))) return QDir::cleanPath(name);
  std::error_code error;
  const std::string current = std::filesystem::current_path(error).native();
  return QDir::cleanPath(DecodeFileName(current) + QLatin1Char('/') + name);
}

bool IsRegularFile(const QString& path) {
  struct stat info{};
  return Stat(path, info) && S_ISREG(info.st_mode);
}

bool FileExists(const QString& path) {
  struct stat info{};
  return Stat(path, info);
}

QString WholeFileFailure(const TFileRead& read) { return FailureText(read); }

QString WholeFileFailure(const TReplaceResult& replaced) { return FailureText(replaced); }
