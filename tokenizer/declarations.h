#pragma once
// The declaration passes PIN, CON, DATA and VAR, RAM allocation and DATA placement.

#include <cstdint>

#include "capacities.h"
#include "symbols.h"

namespace zirko {

struct TTokenizerContext;

inline constexpr int kFirstVariableWord = 3;  // words 0..2 are INS, OUTS, DIRS
inline constexpr int kVariableBits = 208;     // bits of RAM for declared variables

// The first pass of a kind allows forward references; the second requires every name.
enum class TDeclarationPass : std::uint8_t { First, Second };

struct TDeclarationState {
  TSymbolEntry Pending;                  // the name being declared
  bool LabelPending = false;             // DATA: Pending waits for its address
  int DataAddress = 0;                   // DATA: EEPROM address of the next byte
  int TotalBits = 0;                     // VAR: bits counted so far
  int NextFree[kVarSizeCount] = {};      // VAR: next free index per size
};

// Runs every declaration pass in order: PIN, CON, DATA with forward references, then CON,
// PIN, DATA again with all references required, then VAR counting and allocation. Each
// finished declaration is blanked from the element list.
void CompileDeclarations(TTokenizerContext& ctx);

void DeclarePins(TTokenizerContext& ctx, TDeclarationPass pass);
void DeclareConstants(TTokenizerContext& ctx, TDeclarationPass pass);
void DeclareData(TTokenizerContext& ctx, TDeclarationPass pass);
void DeclareVariables(TTokenizerContext& ctx, TDeclarationPass pass);

// Applies the `.modifier` chain that follows the cursor to a variable value (size shl 8 or
// index) and returns the value of the part it selects; raises 137 to 140.
std::uint16_t ApplyModifiers(TTokenizerContext& ctx, std::uint16_t variable);

}  // namespace zirko
