/*
 * Builds a source text from each fuzz input and drives one tokenizer through the calls the editor
 * makes, checking the shared record after each call. The two header bytes pick the model and the
 * directives put in front of the text. AssembleText writes the result into the static g_text, and
 * LoadRecord copies it into the record before every call. Each directive pass is followed by
 * GetReservedWords, two full compiles around a failing one are compared through the g_first
 * snapshot, and oversize lengths come last; TChecker keeps only the first broken invariant.
 */
#include "tokenizer_invariants.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "tokenizer/elements.h"
#include "tokenizer/messages.h"
#include "tm1/tm1_messages.h"

namespace zirko::fuzz {
namespace {

// Byte 0 is taken modulo this count, so any byte picks a model: '3' is 51, and 51 % 8 gives 3,
// which names TM2A in kModelNames.
constexpr int kModelChoices = 8;          // 0 = none, 1..7 = TM1..TM2F
constexpr std::uint8_t kVersionBits = 3;  // header byte 1: which $TBASIC goes in front
constexpr std::uint8_t kZirkoBit = 4;     // header byte 1: a $ZIRKO directive goes in front
constexpr std::uint8_t kOversizeBit = 8;  // header byte 1: also try lengths past the limit
// Error texts starting with this prefix pass IsMessage without being in the message table.
constexpr std::string_view kUserMessagePrefix = "199-";

constexpr std::string_view kModelNames[kModelChoices] = {"",     "TM1",  "TM2",  "TM2A",
                                                         "TM2B", "TM2C", "TM2D", "TM2F"};
// Indexed by the two low bits of header byte 1; index 0 is never read, because AssembleText adds
// no $TBASIC line when those bits are 0.
constexpr std::string_view kVersionTexts[4] = {"", "1.0", "2.0", "2.5"};

// One of the three ways the editor calls Tokenize.
struct TCallMode {
  const char* Name;
  bool DirectivesOnly;
  bool ParseModuleDirective;
  bool RelaxVersionCheck;
};
// The three modes differ only in these switches: both directive passes stop after the directives
// and parse the module directive, only the first relaxes the version check, and the full compile
// clears all three.
constexpr TCallMode kForcedDirectivePass = {"relaxed directive pass", true, true, true};
constexpr TCallMode kDirectivePass = {"directive pass", true, true, false};
constexpr TCallMode kFullCompile = {"full compile", false, false, false};

// The text the calls compile, assembled once per input (static: a compile allocates
// nothing and neither does the harness around it).
struct TSourceText {
  // Sized kSourceSize but filled by Append only up to kMaxSourceLength, so Length never passes
  // that limit.
  std::uint8_t Bytes[kSourceSize] = {};
  std::int32_t Length = 0;
  std::uint8_t Model = 0;
  // Set from bit 3 of header byte 1; only then does CheckInput run CheckOversize.
  bool Oversize = false;
};

// What a full compile produced, to compare a second identical call against.
struct TCompileSnapshot {
  // Copied field by field by TakeSnapshot; ErrorText keeps the pointer, and CheckRepeatable
  // compares the texts it points to with strcmp.
  std::uint8_t Succeeded;
  const char* ErrorText;
  std::int32_t ErrorStart, ErrorLength;
  std::uint8_t DebugFlag, GosubCount, PacketCount;
  std::uint8_t VarCounts[kVarSizeCount];
  std::uint8_t EEPROM[kEepromSize];
  std::uint8_t EEPROMFlags[kEepromSize];
  std::uint8_t Packets[kPacketsSize];
};

// Both are overwritten for each input; g_first only carries the first full compile over to the
// repeat inside one CheckInput call.
TSourceText g_text;
TCompileSnapshot g_first;

void Append(TSourceText& text, std::string_view part) {
  // Whatever part would pass kMaxSourceLength is cut off, and once the limit is reached later
  // parts add nothing; the subtraction cannot wrap because Length never exceeds the limit.
  const std::size_t room = kMaxSourceLength - static_cast<std::size_t>(text.Length);
  const std::size_t count = std::min(part.size(), room);
  std::memcpy(text.Bytes + text.Length, part.data(), count);
  text.Length += static_cast<std::int32_t>(count);
}

void AssembleText(std::span<const std::uint8_t> input, TSourceText& text) {
  // A missing header byte counts as 0: an empty input has no model and no directives, and a
  // one-byte input has a model but no options.
  const std::uint8_t model = input.size() > 0 ? input[0] % kModelChoices : 0;
  const std::uint8_t options = input.size() > 1 ? input[1] : 0;
  text.Length = 0;
  text.Model = model;
  text.Oversize = (options & kOversizeBit) != 0;
  // The $ZIRKO line needs a model name, so it is left out for model 0 even when bit 2 is set. With
  // header byte '5' (53, bits 0 and 2 set) and model 3, the text starts with a $ZIRKO TM2A line,
  // then a $TBASIC 1.0 line.
  if ((options & kZirkoBit) != 0 && model != 0) {
    Append(text, "'{$ZIRKO ");
    Append(text, kModelNames[model]);
    Append(text, "}\r\n");
  }
  if ((options & kVersionBits) != 0) {
    Append(text, "'{$TBASIC ");
    Append(text, kVersionTexts[options & kVersionBits]);
    Append(text, "}\r\n");
  }
  // An input shorter than the header gives an empty body instead of a subspan past the end.
  const std::span<const std::uint8_t> body = input.subspan(std::min(input.size(), kHeaderSize));
  Append(text, {reinterpret_cast<const char*>(body.data()), body.size()});
}

// What the caller does before every call: the text into Source, Model preset, Packets clear.
void LoadRecord(TTokenizeRecord& record, const TSourceText& text, std::uint8_t model) {
  // Only Source, SourceLength, Model and Packets are set; every other record field stays as the
  // previous call left it, so stale values there reach the later checks.
  std::memcpy(record.Source, text.Bytes, static_cast<std::size_t>(text.Length));
  record.SourceLength = text.Length;
  record.Model = model;
  std::memset(record.Packets, 0, sizeof record.Packets);
}

bool IsMessage(std::string_view text) {
  // Compares against every entry of the message table by text, not by pointer.
  for (int i = 0; i < kMessageCount; ++i) {
    if (text == MessageText(static_cast<TMessage>(i))) return true;
  }
  return text.starts_with(kUserMessagePrefix);
}

bool IsTM1Message(std::string_view text) {
  for (int i = 0; i < static_cast<int>(tm1::TTM1Message::Count); ++i) {
    if (text == tm1::MessageText(static_cast<tm1::TTM1Message>(i))) return true;
  }
  return false;
}

bool AllZero(const std::uint8_t* bytes, std::size_t count) {
  return std::all_of(bytes, bytes + count, [](std::uint8_t b) { return b == 0; });
}

// A fixed-size text field passes if a 0 byte appears anywhere in it, which keeps a C-string read
// inside the field.
bool Terminated(const char* text, std::size_t size) {
  return std::memchr(text, 0, size) != nullptr;
}

// Collects the first broken invariant with the record's outcome; later failures keep the
// first message.
class TChecker {
public:
  // Holds references only: the failure string belongs to CheckInput and the record to the
  // tokenizer, so both must outlive the checker.
  TChecker(std::string& failure, const TTokenizeRecord& record)
      : m_failure(failure), m_record(record) {}

