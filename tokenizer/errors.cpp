/*
 * Stores the message, with RaiseErrorAt setting the span first, then throws ETokenizeError for
 * RunGuarded to catch.
 */
#include "context.h"

namespace zirko {

void RaiseError(TTokenizerContext& ctx, TMessage message) {
  ctx.Record.ErrorText = MessageText(message);
  throw ETokenizeError(ctx.Record.ErrorText);
}

void RaiseErrorAt(TTokenizerContext& ctx, TMessage message, int start, int length) {
  ctx.Record.ErrorStart = start;
  ctx.Record.ErrorLength = length;
  RaiseError(ctx, message);
}

}  // namespace zirko
