/*
 * Keeps the settings that carry a fire frame and turns each into a pulse, 1 ahead of its frame and
 * 0 ahead of the next.
 */
#include "parameters/EventFirings.h"

namespace parameters {

EventFirings::EventFirings(const std::vector<ParameterAssignment>& settings) {
  for (const ParameterAssignment& setting : settings)
    if (setting.fireFrame > 0) firings.push_back(setting);
}

bool EventFirings::beforeFrame(const host::PluginInstance& instance, long frame) const {
  bool accepted = true;
  for (const ParameterAssignment& firing : firings)
    if (firing.fireFrame == frame - 1)
      accepted = host::succeeded(instance.setParameter(firing.index, 0.0f)) && accepted;
  // Zeros go first: an event fired at frames 3 and 4 must end at 1.
  for (const ParameterAssignment& firing : firings)
    if (firing.fireFrame == frame) accepted = host::succeeded(instance.setParameter(firing.index, 1.0f)) && accepted;
  return accepted;
}

}  // namespace parameters
