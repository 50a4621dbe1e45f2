// `tessaloquin render` as it draws: the steps that draw the frames of a plan
// over one run, and hand the kept ones to the outputs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "RenderPlan.h"
#include "cli/Commands.h"
#include "host/OffscreenRenderer.h"
#include "host/Picture.h"
#include "host/PluginInstance.h"
#include "parameters/ParameterAssignments.h"
#include "platform/InterruptCleanup.h"
#include "reporting/FrameStats.h"
#include "timing/FrameRange.h"

namespace cli {

// Sets each swept parameter to its value on host frame `frame`: from its start
// on the first kept frame to its end on the last, frames between included.
// Throws a CommandFailure when the plug-in refuses one.
void setSweptValues(const host::PluginInstance& instance, const std::vector<parameters::ParameterSweep>& sweeps,
                    long frame, const timing::FrameRange& span);

// The line an interruption prints: what is kept of each output, and for a
// sequence or video how far the render came.
std::string interruptionLine(const RenderPlan& plan, long framesDone);

// A loop's lead-in frames, the ones before the first kept frame that its end
// fades into: a second instance of the plug-in with the start values, drawn
// forward to each as the fade needs it, so that no frame is held in memory.
struct LeadIn {
  std::unique_ptr<host::OffscreenRenderer> renderer;
  long pictureFrame = 0;
  host::Picture picture;
};

// One render as it draws: what it draws with, what it keeps and how, and what
// it measures. The steps below draw over it and throw a CommandFailure when a
// frame cannot be drawn or written.
struct RenderRun {
  const RenderOptions& options;
  RenderPlan& plan;
  const std::vector<parameters::ParameterSweep>& sweeps;
  host::OffscreenRenderer& renderer;
  LeadIn* leadIn;  // null without --loop
  reporting::FrameStats& stats;
  platform::InterruptReport& report;
  double lastDrawSeconds = 0.0;  // the last kept frame's draw (0 before the first)

  // The size drawn, supersampling included: "3840x2160".
  std::string drawnSize() const;
  // Whether each frame shows its steps on the progress line: one takes seconds.
  bool largeFrames() const;
  // The size of the frames nobody keeps: 1x1, or full with --no-skip.
  host::DrawSize earlierDrawSize() const { return options.noSkip ? host::DrawSize::Full : host::DrawSize::OnePixel; }
};

// Draws frames 1 .. first - 1, which nobody keeps: into the 1x1 viewport, or at
// full size with --no-skip.
void drawEarlierFrames(RenderRun& run);

// Draws the kept frames, the frames between them and each kept one with the
// sweeps' values for it, and hands each picture to every output; a loop's
// tail mixed with its lead-in. The progress line is gone when this returns.
void drawKeptFrames(RenderRun& run);

}  // namespace cli
