#pragma once
// Asks the user whether to associate the source file types.

#include "Associations.h"

class QWidget;

inline constexpr const char* kAssociationQuestionTitle = "Confirm";

// A confirmation with Yes, No and Cancel; closing it is Cancel. When nobody can see it the
// answer is No, so an unattended start neither writes nor stops future checks.
TAssociationAnswer AskToAssociate(QWidget* owner);
