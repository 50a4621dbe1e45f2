/*
 * Estimates the shader's work on the CPU by counting the slot layers that reach each pixel. The
 * uniforms and the layer bounds are computed from the same parameters and clock, so both describe
 * one frame. A first pass stores a count for each pixel, and a second takes the largest in each
 * block from those counts.
 */
#include "EvaluationCount.h"

#include <algorithm>
#include <vector>

#include "plugin/LayerReach.h"
#include "shadermodel/ShaderModel.h"

namespace {

constexpr int blockWidth = 8;
constexpr int blockHeight = 4;

// The layers the program evaluates at scene point p: those whose bound holds
// it (tested where their slot's bound holds it), and every layer of the slots
// drawn everywhere.
int reachingLayers(const plugin::LayerReach& reach, int layersPerSlot, shadermodel::Vec2 p) {
  int layers = 0;
  for (int slot = 0; slot < plugin::LayerReach::maxSlots; ++slot) {
    // Tested first, so an always-drawn slot counts all its layers without its bounds being read.
    if ((reach.slotsAlwaysDrawn >> slot) & 1u) {
      layers += layersPerSlot;
    } else if (slot < reach.slotCount && plugin::reachHolds(reach.slotBounds[slot], p.x, p.y)) {
      // With a single layer the slot's bound, already tested, decides alone.
      if (reach.layersPerSlot == 1) {
        ++layers;
      } else {
        for (int layer = 0; layer < reach.layersPerSlot; ++layer)
          if (plugin::reachHolds(reach.layerBounds[plugin::LayerReach::maxLayersPerSlot * slot + layer], p.x, p.y))
            ++layers;
      }
    }
  }
  return layers;
}

}  // namespace

EvaluationCount countEvaluations(const std::array<float, 16>& params, float time, int width, int height) {
  EvaluationCount figures;
  const auto uniforms = shadermodel::makeUniforms(time, static_cast<float>(width), static_cast<float>(height), params);
  plugin::LayerReach reach;
  plugin::computeLayerReach(params.data(), time, reach);

  // A trails amount of exactly 0.01 still means one layer; above it each slot has five, so 12
  // drawn slots would give a full count of 60.
  const int layers = uniforms.trailsAmt > 0.01f ? 5 : 1;
  figures.fullPerPixel = static_cast<double>(shadermodel::slotsDrawn(uniforms.count) * layers);

  std::vector<int> counts(static_cast<size_t>(width) * height);
  double sum = 0.0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The half added to each coordinate samples the pixel's centre.
      const auto p = shadermodel::pixelToScene(uniforms, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      const int count = reachingLayers(reach, layers, p);
      counts[static_cast<size_t>(y) * width + x] = count;
      sum += count;
    }
  }
  figures.culledPerPixel = sum / static_cast<double>(counts.size());

  double blockSum = 0.0;
  int blocks = 0;
  for (int y0 = 0; y0 < height; y0 += blockHeight) {
    for (int x0 = 0; x0 < width; x0 += blockWidth) {
      int largest = 0;
      for (int y = y0; y < std::min(height, y0 + blockHeight); ++y)
        for (int x = x0; x < std::min(width, x0 + blockWidth); ++x)
          largest = std::max(largest, counts[static_cast<size_t>(y) * width + x]);
      // A block cut off by the right or bottom edge weighs as much as a whole one. One pixel with
      // 5 layers among empty ones makes its block count 5.
      blockSum += largest;
      ++blocks;
    }
  }
  figures.culledPerBlock = blockSum / blocks;
  return figures;
}
