/*
 * Supplies parameter values for tests: awkward bit patterns, random bits, and numbers a host would
 * plausibly send. Values are kept as 32-bit patterns, since passing through a float could change a
 * NaN. Random values come from the caller's generator, so its state decides them.
 */
#include "validator/HostileValues.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "ffgl/FFGLFloatBits.h"

namespace validator {

std::vector<NamedValue> hostileValues(const FFRange& range) {
  std::vector<NamedValue> values = {
      {"1e30", ffglBitsFromFloat(1e30f)},
      {"-1e30", ffglBitsFromFloat(-1e30f)},
      {"quiet NaN", 0x7FC00000u},
      {"signalling NaN", 0x7FA00000u},
      {"negative NaN with a payload", 0xFFC0BEEFu},
      {"+infinity", 0x7F800000u},
      {"-infinity", 0xFF800000u},
      {"smallest denormal", 0x00000001u},
      {"largest denormal", 0x007FFFFFu},
      {"negative denormal", 0x80000001u},
      {"smallest normal", ffglBitsFromFloat(FLT_MIN)},
      {"FLT_MAX", ffglBitsFromFloat(FLT_MAX)},
      {"-FLT_MAX", ffglBitsFromFloat(-FLT_MAX)},
      {"all bits set", 0xFFFFFFFFu},
  };
  // Neighbours exist only for finite ends. For 0 to 1 they are the negative denormal next to 0 and
  // about 1.0000001.
  if (std::isfinite(range.min) && std::isfinite(range.max)) {
    values.push_back({"just below the range", ffglBitsFromFloat(std::nextafter(range.min, -INFINITY))});
    values.push_back({"just above the range", ffglBitsFromFloat(std::nextafter(range.max, INFINITY))});
    values.push_back({"twice the range maximum", ffglBitsFromFloat(range.max * 2.0f)});
  }
  return values;
}

uint32_t randomBits(std::mt19937_64& random) { return static_cast<uint32_t>(random()); }

float randomNominal(std::mt19937_64& random, const FFRange& range) {
  // Written as a negation so that a NaN end also lands here, along with empty and reversed ranges.
  if (!(range.max > range.min) || !std::isfinite(range.min) || !std::isfinite(range.max))
    return std::isfinite(range.min) ? range.min : 0.0f;
  // Ends come up often on a real slider; give them their share.
  const uint64_t pick = random() % 8;
  // Each end gets one pick in eight; the other six go to the distribution.
  if (pick == 0) return range.min;
  if (pick == 1) return range.max;
  std::uniform_real_distribution<float> distribution(range.min, range.max);
  // Rounding in float can carry a draw past the upper end, so it is cut back.
  return std::fmin(distribution(random), range.max);
}

std::string describeBits(uint32_t bits) {
  char text[64];
  const float value = ffglFloatFromBits(bits);
  if (std::isnan(value))
    std::snprintf(text, sizeof text, "NaN (0x%08X)", bits);
  else
    std::snprintf(text, sizeof text, "%.9g (0x%08X)", static_cast<double>(value), bits);
  return text;
}

}  // namespace validator
