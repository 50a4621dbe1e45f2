// Reads a fuzzer's bytes front to back as the values of a plugMain session;
// past the end every read answers 0, so any input is a whole session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data(data), size(size) {}

  bool done() const { return at >= size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  uint32_t word() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(byte()) << (8 * i);
    return value;
  }
  double real() {
    uint64_t bits = static_cast<uint64_t>(word()) | static_cast<uint64_t>(word()) << 32;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  float single() {
    const uint32_t bits = word();
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // An index: mostly small ones near real parameter indices, sometimes any.
  uint32_t index() {
    const uint8_t pick = byte();
    return pick < 224 ? pick % 24 : word();
  }
  // A short text, at most `limit` bytes.
  std::string text(size_t limit) {
    const size_t length = byte() % (limit + 1);
    std::string result;
    for (size_t i = 0; i < length; ++i) result += static_cast<char>(byte());
    return result;
  }

 private:
  const uint8_t* data;
  size_t size;
  size_t at = 0;
};
