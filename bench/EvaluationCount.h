// Slot-layer evaluations per pixel, counted in the CPU model of the program
// with the plug-in's own layer bounds: a figure of the GPU work that does not
// depend on the renderer.
#pragma once

#include <array>

struct EvaluationCount {
  double fullPerPixel = 0.0;    // every live layer at every pixel
  double culledPerPixel = 0.0;  // the layers whose reach holds the pixel
  double culledPerBlock = 0.0;  // mean over 8x4-pixel blocks of the block's largest count
};

// At the clock `time`, over a width x height viewport at the window origin.
EvaluationCount countEvaluations(const std::array<float, 16>& params, float time, int width, int height);
