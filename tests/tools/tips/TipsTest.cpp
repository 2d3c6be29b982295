// The tips file's format, the shipped tips, and what the shown tip and closing do to the
// settings.

#include "tips/Tips.h"

#include "settings/Settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One parse case: a label printed on failure, the raw file text, and the tips expected in order.
struct TParseCase {
  const char* Name;
  const char* Text;
  QStringList Tips;
};

// Rules traced by the cases: lines starting with ' are comments and take every following blank
// line with them. The first character of a tip's first line is its mark and is dropped even when
// it is not #, so "XHello" gives "Hello". Spaces before the mark are skipped, but continuation
// lines keep their indent. Lines inside a tip, including blank ones, are joined with CR LF. A
// trailing newline adds nothing, and CR LF input parses like LF.
TEST(Tips, FileLinesMakeTips) {
  const TParseCase cases[] = {
      {"comment and blank before a tip", "' comment\n\n#First tip\n", {"First tip"}},
      {"blanks after a comment all go", "' a\n\n\n#A\n", {"A"}},
      {"a comment inside a tip goes with its blank", "#A\n' c\n\n#B", {"A", "B"}},
      {"the first line starts a tip", "XHello\nworld", {"Hello\r\nworld"}},
      {"indented marks count", "  #Indented\n  kept as written",
       {"Indented\r\n  kept as written"}},
      {"blank lines inside a tip stay", "#A\n\nmore", {"A\r\n\r\nmore"}},
      {"CR LF lines", "#A\r\nmore\r\n#B\r\n", {"A\r\nmore", "B"}},
      {"a file of comments", "' only\n' comments\n", {}},
  };
  for (const TParseCase& c : cases) EXPECT_EQ(ParseTips(c.Text), c.Tips) << c.Name;
}

// ExpandTip scans left to right: %% becomes %, and %s becomes CR LF for the first ten occurrences
// only. Any other % is left as written, including a lone one at the end. Because pairs are taken
// first, "%%s" yields a literal "%s". For eleven %s, ten breaks appear and the eleventh stays as
// text.
TEST(Tips, OnlyTheFirstTenLineBreaksAndDoubledPercentsChange) {
  const QString eleven = QString("%s").repeated(11);
  const std::pair<QString, QString> cases[] = {
      {"Line one%sLine two", "Line one\r\nLine two"},
      {"100% sure", "100% sure"},
      {"%d and %x", "%d and %x"},
      {"50%%", "50%"},
      {"%%s is not a break", "%s is not a break"},
      {"ends in %", "ends in %"},
      {eleven, QString("\r\n").repeated(10) + "%s"},
  };
  for (const auto& [tip, shown] : cases)
    EXPECT_EQ(ExpandTip(tip), shown) << tip.toStdString();
}

// The source tree is located through ZIRKO_SOURCE_DIR. A tip starting with a space would show that
// space after the mark is dropped, and any %s left after expansion would appear as literal text.
TEST(Tips, ShippedFileHoldsEnoughTips) {
  QFile file(qEnvironmentVariable("ZIRKO_SOURCE_DIR") + "/tools/tips/Zirko_Tips.txt");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList tips = ParseTips(QString::fromUtf8(file.readAll()));
  EXPECT_GE(tips.size(), 25);
  for (const QString& tip : tips) {
    EXPECT_FALSE(tip.trimmed().isEmpty());
    EXPECT_FALSE(tip.startsWith(' ')) << tip.toStdString();
    EXPECT_FALSE(ExpandTip(tip).contains("%s")) << tip.toStdString();
  }
}

class TipsModelTest : public ::testing::Test {
 protected:
  // Settings are saved before the model is built, so a later Changed() check reflects only what
  // the model writes. Tips are numbered from 1 so a test can tell which one is current.
  TTipsModel Model(bool show, int lastTip, int count) {
    m_settings.SetBoolean(TSetting::ShowTips, show);
    m_settings.SetInteger(TSetting::LastTip, lastTip);
    m_settings.Save();
    TTipsModel model(m_settings);
    QStringList tips;
    for (int i = 1; i <= count; ++i) tips << QString("Tip number %1").arg(i);
    model.SetTips(tips);
    return model;
  }

