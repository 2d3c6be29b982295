#pragma once
// The comment directives $ZIRKO, $PORT and $TBASIC, read from the directive-mode list.

#include <cstdint>

namespace zirko {

struct TTokenizerContext;

// Reads $ZIRKO (model and project files), $PORT and $TBASIC in that order, then gives the
// three directive words their values as symbols. With parseModuleDirective false the
// caller's Model stands and the first $ZIRKO is skipped; relaxVersionCheck skips the
// checks that tie the version to the model.
void ReadDirectives(TTokenizerContext& ctx, bool parseModuleDirective, bool relaxVersionCheck);

// "187-..." for a version other than 1.0, 2.0 and 2.5; unless relaxVersionCheck, "231-..."
// when the model is TM1 and the version not 1.0, "232-..." when a later model has 1.0.
void CheckVersion(TTokenizerContext& ctx, std::int32_t version, bool relaxVersionCheck);

}  // namespace zirko
