/*
 * Checks TScreenView, the scrolling widget over a TScreen: layout from the pane's pixel size,
 * scroll bars kept in step with the screen's top line and left column, mouse selection and copy
 * keys, painting, and style read from settings. The fixture shows a 420 by 300 view and processes
 * events, so layout has happened before each test. Helpers turn cells into pane pixels and send
 * synthetic mouse events to the viewport and key events to the view.
 */
#include "TestApplication.h"
#include "screenview/ScreenView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "settings/Settings.h"

namespace {

// Counts paint events of the pane.
class TPaintCounter : public QObject {
 public:
  int Count = 0;
  // Returning false lets the paint go through; the filter only counts.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Count;
    return false;
  }
};

class ScreenView : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Runs once for the suite, before any fixture creates its view.
    test::App();
  }

  void SetUp() override {
    m_view.resize(420, 300);
    m_view.show();
    // Handling the pending show and resize events triggers the first layout before the test writes
    // anything.
    QApplication::processEvents();
  }

  // Centre of a character cell on the screen, in pane pixels.
  QPoint CellCentre(int row, int column) const {
    const QSize cell = m_view.CellSize();
    return QPoint(kScreenTextLeft + column * cell.width() + cell.width() / 2,
                  kScreenTextTop + row * cell.height() + cell.height() / 2);
  }

  // Just right of the boundary before a column, which a selection end rounds to.
  QPoint Boundary(int row, int column) const {
    // One pixel right of the left edge of the column's cell; a selection end there rounds to that
    // column, not the next.
    return CellCentre(row, column) - QPoint(m_view.CellSize().width() / 2 - 1, 0);
  }

  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    // The event's own button is always left; the buttons argument is the held state, so NoButton
    // stands for a move after release.
    QMouseEvent event(type, at, m_view.viewport()->mapToGlobal(at), Qt::LeftButton,
                      buttons, Qt::NoModifier);
    // Mouse events go to the viewport, which is where a scroll area's content receives them.
    QApplication::sendEvent(m_view.viewport(), &event);
  }

  void Key(int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&m_view, &event);
  }

  TScreenView m_view;
};

TEST_F(ScreenView, LayoutFromPaneSize) {
  TScreenView view;
  QSignalSpy first(&view, &TScreenView::FirstLayout);
  view.resize(300, 200);
  view.show();
  QApplication::processEvents();
  ASSERT_EQ(first.count(), 1);
  const QSize pane = view.viewport()->size();
  const QSize cell = view.CellSize();
  // The 3 and 4 pixels are subtracted before dividing by the cell size, so a partial cell does not
  // count as a line or column.
  EXPECT_EQ(view.Screen().VisibleLines(), (pane.height() - 3) / cell.height());
  EXPECT_EQ(view.Screen().VisibleColumns(), (pane.width() - 4) / cell.width());
  EXPECT_GE(view.Screen().LineCount(), view.Screen().VisibleLines());

  view.resize(500, 400);
  QApplication::processEvents();
  // FirstLayout is emitted only for the first layout, not for later resizes.
  EXPECT_EQ(first.count(), 1);
  EXPECT_EQ(view.Screen().VisibleLines(), (view.viewport()->height() - 3) / cell.height());
}

TEST_F(ScreenView, ScrollBarsFollowTheScreen) {
  m_view.Write(std::string(100, '\r') + "end");
  const TScreen& screen = m_view.Screen();
  QScrollBar* vertical = m_view.verticalScrollBar();
  EXPECT_EQ(vertical->maximum(), screen.MaxTopLine());
  EXPECT_EQ(vertical->value(), screen.TopLine());
  EXPECT_EQ(screen.TopLine(), 100 - screen.VisibleLines() + 1);

  vertical->setValue(3);
  EXPECT_EQ(screen.TopLine(), 3);

  TScreenConfig config;
  config.Wrap = TWrapMode::Page;
  config.PageWidth = 128;
  m_view.SetConfig(config);
  m_view.Write("\r" + std::string(120, 'w'));
  QScrollBar* horizontal = m_view.horizontalScrollBar();
  // The range reaches the cursor, one past the text.
  EXPECT_EQ(horizontal->maximum(), 121 - screen.VisibleColumns());
  EXPECT_EQ(horizontal->value(), screen.LeftColumn());
  horizontal->setValue(0);
  EXPECT_EQ(screen.LeftColumn(), 0);
}

TEST_F(ScreenView, MouseSelectionAndCopyKeys) {
  QSignalSpy started(&m_view, &TScreenView::SelectionStarted);
  m_view.Write("hello world\rsecond line");
  Mouse(QEvent::MouseButtonPress, CellCentre(0, 6), Qt::LeftButton);
  EXPECT_EQ(started.count(), 1);
  Mouse(QEvent::MouseMove, Boundary(1, 5), Qt::LeftButton);
  ASSERT_EQ(m_view.Screen().SelectionEnd(), (TCell{1, 5}));

  QApplication::clipboard()->setText("before");
  Key(Qt::Key_C, Qt::ControlModifier);
  // Ctrl+C replaces the clipboard and then clears the selection.
  EXPECT_EQ(QApplication::clipboard()->text(), "world\r\nsecon");
  EXPECT_FALSE(m_view.Screen().HasSelection());

  Key(Qt::Key_X, Qt::ControlModifier);  // nothing selected: clipboard kept
  EXPECT_EQ(QApplication::clipboard()->text(), "world\r\nsecon");

  Mouse(QEvent::MouseButtonPress, CellCentre(1, 7), Qt::LeftButton);
  Mouse(QEvent::MouseMove, Boundary(1, 10), Qt::LeftButton);
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "lin\r\n");

  Mouse(QEvent::MouseButtonPress, CellCentre(0, 0), Qt::LeftButton);
  Mouse(QEvent::MouseMove, CellCentre(0, 3), Qt::NoButton);  // button released
  EXPECT_FALSE(m_view.Screen().HasSelection());
}

