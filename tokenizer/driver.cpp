// The compile driver: the two entry operations and the order of the passes.

#include "driver.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>

#include "condcomp.h"
#include "context.h"
#include "declarations.h"
#include "directives.h"
#include "first_generation.h"
#include "models.h"
#include "reserved_words.h"
#include "scanner.h"
#include "second_generation.h"
#include "statements.h"
#include "stream.h"

namespace zirko {
namespace {

// Clears the directive results and the outputs a compile rebuilds.
void ResetRecord(TTokenizeRecord& record, bool clearModel) {
  record.ErrorText = "";
  std::memset(record.ProjectFile, 0, sizeof record.ProjectFile);
  std::fill(std::begin(record.ProjectFilePos), std::end(record.ProjectFilePos), 0);
  record.ModelPos = 0;
  std::memset(record.PortName, 0, sizeof record.PortName);
  record.PortPos = 0;
  record.VersionPos = 0;
  std::fill(std::begin(record.TM1Usage), std::end(record.TM1Usage), 0);
  std::fill(std::begin(record.EEPROM), std::end(record.EEPROM), 0);
  std::fill(std::begin(record.EEPROMFlags), std::end(record.EEPROMFlags), 0);
  std::fill(std::begin(record.VarCounts), std::end(record.VarCounts), 0);
  record.DebugFlag = 0;
  record.DebugDataSize = 0;
  record.GosubCount = 0;
  record.PacketCount = 0;
  if (clearModel) record.Model = mdNone;
}

// A text longer than the record can hold is refused before anything touches it.
bool SourceFits(TTokenizeRecord& record) {
  if (record.SourceLength >= 0 && record.SourceLength <= kMaxSourceLength) return true;
  record.ErrorText = kSourceTooLargeText;
  record.ErrorStart = 0;
  record.ErrorLength = 0;
  return false;
}

// The passes of the second-generation compiler, in order.
void CompileSecondGeneration(TTokenizerContext& ctx) {
  LoadReservedWords(ctx, ctx.Record.Model, ctx.Record.Version);
  ScanSource(ctx, true);
  ConditionalCompile(ctx);
  CompileScannedProgram(ctx);
}

void RunTokenize(TTokenizerContext& ctx, bool directivesOnly, bool parseModuleDirective,
                 bool relaxVersionCheck) {
  ResetRecord(ctx.Record, parseModuleDirective);
  ClearSymbols(ctx);
  ScanSource(ctx, false);
  ReadDirectives(ctx, parseModuleDirective, relaxVersionCheck);
  if (!directivesOnly) {
    if (ctx.Record.Model == mdTM1) {
      CompileFirstGeneration(ctx);
    } else {
      CompileSecondGeneration(ctx);
    }
  }
  ctx.Record.ErrorStart = 0;
  ctx.Record.ErrorLength = 0;
  if (!directivesOnly && ctx.Record.PacketCount == 0) {
    RaiseError(ctx, TMessage::NothingToTokenize);
  }
}

// Every symbol-table entry as its name, a 0 byte and its category; one more 0 at the end.
void WriteWordList(TTokenizerContext& ctx) {
  TTokenizeRecord& record = ctx.Record;
  int length = 0;
  for (int i = 0; i < ctx.Symbols.Count; ++i) {
    const TSymbolEntry& entry = ctx.Symbols.Entries[i];
    std::memcpy(record.Source + length, entry.Name.Text, entry.Name.Length);
    length += entry.Name.Length;
    record.Source[length++] = 0;
    record.Source[length++] = ReservedWordCategory(entry.Kind);
  }
  record.Source[length] = 0;
  record.SourceLength = length;
}
static_assert(kSymbolCapacity * (kMaxNameLength + 2) < kSourceSize,
              "the word list always fits in Source");

void RunGetReservedWords(TTokenizerContext& ctx) {
  ResetRecord(ctx.Record, false);
  ctx.Record.ErrorStart = 0;
  ctx.Record.ErrorLength = 0;
  ClearSymbols(ctx);
  CheckVersion(ctx, ctx.Record.Version, false);
  if (ctx.Record.Model == mdTM1) {
    LoadFirstGenerationWords(ctx);
  } else {
    LoadReservedWords(ctx, ctx.Record.Model, ctx.Record.Version);
  }
  WriteWordList(ctx);
}

// An error at the very end of the text may be spanned over the terminator; the caller
// selects the span in the text, so it never reaches past the last character.
void KeepSpanInSource(TTokenizeRecord& record) {
  const std::int32_t length = record.SourceLength;
  record.ErrorStart = std::clamp<std::int32_t>(record.ErrorStart, 0, length);
  record.ErrorLength = std::clamp<std::int32_t>(record.ErrorLength, 0,
                                                length - record.ErrorStart);
}

// An exception the passes never raise: sanitizer and fuzz builds stop on it so that it is
// seen; other builds fail the operation with the internal-error message.
void ReportDefect(TTokenizeRecord& record) {
#ifdef ZIRKO_ABORT_ON_DEFECT
  std::terminate();
#else
  record.ErrorText = MessageText(TMessage::InternalError);
  record.ErrorStart = 0;
  record.ErrorLength = 0;
#endif
}

}  // namespace

bool RunGuarded(TTokenizeRecord& record, const std::function<void()>& body) {
  record.Succeeded = 0;
  try {
    body();
    record.Succeeded = 1;
  } catch (const ETokenizeError&) {
    // The record holds the message and its span.
  } catch (const std::bad_alloc&) {
    record.ErrorText = MessageText(TMessage::OutOfMemory);
    record.ErrorStart = 0;
    record.ErrorLength = 0;
  } catch (...) {
    ReportDefect(record);
  }
  return record.Succeeded != 0;
}

void CompileScannedProgram(TTokenizerContext& ctx) {
  ResetStream(ctx);
  CompileDeclarations(ctx);
  CountGosubs(ctx);
  CompileProgram(ctx);
  ResolveFixups(ctx);
  BuildPackets(ctx);
}

TTokenizer::TTokenizer() : m_context(std::make_unique<TTokenizerContext>()) {}

TTokenizer::~TTokenizer() = default;

TTokenizeRecord& TTokenizer::Record() { return m_context->Record; }

const TTokenizeRecord& TTokenizer::Record() const { return m_context->Record; }

TTokenizerContext& TTokenizer::Context() { return *m_context; }

bool TTokenizer::Tokenize(bool DirectivesOnly, bool ParseModuleDirective,
                          bool RelaxVersionCheck) {
  TTokenizerContext& ctx = *m_context;
  if (!SourceFits(ctx.Record)) {
    ctx.Record.Succeeded = 0;
    return false;
  }
  const bool succeeded = RunGuarded(ctx.Record, [&] {
    RunTokenize(ctx, DirectivesOnly, ParseModuleDirective, RelaxVersionCheck);
  });
  if (!succeeded) KeepSpanInSource(ctx.Record);
  return succeeded;
}

bool TTokenizer::GetReservedWords() {
  TTokenizerContext& ctx = *m_context;
  return RunGuarded(ctx.Record, [&] { RunGetReservedWords(ctx); });
}

}  // namespace zirko
