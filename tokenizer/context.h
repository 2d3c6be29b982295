#pragma once
// All state of the second-generation compiler, created once for the process and passed
// explicitly to every pass.

#include "blocks.h"
#include "condcomp.h"
#include "declarations.h"
#include "elements.h"
#include "expressions.h"
#include "messages.h"
#include "statements.h"
#include "stream.h"
#include "symbols.h"
#include "tm1/tm1.h"
#include "tokenizer.h"

namespace zirko {

struct TTokenizerContext {
  TTokenizeRecord Record;
  bool LanguageFlag = false;  // TBASIC 2.5 rules in force
  TElementList Elements;
  TSymbolTable Symbols;
  TDeclaredNameTable DeclaredNames;
  TDeclarationState Declarations;
  TTokenStream Stream;
  TExpressionState Expressions;
  TStatementState Statements;
  TCondCompileState CondCompile;
  tm1::TTM1Record TM1Record;  // the first-generation compiler's own record
};

// Stores the message and raises it with the span already in the record (the element read
// last, unless the raising code set another).
[[noreturn]] void RaiseError(TTokenizerContext& ctx, TMessage message);

// Sets the span, then raises the message.
[[noreturn]] void RaiseErrorAt(TTokenizerContext& ctx, TMessage message, int start, int length);

}  // namespace zirko

#include "element_reads.h"  // needs the context complete
