// The module mismatch dialog's model.

#include "core/RetokenizeModel.h"
#include "core/ShellModels.h"

#include <gtest/gtest.h>

namespace {

// Builds a per-kind count from (kind, count) pairs on top of a value-initialized TKindCounts, so
// any kind not named keeps its initial count. A pair such as {1, 0} writes zero explicitly, and
// Counts({}) stands for no modules found at all.
TKindCounts Counts(std::initializer_list<std::pair<int, int>> found) {
  TKindCounts counts{};
  for (const auto& [kind, count] : found) counts[kind] = count;
  return counts;
}

// The source is a TM2C, but only modules of kinds 2 and 3 were found. The enabled buttons are
// therefore chosen by the kinds found, not by the source's own model, whose button stays off.
TEST(RetokenizeModelTest, ButtonsFollowTheModulesFoundAndGiveTheirResults) {
  TRetokenizeModel dialog;
  dialog.Prepare(kTM2C, Counts({{2, 1}, {3, 1}}));
  QList<int> enabled;
  // Walks every model from kTM1 to kTM2F in ascending order, so the expected list is in model
  // order as well.
  for (int model = kTM1; model <= kTM2F; ++model)
    if (dialog.ButtonEnabled(model)) enabled << model;
  EXPECT_EQ(enabled, QList<int>({kTM2, kTM2A}));
  // Choosing an enabled button yields that model's result code, the same value the results table
  // below gives for it: TM2A gives 4 and TM2 gives 3.
  EXPECT_EQ(dialog.Choose(kTM2A), 4);
  EXPECT_EQ(dialog.Choose(kTM2), 3);
  EXPECT_EQ(dialog.Choose(kTM2C), kRetokenizeCancelled) << "a disabled button chooses nothing";
  // Cancel is 2, a value the results table below skips, so it can never be mistaken for a model's
  // result.
  EXPECT_EQ(TRetokenizeModel::Cancel(), 2);

  // Both packages of a model enable its one button.
  dialog.Prepare(kTM2, Counts({{6, 2}, {10, 1}, {1, 0}}));
  EXPECT_TRUE(dialog.ButtonEnabled(kTM2C));
  EXPECT_TRUE(dialog.ButtonEnabled(kTM2F));
  // A kind listed with a count of zero (kind 1 here) enables no button.
  EXPECT_FALSE(dialog.ButtonEnabled(kTM1));

  // Result code of each model, indexed by model value. The loop checks the mapping in both
  // directions, so every code maps back to exactly its own model.
  const int results[] = {0, 1, 3, 4, 5, 6, 7, 8};
  for (int model = kTM1; model <= kTM2F; ++model) {
    EXPECT_EQ(RetokenizeResultOf(model), results[model]);
    EXPECT_EQ(ModelOfRetokenizeResult(results[model]), model);
  }
  // The cancel result maps to no model rather than to the model at index 2.
  EXPECT_EQ(ModelOfRetokenizeResult(kRetokenizeCancelled), kNoModel);
}

TEST(RetokenizeModelTest, MessageNamesTheSourceModelAndMoreInfoEnlargesTheMemo) {
  TRetokenizeModel dialog;
  dialog.Prepare(kTM2C, Counts({{2, 1}}));
  // The message's lines are separated by a lone CR; blank lines sit between paragraphs, which is
  // why the checked indices are mostly even.
  const QStringList lines = dialog.Message().split('\r');
  ASSERT_EQ(lines.size(), 16);
  EXPECT_EQ(lines[0], "BASIC Zirko 2C not found.");
  EXPECT_EQ(lines[2], "Download to another BASIC Zirko instead?");
  EXPECT_EQ(lines[5],
            "Your source code indicates it is written for a BASIC Zirko 2C, with a Zirko "
            "directive:");
  // The directive line and the file-name line are both indented by exactly 20 spaces.
  EXPECT_EQ(lines[7], QString(20, ' ') + "'{$ZIRKO  TM2C}");
  EXPECT_EQ(lines[11], QString(20, ' ') + "filename.tmc");
  EXPECT_TRUE(lines[13].startsWith("but no BASIC Zirko 2C appears to be connected"));
  EXPECT_TRUE(lines[15].endsWith("between BASIC Zirko models."));

  // The memo opens at 369x73 with More Info offered. Showing more info grows it to 450x300 and
  // hides the button.
  EXPECT_EQ(dialog.MemoSize(), QSize(369, 73));
  EXPECT_TRUE(dialog.MoreInfoVisible());
  dialog.ShowMoreInfo();
  EXPECT_EQ(dialog.MemoSize(), QSize(450, 300));
  EXPECT_FALSE(dialog.MoreInfoVisible());
  // Preparing again, even with nothing found, returns the memo to its small state.
  dialog.Prepare(kTM2C, Counts({}));
  EXPECT_TRUE(dialog.MoreInfoVisible()) << "each opening starts small";
}

// Firmware acceptance is per model: TM1 takes 14 but not 15, TM2A takes 12 but not 13, and TM2C
// takes 17 but not 11. kNoModel is refused, and so are out-of-range versions such as 300 and -1.
TEST(ShellModelsTest, FirmwareSetsAndFileFilters) {
  const struct {
    int model;
    int version;
    bool accepted;
  } firmware[] = {{kTM1, 14, true}, {kTM1, 15, false}, {kTM2A, 12, true}, {kTM2A, 13, false},
                  {kTM2C, 11, false}, {kTM2C, 17, true}, {kTM2D, 16, true}, {kTM2F, 12, false},
                  {kNoModel, 10, false}, {kTM2, 300, false}, {kTM2, -1, false}};
  for (const auto& c : firmware)
    EXPECT_EQ(FirmwareAccepted(c.model, c.version), c.accepted) << c.model << " v" << c.version;

  const struct {
    const char* name;
    int filter;
  } filters[] = {{"demo", 1}, {"demo.bas", 2}, {"demo.TM1", 2}, {"demo.tma", 4},
                 {"demo.tmf", 8}, {"notes.txt", 9}, {"demo.c", 10}};
  // Filters are picked by extension, case-insensitively as "demo.TM1" shows: no extension gives 1,
  // .bas and .TM1 give 2, .tma gives 4, .tmf gives 8, .txt gives 9 and an unknown extension gives
  // 10.
  for (const auto& c : filters) EXPECT_EQ(FilterOfFileName(QString(c.name)), c.filter) << c.name;
  EXPECT_EQ(FilterExtension(4), ".tma");
  EXPECT_EQ(FilterExtension(9), ".txt");
  // Filter 10, the catch-all, has no extension of its own.
  EXPECT_EQ(FilterExtension(10), "");
  EXPECT_EQ(LongModelName(kTM2F), "BASIC Zirko 2F");
  // A model number outside the known list is named "Unknown".
  EXPECT_EQ(LongModelName(9), "Unknown");
}

}  // namespace
