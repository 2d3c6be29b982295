#include "directives.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "context.h"
#include "models.h"
#include "reserved_words.h"

namespace zirko {
namespace {

constexpr std::string_view kComPrefix = "COM";
constexpr int kMaxPortDigits = 3;        // digits of the port number the $PORT symbol takes
constexpr std::uint16_t kNoPort = 0xFFFF;  // $PORT symbol value without a $PORT directive

std::string_view SourceText(const TTokenizeRecord& record, const TElement& element) {
  return {reinterpret_cast<const char*>(record.Source) + element.Start, element.Length};
}

// Moves the cursor to the next directive word of a kind; false at the end of the list.
bool FindDirective(TTokenizerContext& ctx, TDirective directive) {
  for (;;) {
    const TElement element = NextElement(ctx);
    if (LastElementIndex(ctx) >= ctx.Elements.EndMark) return false;
    if (element.Kind == ekDirective && element.Value == directive) return true;
  }
}

// Requires the closing brace and blanks the directive from its word to the brace.
void EndDirective(TTokenizerContext& ctx, int directiveIndex) {
  if (NextElement(ctx).Kind != ekDirectiveEnd) RaiseError(ctx, TMessage::ExpectedRightBrace);
  BlankElements(ctx, directiveIndex, LastElementIndex(ctx));
}

// Skips a $ZIRKO directive up to its line end.
void SkipToLineEnd(TTokenizerContext& ctx, int directiveIndex) {
  while (PeekElement(ctx).Kind != ekEndOfLine) NextElement(ctx);
  BlankElements(ctx, directiveIndex, LastElementIndex(ctx));
}

void StoreProjectFile(TTokenizerContext& ctx, int index, const TElement& name) {
  const std::string_view text = SourceText(ctx.Record, name);
  if (text.size() > kMaxFileNameLength) RaiseError(ctx, TMessage::ExpectedFilename);
  char* target = ctx.Record.ProjectFile[index];
  std::memcpy(target, text.data(), text.size());
  target[text.size()] = '\0';
  ctx.Record.ProjectFilePos[index] = name.Start;
}

// The additional files of a project: a comma before each name, at most seven.
void ReadProjectFiles(TTokenizerContext& ctx) {
  int count = 0;
  while (PeekElement(ctx).Kind == ekComma) {
    NextElement(ctx);
    const TElement name = NextElement(ctx);
    if (name.Kind != ekFileName) RaiseError(ctx, TMessage::ExpectedFilename);
    if (count == kMaxProjectFiles) RaiseError(ctx, TMessage::TooManyProjectFiles);
    StoreProjectFile(ctx, count++, name);
  }
}

// $ZIRKO model {, file}: the target model and, for TM2A..TM2F, the project's other files.
void ReadModuleDirective(TTokenizerContext& ctx, bool parseModuleDirective) {
  ctx.Elements.Cursor = 0;
  while (FindDirective(ctx, drZirko)) {
    const int directiveIndex = LastElementIndex(ctx);
    if (!parseModuleDirective) {
      SkipToLineEnd(ctx, directiveIndex);
      return;
    }
    if (ctx.Record.Model != mdNone) RaiseError(ctx, TMessage::DuplicateDirective);
    const TElement model = NextElement(ctx);
    if (model.Kind != ekModuleName) RaiseError(ctx, TMessage::ExpectedTargetModule);
    ctx.Record.Model = static_cast<std::uint8_t>(model.Value);
    ctx.Record.ModelPos = model.Start;
    if (ModelFacts(model.Value)->MaxProjectFiles > 0) ReadProjectFiles(ctx);
    EndDirective(ctx, directiveIndex);
  }
}

// A COM port name: "COM" in any case followed by at least one digit.
bool IsComPortName(std::string_view name) {
  if (name.size() <= kComPrefix.size()) return false;
  for (std::size_t i = 0; i < kComPrefix.size(); ++i) {
    if ((name[i] & ~0x20) != kComPrefix[i]) return false;
  }
  return std::all_of(name.begin() + kComPrefix.size(), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// $PORT COMn: the serial port the program is meant for, stored as written.
void ReadPortDirective(TTokenizerContext& ctx) {
  ctx.Elements.Cursor = 0;
  while (FindDirective(ctx, drPort)) {
    const int directiveIndex = LastElementIndex(ctx);
    if (ctx.Record.PortPos != 0) RaiseError(ctx, TMessage::DuplicateDirective);
    const TElement port = NextElement(ctx);
    const std::string_view name = SourceText(ctx.Record, port);
    if (port.Kind != ekUndefined || !IsComPortName(name)) {
      RaiseError(ctx, TMessage::ExpectedComPort);
    }
    std::memcpy(ctx.Record.PortName, name.data(), name.size());
    ctx.Record.PortName[name.size()] = '\0';
    ctx.Record.PortPos = port.Start;
    EndDirective(ctx, directiveIndex);
  }
}

// $TBASIC n.n: the language version; without it 1.0 for TM1 and 2.0 for the others.
void ReadVersionDirective(TTokenizerContext& ctx, bool relaxVersionCheck) {
  ctx.Record.Version = ctx.Record.Model == mdTM1 ? kVersion10 : kVersion20;
  ctx.Elements.Cursor = 0;
  while (FindDirective(ctx, drTbasic)) {
    const int directiveIndex = LastElementIndex(ctx);
    if (ctx.Record.VersionPos != 0) RaiseError(ctx, TMessage::DuplicateDirective);
    const TElement number = NextElement(ctx);
    if (number.Kind != ekConstant) RaiseError(ctx, TMessage::ExpectedConstant);
    CheckVersion(ctx, number.Value, relaxVersionCheck);
    ctx.Record.Version = number.Value;
    ctx.Record.VersionPos = number.Start;
    EndDirective(ctx, directiveIndex);
  }
  ctx.LanguageFlag = ctx.Record.Version == kVersion25;
}

// The number formed by up to three characters after "COM", or kNoPort.
std::uint16_t PortNumber(const TTokenizeRecord& record) {
  if (record.PortPos == 0) return kNoPort;
  std::uint16_t number = 0;
  const char* digits = record.PortName + kComPrefix.size();
  for (int i = 0; i < kMaxPortDigits && digits[i] != '\0'; ++i) {
    number = static_cast<std::uint16_t>(number * 10 + (digits[i] - '0'));
  }
  return number;
}

}  // namespace

void CheckVersion(TTokenizerContext& ctx, std::int32_t version, bool relaxVersionCheck) {
  if (version != kVersion10 && version != kVersion20 && version != kVersion25) {
    RaiseError(ctx, TMessage::InvalidVersion);
  }
  const TModelFacts* facts = ModelFacts(ctx.Record.Model);
  if (relaxVersionCheck || !facts || ModelAcceptsVersion(*facts, version)) return;
  RaiseError(ctx, ctx.Record.Model == mdTM1 ? TMessage::InvalidTM1Version
                                            : TMessage::InvalidTm2Version);
}

void ReadDirectives(TTokenizerContext& ctx, bool parseModuleDirective, bool relaxVersionCheck) {
  ReadModuleDirective(ctx, parseModuleDirective);
  ReadPortDirective(ctx);
  ReadVersionDirective(ctx, relaxVersionCheck);
  SetSymbolValue(ctx, "$ZIRKO", ctx.Record.Model);
  SetSymbolValue(ctx, "$PORT", PortNumber(ctx.Record));
  SetSymbolValue(ctx, "$TBASIC", static_cast<std::uint16_t>(ctx.Record.Version));
}

}  // namespace zirko
