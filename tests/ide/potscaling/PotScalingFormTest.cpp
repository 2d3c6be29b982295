// The pot scaling window end to end against zirko-sim playing a TM1 whose program reports:
// the shell's scan and module choice, download of the measuring program, the factor and
// value from the reports, Close.

#include "TestApplication.h"
#include "potscaling/PotScalingForm.h"
#include "potscaling/PotScalingHost.h"

#include "CommFixture.h"
#include "WaitUntil.h"

#include "core/EditorPrompts.h"
#include "identify/IdentifyConstants.h"
#include "settings/Settings.h"
#include "shell/EditorShell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// Members initialise in declaration order: the shell needs the settings and prompts above it, the
// host needs the shell, and the form, declared last, is destroyed first.
class PotScalingFormTest : public ::testing::Test {
 protected:
  // The application object is created once for all tests in the suite.
  static void SetUpTestSuite() { test::App(); }

  // A simulator as COM<number> and the window with pin 3 chosen.
  TPotScalingForm& Open(int number, const std::vector<std::string>& simArgs) {
    m_port = m_sims.Add(number, simArgs);
    m_sims.Publish();
    m_form = std::make_unique<TPotScalingForm>(m_host, -1);
    m_form->show();
    // Start stays disabled until a pin is chosen.
    EXPECT_FALSE(m_form->StartButton()->isEnabled());
    m_form->PinList()->setCurrentIndex(3);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the test
    // emits it itself.
    emit m_form->PinList()->activated(3);
    EXPECT_TRUE(m_form->StartButton()->isEnabled());
    return *m_form;
  }

  QTemporaryDir m_dir;
  TSimPorts m_sims;
  TResultCapture m_results;
  TSettings m_settings{m_dir.filePath("Zirko.ini")};
  TSilentPrompts m_prompts;
  TEditorShell m_shell{m_settings, m_prompts, false};
  TPotScalingHost m_host{m_shell};
  std::unique_ptr<TPotScalingForm> m_form;
  std::string m_port;
};

// A TM1 simulator whose reports always read 19274 drives the window through scanning, downloading,
// factor, lock and value.
TEST_F(PotScalingFormTest, MeasuresTheScaleFactorThenTheValue) {
  TPotScalingForm& form = Open(73, {"--model", "TM1", "--tm1-reports"});
  EXPECT_EQ(form.FactorDisplay()->text(), "---");
  EXPECT_EQ(form.ValueDisplay()->text(), "N/A");
  form.StartButton()->click();
  ASSERT_EQ(form.Model().Mode(), TPotMode::Measuring) << ::testing::PrintToString(
      m_results.Lines());
  EXPECT_FALSE(form.PinList()->isEnabled());
  EXPECT_FALSE(form.StartButton()->isEnabled());
  EXPECT_NE(form.Slot(), kNoSlot);
  // Every report reads 4B4Ah = 19274: factor 65535 div 19274 + 1.
  ASSERT_TRUE(test::WaitUntil([&] { return form.FactorDisplay()->text() == "4"; }));
  EXPECT_TRUE(form.FactorDisplay()->font().bold());
  form.LockBox()->setChecked(true);
  // Once locked, the value is 19274 times 4 divided by 256, which is 301, capped to 255.
  ASSERT_TRUE(test::WaitUntil([&] { return form.ValueDisplay()->text() == "255"; }));
  EXPECT_TRUE(form.ValueDisplay()->font().bold());
  // The bold moves from the factor to the value when the factor is locked.
  EXPECT_FALSE(form.FactorDisplay()->font().bold());

  form.reject();  // Esc and the close box take the same way as Close
  EXPECT_FALSE(form.LockBox()->isChecked());
  EXPECT_EQ(form.Slot(), kNoSlot);
  EXPECT_EQ(m_results.Lines(), std::vector<std::string>{"INF:552-PORT=COM73 DEVICE=BASIC Zirko "
                                                        "1 VERSION=v1.4 LOOPBACK=No ECHO=No"})
      << "the scan's line, and no error";
  // The simulator is stopped before its log is read.
  m_sims.Sim(0).Stop();
  const auto log = nlohmann::json::parse(TTempFolder::Read(m_sims.LogPath(0)), nullptr, false);
  const TBytes eeprom = FromHex(log["eeprom"]["0"]);
  const auto image = PotEepromImage(3);
  ASSERT_GE(eeprom.size(), image.size());
  // The simulated EEPROM must begin with the measuring image for pin 3.
  EXPECT_TRUE(std::equal(image.begin(), image.end(), eeprom.begin()));
  const std::string received = log["received"];
  EXPECT_EQ(received.substr(received.size() - 4), "00FF") << "address 255, then the start byte";
}

// Each case is a module the tool cannot use, and must give its error line without starting
// measuring.
TEST_F(PotScalingFormTest, ModulesItCannotUseAreReported) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--model", "TM1", "--firmware", "v1.3"},
       "ERR:301-Can not program version v1.3 of the BASIC Zirko 1.  Contact Korvane, Inc. for "
       "updated software."},
      {{"--model", "TM2"}, "ERR:303-No BASIC Zirko 1 found."},
      {{"--model", "none"}, "ERR:302-No BASIC Zirkos found."},
  };
  int sim = 0;
  // Each case opens a new simulator on its own COM number, 74, 75 and 76, while the earlier ones
  // are unplugged.
  for (const auto& [args, line] : cases) {
    TPotScalingForm& form = Open(74 + sim, args);
    form.StartButton()->click();
    // A failed start returns to PinChosen without holding a slot.
    EXPECT_EQ(form.Model().Mode(), TPotMode::PinChosen) << line;
    EXPECT_EQ(form.Slot(), kNoSlot);
    ASSERT_FALSE(m_results.Lines().empty()) << line;
    EXPECT_EQ(m_results.Lines().back(), line);
    form.reject();
    m_sims.Unplug(sim++);
  }
}

}  // namespace
