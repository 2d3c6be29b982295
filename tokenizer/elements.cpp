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

// A name that was not in the table when scanned takes the kind and value it has now (the
// declared flag is not needed here).
TElement Resolved(const TTokenizerContext& ctx, TElement element) {
  if (element.Kind != ekUndefined) return element;
  const TSymbolName name = ElementName(ctx.Record, element);
  const int index = FindSymbol(ctx, name.View(), NameHash(name.View()));
  const TLookupResult found = SymbolLookup(ctx, index);
  element.Kind = found.Kind;
  element.Value = found.Value;
  return element;
}

}  // namespace

TElement NextElement(TTokenizerContext& ctx) {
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
  return Resolved(ctx, stored);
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
