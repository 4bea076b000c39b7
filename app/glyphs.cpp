/*
 * Draws the program's icons as vector shapes in grid units. DrawGlyph makes a transparent image,
 * scales the painter from the 16-unit grid to the wanted size and calls one drawing function,
 * which builds its picture from the helpers Shape, Box, Block and DrawText. Later shapes cover
 * earlier ones, so the order of calls within a drawing function is part of the picture. GlyphIcon
 * collects the same glyph at four sizes.
 */
#include "app/glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <array>
#include <initializer_list>

namespace pkb::ui {

namespace {

constexpr double kGrid = 16.0;  // every glyph is drawn on a 16 x 16 grid

// Outlines sit on half units so that a one-unit pen covers whole pixels at 16 x 16.
void Shape(QPainter& painter, std::initializer_list<QPointF> points, const QColor& fill, const QColor& outline) {
  // The pen width is in grid units and grows with the scale: 1 pixel at size 16, 3 pixels at size
  // 48. The miter join keeps the corners sharp.
  painter.setPen(QPen(outline, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.setBrush(fill);
  painter.drawPolygon(QPolygonF(points));
}

void Box(QPainter& painter, double left, double top, double right, double bottom, const QColor& fill,
         const QColor& outline) {
  Shape(painter, {{left, top}, {right, top}, {right, bottom}, {left, bottom}}, fill, outline);
}

void Block(QPainter& painter, double left, double top, double width, double height, const QColor& colour) {
  // fillRect uses neither pen nor brush, so a block gets no outline and covers just the given
  // area.
  painter.fillRect(QRectF(left, top, width, height), colour);
}

void DrawDoor(QPainter& painter) {
  const QColor frame(90, 50, 20);
  Box(painter, 3.5, 1.5, 12.5, 15.5, QColor(35, 35, 45), frame);                                    // the dark doorway
  // Drawn over the doorway's left part, up to x 9.5. Its right edge starts 2 units lower than its
  // left one, so the dark doorway shows above it and the leaf seems to swing out.
  Shape(painter, {{3.5, 1.5}, {9.5, 3.5}, {9.5, 15.5}, {3.5, 15.5}}, QColor(190, 120, 55), frame);  // the open leaf
  Block(painter, 7, 9, 1.5, 1.5, QColor(250, 210, 60));                                             // the knob
  Block(painter, 0, 15, 16, 1, QColor(110, 110, 110));                                              // the threshold
}

void DrawOpenFolder(QPainter& painter) {
  const QColor edge(125, 85, 10);
  Shape(painter, {{1.5, 3.5}, {5.5, 3.5}, {6.5, 4.5}, {12.5, 4.5}, {12.5, 13.5}, {1.5, 13.5}}, QColor(225, 170, 35),
        edge);
  // The front flap shares the bottom edge with the back and must come second, to hide the back's
  // lower half.
  Shape(painter, {{1.5, 13.5}, {4.5, 7.5}, {15.5, 7.5}, {12.5, 13.5}}, QColor(255, 222, 95), edge);
}

void DrawDiskette(QPainter& painter) {
  Shape(painter, {{1.5, 1.5}, {13.5, 1.5}, {14.5, 2.5}, {14.5, 14.5}, {1.5, 14.5}}, QColor(45, 70, 150),
        QColor(15, 25, 70));
  Box(painter, 4.5, 1.5, 11.5, 5.5, QColor(205, 208, 215), QColor(15, 25, 70));  // the shutter
  Block(painter, 9, 2, 1.5, 3, QColor(45, 70, 150));
  Box(painter, 3.5, 8.5, 12.5, 14.5, QColor(250, 250, 250), QColor(15, 25, 70));  // the label
  Block(painter, 5, 10, 6, 1, QColor(170, 170, 170));
  Block(painter, 5, 12, 6, 1, QColor(170, 170, 170));
}

void DrawText(QPainter& painter, const QString& text, double x, double baseline, const QColor& colour) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setPixelSize(14);
  QPainterPath path;
  // As a path the text is scaled with the rest of the glyph; the pixel size of 14 above therefore
  // means 14 grid units.
  path.addText(x, baseline, font, text);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawPath(path);
}

void DrawSearch(QPainter& painter) {
  DrawText(painter, QStringLiteral("{"), 0.0, 13.5, QColor(30, 60, 210));
  DrawText(painter, QStringLiteral("?"), 6.5, 13.5, QColor(215, 25, 25));
}

enum class Direction { kUp, kDown };

// Two triangles, one above the other.
void DrawScan(QPainter& painter, Direction direction) {
  const bool up = direction == Direction::kUp;
  const QColor fill(255, 225, 0);
  const QColor edge(125, 105, 0);
  // Each triangle is 6 units high. Pointing up, the first has its tip at 1.5 and its base at 7.5,
  // the second 8.5 and 14.5; pointing down, tip and base change places.
  for (const double top : {1.5, 8.5}) {
    const double tip = up ? top : top + 6;
    const double base = up ? top + 6 : top;
    Shape(painter, {{8, tip}, {14.5, base}, {1.5, base}}, fill, edge);
  }
}

void DrawArrow(QPainter& painter, Direction direction) {
  const bool up = direction == Direction::kUp;
  const QColor fill(220, 35, 35);
  const QColor edge(120, 0, 0);
  if (up)
    Shape(painter, {{8, 1.5}, {14.5, 8.5}, {10.5, 8.5}, {10.5, 14.5}, {5.5, 14.5}, {5.5, 8.5}, {1.5, 8.5}}, fill, edge);
  else
    Shape(painter, {{8, 14.5}, {14.5, 7.5}, {10.5, 7.5}, {10.5, 1.5}, {5.5, 1.5}, {5.5, 7.5}, {1.5, 7.5}}, fill, edge);
}

void DrawInspectMap(QPainter& painter) {
  painter.setPen(QPen(QColor(120, 70, 20), 1.0));
  painter.setBrush(QColor(255, 212, 150));
  // The face spans 0.5 to 9.5 from top to bottom, which leaves room for the diamond that starts at
  // 10.
  painter.drawEllipse(QPointF(8, 5), 4.5, 4.5);  // the face
  painter.setPen(QPen(Qt::black, 1.0));
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(6, 4.5), 1.6, 1.6);  // the glasses
  painter.drawEllipse(QPointF(10, 4.5), 1.6, 1.6);
  painter.drawLine(QPointF(7.6, 4.5), QPointF(8.4, 4.5));
  painter.drawLine(QPointF(6.5, 7.5), QPointF(9.5, 7.5));  // the mouth
  Shape(painter, {{8, 10}, {11.5, 13}, {8, 16}, {4.5, 13}}, QColor(40, 170, 60), QColor(0, 90, 20));
}

// A 3 x 5 letter, one bit per pixel, top row first (bit 2 is the left column).
using Letter = std::array<int, 5>;
constexpr Letter kLetterR = {0b110, 0b101, 0b110, 0b101, 0b101};
constexpr Letter kLetterL = {0b100, 0b100, 0b100, 0b100, 0b111};
constexpr Letter kLetterE = {0b111, 0b100, 0b110, 0b100, 0b111};

void DrawLetter(QPainter& painter, const Letter& letter, double left, double top, const QColor& colour) {
  // Shifting 0b100 right by the column tests the left bit first. Row 1 of kLetterR, 0b101, paints
  // columns 0 and 2 and leaves column 1 clear.
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 3; ++column)
      if (letter[static_cast<std::size_t>(row)] & (0b100 >> column))
        Block(painter, left + column, top + row, 1, 1, colour);
}

void DrawWindowIcon(QPainter& painter) {
  const QColor edge(10, 30, 90);
  Box(painter, 0.5, 1.5, 4.5, 5.5, QColor(60, 120, 220), edge);  // the packed block
  Block(painter, 5, 3, 3, 1, Qt::black);                         // the arrow
  Shape(painter, {{7.5, 1.5}, {9.5, 3.5}, {7.5, 5.5}}, Qt::black, Qt::black);
  // Each block is 2.5 high, the distance between the tops, so neighbours share an edge and the
  // stack ends at 8, above the letters.
  for (const double top : {0.5, 3.0, 5.5})  // the three stacked blocks
    Box(painter, 10.5, top, 15.5, top + 2.5, QColor(120, 180, 255), edge);
  const QColor ink(170, 20, 20);
  // The letters are 3 wide and start 4 apart, which leaves one empty column between them; they
  // fill rows 10 to 14.
  DrawLetter(painter, kLetterR, 2, 10, ink);
  DrawLetter(painter, kLetterL, 6, 10, ink);
  DrawLetter(painter, kLetterE, 10, 10, ink);
}

}  // namespace

