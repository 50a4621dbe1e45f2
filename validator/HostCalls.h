// Host calls that many tests make, with their checks: an instance that must
// come, a frame that must draw, parameter values read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HostFrame.h"
#include "TestContext.h"

namespace validator {

FFViewportRecord viewportOf(const HostFrame& frame);

// Function code 18; the test is aborted when the plug-in answers FF_FAIL.
void* requireInstance(TestContext& context, const FFViewportRecord& viewport);
// Function code 19; a failure when the answer is not FF_SUCCESS.
void deinstantiate(TestContext& context, void* instance);
// Binds the frame as a host does and draws (function code 17); a failure when
// the answer is not FF_SUCCESS. `label` says which draw this is.
void drawFrame(TestContext& context, void* instance, const HostFrame& frame, const std::string& label);
// The bits function code 9 answers for every parameter.
std::vector<uint32_t> parameterBits(TestContext& context, void* instance);
// The default bits function code 6 answers for every parameter.
std::vector<uint32_t> defaultBits(TestContext& context);
// Sets every float parameter to a random value inside its range; returns the values.
std::vector<float> setRandomNominalValues(TestContext& context, void* instance);

}  // namespace validator
