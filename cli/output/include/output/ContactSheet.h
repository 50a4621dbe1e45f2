// A grid of equal cells, each a picture with a label under it, and a title above.
#pragma once

#include <string>

#include "fonts/FontFace.h"

namespace output {

class ContactSheet {
 public:
  ContactSheet(int columns, int rows, int cellSize, const fonts::FontFace& font);

  void setTitle(const std::string& title);
  // Puts `picture` (cellSize x cellSize, rows top first) into the cell at
  // `column`, `row` with `label` centred under it.
  void place(int column, int row, const fonts::Rgba8Image& picture, const std::string& label);

  const fonts::Rgba8Image& image() const { return sheet; }

 private:
  int cellLeft(int column) const;
  int cellTop(int row) const;

  const fonts::FontFace& font;
  int cellSize;
  int labelHeight;
  int titleHeight;
  int gap;
  fonts::Rgba8Image sheet;
};

}  // namespace output
