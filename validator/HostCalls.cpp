/*
 * Makes the calls a host makes on a plug-in instance and turns bad answers into test results. An
 * instance comes from requireInstance as an opaque pointer, passes through drawing and the
 * parameter helpers, and must be given back with deinstantiate. The plug-in is reached through the
 * context's session, and the session's parameter description sets the order of every list of
 * readings or values, so an entry belongs to the parameter at the same position. A missing
 * instance ends the test; a refused draw or number is recorded and the helper goes on.
 */
#include "HostCalls.h"

#include <algorithm>

#include "FunctionCodes.h"
#include "validator/HostileValues.h"

namespace validator {

FFViewportRecord viewportOf(const HostFrame& frame) {
  // The viewport starts at 0,0 and covers the whole render target; the size of the input pictures
  // plays no part in it.
  return FFViewportRecord{0, 0, static_cast<uint32_t>(frame.target().width()),
                          static_cast<uint32_t>(frame.target().height())};
}

// Since the abort ends the test, callers use the pointer without a null check. They own the
// instance from here on.
void* requireInstance(TestContext& context, const FFViewportRecord& viewport) {
  context.step(describeCall(FF_INSTANTIATE_GL) + " with a " + std::to_string(viewport.width) + "x" +
               std::to_string(viewport.height) + " viewport");
  void* instance = context.plugin().instantiate(viewport);
  if (instance == nullptr)
    context.abort(describeCall(FF_INSTANTIATE_GL) + " answers FF_FAIL: no instance (see the plug-in's output)");
  return instance;
}

void deinstantiate(TestContext& context, void* instance) {
  context.step(describeCall(FF_DEINSTANTIATE_GL));
  const FFResult result = context.plugin().deinstantiate(instance);
  if (result != FF_SUCCESS)
    context.fail(describeCall(FF_DEINSTANTIATE_GL) + " answers " + std::to_string(result) + ", not FF_SUCCESS");
}

void drawFrame(TestContext& context, void* instance, const HostFrame& frame, const std::string& label) {
  context.step(describeCall(FF_PROCESS_OPENGL) + ", " + label);
  // The bind comes before the call because the record names this frame's framebuffer as the
  // host's, and the two must agree when the plug-in draws.
  frame.bind();
  const FFResult result = context.plugin().draw(instance, frame.record());
  if (result != FF_SUCCESS) context.fail(describeCall(FF_PROCESS_OPENGL) + " answers FF_FAIL for " + label);
}

ParameterReadings readParameters(TestContext& context, void* instance) {
  PluginSession& plugin = context.plugin();
  ParameterReadings readings;
  for (const ParameterDescription& param : plugin.description().parameters)
    readings.push_back(readParameter(plugin, instance, param));
  return readings;
}

ParameterReadings readDefaults(TestContext& context) {
  PluginSession& plugin = context.plugin();
  ParameterReadings readings;
  for (const ParameterDescription& param : plugin.description().parameters)
    readings.push_back(readDefault(plugin, param));
  return readings;
}

std::vector<ParameterDifference> differingParameters(TestContext& context, const ParameterReadings& before,
                                                     const ParameterReadings& after) {
  std::vector<ParameterDifference> differing;
  const std::vector<ParameterDescription>& parameters = context.plugin().description().parameters;
  // Stops at the shortest of the three lists, so a reading without a partner is passed over and
  // not reported as a difference.
  for (size_t i = 0; i < parameters.size() && i < before.size() && i < after.size(); ++i)
    if (!sameReading(parameters[i], before[i], after[i]))
      differing.push_back({static_cast<uint32_t>(i), describeReading(parameters[i], before[i]),
                           describeReading(parameters[i], after[i])});
  return differing;
}

std::string describeDifference(const ParameterDifference& difference) {
  return "parameter " + std::to_string(difference.index) + ": " + difference.before + ", then " + difference.after;
}

// No value means the plug-in refused the call, while 0 means it serves the call and has nothing
// queued. `when` only completes the step's text.
std::optional<uint32_t> pendingEventCount(TestContext& context, void* instance, const std::string& when) {
  FFParameterEventsRecord record{0, nullptr};
  context.step(describeCall(FF_GET_PARAMETER_EVENTS) + " with a null buffer, for the number pending " + when);
  if (context.plugin().library().callWithPointer(FF_GET_PARAMETER_EVENTS, &record, instance).UIntValue != FF_SUCCESS)
    return std::nullopt;
  return record.numEvents;
}

std::vector<bool> parametersWithValueEvents(TestContext& context, void* instance) {
  PluginSession& plugin = context.plugin();
  const uint32_t count = plugin.description().parameterCount;
  std::vector<bool> changed(count, false);
  // The cap ends the loop even when a plug-in queues new events as fast as they are read: at most
  // 64 batches of 4096.
  for (int batch = 0; batch < 64; ++batch) {
    const std::optional<uint32_t> pending = pendingEventCount(context, instance, "of the values it changed itself");
    if (!pending || *pending == 0) break;
    // The count comes from the plug-in, so the buffer is capped whatever it says. With 5000
    // pending, this round offers room for 4096 and the next round asks again.
    std::vector<FFParameterEvent> events(std::min<uint32_t>(*pending, 4096));
    FFParameterEventsRecord record{static_cast<uint32_t>(events.size()), events.data()};
    context.step(describeCall(FF_GET_PARAMETER_EVENTS) + " for the values the plug-in changed itself");
    if (plugin.library().callWithPointer(FF_GET_PARAMETER_EVENTS, &record, instance).UIntValue != FF_SUCCESS) break;
    // numEvents carries the buffer's room in and the number written out. An answer above the room
    // is cut to it, or the loop below would read past the buffer.
    const uint32_t written = std::min<uint32_t>(record.numEvents, static_cast<uint32_t>(events.size()));
    for (uint32_t i = 0; i < written; ++i)
      if ((events[i].eventFlags & FF_EVENT_VALUE) != 0 && events[i].parameterNumber < count)
        changed[events[i].parameterNumber] = true;
    // A plug-in that reports pending events but writes none would otherwise be asked the same
    // thing until the cap.
    if (written == 0) break;
  }
  return changed;
}

// Parameters that take no number still get an entry, which keeps positions aligned with parameter
// indices, but they draw nothing from the random generator.
std::vector<uint32_t> randomNominalSet(TestContext& context) {
  std::vector<uint32_t> values;
  for (const ParameterDescription& param : context.plugin().description().parameters)
    values.push_back(takesFloatValues(param.type) ? randomNominalBits(context.random(), param) : 0u);
  return values;
}

void setNominalValues(TestContext& context, void* instance, const std::vector<uint32_t>& values) {
  PluginSession& plugin = context.plugin();
  for (const ParameterDescription& param : plugin.description().parameters) {
    // A list shorter than the parameter count leaves the remaining parameters as they are.
    if (!takesFloatValues(param.type) || param.index >= values.size()) continue;
    const uint32_t bits = values[param.index];
    if (plugin.setParameterBits(instance, param.index, bits) != FF_SUCCESS)
      context.fail(describeCall(FF_SET_PARAMETER) + " refuses the value " + describeBits(bits) +
                   ", one a host sends, for parameter " + std::to_string(param.index) + " (" +
                   host::parameterTypeName(param.type) + ")");
  }
}

// The returned bits are those sent, refused ones included; their failures are already recorded by
// then.
std::vector<uint32_t> setRandomNominalValues(TestContext& context, void* instance) {
  std::vector<uint32_t> values = randomNominalSet(context);
  setNominalValues(context, instance, values);
  return values;
}

// The plug-in's answer is not looked at, so a refused event leaves no failure.
void fireEvents(TestContext& context, void* instance) {
  PluginSession& plugin = context.plugin();
  for (const ParameterDescription& param : plugin.description().parameters)
    if (valueKindOf(param.type) == ValueKind::Event) plugin.setParameter(instance, param.index, 1.0f);
}

}  // namespace validator
