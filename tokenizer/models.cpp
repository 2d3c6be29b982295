/*
 * Answers questions about the seven module models from one constant table. It gives a model's
 * facts by number, finds the model for a name typed in a directive, and says whether a model takes
 * a language version.
 */
#include "models.h"

#include <array>

#include "ascii.h"
#include "capacities.h"
#include "tokenizer.h"

namespace zirko {
namespace {

// Rows in model order, TM1 first.
constexpr std::array<TModelFacts, kModelCount> kModels = {{
    {"TM1", kTM1EepromSize, kVersion10, false, 0, 0, 0x01, -1},
    {"TM2", kEepromSize, kVersion20, true, 0, 84, 0x02, 0},
    {"TM2A", kEepromSize, kVersion20, true, kMaxProjectFiles, 84, 0x04, 1},
    {"TM2B", kEepromSize, kVersion20, true, kMaxProjectFiles, 240, 0x08, 2},
    {"TM2C", kEepromSize, kVersion20, true, kMaxProjectFiles, 240, 0x10, 3},
    {"TM2D", kEepromSize, kVersion20, true, kMaxProjectFiles, 84, 0x20, 4},
    {"TM2F", kEepromSize, kVersion20, true, kMaxProjectFiles, 188, 0x40, 5},
}};
// mdTM2F is 7, so this holds only when the table has exactly one row per model number 1..7, in the
// order ModelFacts indexes them.
static_assert(mdTM2F == kModelCount, "one row per model");

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only a's characters are uppercased and b is compared as given. So b must already be
    // uppercase, as every Name in kModels is.
    if (UpperAscii(static_cast<std::uint8_t>(a[i])) != b[i]) return false;
  }
  return true;
}

}  // namespace

const TModelFacts* ModelFacts(int model) {
  if (model < mdTM1 || model > mdTM2F) return nullptr;
  // Model 1 (TM1) is row 0 and model 7 (TM2F) is row 6.
  return &kModels[static_cast<std::size_t>(model - 1)];
}

bool ModelAcceptsVersion(const TModelFacts& facts, std::int32_t version) {
  // TM2 through TM2F take kVersion20 or kVersion25; TM1 takes only kVersion10.
  if (facts.Accepts20And25) return version == kVersion20 || version == kVersion25;
  return version == kVersion10;
}

TModel ModelByName(std::string_view name) {
  for (int model = mdTM1; model <= mdTM2F; ++model) {
    if (SameNameIgnoringCase(name, kModels[static_cast<std::size_t>(model - 1)].Name)) {
      return static_cast<TModel>(model);
    }
  }
  return mdNone;
}

}  // namespace zirko
