/*
 * Tests the crash markers: while a serial port is open, a file named from the port's description
 * and name is kept in a folder for each version under the XDG data folder, and that file stays
 * behind if the run dies. CheckLeftoverMarkers turns the leftovers into one message and one port
 * number, deletes them, and leaves alone markers still held by a living process and files that are
 * not COM markers. ElapsedText gives the age shown in that message. The fixture points
 * XDG_DATA_HOME into a temporary folder, sets up the marker folder and installs a description
 * lookup, which TearDown removes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "serial/CrashMarkers.h"
#include "SerialTestSupport.h"

namespace fs = std::filesystem;
using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

namespace {

// Ages are cut down to whole minutes and shown as hours and minutes while under a day, with
// singular units for 1. Anything under a minute, a future time included, reads as 1 minute. From
// one day up only whole days are shown after "over", and from 31 days the text is empty.
TEST(ElapsedText, WholeDaysHoursAndMinutes) {
  const auto now = std::chrono::system_clock::now();
  const struct {
    std::chrono::system_clock::duration age;
    const char* text;
  } cases[] = {
      {days(3), "over 3 days ago"},
      {days(1) + hours(5), "over 1 day ago"},
      {hours(2) + minutes(5), "2 hours, 5 minutes ago"},
      {hours(1), "1 hour ago"},
      {hours(1) + minutes(1) + seconds(59), "1 hour, 1 minute ago"},
      {hours(23) + minutes(59), "23 hours, 59 minutes ago"},
      {minutes(59) + seconds(59), "59 minutes ago"},
      {seconds(20), "1 minute ago"},
      {seconds(0), "1 minute ago"},
      {-hours(2), "1 minute ago"},  // a clock set back
      {days(30) + hours(23), "over 30 days ago"},
      {days(31), ""},
      {days(400), ""},
  };
  // Each failure message also prints the age in seconds.
  for (const auto& c : cases)
    EXPECT_EQ(ElapsedText(now - c.age, now), c.text)
        << std::chrono::duration_cast<seconds>(c.age).count() << " s";
}

class CrashMarkerTest : public testing::Test {
 protected:
  TTempFolder temp;
  void SetUp() override {
    ::setenv("XDG_DATA_HOME", (temp.Path() + "/data").c_str(), 1);
    // Works out the marker folder from XDG_DATA_HOME and the version given here, as the first
    // test's path check shows.
    InitMarkerFolder("2.5.3");
    // Gives the description used in marker names. COM4's "/" appears as "-" in its file name, and
    // an unknown port gets an empty description.
    SetMarkerDescriptionLookup([](const std::string& port) {
      if (port == "COM3") return std::string("USB Serial Port");
      if (port == "COM4") return std::string("Adapter A/B");
      return std::string();
    });
  }
  void TearDown() override { SetMarkerDescriptionLookup(nullptr); }
  // Sets both access and modification time to now minus age, in whole seconds; the age in the
  // report follows this time.
  static void Age(const std::string& path, std::chrono::system_clock::duration age) {
    const auto when = std::chrono::system_clock::now() - age;
    const timespec t{std::chrono::system_clock::to_time_t(when), 0};
    const timespec times[2] = {t, t};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  // A marker of a run that died with the port open: its process holds it no more.
  static std::string LeftByARunThatDied(const std::string& port) {
    // The marker is made in a child process that then exits, so the process that held it is gone,
    // as after a crash. The exit code tells whether CreateCrashMarker returned a path.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(CreateCrashMarker(port).empty() ? 1 : 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    // Finds the file by its "." plus port suffix, because the description part of the name is not
    // known here; an empty result means no marker was found.
    for (const auto& e : fs::directory_iterator(MarkerFolder()))
      if (e.path().filename().string().ends_with("." + port)) return e.path().string();
    return {};
  }
  // Sorted so that comparisons do not depend on directory order.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(MarkerFolder()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Three leftovers give one report naming one port, here COM12, whose marker is aged back below and
// has an empty description part. All three are deleted, while the LPT1 file and notes.txt are not
// COM markers and are left in place.
TEST_F(CrashMarkerTest, ThreeLeftoversGiveOneMessageAndAreAllDeleted) {
  const std::string folder = temp.Path() + "/data/Korvane/Zirko Editor/ARv2.5.3/";
  ASSERT_EQ(MarkerFolder(), folder);
  const std::string com3 = LeftByARunThatDied("COM3");
  EXPECT_EQ(com3, folder + "SerialScan_USB Serial Port.COM3");
  EXPECT_EQ(LeftByARunThatDied("COM4"), folder + "SerialScan_Adapter A-B.COM4");
  EXPECT_EQ(LeftByARunThatDied("COM12"), folder + "SerialScan_.COM12");
  EXPECT_EQ(CreateCrashMarker("COM3"), "");  // exists: someone else's
  temp.Write("data/Korvane/Zirko Editor/ARv2.5.3/SerialScan_x.LPT1", "");
  temp.Write("data/Korvane/Zirko Editor/ARv2.5.3/notes.txt", "");
  // The age of 2 h 5 min 10 s is cut down in the message to "2 hours, 5 minutes".
  Age(folder + "SerialScan_.COM12", hours(2) + minutes(5) + seconds(10));

  const auto report = CheckLeftoverMarkers();
  ASSERT_TRUE(report.has_value());
  // The message ends with the port name, a colon, two spaces and the description, which is empty
  // for COM12.
  EXPECT_EQ(report->Message,
            "Last session (2 hours, 5 minutes ago) ended abruptly with a fatal serial port error "
            "on\r\n\r\n        COM12:  ");
  EXPECT_EQ(report->Port, 12);
  EXPECT_EQ(Files(), (std::vector<std::string>{"SerialScan_x.LPT1", "notes.txt"}));
  // A second check finds nothing, because the first one deleted the leftovers.
  EXPECT_FALSE(CheckLeftoverMarkers().has_value());
}

// At 40 days ElapsedText gives an empty string, so the parentheses stay in the message with
// nothing between them.
TEST_F(CrashMarkerTest, OldMarkerLeavesTheParenthesesEmpty) {
  Age(LeftByARunThatDied("COM3"), days(40));
  const auto report = CheckLeftoverMarkers();
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->Message,
            "Last session () ended abruptly with a fatal serial port error on\r\n\r\n"
            "        COM3:  USB Serial Port");
  EXPECT_EQ(report->Port, 3);
}

// Port names may come in any case from the settings; the search for markers ignores it.
TEST_F(CrashMarkerTest, APortNameInLowerCaseIsFoundToo) {
  // The marker keeps the name as given, com5, which the message repeats, while the report still
  // gives port 5 and the marker is deleted.
  Age(LeftByARunThatDied("com5"), hours(1));
  const auto report = CheckLeftoverMarkers();
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->Message,
            "Last session (1 hour ago) ended abruptly with a fatal serial port error on\r\n\r\n"
            "        com5:  ");
  EXPECT_EQ(report->Port, 5);
  EXPECT_TRUE(Files().empty());
}

// Another editor's open port: its marker is no leftover while that editor runs.
TEST_F(CrashMarkerTest, AMarkerHeldByARunningEditorIsLeftAlone) {
  // This process keeps COM3's marker, so it counts as held by a living run, while COM4's marker
  // was left by a child that has exited.
  const std::string held = CreateCrashMarker("COM3");
  ASSERT_FALSE(held.empty());
  const std::string died = LeftByARunThatDied("COM4");
  ASSERT_FALSE(died.empty());
  const auto report = CheckLeftoverMarkers();
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->Port, 4);
  EXPECT_EQ(Files(), (std::vector<std::string>{"SerialScan_USB Serial Port.COM3"}));
  EXPECT_FALSE(CheckLeftoverMarkers().has_value());

  // Deleting a held marker removes its file, which leaves the folder empty.
  DeleteCrashMarker(held);
  EXPECT_TRUE(Files().empty());
}

// HOME is saved so it can be restored after InitMarkerFolder. With XDG_DATA_HOME unset the folder
// would lie under HOME, which here is a plain file, so no folder can exist and markers are off:
// the folder is empty, no marker is made and no report is given.
TEST_F(CrashMarkerTest, NoDataFolderTurnsMarkersOff) {
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::unsetenv("XDG_DATA_HOME");
  const std::string file = temp.Write("not-a-folder", "");
  ::setenv("HOME", file.c_str(), 1);  // ~/.local/share cannot exist below a file
  InitMarkerFolder("2.5.3");
  ::setenv("HOME", home.c_str(), 1);
  EXPECT_EQ(MarkerFolder(), "");
  EXPECT_EQ(CreateCrashMarker("COM3"), "");
  EXPECT_FALSE(CheckLeftoverMarkers().has_value());
}

}  // namespace
