// A host's floating-point environment on x86-64, as the tests set and read it:
// the whole of MXCSR and the x87 control word and exception flags (what
// feenableexcept and fesetround change on Linux, _control87 on Windows).
#pragma once

#include <cstdint>
#include <ostream>

struct HostFloatEnvironment {
  uint32_t mxcsr;
  uint16_t x87Control;
  uint16_t x87Flags;  // the status word's exception flags, stack fault and error summary

  bool operator==(const HostFloatEnvironment& other) const {
    return mxcsr == other.mxcsr && x87Control == other.x87Control && x87Flags == other.x87Flags;
  }

  // The calling thread's environment.
  static HostFloatEnvironment current() {
    HostFloatEnvironment environment{};
    uint16_t status = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(environment.mxcsr));
    __asm__ volatile("fnstcw %0" : "=m"(environment.x87Control));
    __asm__ volatile("fnstsw %0" : "=m"(status));
    environment.x87Flags = static_cast<uint16_t>(status & 0xFFu);
    return environment;
  }

  // Makes this the calling thread's environment. Flags of exceptions it
  // unmasks must be clear, or the next x87 instruction traps.
  void apply() const {
    struct {
      uint16_t control, unused1, status, unused2;
      uint32_t rest[5];
    } x87;
    __asm__ volatile("fnstenv %0" : "=m"(x87));
    x87.control = x87Control;
    x87.status = static_cast<uint16_t>((x87.status & ~0xFFu) | x87Flags);
    __asm__ volatile("fldenv %0" : : "m"(x87));
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
  }
};

inline std::ostream& operator<<(std::ostream& out, const HostFloatEnvironment& environment) {
  return out << std::hex << "MXCSR 0x" << environment.mxcsr << ", x87 control 0x" << environment.x87Control
             << ", x87 flags 0x" << environment.x87Flags << std::dec;
}
