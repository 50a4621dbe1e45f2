// Draws one frame of the plug-in through plugMain into a float target, as a
// host does, and hands back the viewport's pixels; the CPU model renders the
// same frame for comparison.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "host/PluginLibrary.h"
#include "host/RenderTarget.h"
#include "plugin/ParameterTable.h"
#include "shadermodel/ShaderModel.h"
#include "testgl/TestGl.h"

namespace picture {

using Parameters = std::array<float, plugin::parameter::count>;

// The plug-in's declared defaults, in parameter-index order.
Parameters defaultParameters();

struct Frame {
  Parameters params = defaultParameters();
  int frames = 1;  // the picture of the frame-th frame after instantiation
  int width = 96;
  int height = 54;
  int originX = 0;  // where the host's viewport starts in the target
  int originY = 0;
  host::PixelFormat format = host::PixelFormat::Rgba32F;
  // A target of this size instead of one around the viewport: the pixels
  // handed back are then the viewport's inside the target.
  int targetWidth = 0;
  int targetHeight = 0;
  // Every frame drawn under glClipControl(GL_UPPER_LEFT, ...), as a
  // Direct3D-style host leaves it: clip y 1 is the window's bottom row.
  bool upperLeftClipOrigin = false;
};

struct Picture {
  std::vector<float> rgba;      // the viewport (within the target), 4 floats a pixel, bottom row first
  size_t untouchedOutside = 0;  // target pixels outside the viewport still holding the clear colour
  size_t outsideTotal = 0;
};

// Instantiates, applies the parameters, draws frames - 1 frames into a 1x1
// viewport (cheap: the picture of a frame depends on the clock, not on earlier
// viewports), then the last frame into the viewport of `frame`.
Picture renderOnGpu(const host::PluginLibrary& plugin, const Frame& frame);

// The model's picture of `frame`: its viewport's size and origin uploaded as
// the plug-in uploads them, `time` the clock after frame.frames frames, or the given one.
std::vector<float> renderOnModel(const Frame& frame);
std::vector<float> renderOnModel(const Frame& frame, float time);

struct Comparison {
  float maxDifference = 0.0f;  // largest component difference
  size_t pixelsOverTolerance = 0;
  size_t pixels = 0;
  float maxValue = 0.0f;  // largest GPU component (gradients exceed 1)
  bool finite = true;
};

Comparison compare(const std::vector<float>& gpu, const std::vector<float>& model, float tolerance);

// How far the plug-in's picture may lie from the model's. GPU and CPU sin/cos
// differ in their last bits, and the difference shows only where a pixel sits
// in a soft edge (the steepest, the stroke's, changes coverage by 1.5 per 0.002
// scene units). 1e-3 is a quarter of one 8-bit step: no host could see a
// difference below it, while a wrong constant, branch or order moves whole
// outlines and colours far past it.
constexpr float modelTolerance = 1e-3f;

// A table of cases drawn by one loaded plug-in, loaded once for the table.
template <typename Case>
class PluginTable : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    testgl::context();
    plugin = testgl::loadPlugin().release();
  }
  static void TearDownTestSuite() {
    delete plugin;
    plugin = nullptr;
  }
  static inline host::PluginLibrary* plugin = nullptr;
};

}  // namespace picture
