// `gallery`: one labelled sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ImageFiles.h"
#include "ToolRunner.h"
#include "tessaloquin_knowledge/TessaloquinGallery.h"

namespace {

// The sheet's layout for --cell 96: the rows of the gallery's table
// (tessaloquinGallery), as many columns as its longest row, a gap of 6 pixels
// between the cells.
struct SheetGeometry {
  std::vector<tessaloquin_knowledge::GalleryRow> table = tessaloquin_knowledge::tessaloquinGallery();
  int cell = 96;
  int gap = 6;
  int columns = 0;
  int rows = static_cast<int>(table.size());
  int cells = 0;
  SheetGeometry() {
    for (const auto& row : table) {
      columns = std::max(columns, static_cast<int>(row.cells.size()));
      cells += static_cast<int>(row.cells.size());
    }
  }
};

// Pixels of the sheet's rectangle that are much brighter than the background.
int brightPixels(const TestImage& sheet, int left, int top, int width, int height) {
  int count = 0;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x)
      if (sheet.bytes[(y * sheet.width + x) * 4] > 120) ++count;
  return count;
}

TEST(Gallery, SheetHoldsEveryCellWithItsLabel) {
  const ScratchFolder folder;
  const ToolResult result = runTool({"gallery", "--cell", "96", "-o", folder.path("sheet.png"), "--stats"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const SheetGeometry geometry;
  ASSERT_GT(geometry.rows, 1);
  EXPECT_NE(result.out.find(" " + std::to_string(geometry.cells) + " cells"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("stats: instantiation x" + std::to_string(geometry.cells)), std::string::npos)
      << result.out;
  const TestImage sheet = readPng(folder.path("sheet.png"));
  ASSERT_EQ(sheet.width, geometry.gap + geometry.columns * (geometry.cell + geometry.gap));
  // Besides the cells and the bottom gap, the height holds the title (a line
  // and two gaps) and one label band a row (a line and a gap).
  const int bands = sheet.height - geometry.gap - geometry.rows * geometry.cell;
  const int line = (bands - (geometry.rows + 2) * geometry.gap) / (geometry.rows + 1);
  ASSERT_EQ(bands, (geometry.rows + 1) * line + (geometry.rows + 2) * geometry.gap);
  ASSERT_GT(line, 8);
  const int labelHeight = line + geometry.gap;
  const int titleHeight = line + 2 * geometry.gap;
  EXPECT_GT(brightPixels(sheet, 0, 0, sheet.width, titleHeight), 50) << "no title";

  std::set<std::vector<uint8_t>> distinctCells;
  int cells = 0;
  for (int row = 0; row < geometry.rows; ++row) {
    const int top = titleHeight + row * (geometry.cell + labelHeight);
    const int cellsInRow = static_cast<int>(geometry.table[row].cells.size());
    for (int column = 0; column < cellsInRow; ++column) {
      SCOPED_TRACE("cell " + std::to_string(row) + "," + std::to_string(column));
      const int left = geometry.gap + column * (geometry.cell + geometry.gap);
      EXPECT_GT(brightPixels(sheet, left, top + geometry.cell, geometry.cell, labelHeight), 20)
          << "no label under the cell";
      std::vector<uint8_t> picture;
      for (int y = top; y < top + geometry.cell; ++y)
        picture.insert(picture.end(), sheet.bytes.begin() + (y * sheet.width + left) * 4,
                       sheet.bytes.begin() + (y * sheet.width + left + geometry.cell) * 4);
      distinctCells.insert(picture);
      ++cells;
    }
  }
  EXPECT_EQ(cells, geometry.cells);
  EXPECT_EQ(distinctCells.size(), static_cast<size_t>(geometry.cells))
      << "every kind, fill, palette and fold looks different";
  // The empty places at the end of the last row stay background, with no label.
  const int lastTop = titleHeight + (geometry.rows - 1) * (geometry.cell + labelHeight);
  const int lastCells = static_cast<int>(geometry.table.back().cells.size());
  ASSERT_LT(lastCells, geometry.columns) << "the last row has no empty place";
  EXPECT_EQ(brightPixels(sheet, geometry.gap + lastCells * (geometry.cell + geometry.gap), lastTop,
                         (geometry.columns - lastCells) * geometry.cell, geometry.cell + labelHeight),
            0);
}

TEST(Gallery, WrongRequestsFailCleanly) {
  const ScratchFolder folder;
  expectEachFailsCleanly({"gallery"},
                         {{{"--font", folder.path("none.ttf"), "-o", folder.path("s.png")}, "cannot read the font"},
                          {{"-o", folder.path("s.jpg")}, "written as .png"},
                          {{"-o", folder.path("missing/deeper/s.png")},
                           "the folder " + folder.path("missing/deeper") + " does not exist"},
                          {{"--set", "Sparkle=1", "-o", folder.path("s.png")}, "\"Shape Type\" (shapeMode)"}});
  EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

// Another plug-in's sheet is made from its parameters: for one slider, the
// defaults and the slider at the bottom, middle and top of its range.
TEST(Gallery, AnotherPlugInGetsASheetOfItsParameters) {
  const ScratchFolder folder;
  const ToolResult result =
      runTool({"gallery", ONE_SLIDER_PLUGIN, "--cell", "96", "--frame", "1", "-o", folder.path("s.png")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find(", 4 cells, frame 1)"), std::string::npos) << result.out;
}

}  // namespace