QImage DrawGlyph(Glyph glyph, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // At 16 pixels the upright and level outlines fall on whole pixels, and smoothing is left off to
  // keep the small picture crisp. Larger sizes get smooth slanted edges.
  painter.setRenderHint(QPainter::Antialiasing, size > 16);
  // kGrid is a double, so the factor keeps its fraction: size 24 gives 1.5, not 1.
  painter.scale(size / kGrid, size / kGrid);
  switch (glyph) {
    case Glyph::kDoor:
      DrawDoor(painter);
      break;
    case Glyph::kOpenFolder:
      DrawOpenFolder(painter);
      break;
    case Glyph::kDiskette:
      DrawDiskette(painter);
      break;
    case Glyph::kSearch:
      DrawSearch(painter);
      break;
    case Glyph::kScanUp:
      DrawScan(painter, Direction::kUp);
      break;
    case Glyph::kScanDown:
      DrawScan(painter, Direction::kDown);
      break;
    case Glyph::kArrowUp:
      DrawArrow(painter, Direction::kUp);
      break;
    case Glyph::kArrowDown:
      DrawArrow(painter, Direction::kDown);
      break;
    case Glyph::kInspectMap:
      DrawInspectMap(painter);
      break;
    case Glyph::kWindowIcon:
      DrawWindowIcon(painter);
      break;
  }
  return image;
}

QIcon GlyphIcon(Glyph glyph) {
  QIcon icon;
  // Each size is drawn afresh instead of being stretched from another. QPixmap needs a
  // QGuiApplication, so one must exist before this is called.
  for (const int size : {16, 32, 48, 64}) icon.addPixmap(QPixmap::fromImage(DrawGlyph(glyph, size)));
  return icon;
}

}  // namespace pkb::ui
