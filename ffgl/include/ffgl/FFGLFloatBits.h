// A float crosses the FFGL interface as its 32-bit pattern, never as a converted value.
#pragma once

#include <cstring>

#include "ffgl/FFGLTypes.h"

inline FFMixed ffglMixedFromFloat(float value) {
  FFMixed mixed{};
  std::memcpy(&mixed.UIntValue, &value, sizeof value);
  return mixed;
}

inline FFMixed ffglMixedFromUInt(uint32_t value) {
  FFMixed mixed{};
  mixed.UIntValue = value;
  return mixed;
}

inline FFMixed ffglMixedFromPointer(const void* pointer) {
  FFMixed mixed{};
  mixed.PointerValue = const_cast<void*>(pointer);
  return mixed;
}

inline float ffglFloatFromBits(uint32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

inline uint32_t ffglBitsFromFloat(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
