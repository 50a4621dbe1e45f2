// Parameter values a host may send, from the boundaries to the absurd, as
// float bit patterns so that NaN payloads and signed zeros survive.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ffgl/FFGLForward.h"

namespace validator {

struct NamedValue {
  std::string name;  // "NaN", "-0.0", "range maximum 1"
  uint32_t bits;
};

// What no host's slider sends: 1e30, -1e30, quiet and signalling NaN, NaN
// with a payload and its sign bit set, ±infinity, the smallest and largest
// denormals, the smallest normal, ±FLT_MAX, and just past the range's ends.
// (The values a host does send are nominalValues' in ParameterModel.h.)
std::vector<NamedValue> hostileValues(const FFRange& range);

// Any 32-bit pattern.
uint32_t randomBits(std::mt19937_64& random);
// A value inside the range, ends included: what a host's slider sends.
float randomNominal(std::mt19937_64& random, const FFRange& range);

// The value for messages: "NaN (0x7FC00000)", "1e+30 (0x7149F2CA)".
std::string describeBits(uint32_t bits);

}  // namespace validator