  QTemporaryDir m_dir;
  TSettings m_settings{m_dir.filePath("Zirko.ini")};
};

// The opening index is LastTip + 1 wrapped into 0..Count-1 from either side: 9 of 10 gives 10,
// which wraps to 0; -1 gives 0; 3 gives 4; -5 of 3 gives -4, which wraps to 2; 25 of 4 gives 26
// mod 4 = 2.
TEST_F(TipsModelTest, TheTipAfterTheLastSeenWrapsBothWays) {
  struct TCase {
    int LastTip;
    int Count;
    int Index;
  };
  for (const TCase c : {TCase{9, 10, 0}, TCase{-1, 10, 0}, TCase{3, 10, 4}, TCase{-5, 3, 2},
                        TCase{25, 4, 2}}) {
    TTipsModel model = Model(true, c.LastTip, c.Count);
    EXPECT_EQ(model.Index(), c.Index) << c.LastTip << " of " << c.Count;
  }
  // The counter is one-based, so index 0 reads "Tip 1 of 10". Previous wraps to index 9, and two
  // Next steps go 9 to 0 to 1.
  TTipsModel model = Model(true, 9, 10);
  EXPECT_EQ(model.Counter(), "Tip 1 of 10");
  model.Previous();
  EXPECT_EQ(model.Counter(), "Tip 10 of 10");
  model.Next();
  model.Next();
  EXPECT_EQ(model.Counter(), "Tip 2 of 10");
  EXPECT_EQ(model.Tip(), "Tip number 2");
}

// Close returns true only when showing tips at startup was switched off. The unchanged model opens
// at index 4 and steps back to 3, which equals the stored LastTip, so nothing is marked changed.
// The moved model closes on 4, and that value is stored.
TEST_F(TipsModelTest, ClosingStoresWhatChangedAndRemindsWhenTurnedOff) {
  TTipsModel unchanged = Model(true, 3, 10);
  unchanged.Previous();
  EXPECT_FALSE(unchanged.Close());
  EXPECT_FALSE(m_settings.Changed()) << "the tip seen last and the box as they were";

  TTipsModel moved = Model(true, 3, 10);
  EXPECT_FALSE(moved.Close());
  EXPECT_TRUE(m_settings.Changed());
  EXPECT_EQ(m_settings.Integer(TSetting::LastTip), 4);

  TTipsModel off = Model(true, 3, 10);
  off.SetShowOnStartup(false);
  EXPECT_TRUE(off.Close());
  EXPECT_FALSE(m_settings.Boolean(TSetting::ShowTips));

  TTipsModel on = Model(false, 3, 10);
  on.SetShowOnStartup(true);
  EXPECT_FALSE(on.Close()) << "turning them on needs no reminder";
  EXPECT_TRUE(m_settings.Boolean(TSetting::ShowTips));
}

// Load fails both for a missing file and for one holding only comments. With no tips, Next leaves
// Tip() empty rather than indexing into an empty list.
TEST_F(TipsModelTest, AFileWithoutTipsLeavesNone) {
  TTipsModel model = Model(true, 3, 0);
  EXPECT_FALSE(model.Load(m_dir.filePath("missing.txt")));
  QFile empty(m_dir.filePath("empty.txt"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.write("' nothing but a comment\n");
  empty.close();
  EXPECT_FALSE(model.Load(empty.fileName()));
  EXPECT_FALSE(model.HasTips());
  model.Next();
  EXPECT_EQ(model.Tip(), QString());
  // The path is set between blank lines, and every break in the message is CR LF.
  EXPECT_EQ(MissingTipsText("/opt/zirko/bin/Zirko_Tips.txt"),
            "The Tip-of-the-Day file:\r\n\r\n/opt/zirko/bin/Zirko_Tips.txt\r\n\r\nis damaged or "
            "missing.  Please download a fresh copy from https://www.example.com/zirko/.");
}

}  // namespace
