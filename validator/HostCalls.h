// Host calls that many tests make, with their checks: an instance that must
// come, a frame that must draw, parameter values read back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "validator/HostFrame.h"
#include "validator/ParameterModel.h"
#include "validator/TestContext.h"

namespace validator {

FFViewportRecord viewportOf(const HostFrame& frame);

// Function code 18; the test is aborted when the plug-in answers FF_FAIL.
void* requireInstance(TestContext& context, const FFViewportRecord& viewport);
// Function code 19; a failure when the answer is not FF_SUCCESS.
void deinstantiate(TestContext& context, void* instance);
// Binds the frame as a host does and draws (function code 17); a failure when
// the answer is not FF_SUCCESS. `label` says which draw this is.
void drawFrame(TestContext& context, void* instance, const HostFrame& frame, const std::string& label);
using ParameterReadings = std::vector<ParameterReading>;
// What function code 9 answers for every parameter (texts by content).
ParameterReadings readParameters(TestContext& context, void* instance);
// What function code 6 answers for every parameter.
ParameterReadings readDefaults(TestContext& context);
struct ParameterDifference {
  uint32_t index;
  std::string before;  // the first reading, described
  std::string after;
};
// The parameters whose readings differ as their types compare them; empty when none does.
std::vector<ParameterDifference> differingParameters(TestContext& context, const ParameterReadings& before,
                                                     const ParameterReadings& after);
// "parameter 2: 0.5 (0x3F000000), then 1 (0x3F800000)".
std::string describeDifference(const ParameterDifference& difference);
// Code 46 with a null buffer: how many events the plug-in has pending; none
// when it answers FF_FAIL (it does not serve code 46).
std::optional<uint32_t> pendingEventCount(TestContext& context, void* instance, const std::string& when);
// The parameters whose value the plug-in says it changed itself: value
// events of code 46, read (and so taken) from its queue. All false when it
// does not serve code 46.
std::vector<bool> parametersWithValueEvents(TestContext& context, void* instance);
// A value a host would send for every parameter that takes a number (its
// type's nominal values, see randomNominalBits); 0 for the others.
std::vector<uint32_t> randomNominalSet(TestContext& context);
// Sets those values; a failure for each the plug-in refuses.
void setNominalValues(TestContext& context, void* instance, const std::vector<uint32_t>& values);
// Both: returns the bits set.
std::vector<uint32_t> setRandomNominalValues(TestContext& context, void* instance);
// Sets every event parameter to 1, which fires it.
void fireEvents(TestContext& context, void* instance);

}  // namespace validator
