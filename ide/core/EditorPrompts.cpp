/*
 * Silent mode answers the mismatch dialog with the model's Cancel value.
 */
#include "EditorPrompts.h"

#include "RetokenizeModel.h"

int TSilentPrompts::ModuleMismatch(TRetokenizeModel&) { return TRetokenizeModel::Cancel(); }
