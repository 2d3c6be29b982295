#pragma once
// The compiled project as object code is made from it: the programs of the last compile from
// the slot results, with their file names, the model and program 0's file.

#include "CoreContext.h"

#include "objcode/ObjectCodeProject.h"

// After a successful tokenizing compile of the project.
TObjectCodeProject ObjectCodeSource(const TProjectState& project, const TSlotResults& results);
