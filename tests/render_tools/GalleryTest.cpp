// `gallery`: one labelled sheet.
#include <gtest/gtest.h>

#include <set>

#include "ImageFiles.h"
#include "ToolRunner.h"

namespace {

// The sheet's layout for --cell 96: 10 columns and 3 rows of cells with a gap
// of 6 pixels between them.
struct SheetGeometry {
  int cell = 96;
  int gap = 6;
  int columns = 10;
  int rows = 3;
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
  EXPECT_NE(result.out.find("28 cells"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("stats: instantiation x28"), std::string::npos) << result.out;
  const TestImage sheet = readPng(folder.path("sheet.png"));
  const SheetGeometry geometry;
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
    const int cellsInRow = row < 2 ? 10 : 8;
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
  EXPECT_EQ(cells, 28);
  EXPECT_EQ(distinctCells.size(), 28u) << "every kind, fill, palette and fold looks different";
  // The empty places at the end of the last row stay background, with no label.
  const int lastTop = titleHeight + 2 * (geometry.cell + labelHeight);
  EXPECT_EQ(brightPixels(sheet, geometry.gap + 8 * (geometry.cell + geometry.gap), lastTop, 2 * geometry.cell,
                         geometry.cell + labelHeight),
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
