// What `tessaloquin render` draws and writes, planned from its options before
// anything is drawn: the host frames it keeps, a loop's fade, and the plan of
// each output.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "cli/Commands.h"
#include "output/FrameOutput.h"
#include "output/OutputPlan.h"
#include "timing/FrameSchedule.h"
#include "timing/LoopFade.h"

namespace cli {

struct OutputTarget {
  output::OutputPlan plan;
  std::unique_ptr<output::FrameOutput> output;  // opened when the drawing starts
};

struct RenderPlan {
  timing::FrameSchedule schedule;
  std::vector<OutputTarget> targets;
  std::optional<timing::LoopFade> loop;  // --loop
  bool swept = false;                    // --sweep: its values span the kept frames
};

// The outputs (-o, or tessaloquin.png when neither -o nor --float is given,
// and --float) and the frames they keep; throws a usage failure (CommandFailure)
// for frames or an output that cannot be had, with notes on standard error for
// what was taken otherwise than asked.
RenderPlan planRender(const RenderOptions& options);

}  // namespace cli
