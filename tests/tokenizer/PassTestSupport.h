#pragma once
// A fresh compiler state per case for the declaration, constant and stream tests: scan a
// text, run one step, and read back the message, span and symbols.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "tokenizer/context.h"
#include "tokenizer/models.h"
#include "tokenizer/stream.h"
#include "TokenizerTestSupport.h"

namespace zirko::test {

struct TOutcome {
  int Message = 0;  // 0 when the step succeeded
  int Start = 0;
  int Length = 0;
};

class PassTest : public ::testing::Test {
protected:
  TTokenizerContext& Ctx() { return *m_ctx; }
  TTokenizeRecord& Record() { return m_ctx->Record; }

  // Starts over with an empty state and scans the text.
  void Scan(std::string_view text, std::int32_t version = kVersion25, int model = mdTM2) {
    m_ctx = std::make_unique<TTokenizerContext>();
    ScanProgram(*m_ctx, text, model, version);
    ResetStream(*m_ctx);
  }

  // Runs a step and turns a raised message into its number and span.
  template <typename TStep>
  TOutcome Run(TStep step) {
    try {
      step();
      return {};
    } catch (const ETokenizeError&) {
      return {MessageNumber(m_ctx->Record), m_ctx->Record.ErrorStart,
              m_ctx->Record.ErrorLength};
    }
  }

  TLookupResult Symbol(std::string_view name) { return LookupSymbol(*m_ctx, name); }

  // The source text of the elements no pass has blanked, line ends as "|", colons as ":".
  std::string Remaining() {
    std::string text;
    const TElementList& list = m_ctx->Elements;
    for (int i = 0; i < list.EndMark; ++i) {
      const TElement& e = list.Items[i];
      if (e.Kind == ekDeleted) continue;
      if (!text.empty()) text += ' ';
      if (e.Kind == ekEndOfLine) {
        text += e.Value != kLineEndValue ? ':' : '|';
      } else {
        text.append(reinterpret_cast<const char*>(m_ctx->Record.Source) + e.Start, e.Length);
      }
    }
    return text;
  }

private:
  std::unique_ptr<TTokenizerContext> m_ctx = std::make_unique<TTokenizerContext>();
};

}  // namespace zirko::test
