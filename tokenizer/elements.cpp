#include "elements.h"

#include "context.h"

namespace zirko {
namespace {

// Reads past the end mark advance the cursor this far at most, so each can be un-read.
constexpr int kMaxReadsPastEnd = kMaxElements;

TElement EndOfList(const TTokenizerContext& ctx) {
  TElement end;
  end.Kind = ekEndOfLine;
  end.Value = kLineEndValue;
  end.Start = static_cast<std::uint16_t>(ctx.Record.SourceLength);
  return end;
}

// A name that was not in the table when scanned takes the kind and value it has now. The
// lookup is repeated only when the table changed since the last one: an entry found stays
// the oldest of its name until a clear, a missing name stays missing until an add.
TElement Resolved(TTokenizerContext& ctx, int index, TElement element) {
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

}  // namespace

TElement NextStoredElement(TTokenizerContext& ctx) {
  TElementList& list = ctx.Elements;
  while (list.Cursor < list.EndMark && list.Items[list.Cursor].Kind == ekDeleted) {
    ++list.Cursor;
  }
  if (list.Cursor >= list.EndMark) {
    if (list.Cursor < list.EndMark + kMaxReadsPastEnd) ++list.Cursor;
    return EndOfList(ctx);
  }
  const TElement& stored = list.Items[list.Cursor++];
  ctx.Record.ErrorStart = stored.Start;
  ctx.Record.ErrorLength = stored.Length;
  return stored;
}

TElement NextStoredElementOfKind(TTokenizerContext& ctx, EElementKind kind) {
  TElementList& list = ctx.Elements;
  const TElement* read = nullptr;  // the last element read, which holds the error span
  int index = list.Cursor;
  for (; index < list.EndMark; ++index) {
    const TElement& element = list.Items[index];
    if (element.Kind == ekDeleted) continue;
    read = &element;
    if (element.Kind == kind) break;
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
  if (list.Cursor < list.EndMark + kMaxReadsPastEnd) ++list.Cursor;
  return EndOfList(ctx);
}

TElement NextElement(TTokenizerContext& ctx) {
  const TElement element = NextStoredElement(ctx);
  if (element.Kind != ekUndefined) return element;
  return Resolved(ctx, LastElementIndex(ctx), element);
}

TElement PeekElement(TTokenizerContext& ctx) {
  const std::int32_t start = ctx.Record.ErrorStart;
  const std::int32_t length = ctx.Record.ErrorLength;
  const TElement element = NextElement(ctx);
  BackElement(ctx);
  ctx.Record.ErrorStart = start;
  ctx.Record.ErrorLength = length;
  return element;
}

void BackElement(TTokenizerContext& ctx) {
  if (ctx.Elements.Cursor > 0) --ctx.Elements.Cursor;
}

int LastElementIndex(const TTokenizerContext& ctx) {
  return ctx.Elements.Cursor - 1;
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
  int before = first - 1;
  while (before >= 0 && list.Items[before].Kind == ekDeleted) --before;
  if (before < 0 || list.Items[before].Kind == ekEndOfLine) {
    ctx.Elements.Items[after].Kind = ekDeleted;
  }
}

}  // namespace zirko
