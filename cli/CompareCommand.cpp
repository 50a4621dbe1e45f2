// `tessaloquin compare`: how far two pictures of the same size are apart, per
// 8-bit component; fails when the largest difference exceeds the tolerance.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>

#include "cli/Commands.h"
#include "cli/NumberOption.h"
#include "output/ImageFile.h"

namespace cli {

// Binds the fields of `options` by reference, so they must still exist when the app parses.
CLI::App& addCompareCommand(CLI::App& app, CompareOptions& options) {
  CLI::App* command =
      app.add_subcommand("compare", "Compare two PNG pictures; fail when they differ by more than the tolerance");
  command->add_option("first", options.firstPath, "PNG file")->required();
  command->add_option("second", options.secondPath, "PNG file of the same size")->required();
  command->add_option("--tolerance", options.tolerance, "Largest allowed difference of one component, 0..255")
      ->check(numberFrom(0, 255))
      ->capture_default_str();
  return *command;
}

int runCompare(const CompareOptions& options) {
  std::vector<uint8_t> first;
  std::vector<uint8_t> second;
  int firstWidth = 0, firstHeight = 0, secondWidth = 0, secondHeight = 0;
  platform::Result<> read = output::readPng(options.firstPath, first, firstWidth, firstHeight);
  // The second file is read only if the first succeeded, so `read` holds the first failure.
  if (read) read = output::readPng(options.secondPath, second, secondWidth, secondHeight);
  if (!read) throw CommandFailure(read.message(), usageStatus);
  // The loop below indexes both buffers by the first one's size, so unequal sizes have to stop
  // here.
  if (firstWidth != secondWidth || firstHeight != secondHeight)
    throw CommandFailure(options.firstPath + " is " + std::to_string(firstWidth) + "x" + std::to_string(firstHeight) +
                             ", " + options.secondPath + " is " + std::to_string(secondWidth) + "x" +
                             std::to_string(secondHeight),
                         usageStatus);

  int largest = 0;
  size_t largestAt = 0;
  size_t differingPixels = 0;
  // Steps over four components at a time, one RGBA pixel; alpha counts like the colours.
  for (size_t pixel = 0; pixel < first.size(); pixel += 4) {
    bool differs = false;
    for (size_t component = pixel; component < pixel + 4; ++component) {
      const int difference = std::abs(int(first[component]) - int(second[component]));
      // A pixel counts once, however many of its components differ.
      differs = differs || difference != 0;
      // The strict comparison keeps the first pixel, in row order, that reaches the largest
      // difference.
      if (difference > largest) {
        largest = difference;
        largestAt = pixel / 4;
      }
    }
    if (differs) ++differingPixels;
  }
  std::printf("largest difference %d of 255", largest);
  // Identical pictures have no place to name. A difference above 0 also means there was a pixel,
  // so the width divided by is not 0. At width 640, pixel 1283 is x 3, y 2.
  if (largest > 0)
    std::printf(" (at x %zu, y %zu from the top)", largestAt % static_cast<size_t>(firstWidth),
                largestAt / static_cast<size_t>(firstWidth));
  std::printf("; %zu of %zu pixels differ; tolerance %d\n", differingPixels, first.size() / 4, options.tolerance);
  // A difference equal to the tolerance still passes: 3 against a tolerance of 3 returns 0.
  return largest <= options.tolerance ? 0 : 1;
}

}  // namespace cli
