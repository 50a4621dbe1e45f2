/*
 * Lays out pictures in a grid on one RGBA sheet, with a title line above and a label under each
 * cell. The constructor derives the measures from the cell size and the font, then fills the
 * sheet; the cell positions used later rest on those same measures, so the two must change
 * together.
 */
#include "output/ContactSheet.h"

#include <algorithm>
#include <cstring>

namespace output {

namespace {

constexpr fonts::Colour background{22, 22, 28};
constexpr fonts::Colour labelColour{215, 215, 225};
constexpr fonts::Colour titleColour{255, 255, 255};

}  // namespace

ContactSheet::ContactSheet(int columns, int rows, int cellSize, const fonts::FontFace& font)
    : font(font), cellSize(cellSize), gap(6) {
  const int lineHeight = font.ascent() * 3 / 2;
  labelHeight = lineHeight + gap;
  titleHeight = lineHeight + 2 * gap;
  // One gap stands before the first column and one after each: 4 columns of 192 with a gap of 6
  // give 6 + 4 * 198 = 798.
  sheet.width = gap + columns * (cellSize + gap);
  sheet.height = titleHeight + rows * (cellSize + labelHeight) + gap;
  sheet.pixels.resize(static_cast<size_t>(sheet.width) * sheet.height * 4);
  for (size_t pixel = 0; pixel < sheet.pixels.size(); pixel += 4) {
    sheet.pixels[pixel] = background.red;
    sheet.pixels[pixel + 1] = background.green;
    sheet.pixels[pixel + 2] = background.blue;
    sheet.pixels[pixel + 3] = 255;
  }
}

int ContactSheet::cellLeft(int column) const { return gap + column * (cellSize + gap); }

int ContactSheet::cellTop(int row) const { return titleHeight + row * (cellSize + labelHeight); }

void ContactSheet::setTitle(const std::string& title) {
  font.draw(sheet, gap, gap + font.ascent(), title, titleColour);
}

// The column and row must lie in the grid, since the copy of the picture is not clipped to the
// sheet. A picture larger than the cell loses its right and bottom parts.
void ContactSheet::place(int column, int row, const fonts::Rgba8Image& picture, const std::string& label) {
  const int left = cellLeft(column);
  const int top = cellTop(row);
  const int rows = std::min(picture.height, cellSize);
  const size_t rowBytes = static_cast<size_t>(std::min(picture.width, cellSize)) * 4;
  for (int y = 0; y < rows; ++y) {
    std::memcpy(&sheet.pixels[(static_cast<size_t>(top + y) * sheet.width + left) * 4],
                &picture.pixels[static_cast<size_t>(y) * picture.width * 4], rowBytes);
  }
  // A label of 100 pixels in a cell of 192 starts 46 in; one wider than the cell starts at its
  // left edge.
  const int labelLeft = left + std::max(0, (cellSize - font.measure(label)) / 2);
  font.draw(sheet, labelLeft, top + cellSize + gap / 2 + font.ascent(), label, labelColour);
}

}  // namespace output
