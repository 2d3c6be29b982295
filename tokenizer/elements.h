#pragma once
// The element list every pass after the scanner reads: one record per word, number,
// operator, string character, directive part or line end, walked with a cursor.

#include <cstdint>

#include "capacities.h"

namespace zirko {

struct TTokenizerContext;

// Element kinds; the reserved-word tables store the same numbers.
enum TElementKind : std::uint8_t {
  ekDirective,       // $ZIRKO, $PORT, $TBASIC: TDirective
  ekModuleName,      // TM1 .. TM2F: model number
  ekCondDirective,   // #DEFINE .. #ENDSELECT: instruction number
  ekInstruction,     // instruction number
  ekCon,
  ekVariable,        // size shl 8 or index
  ekSize,            // TVarSize
  ekModifier,        // size shl 8 or index; bit 7 of the index selects the highest unit
  ekNumFormat,       // NUM, SNUM: format code
  ekCompare,         // TOperator 26..31
  ekBinaryOp,        // TOperator 8..25
  ekUnaryOp,         // TOperator 0..7
  ekConstant,        // the value
  ekPeriod,
  ekComma,
  ekQuestion,
  ekBackslash,
  ekAt,
  ekLeftParen,
  ekLeftBracket,
  ekDirectiveEnd,    // } closing a comment directive
  ekCondThen,
  ekData,
  ekStep,
  ekTo,
  ekThen,
  ekWhile,
  ekUntil,
  ekPin,
  ekVar,
  ekAsc,
  ekFormatter,       // DEC, HEX, BIN and variants: format code
  ekRep,
  ekSkip,
  ekSpStr,
  ekStr,
  ekWait,
  ekWaitStr,
  ekLogicalOp,       // AND, OR, XOR: TOperator
  ekNot,
  ekRightParen,
  ekRightBracket,
  ekPinSymbol,       // PIN name: pin number
  ekLabel,           // code label: bit address
  ekDefine,          // #DEFINE name: its value
  ekFileName,        // file name in a $ZIRKO directive
  ekUndefined,       // name not (yet) in the symbol table
  ekEndOfLine,       // Value kLineEndValue, kColonValue or kColonAtLineEnd
  ekDeleted,         // blanked by an earlier pass
};
inline constexpr int kElementKindCount = 49;

// Values of an ekEndOfLine element.
inline constexpr std::uint16_t kLineEndValue = 0;
inline constexpr std::uint16_t kColonValue = 1;
// A colon with nothing after it on its line: it separates like a colon and ends the line
// like a line end, so a single-line IF before it is closed.
inline constexpr std::uint16_t kColonAtLineEnd = 2;

struct TElement {
  TElementKind Kind = ekEndOfLine;
  std::uint16_t Value = 0;
  std::uint16_t Start = 0;   // 0-based source offset
  std::uint16_t Length = 0;  // source characters
};

// The last lookup of a name scanned as ekUndefined. An entry found stays the oldest entry
// of its name until the symbol table is cleared; a miss holds until the table changes.
struct TNameLookup {
  std::int16_t Symbol = -1;     // index of the entry found, -1 when missing
  std::uint16_t Hash = 0;       // the name's chain, from the scan
  std::uint64_t CheckedAt = 0;  // the symbol table's Stamp at the lookup; 0 = not looked up
};

struct TElementList {
  TElement Items[kMaxElements];
  TNameLookup Lookups[kMaxElements];  // of the ekUndefined items, set up by the scanner
  // Per index: the first element at or after it scanned as a line end, EndMark when none.
  std::uint16_t NextLineEnd[kMaxElements + 1];
  // Elements only ever turn into ekDeleted, so runs of them are crossed in one step: for a
  // blanked element every element from it up to (not including) NextKept is blanked, and
  // every element after PrevKept up to it. Both are shortened as reads cross them.
  std::uint16_t NextKept[kMaxElements];
  std::int16_t PrevKept[kMaxElements];
  int Count = 0;    // elements written
  int EndMark = 0;  // Count when the scan finished
  int Cursor = 0;   // index of the element the next read starts at
};

// The reads every pass makes are inline (element_reads.h, included by context.h); the
// functions below them do the rarer steps.

// Reads the next element that is not blanked and sets the record's error span to it.
// A name scanned as ekUndefined is looked up again, so names defined since the scan
// resolve; the list keeps the stored element. At the end mark an ekEndOfLine with no
// source span is returned and the span is left as it was.
inline TElement NextElement(TTokenizerContext& ctx);

// NextElement without the lookup: names scanned as ekUndefined come back as they are. For
// reads that only look for line ends, reserved words or directives, which no name declared
// after the scan can become (user names take kinds 5, 12 and 42 to 44 only).
inline TElement NextStoredElement(TTokenizerContext& ctx);

// The element NextElement would return; cursor and error span are kept.
inline TElement PeekElement(TTokenizerContext& ctx);

// Un-reads one element.
inline void BackElement(TTokenizerContext& ctx);

// Index of the element the last NextElement returned.
inline int LastElementIndex(const TTokenizerContext& ctx);

// An end of line (or the end of the list).
inline bool IsLineEnd(const TElement& element);

// Index of the element the next read returns (EndMark when none is left).
inline int PeekIndex(TTokenizerContext& ctx);

// A place in the element list to come back to after looking ahead.
struct TReadMark {
  int Cursor;
  std::int32_t ErrorStart;
  std::int32_t ErrorLength;
};
inline TReadMark MarkRead(const TTokenizerContext& ctx);
inline void ReturnTo(TTokenizerContext& ctx, const TReadMark& mark);

// A read with the cursor at or past the end mark: the end-of-list line end.
TElement ReadPastEnd(TTokenizerContext& ctx);

// The kind and value the name of element `index` (scanned as ekUndefined) has now.
TElement ResolveName(TTokenizerContext& ctx, int index, TElement element);

// Fills NextLineEnd, NextKept and PrevKept once the scan has set EndMark.
void IndexElements(TElementList& list);

// Index of the first element at or after `index` that is not blanked, EndMark when none.
int FirstKeptElement(TElementList& list, int index);

// NextStoredElementOfKind(ctx, ekEndOfLine), going from line end to line end.
TElement NextStoredLineEnd(TTokenizerContext& ctx);

// Reads as NextStoredElement does until an element of `kind`, which it returns; at the end
// mark the end-of-list line end. Cursor and error span end as after those reads.
TElement NextStoredElementOfKind(TTokenizerContext& ctx, TElementKind kind);

// Blanks the elements first..last; nothing when last < first.
void BlankElements(TTokenizerContext& ctx, int first, int last);

// Blanks first..last and, when that leaves an empty statement, the line end after it.
void BlankStatement(TTokenizerContext& ctx, int first, int last);

}  // namespace zirko
