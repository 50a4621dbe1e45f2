#include "parameters/EventFirings.h"

namespace parameters {

EventFirings::EventFirings(const std::vector<ParameterAssignment>& settings) {
  for (const ParameterAssignment& setting : settings)
    if (setting.fireFrame > 0) firings.push_back(setting);
}

bool EventFirings::beforeFrame(const host::PluginInstance& instance, long frame) const {
  bool accepted = true;
  for (const ParameterAssignment& firing : firings)
    if (firing.fireFrame == frame - 1) accepted = instance.setParameter(firing.index, 0.0f) == FF_SUCCESS && accepted;
  for (const ParameterAssignment& firing : firings)
    if (firing.fireFrame == frame) accepted = instance.setParameter(firing.index, 1.0f) == FF_SUCCESS && accepted;
  return accepted;
}

}  // namespace parameters
