#pragma once
// zirko-tokenize --object-code: the compiled project written as an object code file and, with
// --executable, as a loader executable (the loader Zirkow carries, or ZirkoLoader, with the
// record appended), through the writers the Generate Object Code window uses.

#include <cstdint>
#include <string>
#include <vector>

#include "options.h"

class QString;
struct TObjectCodeProject;

namespace zirko::cli {

// What was written, or why nothing (or only the object code file) was.
struct TObjectCodeOutcome {
  std::string Failure;  // empty when everything asked for was written
  std::uint16_t Checksum = 0;
  std::vector<int> SlotNumbers;  // of the programs in the record
  std::string ModelName;
  std::string LoaderPath;  // the file the executable's loader came from
};

// The loader is found before anything is written; programDirectory is where zirko-tokenize
// lives (Zirkow or ZirkoLoader beside it, or where a build tree keeps them).
TObjectCodeOutcome WriteObjectCode(const TObjectCodeProject& project, const TOptions& options,
                                   const QString& programDirectory);

// "x.obj: BASIC Zirko 2A, slots 0, 1, 19400 bytes, checksum 10847" and, with an executable,
// "x: the Zirko Loader from PATH with the record appended".
std::string ObjectCodeSummary(const TObjectCodeOutcome& outcome, const TOptions& options);

}  // namespace zirko::cli
