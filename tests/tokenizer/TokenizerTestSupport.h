#pragma once
// Helpers for the tokenizer's tests: load a text, run the entry operations or one pass,
// and render the element list.

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "tokenizer/context.h"
#include "tokenizer/declarations.h"
#include "tokenizer/reserved_words.h"
#include "tokenizer/scanner.h"
#include "tokenizer/second_generation.h"
#include "tokenizer/statements.h"
#include "tokenizer/stream.h"
#include "tokenizer/tokenizer.h"

namespace zirko::test {

inline void LoadText(TTokenizeRecord& record, std::string_view text, std::uint8_t model = 0) {
  std::memcpy(record.Source, text.data(), text.size());
  record.SourceLength = static_cast<std::int32_t>(text.size());
  record.Model = model;
  std::memset(record.Packets, 0, sizeof record.Packets);
}

// Scans a text in full mode for a model and version, with the reserved words loaded as the
// driver loads them.
inline void ScanProgram(TTokenizerContext& ctx, std::string_view text, int model,
                        std::int32_t version) {
  LoadText(ctx.Record, text, static_cast<std::uint8_t>(model));
  ctx.Record.Version = version;
  ctx.LanguageFlag = version == kVersion25;
  ClearSymbols(ctx);
  LoadReservedWords(ctx, model, version);
  ScanSource(ctx, false);
  ScanSource(ctx, true);
}

// The driver's passes after the scan, with the outputs cleared first, on a program
// ScanProgram has scanned; false when one of them raised a message.
inline bool CompileScannedProgram(TTokenizerContext& ctx) {
  std::memset(ctx.Record.EEPROM, 0, sizeof ctx.Record.EEPROM);
  std::memset(ctx.Record.EEPROMFlags, 0, sizeof ctx.Record.EEPROMFlags);
  ctx.Record.PacketCount = 0;
  ctx.Record.DebugFlag = 0;
  try {
    zirko::CompileScannedProgram(ctx);
    return true;
  } catch (const ETokenizeError&) {
    return false;
  }
}

// "kind:value@start+length" per element, separated by blanks.
inline std::string RenderElements(const TElementList& list) {
  std::string text;
  for (int i = 0; i < list.EndMark; ++i) {
    const TElement& e = list.Items[i];
    if (!text.empty()) text += ' ';
    text += std::to_string(e.Kind) + ":" + std::to_string(e.Value) + "@" +
            std::to_string(e.Start) + "+" + std::to_string(e.Length);
  }
  return text;
}

// The message number at the front of a record's error text, 0 when there is none.
inline int MessageNumber(const TTokenizeRecord& record) {
  const std::string_view text = record.ErrorText;
  if (text.size() < 4 || text[3] != '-') return 0;
  return std::stoi(std::string(text.substr(0, 3)));
}

}  // namespace zirko::test
