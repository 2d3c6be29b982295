/*
 * Exercises the explorer's folder rules without a window. It checks names offered for favourites
 * and the recent-folder list, which is kept as "&name|path" strings where '&' opens a group. It
 * also checks how folders map to the tree's roots and how a typed path resolves to the deepest
 * existing folder. The recent-folder tests go from SetEntries through queries and removals back to
 * Entries, and the folder tests build a real tree in a temporary folder.
 */
#include "explorer/ExplorerRules.h"

#include "QtTempFolder.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Names are trimmed and compared against reserved names and existing favourites without regard to
// case, so "  projects " clashes with "Projects" and is quoted trimmed. '|' is refused, and a
// blank name gets its own message.
TEST(FavouriteNames, ReservedTakenBarredAndBlankNamesAreRefused) {
  const QList<TFavouriteDirectory> favourites{{"Projects", "/home/u/p/"}};
  const struct {
    const char* Name;
    const char* Refusal;  // a part of the message; "" when the name may be used
  } cases[] = {
      {"last used", "'last used' is already in use.  Please create another name."},
      {"SET VIA SHORTCUT", "already in use"},
      {"Default TM2F Directory", "already in use"},
      {"default tm1 directory", "already in use"},
      {"  projects ", "'projects' is already in use"},
      {"a|b", "may not contain the character '|'"},
      {"   ", "enter a name"},
      {"", "enter a name"},
      {"Default TM3 Directory", ""},
      {"Lamps", ""},
  };
  for (const auto& c : cases) {
    const QString error = FavouriteNameError(c.Name, favourites);
    if (QString(c.Refusal).isEmpty())
      EXPECT_TRUE(error.isEmpty()) << c.Name << ": " << error.toStdString();
    else
      EXPECT_TRUE(error.contains(c.Refusal)) << c.Name << ": " << error.toStdString();
  }
}

// A leading '&' marks a group start, '|' splits a name from its path, and paths gain a trailing
// slash. IndexOf ignores that slash but not case. OnRecentPath holds for each recent path and its
// ancestors, but not for deeper folders.
TEST(RecentFolders, EntriesGiveNamesPathsGroupsAndAncestors) {
  TRecentFolders recent;
  recent.SetEntries({"&Default TM2 Directory|/home/u/TM2", "&Work|/home/u/Src/", "/tmp/x/"});
  ASSERT_EQ(recent.Count(), 3);
  EXPECT_EQ(recent.At(0).Name, "Default TM2 Directory");
  EXPECT_EQ(recent.At(0).Path, "/home/u/TM2/");
  EXPECT_TRUE(recent.At(1).GroupStart);
  EXPECT_FALSE(recent.At(2).GroupStart);
  EXPECT_TRUE(recent.At(2).Name.isEmpty());
  EXPECT_EQ(recent.IndexOf("/home/u/Src"), 1);
  EXPECT_EQ(recent.IndexOf("/home/u/src/"), -1) << "case counts";
  for (const char* on : {"/", "/home/", "/home/u", "/home/u/Src/", "/tmp/x"})
    EXPECT_TRUE(recent.OnRecentPath(on)) << on;
  for (const char* off : {"/home/u/src/", "/home/u/Src/deeper/", "/usr/"})
    EXPECT_FALSE(recent.OnRecentPath(off)) << off;
  EXPECT_EQ(TRecentFolders::MissingMessage("/home/u/Src/"),
            "Directory '/home/u/Src' does not exist.");
}

// Removing a group start moves its '&' to the next entry, as /a/ passes it to /b/. An emptied list
// puts nothing on a recent path, not even "/".
TEST(RecentFolders, ARemovedGroupStartPassesItsMarkOn) {
  TRecentFolders recent;
  recent.SetEntries({"&/a/", "/b/", "&/c/", "&/d/", "/e/"});
  recent.Remove(0);
  EXPECT_EQ(recent.Entries(), QStringList({"&/b/", "&/c/", "&/d/", "/e/"}));
  recent.Remove(1);  // the next entry starts a group already
  EXPECT_EQ(recent.Entries(), QStringList({"&/b/", "&/d/", "/e/"}));
  recent.Remove(2);
  recent.Remove(1);
  recent.Remove(0);
  EXPECT_EQ(recent.Count(), 0);
  EXPECT_FALSE(recent.OnRecentPath("/"));
}

TEST(RecentFolders, DirectoryItemsBecomeEntries) {
  const QList<TDirectoryItem> items{{"Default TM2 Directory", "/p/TM2/", false},
                                    {"Home", "/home/u/", true},
                                    {"/tmp/a/", "/tmp/a/", true},
                                    {"/tmp/b/", "/tmp/b/", false}};
  // Name and path are joined only when they differ. The first entry gets '&' even though its third
  // field is false, and the rest follow that field.
  EXPECT_EQ(TRecentFolders::EntriesOf(items),
            QStringList({"&Default TM2 Directory|/p/TM2/", "&Home|/home/u/", "&/tmp/a/",
                         "/tmp/b/"}));
}

// A folder belongs to the deepest root it lies in at a folder boundary, so "/home/uu" and
// "/media/u" fall to "/". On the real system the first root is captioned Home and the second is
// "/".
TEST(FolderTree, RootsHoldTheirFolders) {
  const QList<TExplorerRoot> roots{{"/home/u", "Home (~)"}, {"/", "File System (/)"},
                                   {"/media/u/STICK", "STICK (/media/u/STICK)"}};
  const struct {
    const char* Folder;
    int Root;
  } cases[] = {{"/home/u", 0}, {"/home/u/src", 0}, {"/home/uu", 1}, {"/", 1},
               {"/media/u/STICK/a", 2}, {"/media/u", 1}};
  for (const auto& c : cases) EXPECT_EQ(RootIndexOf(c.Folder, roots), c.Root) << c.Folder;
  const QList<TExplorerRoot> real = ExplorerRoots();
  ASSERT_GE(real.size(), 2);
  EXPECT_EQ(real[0].Caption, "Home (~)");
  EXPECT_EQ(real[1].Path, "/");
  EXPECT_EQ(real[1].Caption, "File System (/)");
}

TEST(FolderTree, SetDirectoryMatchesCaseFirstAndStopsAtTheDeepestFolder) {
  test::TQtTempFolder dir;
  const QString base = dir.FolderPath();
  for (const char* folder : {"Src/Lamps", "src/blink", "Only/Deep/er", ".hidden/in"})
    ASSERT_TRUE(QDir(base).mkpath(folder));
  const struct {
    QString Path;
    QString Selected;
  } cases[] = {
      {base + "/Src/Lamps", base + "/Src/Lamps"},
      {base + "/src/blink", base + "/src/blink"},
      {base + "/src/lamps", base + "/src"},          // exact "src" wins; no lamps in it
      {base + "/ONLY/deep/ER", base + "/Only/Deep/er"},  // no exact match: any case
      {base + "/Only/Deep/er/gone/away", base + "/Only/Deep/er"},
      {base + "/.hidden/in/", base + "/.hidden/in"},
      {"/no-such-root-zirko/a/b", "/"},
  };
  // A path that exists nowhere falls back to "/", and a trailing slash is dropped. SubFolders
  // includes hidden folders and lists both "Src" and "src".
  for (const auto& c : cases)
    EXPECT_EQ(ResolveDirectory(c.Path), c.Selected) << c.Path.toStdString();
  EXPECT_EQ(SubFolders(base), QStringList({".hidden", "Only", "Src", "src"}));
}

}  // namespace
