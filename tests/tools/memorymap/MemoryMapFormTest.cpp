// The memory map window over compiled programs: caption, source list, warning, layout per
// model, the overview strip's drag and the placement.

#include "TestApplication.h"
#include "memorymap/MemoryMapForm.h"

#include "settings/Settings.h"
#include "CompiledProgram.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

namespace {

// Only this program uses GOSUB, which is what makes the TM1 window show its stack warning;
// kTM1Plain gives no warning.
const std::string kTM1Gosub = "'{$ZIRKO TM1}\nSYMBOL x = B12\nstart:\n GOSUB sub\n GOTO start\n"
                              "sub:\n x = 65\n RETURN\n";
const std::string kTM1Plain = "'{$ZIRKO TM1}\nSYMBOL x = W6\nx = 1\nEND\n";
const std::string kTm2bMain = "'{$ZIRKO TM2B, second.tmb}\nspeed VAR Word\nlevel VAR Byte\n"
                              "speed = 1\nDEBUG \"Speed \", DEC speed, CR\nEND\n";
const std::string kTm2bSecond = "'{$ZIRKO TM2B}\nDATA \"Zirko\"\nEND\n";

// Two slots are compiled from the main and second sources, and active chooses the slot shown when
// the form opens.
TMemoryMapInput Tm2bProject(int active) {
  return {4, {"/p/main.tmb", "/p/second.tmb"}, {Compile(kTm2bMain), Compile(kTm2bSecond)},
          active};
}

class MemoryMapFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::App(); }  // before the fixture's window
  // Reads a cell's display text through the grid's model, the same text the view shows.
  QString Cell(int row, int column) {
    return m_form.Grid()->model()->index(row, column).data().toString();
  }
  TMemoryMapForm m_form;
};

TEST_F(MemoryMapFormTest, ProjectSlotsAreChosenFromTheSourceList) {
  m_form.Open(Tm2bProject(1), "0000,0000,0000,0000,0000");
  m_form.show();
  EXPECT_TRUE(m_form.SourceList()->isEnabled());
  // The source list labels each slot with its index. The caption ends with the fill percentage and
  // the chosen slot's label.
  EXPECT_EQ(m_form.SourceList()->currentText(), "1:second.tmb");
  EXPECT_EQ(m_form.windowTitle(), m_form.Model().Caption());
  EXPECT_TRUE(m_form.windowTitle().endsWith("% Full (1:second.tmb)"));
  EXPECT_TRUE(m_form.Strip()->isVisible());
  EXPECT_FALSE(m_form.Warning()->isVisible());
  EXPECT_TRUE(m_form.CloseButton()->hasFocus() || !m_form.isActiveWindow());
  // The grid has 128 rows of 16 bytes. A row header is the row's address without its last hex
  // digit, so row 0x7F shows "7F0".
  EXPECT_EQ(m_form.Grid()->model()->rowCount(), 128);
  EXPECT_EQ(m_form.Grid()->model()->headerData(0x7F, Qt::Vertical).toString(), "7F0");

  // The grid shows the slot's first byte in use: the DATA at address 0 here, the program at
  // the end of the EEPROM for the other slot.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_form));
  EXPECT_EQ(m_form.FirstVisibleRow(), 0);
  // Scrolls away first, so the later check shows that switching slots scrolls the grid.
  m_form.Grid()->verticalScrollBar()->setValue(20);

  m_form.SourceList()->setCurrentIndex(0);
  // setCurrentIndex does not emit activated, so the test emits it to run the form's slot switch as
  // a user's choice would.
  emit m_form.SourceList()->activated(0);
  EXPECT_EQ(m_form.Model().Slot(), 0);
  const QScrollBar* rows = m_form.Grid()->verticalScrollBar();
  EXPECT_GT(m_form.Model().FirstUsedRow(), rows->maximum() / 2);
  // The grid scrolls to the first used row, limited to the scroll bar's maximum.
  EXPECT_EQ(m_form.FirstVisibleRow(), std::min(m_form.Model().FirstUsedRow(), rows->maximum()));
  const QString caption = m_form.windowTitle();
  EXPECT_TRUE(caption.endsWith("(0:main.tmb)")) << caption.toStdString();
  int address = 0;
  while (m_form.Model().Kind(address) != TByteKind::Program) ++address;
  const QString hex = Cell(address / 16, address % 16);
  m_form.AsciiBox()->setChecked(true);
  EXPECT_EQ(m_form.windowTitle(), caption) << "ASCII changes the cells, not the caption";
  EXPECT_EQ(Cell(address / 16, address % 16), m_form.Model().CellText(address, true));
  m_form.AsciiBox()->setChecked(false);
  EXPECT_EQ(Cell(address / 16, address % 16), hex);
}

