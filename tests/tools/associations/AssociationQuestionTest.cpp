/*
 * Checks AskToAssociate. When dialogs are attended, it shows a modal TMsgForm with the association
 * question. Its first, second and third buttons answer Yes, No and Cancel, and closing the window
 * answers Cancel. When dialogs are unattended, it answers No without showing anything.
 */
#include "associations/AssociationQuestion.h"
#include "ui/DisplayPlatform.h"
#include "ui/MsgForm.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(AssociationQuestionTest, AnswersByButtonAndNoWhenUnseen) {
  int argc = 1;
  char name[] = "test_association_question";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  SetDialogsUnattended(false);
  const struct {
    int button;  // -1 closes the window
    TAssociationAnswer answer;
  } cases[] = {{0, TAssociationAnswer::Yes},
               {1, TAssociationAnswer::No},
               {2, TAssociationAnswer::Cancel},
               {-1, TAssociationAnswer::Cancel}};
  for (const auto& c : cases) {
    QString text;
    // The zero-delay timer fires only once the modal loop is running, so the form can be found as
    // the active modal widget and answered.
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<TMsgForm*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      text = form->Label()->text();
      if (c.button < 0)
        form->reject();
      else
        form->Buttons()[c.button]->click();
    });
    EXPECT_EQ(AskToAssociate(nullptr), c.answer) << c.button;
    EXPECT_EQ(text, kAssociationQuestion);
  }
  SetDialogsUnattended(true);
  EXPECT_EQ(AskToAssociate(nullptr), TAssociationAnswer::No);
  // Returns to the default mode so later tests are not affected.
  SetDialogsUnattended(std::nullopt);
}

}  // namespace
