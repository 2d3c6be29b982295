// The editor's message table: catalogue order and how arguments go in.

#include "core/EditorMessages.h"

#include "report/ResultLines.h"

#include <gtest/gtest.h>

namespace {

// Every message starts with its number and a '-' at index 3. Numbers strictly increase in enum
// order, so the table cannot skip back or repeat a number.
TEST(EditorMessagesTest, TableFollowsTheCatalogueOrder) {
  int previous = 0;
  for (int i = 0; i < kEditorMessageCount; ++i) {
    const QString text = EditorMessage(static_cast<TEditorMessage>(i));
    const int number = MessageNumber(text);
    EXPECT_GT(number, previous) << text.toStdString();
    EXPECT_EQ(text[3], '-') << text.toStdString();
    previous = number;
  }
}

// Arguments are filled in one pass. A "%2" inside the first argument stays literal instead of
// taking the second. The three characters '\x04', '\r' and '\n' in a file name each become '?'.
// WithoutNumber drops the leading "NNN-".
TEST(EditorMessagesTest, ArgumentsGoInAllAtOnce) {
  const struct {
    QString made;
    const char* expected;
  } cases[] = {
      {EditorMessage(TEditorMessage::NoModuleFound), "302-No BASIC Zirkos found."},
      {EditorMessage(TEditorMessage::ProgramNotFound, QString("/tmp/%2.tma")),
       "214-Program \"/tmp/%2.tma\" not found."},
      {EditorMessage(TEditorMessage::ProgramTokenized, QString("0"), QString("/a\x04\r\nb.tm2")),
       "551-PROGRAM=0:/a???b.tm2 STATUS=Tokenize Successful"},
      {EditorMessage(TEditorMessage::PortChanged, QString("%2"), QString("COM3")),
       "556-The PORT directive in line %2 has been modified to force this code to download "
       "only on COM3."},
      {WithoutNumber(TEditorMessage::SourceTooLarge),
       "Cannot compile.  Source size exceeds 64K bytes."},
  };
  for (const auto& c : cases) EXPECT_EQ(c.made, QString(c.expected));
}

}  // namespace
