/*
 * Advances a cursor over the element list, skipping blanked elements, and leaves the record's
 * ErrorStart and ErrorLength on the element last read, so a later RaiseError points at it.
 * PeekElement and the MarkRead and ReturnTo pair put both the cursor and that span back after
 * looking ahead.
 */
#pragma once
// The element reads every pass makes, inline: most reads are a few loads and stores, which
// a call and a returned record would double. Declared and described in elements.h.

#include "context.h"

namespace zirko {

inline TElement NextStoredElement(TTokenizerContext& ctx) {
  TElementList& list = ctx.Elements;
  int index = list.Cursor;
  // The test skips the call when the element under the cursor is kept; FirstKeptElement also
  // shortens the NextKept links it crosses.
  if (index < list.EndMark && list.Items[index].Kind == ekDeleted) {
    index = FirstKeptElement(list, index);
  }
  if (index >= list.EndMark) {
    // The cursor is parked at the end first, so the step ReadPastEnd takes from there can be
    // undone by BackElement.
    list.Cursor = index;
    return ReadPastEnd(ctx);
  }
  const TElement element = list.Items[index];
  list.Cursor = index + 1;
  ctx.Record.ErrorStart = element.Start;
  ctx.Record.ErrorLength = element.Length;
  return element;
}

inline TElement NextElement(TTokenizerContext& ctx) {
  const TElement element = NextStoredElement(ctx);
  if (element.Kind != ekUndefined) return element;
  // The cursor already points past the stored element, so its index is one back; that index
  // selects the element's cached TNameLookup.
  return ResolveName(ctx, LastElementIndex(ctx), element);
}

inline TElement PeekElement(TTokenizerContext& ctx) {
  const std::int32_t start = ctx.Record.ErrorStart;
  const std::int32_t length = ctx.Record.ErrorLength;
  const TElement element = NextElement(ctx);
  BackElement(ctx);
  ctx.Record.ErrorStart = start;
  ctx.Record.ErrorLength = length;
  return element;
}

inline void BackElement(TTokenizerContext& ctx) {
  if (ctx.Elements.Cursor > 0) --ctx.Elements.Cursor;
}

inline int LastElementIndex(const TTokenizerContext& ctx) { return ctx.Elements.Cursor - 1; }

inline bool IsLineEnd(const TElement& element) { return element.Kind == ekEndOfLine; }

inline int PeekIndex(TTokenizerContext& ctx) {
  const int cursor = ctx.Elements.Cursor;
  return cursor < ctx.Elements.EndMark ? FirstKeptElement(ctx.Elements, cursor) : cursor;
}

inline TReadMark MarkRead(const TTokenizerContext& ctx) {
  return {ctx.Elements.Cursor, ctx.Record.ErrorStart, ctx.Record.ErrorLength};
}

inline void ReturnTo(TTokenizerContext& ctx, const TReadMark& mark) {
  ctx.Elements.Cursor = mark.Cursor;
  ctx.Record.ErrorStart = mark.ErrorStart;
  ctx.Record.ErrorLength = mark.ErrorLength;
}

}  // namespace zirko
