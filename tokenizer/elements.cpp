#include "elements.h"

#include "context.h"

namespace zirko {
namespace {

constexpr int kMaxReadsPastEnd = kMaxElements;

// Index of the last element at or before `index` that is not blanked, -1 when none.
int LastKeptElement(TElementList& list, int index) {
  int kept = index;
  while (kept >= 0 && list.Items[kept].Kind == ekDeleted) kept = list.PrevKept[kept];
  while (index > kept) {
    const int previous = list.PrevKept[index];
    list.PrevKept[index] = static_cast<std::int16_t>(kept);
    index = previous;
  }
  return kept;
}

}  // namespace

// Reads past the end mark advance the cursor this far at most, so each can be un-read; the
// span is kept.
TElement ReadPastEnd(TTokenizerContext& ctx) {
  TElementList& list = ctx.Elements;
  if (list.Cursor < list.EndMark + kMaxReadsPastEnd) ++list.Cursor;
  TElement end;
  end.Kind = ekEndOfLine;
  end.Value = kLineEndValue;
  end.Start = static_cast<std::uint16_t>(ctx.Record.SourceLength);
  return end;
}

// The lookup is repeated only when the table changed since the last one: an entry found
// stays the oldest of its name until a clear, a missing name stays missing until an add.
TElement ResolveName(TTokenizerContext& ctx, int index, TElement element) {
  TNameLookup& lookup = ctx.Elements.Lookups[index];
  const TSymbolTable& table = ctx.Symbols;
  const bool current = lookup.Symbol >= 0 ? lookup.CheckedAt >= table.ClearedStamp
                                          : lookup.CheckedAt == table.Stamp;
  if (!current) {
    lookup.Symbol = static_cast<std::int16_t>(
        FindSymbol(ctx, ElementName(ctx.Record, element).View(), lookup.Hash));
    lookup.CheckedAt = table.Stamp;
  }
  const TLookupResult found = SymbolLookup(table, lookup.Symbol);
  element.Kind = found.Kind;
  element.Value = found.Value;
  return element;
}

TElement NextStoredElementOfKind(TTokenizerContext& ctx, TElementKind kind) {
  TElementList& list = ctx.Elements;
  const TElement* read = nullptr;  // the last element read, which holds the error span
  int index = list.Cursor;
  for (; index < list.EndMark; ++index) {
    index = FirstKeptElement(list, index);
    if (index >= list.EndMark) break;
    read = &list.Items[index];
    if (read->Kind == kind) break;
  }
  if (read != nullptr) {
    ctx.Record.ErrorStart = read->Start;
    ctx.Record.ErrorLength = read->Length;
  }
  if (index < list.EndMark) {
    list.Cursor = index + 1;
    return list.Items[index];
  }
  list.Cursor = index;
  return ReadPastEnd(ctx);
}

void IndexElements(TElementList& list) {
  int next = list.EndMark;
  list.NextLineEnd[next] = static_cast<std::uint16_t>(next);
  for (int i = list.EndMark - 1; i >= 0; --i) {
    if (list.Items[i].Kind == ekEndOfLine) next = i;
    list.NextLineEnd[i] = static_cast<std::uint16_t>(next);
    list.NextKept[i] = static_cast<std::uint16_t>(i + 1);
    list.PrevKept[i] = static_cast<std::int16_t>(i - 1);
  }
}

int FirstKeptElement(TElementList& list, int index) {
  int kept = index;
  while (kept < list.EndMark && list.Items[kept].Kind == ekDeleted) kept = list.NextKept[kept];
  while (index < kept) {
    const int next = list.NextKept[index];
    list.NextKept[index] = static_cast<std::uint16_t>(kept);
    index = next;
  }
  return kept;
}

// Elements only ever turn into ekDeleted, so the first line end still standing is found
// by going from one scanned line end to the next.
TElement NextStoredLineEnd(TTokenizerContext& ctx) {
  TElementList& list = ctx.Elements;
  int index = list.Cursor;
  if (index < list.EndMark) {
    index = list.NextLineEnd[index];
    while (index < list.EndMark && list.Items[index].Kind == ekDeleted) {
      index = list.NextLineEnd[index + 1];
    }
  }
  if (index < list.EndMark) {
    const TElement& lineEnd = list.Items[index];
    ctx.Record.ErrorStart = lineEnd.Start;
    ctx.Record.ErrorLength = lineEnd.Length;
    list.Cursor = index + 1;
    return lineEnd;
  }
  // None left: the reads ran through the end, so the span is the last element standing.
  for (int last = list.EndMark - 1; last >= list.Cursor; --last) {
    if (list.Items[last].Kind == ekDeleted) continue;
    ctx.Record.ErrorStart = list.Items[last].Start;
    ctx.Record.ErrorLength = list.Items[last].Length;
    break;
  }
  list.Cursor = index;
  return ReadPastEnd(ctx);
}

void BlankElements(TTokenizerContext& ctx, int first, int last) {
  if (first < 0) first = 0;
  if (last >= ctx.Elements.Count) last = ctx.Elements.Count - 1;
  for (int i = first; i <= last; ++i) ctx.Elements.Items[i].Kind = ekDeleted;
}

void BlankStatement(TTokenizerContext& ctx, int first, int last) {
  BlankElements(ctx, first, last);
  const TElementList& list = ctx.Elements;
  const int after = last + 1;
  if (after >= list.EndMark || list.Items[after].Kind != ekEndOfLine) return;
  const int before = LastKeptElement(ctx.Elements, first - 1);
  if (before < 0 || list.Items[before].Kind == ekEndOfLine) {
    ctx.Elements.Items[after].Kind = ekDeleted;
  }
}

}  // namespace zirko
