// The events that --set NAME=fire@FRAME (or a preset's "fire@FRAME") fires
// during a run. An event is fired as a host's button fires it: its parameter
// is set to 1 just before the frame is drawn and back to 0 just before the
// next one, so that the plug-in sees one press for each firing.
#pragma once

#include <vector>

#include "host/PluginInstance.h"
#include "parameters/ParameterAssignments.h"

namespace parameters {

class EventFirings {
 public:
  // The firings among `settings` (those with a fireFrame); the rest are left.
  explicit EventFirings(const std::vector<ParameterAssignment>& settings);

  bool empty() const { return firings.empty(); }
  // Before frame `frame` (1: the first) is drawn: releases the events fired
  // before the frame before it, then fires those of this frame. False when
  // the plug-in refuses one.
  bool beforeFrame(const host::PluginInstance& instance, long frame) const;

 private:
  std::vector<ParameterAssignment> firings;
};

}  // namespace parameters