TEST_F(ScreenView, DraggingBelowThePaneScrolls) {
  m_view.Write(std::string(60, '\r'));
  m_view.verticalScrollBar()->setValue(0);
  const int visible = m_view.Screen().VisibleLines();
  const int bottom = kScreenTextTop + visible * m_view.CellSize().height();
  Mouse(QEvent::MouseButtonPress, CellCentre(0, 0), Qt::LeftButton);
  Mouse(QEvent::MouseMove, QPoint(10, bottom + 12), Qt::LeftButton);
  // Dragging 12 pixels below the last visible line scrolls the view, and the scroll bar follows
  // the screen's top line.
  EXPECT_EQ(m_view.Screen().TopLine(), 2);
  EXPECT_EQ(m_view.verticalScrollBar()->value(), 2);
  EXPECT_EQ(m_view.Screen().SelectionEnd().Line, 2 + (bottom + 12 - 1) /
                                                       m_view.CellSize().height());
}

TEST_F(ScreenView, PaintsTextAndSwapsColoursOfTheSelection) {
  m_view.SetScreenStyle(TScreenStyle{Qt::white, Qt::black, 12});
  m_view.Write("MMMM");
  m_view.Screen().StartSelection({0, 5});
  m_view.Screen().ExtendSelection({0, 8});
  const QImage image = m_view.viewport()->grab().toImage();
  const QSize cell = m_view.CellSize();

  // Counts pixels darker than mid-grey in one cell of the first row; with a white background and
  // black text, dark means drawn in the foreground colour.
  auto darkPixels = [&](int column) {
    int dark = 0;
    for (int y = 0; y < cell.height(); ++y) {
      for (int x = 0; x < cell.width(); ++x) {
        const QPoint at(kScreenTextLeft + column * cell.width() + x, kScreenTextTop + y);
        if (qGray(image.pixel(at)) < 128) ++dark;
      }
    }
    return dark;
  };
  EXPECT_GT(darkPixels(0), 0);                              // a glyph
  // Column 6 lies in the selected columns 5 to 7, so its blank is filled entirely with the
  // foreground colour.
  EXPECT_EQ(darkPixels(6), cell.width() * cell.height());  // selected blank: inverted
  EXPECT_EQ(darkPixels(10), 0);                             // unselected blank
}

// Symbols may come from another font; each keeps its own cell, so the text after them is
// drawn where the same text would be drawn after blanks.
TEST_F(ScreenView, SymbolsKeepTheirCellsAndCopyAsShown) {
  const TScreenStyle style{Qt::white, Qt::black, 12};
  m_view.SetScreenStyle(style);
  m_view.SetDisplayMode(TDisplayMode::Mixed);
  m_view.Write("\x01\x02\x1b\x7fMMMM");
  TScreenView plain;
  plain.SetScreenStyle(style);
  plain.resize(m_view.size());
  plain.show();
  QApplication::processEvents();
  // Four blanks stand where the four symbols are, so the "MMMM" cells must match pixel for pixel.
  plain.Write("    MMMM");
  const QImage mixed = m_view.viewport()->grab().toImage();
  const QImage reference = plain.viewport()->grab().toImage();
  const QSize cell = m_view.CellSize();
  const QRect symbols(kScreenTextLeft, kScreenTextTop, 4 * cell.width(), cell.height());
  const QRect text = symbols.translated(4 * cell.width(), 0);
  EXPECT_EQ(mixed.copy(text), reference.copy(text));
  EXPECT_NE(mixed.copy(symbols), reference.copy(symbols)) << "symbols are drawn";

  m_view.Screen().StartSelection({0, 1});
  m_view.Screen().ExtendSelection({0, 5});
  Key(Qt::Key_C, Qt::ControlModifier);
  // Columns 1 to 4 copy as their symbols, plus the CR LF that ends a selection within one line.
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("␂␛␡M\r\n"));
  m_view.CopyAll();
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("␁␂␛␡MMMM"));
}

TEST_F(ScreenView, ManyWritesPaintOnce) {
  TPaintCounter counter;
  m_view.viewport()->installEventFilter(&counter);
  QApplication::processEvents();
  counter.Count = 0;
  // The 500 writes happen with no event processing in between, so repaints must be merged into a
  // single paint of the viewport.
  for (int i = 0; i < 500; ++i) m_view.Write("line of text\r\n");
  QApplication::processEvents();
  EXPECT_EQ(counter.Count, 1);
}

TEST_F(ScreenView, StyleFromSettings) {
  QTemporaryDir dir;
  TSettings settings(dir.filePath("Zirko.ini"));
  TScreenStyle style = ScreenStyleFromSettings(settings);
  EXPECT_EQ(style.Background, QColor(0, 0, 128));  // 0x800000 is blue 128
  EXPECT_EQ(style.Foreground, QColor(255, 255, 255));
  EXPECT_EQ(style.FontSize, 8);
  settings.SetInteger(TSetting::RxBgColor, 0x00336699);
  style = ScreenStyleFromSettings(settings);
  // The integer is read as 0x00BBGGRR: red 0x99, green 0x66, blue 0x33.
  EXPECT_EQ(style.Background, QColor(0x99, 0x66, 0x33));
}

}  // namespace
