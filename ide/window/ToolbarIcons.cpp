/*
 * Draws the toolbar icons in code. Each TToolIcon maps to a function that paints on a 16-unit
 * grid, and an icon engine renders that function into an image at whatever pixel size Qt asks for.
 * Colours come from the application palette at each render, and the accents switch to lighter
 * variants when the window is darker than its text. Glyph functions build on shared parts (page,
 * badge, chip and terminal), labelled glyphs draw their text in device pixels, and disabled icons
 * are greyed and faded after drawing.
 */
#include "ToolbarIcons.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include <cmath>
#include <iterator>

namespace {

constexpr qreal kGrid = 16;            // glyph units per side: one unit is a pixel at ratio 1
// A disabled pixel keeps 40% of its alpha; fully opaque 255 becomes 102.
constexpr int kDisabledAlphaPercent = 40;

// A linear blend per channel: a bShare of 0 gives a and 1 gives b. Alpha is not carried, so the
// result is opaque.
QColor Mix(const QColor& a, const QColor& b, qreal bShare) {
  const qreal aShare = 1 - bShare;
  return QColor::fromRgbF(a.redF() * aShare + b.redF() * bShare,
                          a.greenF() * aShare + b.greenF() * bShare,
                          a.blueF() * aShare + b.blueF() * bShare);
}

// Outlines and paper follow the palette; each accent has a lighter variant for dark ones.
struct TColours {
  QColor Ink;
  QColor Paper;
  QColor Faint;  // text lines on paper
  QColor Steel;  // metal and plastic parts
  QColor Screen;
  QColor Blue;
  QColor Green;
  QColor Red;
  QColor Amber;
  QColor Brown;
  QColor Violet;
  QColor Teal;
  QColor OnAccent;
};

TColours ColoursOf(const QPalette& palette) {
  const QColor window = palette.color(QPalette::Window);
  const QColor text = palette.color(QPalette::WindowText);
  // The palette counts as dark when the window is less light than its text.
  const bool dark = window.lightness() < text.lightness();
  const auto pick = [dark](const char* light, const char* onDark) {
    return QColor(QString::fromLatin1(dark ? onDark : light));
  };
  TColours c;
  // Outlines are the text colour moved 28% of the way toward the window, which makes them softer
  // than the text itself.
  c.Ink = Mix(text, window, 0.28);
  // Light palettes use the base colour; on dark ones the window is moved 20% toward the text, so
  // paper still stands out from the background.
  c.Paper = dark ? Mix(window, text, 0.2) : palette.color(QPalette::Base);
  c.Faint = Mix(c.Ink, c.Paper, 0.5);
  c.Steel = pick("#66717d", "#a9b2bc");
  // The screen colour is the same in both palettes.
  c.Screen = QColor(0x26, 0x30, 0x38);
  c.Blue = pick("#2a6fd0", "#5c9ded");
  c.Green = pick("#24914a", "#3cb563");
  c.Red = pick("#d43c33", "#ec5b51");
  c.Amber = pick("#eba928", "#f0b940");
  c.Brown = pick("#a8742a", "#c0904a");
  c.Violet = pick("#5b52c7", "#7a72e3");
  c.Teal = pick("#0f8174", "#1fa192");
  c.OnAccent = Qt::white;
  return c;
}

// A painter in glyph units over a canvas of any pixel size.
struct TCanvas {
  // The painter's transform already maps glyph units to pixels; Scale is kept for code that works
  // in device pixels, such as Label.
  QPainter& P;
  const TColours& C;
  qreal Scale;  // device pixels per glyph unit
};

// Takes two corners rather than a width and height.
QPainterPath Rect(qreal left, qreal top, qreal right, qreal bottom, qreal radius = 0) {
  QPainterPath path;
  path.addRoundedRect(QRectF(QPointF(left, top), QPointF(right, bottom)), radius, radius);
  return path;
}

QPainterPath Polygon(std::initializer_list<QPointF> points) {
  QPainterPath path;
  path.addPolygon(QPolygonF(QList<QPointF>(points)));
  // Closes the outline from the last point back to the first.
  path.closeSubpath();
  return path;
}

QPainterPath Circle(QPointF centre, qreal radius) {
  QPainterPath path;
  path.addEllipse(centre, radius, radius);
  return path;
}

void Fill(TCanvas& c, const QPainterPath& path, const QColor& fill) {
  c.P.fillPath(path, fill);
}

// Strokes with round caps and joins without changing the painter's pen, unlike Line.
void Stroke(TCanvas& c, const QPainterPath& path, const QColor& line, qreal width = 1) {
  c.P.strokePath(path, QPen(line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// The fill goes first so that the outline lies on top of it.
void Shape(TCanvas& c, const QPainterPath& path, const QColor& fill, const QColor& line) {
  Fill(c, path, fill);
  Stroke(c, path, line);
}

void Line(TCanvas& c, QPointF from, QPointF to, const QColor& colour, qreal width = 1,
          Qt::PenCapStyle cap = Qt::FlatCap) {
  c.P.setPen(QPen(colour, width, Qt::SolidLine, cap));
  c.P.drawLine(from, to);
}

// Clears the canvas under a shape and a margin round it, so that a badge stands apart.
void Cutout(TCanvas& c, const QPainterPath& path, qreal margin) {
  c.P.save();
  // Clear mode makes the pixels transparent. Half of the 2×margin pen lies outside the shape, so
  // the cleared area reaches margin units beyond its edge.
  c.P.setCompositionMode(QPainter::CompositionMode_Clear);
  c.P.fillPath(path, Qt::black);
  c.P.strokePath(path, QPen(Qt::black, 2 * margin));
  c.P.restore();
}

// Bold text centred in a box, hinted at the device's own pixel size; set tighter, then
// smaller, where it would not leave a pixel free at each side.
void Label(TCanvas& c, const QRectF& box, const QString& text, qreal size, const QColor& colour) {
  constexpr qreal kTightSpacing = -0.08;  // of the pixel size
  // The box in device pixels, which is what the font sizes below are measured in.
  const QRectF area = c.P.transform().mapRect(box);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  const auto fits = [&] {
    return QFontMetricsF(font).horizontalAdvance(text) <= area.width() - 2 * c.Scale;
  };
  // Each size is tried first with normal spacing, then tight, and the size drops a pixel at a time
  // until the text fits with one glyph unit free at each side. For size 8 at scale 2, the loop
  // starts at 16 px and needs an advance of at most the box width minus 4 px. If nothing fits, the
  // loop stops at 2 px with tight spacing.
  for (int pixels = qRound(size * c.Scale); pixels > 1; --pixels) {
    font.setPixelSize(pixels);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    if (fits()) break;
    font.setLetterSpacing(QFont::AbsoluteSpacing, kTightSpacing * pixels);
    if (fits()) break;
  }
  const QFontMetricsF metrics(font);
  const qreal x = area.center().x() - metrics.horizontalAdvance(text) / 2;
  // The baseline is set so the cap height is centred in the box, then rounded to a whole pixel.
  const qreal baseline = std::round(area.center().y() + metrics.capHeight() / 2);
  c.P.save();
  // The transform is reset so that the pixel-sized font is not scaled again; save and restore
  // bring the glyph transform back.
  c.P.resetTransform();
  c.P.setFont(font);
  c.P.setPen(colour);
  c.P.drawText(QPointF(std::round(x), baseline), text);
  c.P.restore();
}

// --- Parts that several glyphs share ---

// A sheet with a folded corner; with lines, a written one.
void Page(TCanvas& c, qreal left, qreal top, qreal right, qreal bottom, bool lines) {
  constexpr qreal kFold = 3;
  Shape(c, Polygon({{left, top}, {right - kFold, top}, {right, top + kFold}, {right, bottom},
                    {left, bottom}}),
        c.C.Paper, c.C.Ink);
  QPainterPath fold;
  fold.moveTo(right - kFold, top);
  fold.lineTo(right - kFold, top + kFold);
  fold.lineTo(right, top + kFold);
  Stroke(c, fold, c.C.Ink);
  if (!lines) return;
  // The line lengths cycle every four lines, as shares of the space between the margins.
  const qreal lengths[] = {1, 0.6, 0.85, 0.7};
  int line = 0;
  // Lines are spaced 3 units apart, starting 4 units below the top. For Page(2.5, 1.5, 12.5,
  // 14.5), the lines fall at 5.5, 8.5 and 11.5, and the first runs from 4 to 11.
  for (qreal y = top + 4; y < bottom - 1; y += 3, ++line) {
    const qreal end = std::round(left + 1.5 + (right - left - 3) * lengths[line % 4]);
    Line(c, {left + 1.5, y}, {end, y}, c.C.Faint);
  }
}

enum class TMark { Plus, Cross, Check, Info };

// A round badge at the lower right corner: what the command does to the glyph under it. Its
// marks are one unit wide on pixel centres, sharp at any whole pixel ratio.
void Badge(TCanvas& c, const QColor& fill, TMark mark) {
  // The disc reaches the grid's right and bottom edges, and the cutout clears one more unit around
  // it, separating it from what lies beneath.
  const QPainterPath disc = Circle({11.5, 11.5}, 4.5);
  Cutout(c, disc, 1);
  Fill(c, disc, fill);
  const QColor& white = c.C.OnAccent;
  switch (mark) {
    case TMark::Plus:
      // Half-unit coordinates put the one-unit-wide strokes on pixel centres.
      Line(c, {11.5, 9}, {11.5, 14}, white);
      Line(c, {9, 11.5}, {14, 11.5}, white);
      break;
    case TMark::Cross:
      Line(c, {9.8, 9.8}, {13.2, 13.2}, white, 1.2, Qt::RoundCap);
      Line(c, {13.2, 9.8}, {9.8, 13.2}, white, 1.2, Qt::RoundCap);
      break;
    case TMark::Check: {
      QPainterPath tick;
      tick.moveTo(9.3, 11.6);
      tick.lineTo(10.9, 13.1);
      tick.lineTo(13.7, 10.1);
      Stroke(c, tick, white, 1.3);
      break;
    }
    case TMark::Info:
      Fill(c, Rect(11, 8.5, 12, 9.5), white);
      Fill(c, Rect(11, 10.5, 12, 14), white);
      break;
  }
}

// A module seen from above: a body with pins along its top and bottom edges.
void Chip(TCanvas& c, qreal left, qreal right, const QColor& body) {
  constexpr qreal kTop = 3, kBottom = 13, kPinWidth = 2;
  // Pins sit at the rounded middle and 4 units to each side, each 2 units wide and sticking 2
  // units past the body. Chip(0, 16) has pins from 3 to 5, 7 to 9 and 11 to 13; Chip(0, 12) has
  // them from 1 to 3, 5 to 7 and 9 to 11.
  const qreal middle = std::round((left + right) / 2);
  for (const qreal offset : {-4.0, 0.0, 4.0}) {
    const qreal x = middle + offset - kPinWidth / 2;
    Fill(c, Rect(x, kTop - 2, x + kPinWidth, kTop), c.C.Steel);
    Fill(c, Rect(x, kBottom, x + kPinWidth, kBottom + 2), c.C.Steel);
  }
  // The body is filled after the pins so that it covers their inner ends.
  Fill(c, Rect(left, kTop, right, kBottom, 1.5), body);
}

// A terminal screen with its prompt.
void Terminal(TCanvas& c) {
  Shape(c, Rect(1.5, 2.5, 14.5, 13.5, 1.5), c.C.Screen, c.C.Ink);
  QPainterPath prompt;
  prompt.moveTo(3.8, 5.5);
  prompt.lineTo(6, 7.7);
  prompt.lineTo(3.8, 9.9);
  // The prompt is a fixed green on the fixed screen colour, whatever the palette.
  Stroke(c, prompt, QColor(0x52, 0xd2, 0x73), 1.3);
}

// A window frame on paper.
void Window(TCanvas& c) { Shape(c, Rect(1.5, 2.5, 14.5, 13.5, 1), c.C.Paper, c.C.Ink); }

// --- The glyphs ---

void DrawNew(TCanvas& c, const QString&) {
  Page(c, 2.5, 1.5, 12.5, 14.5, false);
  Badge(c, c.C.Green, TMark::Plus);
}

void DrawOpen(TCanvas& c, const QString&) {
  const QColor edge = Mix(c.C.Brown, Qt::black, 0.15);
  Shape(c, Polygon({{1.5, 13.5}, {1.5, 2.5}, {5.5, 2.5}, {7, 4}, {12.5, 4}, {12.5, 13.5}}),
        c.C.Brown, edge);
  Shape(c, Polygon({{1.5, 13.5}, {4, 7.5}, {15.5, 7.5}, {13, 13.5}}), c.C.Amber, edge);
}

void DrawClose(TCanvas& c, const QString&) {
  Page(c, 2.5, 1.5, 12.5, 14.5, true);
  Badge(c, c.C.Red, TMark::Cross);
}

void DrawSave(TCanvas& c, const QString&) {
  const QColor edge = Mix(c.C.Blue, Qt::black, 0.3);
  Shape(c, Polygon({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}), c.C.Blue,
        edge);
  Shape(c, Rect(4.5, 1.5, 11.5, 5.5), QColor(0xdd, 0xe6, 0xf2), edge);
  Fill(c, Rect(9, 2.5, 10.5, 4.5), edge);
  Shape(c, Rect(3.5, 8.5, 12.5, 14.5), Qt::white, edge);
  Line(c, {5, 10.5}, {11, 10.5}, QColor(0xa8, 0xb4, 0xc4));
  Line(c, {5, 12.5}, {11, 12.5}, QColor(0xa8, 0xb4, 0xc4));
}

void DrawExplore(TCanvas& c, const QString&) {
  Window(c);
  // The panel fills the left part of the window, and the frame is stroked again afterwards so that
  // its outline stays on top of the panel.
  Fill(c, Rect(2, 3, 7, 13), c.C.Blue);
  // A folder tree in the panel: a child indented under each parent.
  const qreal rows[] = {5.5, 8.5, 11.5};
  for (int row = 0; row < 3; ++row) {
    // The middle row starts one unit further in, as the child in the tree.
    Line(c, {row == 1 ? 4.0 : 3.0, rows[row]}, {6, rows[row]}, c.C.OnAccent);
    Line(c, {9, rows[row]}, {13, rows[row]}, c.C.Faint);
  }
  Stroke(c, Rect(1.5, 2.5, 14.5, 13.5, 1), c.C.Ink);
}

void DrawSplit(TCanvas& c, const QString&) {
  Window(c);
  Line(c, {2, 8}, {14, 8}, c.C.Blue, 2);
  Line(c, {3, 4.5}, {13, 4.5}, c.C.Faint);
  Line(c, {3, 11.5}, {11, 11.5}, c.C.Faint);
}

void DrawPrint(TCanvas& c, const QString&) {
  Shape(c, Rect(4.5, 1.5, 11.5, 6.5), c.C.Paper, c.C.Ink);
  Shape(c, Rect(1.5, 5.5, 14.5, 11.5, 1.5), c.C.Steel, c.C.Ink);
  Fill(c, Rect(11.5, 7, 13, 8.5), c.C.Green);
  Shape(c, Rect(4.5, 9.5, 11.5, 14.5), c.C.Paper, c.C.Ink);
  Line(c, {6, 12.5}, {10, 12.5}, c.C.Faint);
}

void DrawCut(TCanvas& c, const QString&) {
  constexpr qreal kRing = 2.3;
  const QPointF left(4.5, 12), right(11.5, 12);
  // Each blade runs from its tip across the pivot to the other side's ring.
  for (const auto& [tip, ring] : {std::pair{QPointF(4.5, 1.5), right},
                                  std::pair{QPointF(11.5, 1.5), left}}) {
    // Each blade stops kRing short of its ring's centre, so it meets the circle at its edge
    // instead of crossing it.
    const QPointF way = ring - tip;
    const qreal length = std::hypot(way.x(), way.y());
    Line(c, tip, ring - way * (kRing / length), c.C.Ink, 1.4, Qt::RoundCap);
  }
  Stroke(c, Circle(left, kRing), c.C.Red, 1.5);
  Stroke(c, Circle(right, kRing), c.C.Red, 1.5);
}

void DrawCopy(TCanvas& c, const QString&) {
  Shape(c, Rect(1.5, 1.5, 9.5, 11.5), c.C.Paper, c.C.Ink);
  Page(c, 5.5, 4.5, 14.5, 14.5, true);
}

void DrawPaste(TCanvas& c, const QString&) {
  Shape(c, Rect(2.5, 2.5, 13.5, 14.5, 1.5), c.C.Brown, Mix(c.C.Brown, Qt::black, 0.25));
  Shape(c, Rect(4.5, 5.5, 11.5, 13.5), c.C.Paper, Mix(c.C.Brown, Qt::black, 0.25));
  for (const qreal y : {7.5, 9.5, 11.5}) Line(c, {6, y}, {10, y}, c.C.Faint);
  Shape(c, Rect(5.5, 1.5, 10.5, 4.5, 1), c.C.Steel, c.C.Ink);
}

void DrawFind(TCanvas& c, const QString&) {
  QColor glass = c.C.Blue;
  glass.setAlphaF(0.3);
  Fill(c, Circle({6.5, 6.5}, 4.5), glass);
  Stroke(c, Circle({6.5, 6.5}, 4.5), c.C.Ink, 1.5);
  Line(c, {10, 10}, {14, 14}, c.C.Ink, 2.5, Qt::RoundCap);
}

void DrawPreferences(TCanvas& c, const QString&) {
  constexpr int kTeeth = 8;
  const QPointF centre(8, 8);
  // Eight rounded teeth, one every 45 degrees, each reaching from 3.5 to 7.5 units above the
  // centre, are merged with a disc of radius 5.2; a hole of radius 2.2 is then cut from the
  // middle.
  QPainterPath gear = Circle(centre, 5.2);
  for (int tooth = 0; tooth < kTeeth; ++tooth) {
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(360.0 * tooth / kTeeth);
    QPainterPath piece;
    piece.addRoundedRect(QRectF(-1.4, -7.5, 2.8, 4), 0.6, 0.6);
    gear = gear.united(turn.map(piece));
  }
  Fill(c, gear.subtracted(Circle(centre, 2.2)), c.C.Steel);
}

void DrawModel(TCanvas& c, const QString& label) {
  Chip(c, 0, 16, c.C.Violet);
  // The family prefix is on every model; the chip shows what sets one apart.
  const QString shown = label.startsWith(QLatin1String("TM")) ? label.mid(2) : label;
  // Label shrinks the text until it fits inside the chip's body.
  Label(c, QRectF(0, 3, 16, 10), shown, 8, c.C.OnAccent);
}

void DrawLanguage(TCanvas& c, const QString& label) {
  Fill(c, Rect(0, 3, 16, 13, 2.5), c.C.Teal);
  Label(c, QRectF(0, 3, 16, 10), label, 8, c.C.OnAccent);
}

void DrawIdentify(TCanvas& c, const QString&) {
  Chip(c, 0, 12, c.C.Violet);
  Badge(c, c.C.Blue, TMark::Info);
}

void DrawCheckSyntax(TCanvas& c, const QString&) {
  Page(c, 2.5, 1.5, 12.5, 14.5, true);
  Badge(c, c.C.Green, TMark::Check);
}

// Memory cells: the program's in blue, a variable's in amber, the rest free.
void DrawMemoryMap(TCanvas& c, const QString&) {
  // A 3×3 grid of 4-unit cells with a 6-unit pitch; the loop reads only the nine cell characters,
  // never the terminator.
  constexpr char kCells[] = "ppp"
                            "pp."
                            "..v";
  for (int cell = 0; cell < 9; ++cell) {
    const qreal left = (cell % 3) * 6, top = (cell / 3) * 6;
    if (kCells[cell] == '.')
      Stroke(c, Rect(left + 0.5, top + 0.5, left + 3.5, top + 3.5), c.C.Faint);
    else
      Fill(c, Rect(left, top, left + 4, top + 4), kCells[cell] == 'p' ? c.C.Blue : c.C.Amber);
  }
}

void DrawRun(TCanvas& c, const QString&) {
  Shape(c, Polygon({{3.5, 1.5}, {14, 8}, {3.5, 14.5}}), c.C.Green,
        Mix(c.C.Green, Qt::black, 0.3));
}

void DrawNewDebug(TCanvas& c, const QString&) {
  Terminal(c);
  Line(c, {7, 10.5}, {10, 10.5}, c.C.OnAccent);
  Badge(c, c.C.Green, TMark::Plus);
}

void DrawTerminal(TCanvas& c, const QString& label) {
  Terminal(c);
  // The label sits in the screen to the right of the prompt.
  Label(c, QRectF(6.5, 2.5, 7, 11), label, 9, c.C.OnAccent);
}

void DrawHelp(TCanvas& c, const QString&) {
  Fill(c, Circle({8, 8}, 7), c.C.Blue);
  Label(c, QRectF(1, 1, 14, 14), QStringLiteral("?"), 11, c.C.OnAccent);
}

using TDraw = void (*)(TCanvas&, const QString& label);

// One per TToolIcon, in its order.
constexpr TDraw kGlyphs[] = {
    nullptr,      DrawNew,         DrawOpen,     DrawClose,       DrawSave,
    DrawExplore,  DrawPrint,       DrawCut,      DrawCopy,        DrawPaste,
    DrawFind,     DrawSplit,       DrawPreferences, DrawModel,    DrawLanguage,
    DrawIdentify, DrawCheckSyntax, DrawMemoryMap, DrawRun,        DrawNewDebug,
    DrawTerminal, DrawHelp};
// Only the count is checked, so the order must be kept in step with TToolIcon by hand; the null
// first entry is never called, because ToolbarIcon returns before it.
static_assert(std::size(kGlyphs) == static_cast<size_t>(TToolIcon::Count));

// Grey and faint, as a disabled button's icon.
void GreyOut(QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grey = qGray(line[x]);
      // The colour becomes its qGray value and the alpha is cut to 40%; this works on the straight
      // ARGB32 image, where colour and alpha are independent.
      line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * kDisabledAlphaPercent / 100);
    }
  }
}

// Draws on demand, so every size and pixel ratio gets its own sharp rendering and the colours
// follow the palette of the moment.
class TGlyphEngine final : public QIconEngine {
 public:
  TGlyphEngine(TToolIcon glyph, QString label) : m_glyph(glyph), m_label(std::move(label)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    // With no device, the ratio is 1. A 16×16 rect at ratio 2 renders a 32×32 image, and tagging
    // it with the ratio lets drawImage map it back into the rect.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1;
    QImage image = Render((QSizeF(rect.size()) * ratio).toSize(), mode);
    image.setDevicePixelRatio(ratio);
    painter->drawImage(rect, image);
  }

