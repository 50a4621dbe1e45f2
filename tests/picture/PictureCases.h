// The table of parameter sets that reaches every branch of the program: every
// kind in fill and stroke, every palette, every fold level and threshold,
// rotation, zoom, count, trails, chaos, morph, travel, values out of range,
// aspect ratios, an offset viewport and clocks up to 3600 frames.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "picture/PictureRenderer.h"
#include "plugin/ParameterTable.h"

namespace picture {

// Parameter indices, by what they steer.
using namespace plugin::parameter;
using Index = plugin::parameter::Index;

struct Case {
  std::string name;
  Frame frame;
};

void PrintTo(const Case& c, std::ostream* out);

// Middle of the band of kind k on the "Shape Type" slider.
float kind(int k);

std::vector<Case> modelComparisonCases();

// The case's name as a test name: letters, digits and underscores.
std::string testName(const Case& c);

}  // namespace picture
