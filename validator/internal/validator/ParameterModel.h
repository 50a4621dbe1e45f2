// What each parameter type means for a host, and so for the validator: how a
// value read back (code 9) is judged against the value set (code 8), which
// values a host sends (the nominal values of pictures and stress), and how two
// readings compare. Every rule names where it comes from.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "validator/HostileValues.h"
#include "validator/PluginDescription.h"
#include "validator/PluginSession.h"

namespace validator {

enum class ValueKind {
  Slider,   // standard, colour, position, hue/saturation/brightness/alpha: a value in a range
  Stepped,  // boolean, integer: the plug-in may round what it is given
  Event,    // a trigger: fired, not stored
  Option,   // one of its elements' values (codes 31, 36)
  Text,     // text and file: a pointer to a zero-terminated text
  Buffer,   // an FFT buffer: filled by the host, not set through code 8
};

ValueKind valueKindOf(uint32_t parameterType);

// A parameter's value as a host reads it: float bits, or the text of a text
// or file parameter (the pointer itself may differ from call to call).
struct ParameterReading {
  uint32_t bits = 0;
  std::optional<std::string> text;  // set for text and file parameters that answer a text
};

// Code 9 for one parameter (text and file: the text behind the pointer).
ParameterReading readParameter(const PluginSession& plugin, void* instance, const ParameterDescription& param);
// Code 6 for one parameter, read the same way.
ParameterReading readDefault(const PluginSession& plugin, const ParameterDescription& param);
std::string describeReading(const ParameterDescription& param, const ParameterReading& reading);
// Whether two readings hold the same value: texts by content, numbers by
// value (-0.0 and +0 alike, a NaN alike with itself), events always alike.
bool sameReading(const ParameterDescription& param, const ParameterReading& first, const ParameterReading& second);

// The range a host's values for the parameter come from: an option's lowest
// to highest element value, any other parameter's own range (code 41).
FFRange nominalRange(const ParameterDescription& param);
// A value a host would send: an option's element value, 0 or 1 for a boolean
// or an event, a whole number in range for an integer, else a value in range.
uint32_t randomNominalBits(std::mt19937_64& random, const ParameterDescription& param);

// The values a host sends that every plug-in meets: a slider's range ends,
// its middle and -0.0 when the range holds 0; a boolean's or an event's 0
// and 1; an integer's ends; each of an option's elements' values.
std::vector<NamedValue> nominalValues(const ParameterDescription& param);

enum class ReadBack {
  AsGiven,    // the value set (or the same number: -0.0 read as +0)
  Mapped,     // another value the plug-in made of it: allowed, worth a note
  NotStored,  // an event: nothing to read back
  Wrong,      // what no mapping gives: a number set, no number read
};
ReadBack judgeReadBack(const ParameterDescription& param, uint32_t setBits, uint32_t readBits);
// "parameter 3 (option) maps 0.5 (0x3F000000) to 1 (0x3F800000)".
std::string describeMapping(const ParameterDescription& param, uint32_t setBits, uint32_t readBits);

}  // namespace validator
