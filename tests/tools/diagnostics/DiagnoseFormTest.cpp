// The diagnostics window: pin hints, the female view and the port list.

#include "TestApplication.h"
#include "diagnostics/DiagnoseForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// PinMark(n) is the label for pin n. Checking Female moves each mark to the position of its
// mirrored pin, so pin 1 takes pin 5's male spot. Tooltips stay with their pin numbers, and
// unchecking restores the male layout.
TEST(DiagnoseForm, ShowFemaleMirrorsTheMarksAndNamesTheView) {
  test::App();
  TDiagnoseForm form({"COM1", "COM4"});
  EXPECT_EQ(form.windowTitle(), "Serial Port Diagnostics");
  EXPECT_EQ(form.PortList()->count(), 2);
  EXPECT_EQ(form.PortList()->itemText(1), "COM4");
  EXPECT_EQ(form.PinMark(4)->toolTip(), "Pin 4 - DTR (OUTPUT)");
  const QPoint malePin1 = form.PinMark(1)->geometry().center();
  const QPoint malePin5 = form.PinMark(5)->geometry().center();
  EXPECT_EQ(form.ViewCaption()->text(), "DB9 - Front View (Male)");
  form.FemaleBox()->setChecked(true);
  EXPECT_EQ(form.ViewCaption()->text(), "DB9 - Front View (Female)");
  EXPECT_EQ(form.PinMark(1)->geometry().center(), malePin5);
  EXPECT_EQ(form.PinMark(5)->geometry().center(), malePin1);
  EXPECT_EQ(form.PinMark(5)->toolTip(), "Pin 5 - GND") << "hints move with their pins";
  form.FemaleBox()->setChecked(false);
  EXPECT_EQ(form.PinMark(1)->geometry().center(), malePin1);
}

}  // namespace
