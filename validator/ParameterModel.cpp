#include "validator/ParameterModel.h"

#include <algorithm>
#include <cmath>

#include "TextChecks.h"
#include "ffgl/FFGLFloatBits.h"

namespace validator {

namespace {

// Longest text read behind a text parameter's pointer before it counts as unterminated.
constexpr size_t parameterTextLimit = 65536;

std::optional<std::string> textAt(FFMixed answer) {
  if (host::isFailedPointer(answer)) return std::nullopt;
  return terminatedText(static_cast<const char*>(answer.PointerValue), parameterTextLimit);
}

bool sameNumber(uint32_t first, uint32_t second) {
  if (first == second) return true;
  const float a = ffglFloatFromBits(first);
  const float b = ffglFloatFromBits(second);
  return a == b;  // -0.0 and +0; NaNs differ unless their bits are the same
}

}  // namespace

ValueKind valueKindOf(uint32_t parameterType) {
  switch (parameterType) {
    // FFGL: a boolean or an integer parameter; plug-ins built on the public
    // SDK round what they are given and answer code 9 with the rounded value.
    case FF_TYPE_BOOLEAN:
    case FF_TYPE_INTEGER:
      return ValueKind::Stepped;
    // FFGL: an event is a trigger; the SDK stores nothing (or resets it after a frame).
    case FF_TYPE_EVENT:
      return ValueKind::Event;
    // FFGL: an option's value is one of its elements' values (codes 31, 36).
    case FF_TYPE_OPTION:
      return ValueKind::Option;
    // FFGL: text and file values travel as pointers to zero-terminated texts (codes 6, 8, 9).
    case FF_TYPE_TEXT:
    case FF_TYPE_FILE:
      return ValueKind::Text;
    case FF_TYPE_BUFFER:
      return ValueKind::Buffer;
    default:
      return ValueKind::Slider;
  }
}

ParameterReading readParameter(const PluginSession& plugin, void* instance, const ParameterDescription& param) {
  ParameterReading reading;
  const FFMixed answer = plugin.library().call(FF_GET_PARAMETER, param.index, instance);
  reading.bits = answer.UIntValue;
  if (valueKindOf(param.type) == ValueKind::Text) reading.text = textAt(answer);
  return reading;
}

ParameterReading readDefault(const PluginSession& plugin, const ParameterDescription& param) {
  ParameterReading reading;
  const FFMixed answer = plugin.library().call(FF_GET_PARAMETER_DEFAULT, param.index);
  reading.bits = answer.UIntValue;
  if (valueKindOf(param.type) == ValueKind::Text) reading.text = textAt(answer);
  return reading;
}

std::string describeReading(const ParameterDescription& param, const ParameterReading& reading) {
  if (valueKindOf(param.type) != ValueKind::Text) return describeBits(reading.bits);
  return reading.text ? "the text " + quoted(*reading.text) : std::string("no text (a null pointer)");
}

bool sameReading(const ParameterDescription& param, const ParameterReading& first, const ParameterReading& second) {
  switch (valueKindOf(param.type)) {
    case ValueKind::Event:
      return true;  // nothing is stored to compare
    case ValueKind::Text:
      return first.text == second.text;  // by content: the pointer may differ from call to call
    default:
      return sameNumber(first.bits, second.bits);
  }
}

FFRange nominalRange(const ParameterDescription& param) {
  // The SDK gives options no range of their own: their elements' values are it.
  if (valueKindOf(param.type) == ValueKind::Option && !param.elementValues.empty()) {
    const auto [low, high] = std::minmax_element(param.elementValues.begin(), param.elementValues.end());
    return FFRange{*low, *high};
  }
  return param.range;
}

uint32_t randomNominalBits(std::mt19937_64& random, const ParameterDescription& param) {
  const FFRange range = nominalRange(param);
  switch (valueKindOf(param.type)) {
    case ValueKind::Option:
      if (!param.elementValues.empty())
        return ffglBitsFromFloat(param.elementValues[random() % param.elementValues.size()]);
      return ffglBitsFromFloat(param.defaultValue);
    case ValueKind::Event:
      return ffglBitsFromFloat(random() % 2 == 0 ? 0.0f : 1.0f);
    case ValueKind::Stepped: {
      if (param.type == FF_TYPE_BOOLEAN) return ffglBitsFromFloat(random() % 2 == 0 ? 0.0f : 1.0f);
      const float low = std::ceil(range.min);
      const float high = std::floor(range.max);
      if (!(high > low) || !std::isfinite(low) || !std::isfinite(high))
        return ffglBitsFromFloat(randomNominal(random, range));
      const double steps = static_cast<double>(high) - static_cast<double>(low) + 1.0;
      return ffglBitsFromFloat(
          low + static_cast<float>(std::floor(std::uniform_real_distribution<double>(0.0, steps)(random))));
    }
    default:
      return ffglBitsFromFloat(randomNominal(random, range));
  }
}

std::vector<NamedValue> nominalValues(const ParameterDescription& param) {
  const FFRange range = nominalRange(param);
  std::vector<NamedValue> values;
  switch (valueKindOf(param.type)) {
    case ValueKind::Option:
      for (size_t i = 0; i < param.elementValues.size(); ++i)
        values.push_back({"the value of element " + std::to_string(i), ffglBitsFromFloat(param.elementValues[i])});
      break;
    case ValueKind::Event:
      values = {{"0", ffglBitsFromFloat(0.0f)}, {"1", ffglBitsFromFloat(1.0f)}};
      break;
    case ValueKind::Stepped:
      if (param.type == FF_TYPE_BOOLEAN) {
        values = {{"0", ffglBitsFromFloat(0.0f)}, {"1", ffglBitsFromFloat(1.0f)}};
        break;
      }
      [[fallthrough]];
    case ValueKind::Slider:
      if (!std::isfinite(range.min) || !std::isfinite(range.max)) break;
      values.push_back({"range minimum", ffglBitsFromFloat(range.min)});
      values.push_back({"range maximum", ffglBitsFromFloat(range.max)});
      if (param.type != FF_TYPE_INTEGER)
        values.push_back({"mid-range", ffglBitsFromFloat((range.min + range.max) / 2)});
      if (range.min <= 0.0f && range.max >= 0.0f) values.push_back({"-0.0", 0x80000000u});
      break;
    default:
      break;
  }
  return values;
}

ReadBack judgeReadBack(const ParameterDescription& param, uint32_t setBits, uint32_t readBits) {
  const ValueKind kind = valueKindOf(param.type);
  // FFGL: an event is fired, not stored; reading it back need not give the value set.
  if (kind == ValueKind::Event) return ReadBack::NotStored;
  if (sameNumber(setBits, readBits)) return ReadBack::AsGiven;
  // FFGL lets a plug-in map what it is given (round it, step it) and answer
  // code 9 with the mapped value; what it answers is still a number.
  if (std::isfinite(ffglFloatFromBits(setBits)) && !std::isfinite(ffglFloatFromBits(readBits))) return ReadBack::Wrong;
  return ReadBack::Mapped;
}

std::string describeMapping(const ParameterDescription& param, uint32_t setBits, uint32_t readBits) {
  return "parameter " + std::to_string(param.index) + " (" + host::parameterTypeName(param.type) + ") maps " +
         describeBits(setBits) + " to " + describeBits(readBits);
}

}  // namespace validator
