/*
 * Asks through a three-button message form whether to associate the file types.
 */
#include "AssociationQuestion.h"

#include "ui/DisplayPlatform.h"
#include "ui/MsgForm.h"

TAssociationAnswer AskToAssociate(QWidget* owner) {
  // Returns No before any window is built.
  if (DialogsUnattended()) return TAssociationAnswer::No;
  TMsgForm question(owner);
  const int tag = question.Show(TMsgForm::kQuestion, QObject::tr(kAssociationQuestionTitle),
                                QString(), false,
                                {QObject::tr("&Yes"), QObject::tr("&No"), QObject::tr("&Cancel")},
                                0, QObject::tr(kAssociationQuestion));
  // Tag 1 is &Yes and tag 2 is &No; every other tag is Cancel.
  switch (tag) {
    case 1:
      return TAssociationAnswer::Yes;
    case 2:
      return TAssociationAnswer::No;
    default:
      return TAssociationAnswer::Cancel;
  }
}