TEST_F(MemoryMapFormTest, TM1WarnsAboutTheGosubStackAndHasNoStrip) {
  // A single TM1 program disables the source list and shows 16 rows, with neither a scroll bar nor
  // the strip.
  m_form.Open({1, {"/p/bell.tm1"}, {Compile(kTM1Gosub)}, 0}, "0000,0000,0000,0000,0000");
  m_form.show();
  EXPECT_FALSE(m_form.SourceList()->isEnabled());
  EXPECT_EQ(m_form.SourceList()->currentText(), "bell.tm1");
  EXPECT_TRUE(m_form.Warning()->isVisible());
  EXPECT_FALSE(m_form.Strip()->isVisible());
  EXPECT_EQ(m_form.Grid()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(m_form.Grid()->model()->rowCount(), 16);
  const int tm1Width = m_form.width();

  m_form.Open({1, {"/p/plain.tm1"}, {Compile(kTM1Plain)}, 0}, "0000,0000,0000,0000,0000");
  EXPECT_FALSE(m_form.Warning()->isVisible()) << "hidden again at the next opening";
  m_form.Open(Tm2bProject(0), "0000,0000,0000,0000,0000");
  EXPECT_TRUE(m_form.Strip()->isVisible());
  EXPECT_GT(m_form.width(), tm1Width) << "the strip and the scroll bar widen the window";
}

TEST_F(MemoryMapFormTest, DraggingTheStripMovesTheGrid) {
  m_form.Open(Tm2bProject(0), "0000,0000,0000,0000,0000");
  m_form.show();
  QWidget* strip = m_form.Strip();
  struct TCase {
    int Y;
    int FirstRow;  // from 0
  };
  // The pointed dot row comes to the eighth grid row; rows 0..112 can be first.
  QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(10, 100));
  EXPECT_EQ(m_form.FirstVisibleRow(), 42);
  // In these cases FirstRow is Y / 2 - 8, limited to 0..112. For example, 130 gives 65 - 8 = 57, 2
  // gives 0, and 258 gives 121, which is limited to 112.
  for (const TCase c : {TCase{130, 57}, TCase{2, 0}, TCase{30, 7}, TCase{258, 112}}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(10, c.Y), strip->mapToGlobal(QPointF(10, c.Y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &move);
    EXPECT_EQ(m_form.FirstVisibleRow(), c.FirstRow) << c.Y;
  }
  QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(10, 258));
  QMouseEvent after(QEvent::MouseMove, QPointF(10, 50), strip->mapToGlobal(QPointF(10, 50)),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(strip, &after);
  EXPECT_EQ(m_form.FirstVisibleRow(), 112) << "released: moving no longer drags";
  // x = 0 lies on the strip's edge, so the press does not start a drag and the grid stays put.
  QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(0, 100));
  EXPECT_EQ(m_form.FirstVisibleRow(), 112) << "a press on the edge is not inside";
}

TEST_F(MemoryMapFormTest, PlacementFromTheSettingAndBack) {
  QTemporaryDir dir;
  TSettings settings(dir.filePath("Zirko.ini"));
  // A fresh settings file gives a placement that centres the form on the primary screen, within 2
  // pixels. A placement text sets the position from its first two fields, and Placement writes the
  // same zero-padded, comma-separated form back.
  m_form.Open(Tm2bProject(0), settings.Text(TSetting::MemoryMapPos));
  const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
  EXPECT_LE((m_form.geometry().center() - centre).manhattanLength(), 2) << "fresh: centred";
  m_form.Open(Tm2bProject(0), "0040,0030,0500,0400,0000");
  EXPECT_EQ(m_form.pos(), QPoint(40, 30));
  EXPECT_TRUE(m_form.Placement().startsWith("0040,0030,"));
  EXPECT_TRUE(m_form.Placement().endsWith(",0000"));
}

}  // namespace
