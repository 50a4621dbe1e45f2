/*
 * Wraps the plug-in calls that many tests share. Making, drawing with and destroying an instance
 * each announce a step before the plug-in is entered and report a refusal afterwards; the
 * functions that read or set parameters announce none, so the caller does. The pointer from
 * requireInstance goes to the others and is given back through deinstantiate.
 */
#include "HostCalls.h"

#include "FunctionCodes.h"
#include "HostileValues.h"

namespace validator {

FFViewportRecord viewportOf(const HostFrame& frame) {
  return FFViewportRecord{0, 0, static_cast<uint32_t>(frame.target().width()),
                          static_cast<uint32_t>(frame.target().height())};
}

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
  // The record merely names the framebuffer; this makes it current and sets the viewport before
  // the plug-in runs.
  frame.bind();
  const FFResult result = context.plugin().draw(instance, frame.record());
  if (result != FF_SUCCESS) context.fail(describeCall(FF_PROCESS_OPENGL) + " answers FF_FAIL for " + label);
}

// Entry i belongs to description().parameters[i]. defaultBits and setRandomNominalValues keep the
// same order, so their results can be compared by position.
std::vector<uint32_t> parameterBits(TestContext& context, void* instance) {
  PluginSession& plugin = context.plugin();
  std::vector<uint32_t> bits;
  for (const ParameterDescription& param : plugin.description().parameters)
    bits.push_back(plugin.parameterBits(instance, param.index));
  return bits;
}

// Asks the library directly and needs no instance.
std::vector<uint32_t> defaultBits(TestContext& context) {
  PluginSession& plugin = context.plugin();
  std::vector<uint32_t> bits;
  for (const ParameterDescription& param : plugin.description().parameters)
    bits.push_back(plugin.library().call(FF_GET_PARAMETER_DEFAULT, param.index).UIntValue);
  return bits;
}

std::vector<float> setRandomNominalValues(TestContext& context, void* instance) {
  PluginSession& plugin = context.plugin();
  std::vector<float> values;
  for (const ParameterDescription& param : plugin.description().parameters) {
    const float value = randomNominal(context.random(), param.range);
    // Stored before the type test, so a parameter that takes no float still fills its place in the
    // result, although its value is never sent.
    values.push_back(value);
    if (!takesFloatValues(param.type)) continue;
    if (plugin.setParameter(instance, param.index, value) != FF_SUCCESS)
      context.fail(describeCall(FF_SET_PARAMETER) + " refuses the value " + std::to_string(value) +
                   " inside the range of parameter " + std::to_string(param.index));
  }
  return values;
}

}  // namespace validator