  bool Ok() const { return m_failure.empty(); }

  void Require(bool condition, std::string_view call, std::string_view what) {
    // Once a failure is recorded, every later Require returns at once, so the text describes only
    // the first broken invariant.
    if (condition || !Ok()) return;
    m_failure.append(call).append(": ").append(what);
    // The outcome appended is read from the record at the moment of the failure.
    m_failure.append(" (Succeeded ").append(std::to_string(m_record.Succeeded));
    if (m_record.ErrorText != nullptr) m_failure.append(", \"").append(m_record.ErrorText);
    m_failure.append("\" at ").append(std::to_string(m_record.ErrorStart));
    m_failure.append("+").append(std::to_string(m_record.ErrorLength));
    m_failure.append(", SourceLength ").append(std::to_string(m_record.SourceLength));
    m_failure.append(", Model ").append(std::to_string(m_record.Model)).append(")");
  }

private:
  std::string& m_failure;
  const TTokenizeRecord& m_record;
};

// Both ends count, so a position equal to the length, just past the last character, is in range.
bool InRange(std::int32_t position, std::int32_t length) {
  return position >= 0 && position <= length;
}

// Holds for every Tokenize call, whatever the switches.
void CheckCommon(TChecker& check, const TTokenizeRecord& record, const TCallMode& mode,
                 bool returned, std::int32_t length, bool tm1Compile) {
  const char* call = mode.Name;
  check.Require(record.Succeeded <= 1, call, "Succeeded is neither 0 nor 1");
  check.Require(returned == (record.Succeeded == 1), call, "result differs from Succeeded");
  check.Require(record.ErrorText != nullptr, call, "ErrorText is null");
  check.Require(record.Model < kModelChoices, call, "Model above 7");
  // The later checks read ErrorText as a string and rely on Model, so they are skipped once one of
  // these basics fails.
  if (!check.Ok()) return;
  const std::string_view text = record.ErrorText;
  if (record.Succeeded) {
    check.Require(text.empty(), call, "success with an error text");
    check.Require(record.ErrorStart == 0 && record.ErrorLength == 0, call,
                  "success with an error span");
    check.Require(record.Version == kVersion10 || record.Version == kVersion20 ||
                      record.Version == kVersion25,
                  call, "success with an invalid Version");
    check.Require(InRange(record.ModelPos, length) && InRange(record.PortPos, length) &&
                      InRange(record.VersionPos, length),
                  call, "directive position outside the source");
    for (int i = 0; i < kMaxProjectFiles; ++i) {
      check.Require(InRange(record.ProjectFilePos[i], length), call,
                    "project file position outside the source");
      check.Require(Terminated(record.ProjectFile[i], sizeof record.ProjectFile[i]), call,
                    "project file name not terminated");
    }
    check.Require(Terminated(record.PortName, sizeof record.PortName), call,
                  "port name not terminated");
    return;
  }
  // TM1 messages are accepted only for a full compile with model 1; the directive passes always
  // pass tm1Compile as false.
  check.Require(IsMessage(text) || (tm1Compile && IsTM1Message(text)), call,
                "failure with an unknown error text");
  check.Require(InRange(record.ErrorStart, length) && record.ErrorLength >= 0, call,
                "error span outside the source");
  // Written as a difference, so no sum can overflow; ErrorStart lies in 0..length here unless the
  // previous check already failed.
  check.Require(record.ErrorLength <= length - record.ErrorStart, call,
                "error span ends past the source");
}

void CheckDirectivesOnly(TChecker& check, const TTokenizeRecord& record) {
  const char* call = "directive pass";
  // LoadRecord clears Packets before each call, so any nonzero byte there was written by this
  // pass.
  check.Require(record.PacketCount == 0, call, "directive pass produced packets");
  check.Require(AllZero(record.Packets, sizeof record.Packets), call,
                "directive pass wrote into Packets");
  check.Require(AllZero(record.EEPROM, sizeof record.EEPROM) &&
                    AllZero(record.EEPROMFlags, sizeof record.EEPROMFlags),
                call, "directive pass produced an image");
}

std::uint8_t Checksum(const std::uint8_t* bytes, int count) {
  unsigned sum = 0;
  for (int i = 0; i < count; ++i) sum += bytes[i];
  // The negated sum makes all packet bytes, the checksum included, add up to 0 modulo 256: a sum
  // of 0x1234 gives 0xCC, and 0x34 + 0xCC = 0x100.
  return static_cast<std::uint8_t>(0u - sum);
}

// A block is sent when at least one of its bytes is marked data or program; free and reserved
// bytes alone do not make it sent.
bool BlockCarriesData(const TTokenizeRecord& record, int block) {
  for (int i = 0; i < kPacketDataSize; ++i) {
    const std::uint8_t use = record.EEPROMFlags[block * kPacketDataSize + i] & kByteUseMask;
    if (use == kByteData || use == kByteProgram) return true;
  }
  return false;
}

void CheckPackets(TChecker& check, const TTokenizeRecord& record) {
  const char* call = "full compile";
  // Index of the next packet to match; it advances only for sent blocks, so packets must come in
  // block order with unsent blocks skipped.
  int packet = 0;
  for (int block = 0; block < kEepromSize / kPacketDataSize && check.Ok(); ++block) {
    const bool sent = BlockCarriesData(record, block);
    for (int i = 0; i < kPacketDataSize; ++i) {
      const int address = block * kPacketDataSize + i;
      const std::uint8_t flags = record.EEPROMFlags[address];
      check.Require((flags & ~(kByteInPacket | kByteUseMask)) == 0, call,
                    "EEPROMFlags with unknown bits");
      // Every byte of a sent block carries the packet flag and no byte of an unsent block does,
      // whatever the byte's own use.
      check.Require(((flags & kByteInPacket) != 0) == sent, call,
                    "packet flag differs from the blocks sent");
      const std::uint8_t use = flags & kByteUseMask;
      check.Require(use == kByteData || use == kByteProgram || record.EEPROM[address] == 0, call,
                    "free or reserved byte is not 0");
    }
    if (!sent) continue;
    check.Require(packet < record.PacketCount, call, "fewer packets than blocks to send");
    if (!check.Ok()) return;
    const std::uint8_t* bytes = record.Packets + packet * kPacketSize;
    // Byte 0 of a packet names its block as 0x80 plus the block number; the block's image bytes
    // follow, then a final checksum byte.
    check.Require(bytes[0] == 0x80 + block, call, "packet blocks out of order");
    check.Require(
        std::memcmp(bytes + 1, record.EEPROM + block * kPacketDataSize, kPacketDataSize) == 0,
        call, "packet bytes differ from the image");
    check.Require(bytes[kPacketSize - 1] == Checksum(bytes, kPacketSize - 1), call,
                  "packet checksum");
    ++packet;
  }
  // After the last block the count must match exactly, and the rest of Packets must still hold the
  // zeros LoadRecord wrote.
  check.Require(packet == record.PacketCount, call, "PacketCount differs from the packets");
  const int used = record.PacketCount * kPacketSize;
  check.Require(AllZero(record.Packets + used, sizeof record.Packets - used), call,
                "bytes written past the last packet");
}

void CheckTM1Image(TChecker& check, const TTokenizeRecord& record) {
  const char* call = "full compile (TM1)";
  // A TM1 image goes out as a single packet holding the image backwards: EEPROM[0] is the last
  // packet byte, and the last image byte is Packets[0].
  check.Require(record.PacketCount == 1, call, "PacketCount is not 1");
  for (int i = 0; i < kTM1EepromSize; ++i) {
    check.Require(record.Packets[kTM1EepromSize - 1 - i] == record.EEPROM[i], call,
                  "Packets is not the reversed image");
    check.Require((record.EEPROMFlags[i] & kByteInPacket) != 0, call,
                  "image byte without the packet flag");
  }
  check.Require(AllZero(record.EEPROM + kTM1EepromSize, kEepromSize - kTM1EepromSize) &&
                    AllZero(record.EEPROMFlags + kTM1EepromSize, kEepromSize - kTM1EepromSize),
                call, "bytes written past the TM1 image");
  check.Require(AllZero(record.Packets + kTM1EepromSize, sizeof record.Packets - kTM1EepromSize),
                call, "bytes written past the reversed image");
}

void CheckVariableSpace(TChecker& check, const TTokenizeRecord& record) {
  // Bits per variable for each VarCounts entry, in index order. For example, 10 variables of the
  // 16-bit size and 5 of the 8-bit size use 200 bits, which fits; one more 16-bit variable makes
  // 216 and fails.
  constexpr int kSizeBits[kVarSizeCount] = {1, 4, 8, 16};
  constexpr int kVariableSpaceBits = 208;  // RAM the declared variables may use
  int bits = 0;
  for (int i = 0; i < kVarSizeCount; ++i) bits += record.VarCounts[i] * kSizeBits[i];
  check.Require(bits <= kVariableSpaceBits, "full compile", "VarCounts exceed variable space");
}

void CheckFullCompile(TChecker& check, const TTokenizeRecord& record, std::uint8_t model) {
  const char* call = "full compile";
  // A full compile must leave the caller's preset Model alone, whether it succeeds or not.
  check.Require(record.Model == model, call, "the preset Model changed");
  if (!record.Succeeded || !check.Ok()) return;
  // Model 1 is checked as a TM1 image; a success with model 0 fails the next check, and models 2
  // to 7 are checked for packets and variable space.
  if (model == 1) {
    CheckTM1Image(check, record);
    return;
  }
  check.Require(model >= 2 && model < kModelChoices, call, "success without a model");
  check.Require(record.PacketCount > 0, call, "success without packets");
  CheckPackets(check, record);
  CheckVariableSpace(check, record);
}

// name, 0, category for every word, one more 0 at the end; categories come folded.
void CheckWordList(TChecker& check, const TTokenizeRecord& record) {
  const char* call = "GetReservedWords";
  // GetReservedWords reuses Source and SourceLength for its list, so this length is the list's,
  // not the source text's.
  const std::int32_t length = record.SourceLength;
  check.Require(length > 0 && length < kSourceSize, call, "list length out of range");
  if (!check.Ok()) return;
  std::int32_t position = 0;
  while (position < length && check.Ok()) {
    const auto* name = static_cast<const std::uint8_t*>(
        std::memchr(record.Source + position, 0, static_cast<std::size_t>(length - position)));
    check.Require(name != nullptr, call, "word without its 0 byte");
    if (!check.Ok()) return;
    // Example: at position 0 with "AND" followed by 0, nameLength is 3 and position moves to 4,
    // where the category byte is read, leaving position at 5.
    const std::int32_t nameLength = static_cast<std::int32_t>(name - record.Source) - position;
    check.Require(nameLength > 0 && nameLength <= kMaxNameLength, call, "word length");
    position += nameLength + 1;
    check.Require(position < length, call, "word without its category");
    if (!check.Ok()) return;
    const std::uint8_t category = record.Source[position++];
    // Each word's category must lie below kElementKindCount and outside the range from ekCondThen
    // to ekRightParen.
    check.Require(
        category < kElementKindCount && (category < ekCondThen || category > ekRightParen), call,
        "category not folded");
  }
  // The last category must end exactly at SourceLength, and the byte at SourceLength is the
  // closing 0.
  check.Require(position == length && record.Source[length] == 0, call, "list end");
}

void CheckReservedWords(TChecker& check, const TTokenizeRecord& record, bool returned) {
  const char* call = "GetReservedWords";
  check.Require(record.Succeeded <= 1, call, "Succeeded is neither 0 nor 1");
  check.Require(returned == (record.Succeeded == 1), call, "result differs from Succeeded");
  check.Require(record.ErrorText != nullptr, call, "ErrorText is null");
  // The error span stays 0 whether the list is produced or not.
  check.Require(record.ErrorStart == 0 && record.ErrorLength == 0, call, "error span set");
  if (!check.Ok()) return;
  if (record.Succeeded) {
    check.Require(record.ErrorText[0] == 0, call, "success with an error text");
    CheckWordList(check, record);
  } else {
    check.Require(IsMessage(record.ErrorText), call, "failure with an unknown error text");
  }
}

void TakeSnapshot(const TTokenizeRecord& record, TCompileSnapshot& shot) {
  // Only outcome fields, counts and the output image are kept; directive positions and names are
  // not compared on the repeat.
  shot.Succeeded = record.Succeeded;
  shot.ErrorText = record.ErrorText;
  shot.ErrorStart = record.ErrorStart;
  shot.ErrorLength = record.ErrorLength;
  shot.DebugFlag = record.DebugFlag;
  shot.GosubCount = record.GosubCount;
  shot.PacketCount = record.PacketCount;
  std::memcpy(shot.VarCounts, record.VarCounts, sizeof shot.VarCounts);
  std::memcpy(shot.EEPROM, record.EEPROM, sizeof shot.EEPROM);
  std::memcpy(shot.EEPROMFlags, record.EEPROMFlags, sizeof shot.EEPROMFlags);
  std::memcpy(shot.Packets, record.Packets, sizeof shot.Packets);
}

// A failed compile in between, whose error span a stale span would show.
void LeaveErrorSpan(TTokenizer& tokenizer) {
  static constexpr std::string_view kFailing = "\n\n\nx = %2\n";
  // The text is written straight into the record without LoadRecord, so Packets keeps what the
  // previous compile put there until the next LoadRecord clears it.
  TTokenizeRecord& record = tokenizer.Record();
  std::memcpy(record.Source, kFailing.data(), kFailing.size());
  record.SourceLength = static_cast<std::int32_t>(kFailing.size());
  // Model 2 is set for this compile whatever model the input chose.
  record.Model = 2;
  tokenizer.Tokenize(false, false, false);
}

// Nothing carries over between calls: after another failing call, the same call gives the
// same result.
void CheckRepeatable(TChecker& check, const TTokenizeRecord& record,
                     const TCompileSnapshot& shot) {
  const char* call = "full compile after a failed one";
  // Outcome fields are compared first; counts and image are compared only when the repeat
  // succeeded.
  check.Require(record.Succeeded == shot.Succeeded &&
                    std::strcmp(record.ErrorText, shot.ErrorText) == 0 &&
                    record.ErrorStart == shot.ErrorStart && record.ErrorLength == shot.ErrorLength,
                call, "a different outcome");
  if (!record.Succeeded || !check.Ok()) return;
  check.Require(record.DebugFlag == shot.DebugFlag && record.GosubCount == shot.GosubCount &&
                    record.PacketCount == shot.PacketCount &&
                    std::memcmp(record.VarCounts, shot.VarCounts, sizeof shot.VarCounts) == 0,
                call, "different counts");
  check.Require(
      std::memcmp(record.EEPROM, shot.EEPROM, sizeof shot.EEPROM) == 0 &&
          std::memcmp(record.EEPROMFlags, shot.EEPROMFlags, sizeof shot.EEPROMFlags) == 0 &&
          std::memcmp(record.Packets, shot.Packets, sizeof shot.Packets) == 0,
      call, "a different image");
}

// A text past the limit is refused with the size message, before Source is touched.
void CheckOversize(TChecker& check, TTokenizer& tokenizer, std::int32_t length) {
  TTokenizeRecord& record = tokenizer.Record();
  // The real text is loaded first, so Source holds known bytes; only SourceLength is then replaced
  // with the out-of-range value.
  LoadRecord(record, g_text, g_text.Model);
  record.SourceLength = length;
  const bool returned = tokenizer.Tokenize(false, false, false);
  const char* call = "oversized source";
  check.Require(!returned && record.Succeeded == 0, call, "accepted");
  check.Require(
      record.ErrorText != nullptr && std::strcmp(record.ErrorText, kSourceTooLargeText) == 0, call,
      "not refused with the size message");
  // Source must still hold the loaded text byte for byte, which shows the refusal came before
  // anything was written there.
  check.Require(std::memcmp(record.Source, g_text.Bytes, g_text.Length) == 0, call,
                "Source changed");
}

}  // namespace

std::string CheckInput(TTokenizer& tokenizer, std::span<const std::uint8_t> input) {
  std::string failure;
  TTokenizeRecord& record = tokenizer.Record();
  TChecker check(failure, record);
  AssembleText(input, g_text);
  const std::int32_t length = g_text.Length;

  // Each pass reloads the record because GetReservedWords, after the previous pass, replaced
  // Source with its word list.
  for (const TCallMode* mode : {&kForcedDirectivePass, &kDirectivePass}) {
    LoadRecord(record, g_text, g_text.Model);
    const bool returned = tokenizer.Tokenize(mode->DirectivesOnly, mode->ParseModuleDirective,
                                             mode->RelaxVersionCheck);
    CheckCommon(check, record, *mode, returned, length, false);
    if (record.Succeeded) CheckDirectivesOnly(check, record);
    const bool listed = tokenizer.GetReservedWords();
    CheckReservedWords(check, record, listed);
  }

  // TM1 error texts are allowed only when the input chose model 1.
  const bool tm1 = g_text.Model == 1;
  LoadRecord(record, g_text, g_text.Model);
  bool returned = tokenizer.Tokenize(false, false, false);
  CheckCommon(check, record, kFullCompile, returned, length, tm1);
  CheckFullCompile(check, record, g_text.Model);
  // The snapshot is taken even after a failed check; only the first failure is reported anyway.
  TakeSnapshot(record, g_first);

  // The failing compile and the reload between the two full compiles show whether anything from
  // earlier, such as the error span, leaks into the second result.
  LeaveErrorSpan(tokenizer);
  LoadRecord(record, g_text, g_text.Model);
  returned = tokenizer.Tokenize(false, false, false);
  CheckCommon(check, record, kFullCompile, returned, length, tm1);
  CheckRepeatable(check, record, g_first);

  if (g_text.Oversize) {
    // Both one past the limit and a negative length must be refused.
    CheckOversize(check, tokenizer, kMaxSourceLength + 1);
    CheckOversize(check, tokenizer, -1);
  }
  return failure;
}

std::string CheckTokenizerInput(std::span<const std::uint8_t> input) {
  // Created on the first call and kept until the process ends, so state left by one input is
  // present when the next one starts; CheckInput reloads what each call needs.
  static const auto tokenizer = std::make_unique<TTokenizer>();
  return CheckInput(*tokenizer, input);
}

}  // namespace zirko::fuzz
