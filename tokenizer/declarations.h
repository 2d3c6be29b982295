#pragma once
// The declaration passes PIN, CON, DATA and VAR, RAM allocation and DATA placement.

namespace zirko {

struct TDeclarationState {
};

}  // namespace zirko
