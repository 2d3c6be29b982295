/*
 * Builds notes and warnings from a finished compile without changing its outcome. ErrorNotes looks
 * at the words at and before a failed compile's error offset and explains keywords of other models
 * or language versions, near-miss instructions and near-miss labels. CompileWarnings walks the
 * element list of a successful second-generation compile, groups the user's names by upper-case
 * spelling together with their symbol-table kind, and checks labels and variables. Words are
 * re-read from the source text around element offsets, and each reserved-word question goes
 * through Reserved, which picks the TM1 table or the directive, common and model tables.
 */
#include "diagnostics.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "tokenizer/context.h"
#include "tokenizer/models.h"
#include "tokenizer/reserved_words.h"
#include "tokenizer/tm1/tm1_words.h"

namespace zirko::cli {
namespace {

// The order must match TWarning's enumerators, because WarningName indexes this array by the
// enum's value.
constexpr std::array<std::string_view, kWarningCount> kWarningNames = {
    "misspelled-instruction", "keyword-label", "unused-variable"};

// These three numbers are compared against the leading digits that MessageNumberOf reads from the
// record's error text.
constexpr int kLabelMissingColon = 174;
constexpr int kExpectedStatementEnd = 129;
constexpr int kUndefinedLabel = 111;
// LabelNote starts its best distance at 3, so only labels at most 2 edits away qualify.
constexpr int kLabelDistance = 2;  // edits between an undefined label and a defined one

// ---- words in the source ------------------------------------------------------------------

struct TWord {
  // -1 means no word was found; Found tests exactly that.
  int Start = -1;
  std::string Text;   // as written
  std::string Upper;  // as the tables hold it
  bool Found() const { return Start >= 0; }
};

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

TWord WordOf(std::string_view source, int start, int end) {
  const std::string_view text = source.substr(static_cast<std::size_t>(start),
                                              static_cast<std::size_t>(end - start));
  // A span that starts with a digit is a number rather than a name, so it yields an empty TWord;
  // for example, 12AB is rejected.
  if (text.empty() || !IsNameChar(text[0]) || (text[0] >= '0' && text[0] <= '9')) return {};
  return {start, std::string(text), Upper(text)};
}

// The name that covers offset `at`.
TWord WordAt(std::string_view source, int at) {
  const int size = static_cast<int>(source.size());
  // Offset `at` must sit on a name character; on a blank, a colon or past the end, no word is
  // returned.
  if (at < 0 || at >= size || !IsNameChar(source[static_cast<std::size_t>(at)])) return {};
  int start = at;
  int end = at;
  while (start > 0 && IsNameChar(source[static_cast<std::size_t>(start) - 1])) --start;
  while (end < size && IsNameChar(source[static_cast<std::size_t>(end)])) ++end;
  return WordOf(source, start, end);
}

// The name that ends before offset `at` on the same line, blanks between.
TWord WordBefore(std::string_view source, int at) {
  int end = std::min(at, static_cast<int>(source.size()));
  // Only blanks are skipped, not line breaks; if the character before is a line break, WordAt
  // rejects it, so a word on the previous line is never taken.
  while (end > 0 && (source[static_cast<std::size_t>(end) - 1] == ' ' ||
                     source[static_cast<std::size_t>(end) - 1] == '\t'))
    --end;
  return end > 0 ? WordAt(source, end - 1) : TWord{};
}

// The line around offset `at`, without its comment and outer blanks.
std::string_view StatementLine(std::string_view source, int at) {
  std::size_t start = static_cast<std::size_t>(at);
  while (start > 0 && !IsLineBreak(source[start - 1])) --start;
  std::size_t end = static_cast<std::size_t>(at);
  while (end < source.size() && !IsLineBreak(source[end]) && source[end] != '\'') ++end;
  std::string_view line = source.substr(start, end - start);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line;
}

// The word alone on its line, a colon after it allowed.
bool AloneOnItsLine(std::string_view source, const TWord& word) {
  std::string_view line = StatementLine(source, word.Start);
  // Example: the line "Lopp:" loses its colon and compares equal to the word's upper case, LOPP.
  if (!line.empty() && line.back() == ':') line.remove_suffix(1);
  return Upper(line) == word.Upper;
}

// The word starts a statement: only blanks, or a statement's colon, before it on its line.
bool StartsStatement(std::string_view source, const TWord& word) {
  int at = word.Start;
  while (at > 0 && (source[static_cast<std::size_t>(at) - 1] == ' ' ||
                    source[static_cast<std::size_t>(at) - 1] == '\t'))
    --at;
  // A colon before the word counts as a statement separator, so in "A=1: Loop" the word Loop
  // starts a statement.
  return at == 0 || IsLineBreak(source[static_cast<std::size_t>(at) - 1]) ||
         source[static_cast<std::size_t>(at) - 1] == ':';
}

// The next name after the word on its line.
std::string NextWordUpper(std::string_view source, const TWord& word) {
  std::size_t at = static_cast<std::size_t>(word.Start) + word.Text.size();
  while (at < source.size() && (source[at] == ' ' || source[at] == '\t')) ++at;
  // Returns an empty string when no name follows, for example at the line end or before a colon;
  // callers test for "" to mean that nothing follows.
  return WordAt(source, static_cast<int>(at)).Upper;
}

// ---- the reserved-word tables ---------------------------------------------------------------

bool IsTM1Word(std::string_view upper) {
  for (const tm1::TReservedWord& word : tm1::ReservedWordTable())
    if (upper == word.Name) return true;
  return false;
}

template <typename TWords>
const auto* FindWord(TWords words, std::string_view upper) {
  for (const auto& word : words)
    if (upper == word.Name) return &word;
  // The null pointer is cast to the element pointer type so that both returns deduce the same
  // type.
  return static_cast<decltype(&*words.begin())>(nullptr);
}

// Reserved for the model (TM1 .. TM2F) in the language version.
bool Reserved(std::string_view upper, int model, std::int32_t version) {
  // TM1 has its own table, and the language version plays no part for it.
  if (model == mdTM1) return IsTM1Word(upper);
  if (FindWord(DirectiveWords(), upper) || FindWord(CommonWords(), upper)) return true;
  const TModelWord* word = FindWord(ModelWords(), upper);
  // Directive and common words are reserved everywhere; a model word only where ModelWordAvailable
  // allows it for this model and version.
  return word && ModelWordAvailable(*word, model, version);
}

bool ReservedInTBasic2(std::string_view upper) {
  // Tries every model from mdTM2 to mdTM2F in both language versions.
  for (int model = mdTM2; model <= mdTM2F; ++model)
    for (std::int32_t version : {kVersion20, kVersion25})
      if (Reserved(upper, model, version)) return true;
  return false;
}

// The second-generation models that reserve the word in some version, "TM2C, TM2D and
// TM2F"; empty when none.
std::string ModelsReserving(std::string_view upper) {
  std::vector<std::string> names;
  for (int model = mdTM2; model <= mdTM2F; ++model)
    if (Reserved(upper, model, kVersion20) || Reserved(upper, model, kVersion25))
      names.emplace_back(ModelFacts(model)->Name);
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

// The instruction of the model and version one edit away from the word, if one is.
std::optional<std::string> NearInstruction(std::string_view upper, int model,
                                           std::int32_t version) {
  const auto near = [&](std::string_view name) {
    // Exactly one edit: an identical word (distance 0) does not count, while a swap of two
    // neighbours does.
    return EditDistance(upper, name) == 1;
  };
  if (model == mdTM1) {
    for (const tm1::TReservedWord& word : tm1::ReservedWordTable())
      if (word.Type == tm1::TTM1Type::Instruction && near(word.Name)) return word.Name;
    return std::nullopt;
  }
  // The first match in table order wins, common words before model words.
  for (const TReservedWord& word : CommonWords())
    if (word.Kind == ekInstruction && near(word.Name)) return word.Name;
  for (const TModelWord& word : ModelWords())
    if (word.Kind == ekInstruction && ModelWordAvailable(word, model, version) && near(word.Name))
      return word.Name;
  return std::nullopt;
}

// ---- notes ----------------------------------------------------------------------------------

TDiagnostic Note(const TWord& word, std::string text) {
  return {TSeverity::Note, std::move(text), word.Start, static_cast<int>(word.Text.size()), {}};
}

// Why a word the program uses as a name is no keyword here, when another model or version
// has it.
std::optional<TDiagnostic> WordNote(const TWord& word, int model, std::int32_t version) {
  // No note for an absent word or for one that is reserved here, because then another model's
  // keyword cannot explain the error.
  if (!word.Found() || Reserved(word.Upper, model, version)) return std::nullopt;
  if (model == mdTM1) {
    if (!ReservedInTBasic2(word.Upper)) return std::nullopt;
    return Note(word, word.Upper + " is a TBASIC 2.x word (TM2 to TM2F); a TM1 program is "
                                   "written in TBASIC 1.0");
  }
  // The version note is checked before the list of models, so a 2.0 program using a 2.5 word is
  // told to switch versions.
  if (version == kVersion20 && Reserved(word.Upper, model, kVersion25))
    return Note(word, word.Upper + " is a TBASIC 2.5 word; add '{$TBASIC 2.5}' to the program");
  const std::string models = ModelsReserving(word.Upper);
  if (models.empty()) return std::nullopt;
  return Note(word, word.Upper + " exists on " + models);
}

int MessageNumberOf(const char* text) {
  int number = 0;
  // Reads up to three leading digits: "174-..." gives 174, and a text that starts with no digit
  // gives 0, which matches none of the constants.
  for (int i = 0; i < 3 && text[i] >= '0' && text[i] <= '9'; ++i) number = number * 10 + text[i] - '0';
  return number;
}

// The user's labels, upper-case as the symbol table holds them.
std::vector<std::string> DefinedLabels(const TTokenizerContext& ctx) {
  std::vector<std::string> labels;
  for (int i = 0; i < ctx.Symbols.Count; ++i)
    if (ctx.Symbols.Entries[i].Kind == ekLabel)
      labels.emplace_back(ctx.Symbols.Entries[i].Name.View());
  return labels;
}

// A label as the source writes it where it is defined; the table's spelling otherwise.
std::string LabelSpelling(std::string_view source, const std::string& upper) {
  // WordAt at an offset inside a word reports that word's start, so the test word.Start == at
  // matches each word once, at its first character.
  for (std::size_t at = 0; at + upper.size() <= source.size(); ++at) {
    const TWord word = WordAt(source, static_cast<int>(at));
    // StartsStatement prefers the place where the label is defined, such as "Loop:" at the line
    // start, over a use like GOTO loop.
    if (word.Found() && word.Start == static_cast<int>(at) && word.Upper == upper &&
        StartsStatement(source, word))
      return word.Text;
  }
  return upper;
}

std::optional<TDiagnostic> LabelNote(const TTokenizerContext& ctx, std::string_view source,
                                     const TWord& word) {
  if (!word.Found()) return std::nullopt;
  std::string best;
  int bestDistance = kLabelDistance + 1;
  for (const std::string& label : DefinedLabels(ctx)) {
    const int distance = EditDistance(word.Upper, label);
    // Distance 0 is the word itself; distance < label length keeps short labels out, for example
    // label AB against word XY (distance 2, not below 2). The strict < keeps the first of equal
    // candidates in symbol-table order.
    if (distance > 0 && distance < bestDistance && distance < static_cast<int>(label.size())) {
      best = label;
      bestDistance = distance;
    }
  }
  if (best.empty()) return std::nullopt;
  return Note(word, "did you mean " + LabelSpelling(source, best) + "?");
}

// ---- warnings -------------------------------------------------------------------------------

// Element kinds a user's name can have in the list, whatever became of it later.
bool MayBeUserName(TElementKind kind) {
  return kind == ekUndefined || kind == ekLabel || kind == ekVariable || kind == ekCon ||
         kind == ekPinSymbol || kind == ekDeleted;
}

struct TUserName {
  TElementKind Kind = ekUndefined;
  std::vector<TWord> Uses;  // every place, the definition included
};

// The program's own names (no reserved word) by upper-case spelling, with what the symbol
// table made of each.
std::map<std::string, TUserName> UserNames(const TTokenizerContext& ctx, std::string_view source) {
  const TTokenizeRecord& record = ctx.Record;
  std::map<std::string, TUserName> names;
  for (int i = 0; i < ctx.Elements.EndMark; ++i) {
    const TElement& element = ctx.Elements.Items[i];
    // The span check keeps substr within `source` for any element whose offsets reach past it.
    if (!MayBeUserName(element.Kind) || element.Start + element.Length > source.size())
      continue;
    const TWord word = WordOf(source, element.Start, element.Start + element.Length);
    // Reserved words are skipped, so no keyword becomes a user name here.
    if (!word.Found() || Reserved(word.Upper, record.Model, record.Version)) continue;
    TUserName& name = names[word.Upper];
    // The map key is the upper-case spelling, so loop and LOOP share one entry; its symbol kind is
    // looked up only on the first use.
    if (name.Uses.empty()) name.Kind = LookupSymbol(ctx, MakeSymbolName(word.Upper).View()).Kind;
    name.Uses.push_back(word);
  }
  return names;
}

TDiagnostic Warning(TWarning warning, const TWord& word, std::string text) {
  // Flag reads, for example, "-Wunused-variable"; WarningOf turns it back into the enum.
  return {TSeverity::Warning, std::move(text), word.Start, static_cast<int>(word.Text.size()),
          "-W" + std::string(WarningName(warning))};
}

void LabelWarnings(const TTokenizeRecord& record, std::string_view source, const TUserName& name,
                   std::vector<TDiagnostic>& warnings) {
  for (const TWord& use : name.Uses) {
    // Only occurrences that start a statement with no name after them on the line are checked,
    // such as the definition "Start:", not the use GOTO Start.
    if (!StartsStatement(source, use) || NextWordUpper(source, use) != "") continue;
    // A label that is a 2.5 keyword in a 2.0 program gets KeywordLabel; the misspelling check runs
    // only otherwise.
    if (record.Version == kVersion20 && Reserved(use.Upper, record.Model, kVersion25)) {
      warnings.push_back(Warning(TWarning::KeywordLabel, use,
                                 use.Upper + " is a label here: it is a keyword of TBASIC 2.5, "
                                             "not of 2.0; add '{$TBASIC 2.5}' to use it"));
    } else if (name.Uses.size() == 1 && AloneOnItsLine(source, use)) {
      // The label must occur exactly once (its definition, never jumped to) and stand alone on its
      // line before an instruction one edit away is suggested.
      if (const auto instruction = NearInstruction(use.Upper, record.Model, record.Version))
        warnings.push_back(Warning(TWarning::MisspelledInstruction, use,
                                   "label " + use.Text + " is never used; did you mean the "
                                                         "instruction " + *instruction + "?"));
    }
  }
}

void VariableWarnings(std::string_view source, const TUserName& name,
                      std::vector<TDiagnostic>& warnings) {
  // A single use means only the declaration; "VAR" right after the name marks it as one, as in
  // "Count VAR Byte".
  if (name.Uses.size() != 1 || NextWordUpper(source, name.Uses[0]) != "VAR") return;
  warnings.push_back(Warning(TWarning::UnusedVariable, name.Uses[0],
                             "variable " + name.Uses[0].Text + " is never used"));
}

}  // namespace

std::string_view WarningName(TWarning warning) {
  return kWarningNames[static_cast<std::size_t>(warning)];
}

std::optional<TWarning> WarningByName(std::string_view name) {
  for (int i = 0; i < kWarningCount; ++i)
    if (kWarningNames[static_cast<std::size_t>(i)] == name) return static_cast<TWarning>(i);
  return std::nullopt;
}

std::optional<TWarning> WarningOf(const TDiagnostic& diagnostic) {
  // Flags without the "-W" prefix belong to no warning; the rest after the prefix is looked up by
  // name.
  if (!diagnostic.Flag.starts_with("-W")) return std::nullopt;
  return WarningByName(std::string_view(diagnostic.Flag).substr(2));
}

int EditDistance(std::string_view a, std::string_view b) {
  const std::size_t rows = a.size() + 1;
  const std::size_t columns = b.size() + 1;
  // A (|a|+1) × (|b|+1) table; the first row and column hold the distances from the empty string.
  std::vector<int> d(rows * columns);
  const auto at = [&](std::size_t i, std::size_t j) -> int& { return d[i * columns + j]; };
  for (std::size_t i = 0; i < rows; ++i) at(i, 0) = static_cast<int>(i);
  for (std::size_t j = 0; j < columns; ++j) at(0, j) = static_cast<int>(j);
  for (std::size_t i = 1; i < rows; ++i) {
    for (std::size_t j = 1; j < columns; ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      // Deletion, insertion and substitution, each costing 1 and a match costing 0.
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
      // Transposition of two neighbours: for AB against BA, at(2,2) becomes at(0,0) + 1 = 1
      // instead of 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
    }
  }
  return at(rows - 1, columns - 1);
}

std::vector<TDiagnostic> ErrorNotes(const TTokenizerContext& ctx, std::string_view source) {
  const TTokenizeRecord& record = ctx.Record;
  std::vector<TDiagnostic> notes;
  // A successful compile, or one without an error span, gets no notes.
  if (record.Succeeded || !HasErrorSpan(record)) return notes;
  const TWord at = WordAt(source, record.ErrorStart);
  const TWord before = WordBefore(source, record.ErrorStart);
  for (const TWord* word : {&before, &at}) {
    // When the error offset lies inside a word, WordBefore finds that same word, so it is checked
    // only once, as `at`.
    if (word == &before && at.Found() && before.Start == at.Start) continue;
    if (auto note = WordNote(*word, record.Model, record.Version)) notes.push_back(*note);
  }
  const int number = MessageNumberOf(record.ErrorText);
  // For these two messages, the unreserved word before the error may be a misspelled instruction
  // that was read as a label or a name.
  if ((number == kLabelMissingColon || number == kExpectedStatementEnd) && before.Found() &&
      !Reserved(before.Upper, record.Model, record.Version)) {
    if (const auto instruction = NearInstruction(before.Upper, record.Model, record.Version))
      notes.push_back(Note(before, "did you mean " + *instruction + "?"));
  }
  // Label suggestions are made for second-generation models only.
  if (number == kUndefinedLabel && record.Model != mdTM1)
    if (auto note = LabelNote(ctx, source, at)) notes.push_back(*note);
  return notes;
}

std::vector<TDiagnostic> CompileWarnings(const TTokenizerContext& ctx,
                                         std::string_view source) {
  const TTokenizeRecord& record = ctx.Record;
  std::vector<TDiagnostic> warnings;
  // Warnings come only from successful compiles of models other than TM1.
  if (!record.Succeeded || record.Model == mdTM1) return warnings;
  for (const auto& [upper, name] : UserNames(ctx, source)) {
    if (name.Kind == ekLabel) LabelWarnings(record, source, name, warnings);
    if (name.Kind == ekVariable) VariableWarnings(source, name, warnings);
  }
  // The map yields names in alphabetical order; sorting by Start puts the warnings in source
  // order.
  std::sort(warnings.begin(), warnings.end(),
            [](const TDiagnostic& a, const TDiagnostic& b) { return a.Start < b.Start; });
  return warnings;
}

}  // namespace zirko::cli