  // The size is taken as device pixels at a ratio of 1.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    return QPixmap::fromImage(Render(size, mode));
  }

  // QIcon asks with the size in device pixels already.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State,
                       qreal scale) override {
    QPixmap pixmap = QPixmap::fromImage(Render(size, mode));
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
  }

  // The copy is a new engine for the same glyph and label.
  QIconEngine* clone() const override { return new TGlyphEngine(m_glyph, m_label); }
  QString key() const override { return QStringLiteral("TToolIcon"); }

 private:
  QImage Render(const QSize& pixels, QIcon::Mode mode) const {
    QImage image(pixels, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The glyph is drawn in the largest centred square, so a non-square size leaves margins; a
    // size of zero or less returns the empty transparent image.
    const int side = std::min(pixels.width(), pixels.height());
    if (side <= 0) return image;
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.translate((pixels.width() - side) / 2, (pixels.height() - side) / 2);
      // A 32-pixel side gives 2 pixels per glyph unit.
      const qreal scale = side / kGrid;
      painter.scale(scale, scale);
      const TColours colours = ColoursOf(QGuiApplication::palette());
      TCanvas canvas{painter, colours, scale};
      kGlyphs[static_cast<int>(m_glyph)](canvas, m_label);
    }
    // Greying comes after all the drawing, so it covers labels and badges as well.
    if (mode == QIcon::Disabled) GreyOut(image);
    // The image is drawn in straight ARGB32 so that GreyOut can work on it, then converted to the
    // premultiplied format at the end.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }

  TToolIcon m_glyph;
  QString m_label;
};

}  // namespace

QIcon ToolbarIcon(TToolIcon glyph, const QString& label) {
  // None gives a null icon and never reaches the null entry in the table.
  if (glyph == TToolIcon::None) return {};
  return QIcon(new TGlyphEngine(glyph, label));
}
