// The calling thread's floating-point environment around one call into the
// layer. Hosts written in some languages run with floating-point exceptions
// unmasked (invalid operation, division by zero, overflow): a comparison with
// a NaN parameter, in the layer, the plug-in or the GL driver it calls, would
// then end the host with SIGFPE. Each call runs in the default environment
// instead (every exception masked, rounding to nearest, denormals kept, so
// that the host's rounding mode changes no result either), and gives the host
// back its own:
// - MXCSR, the SSE unit's modes, masks and sticky flags, whole: the flags a
//   call raises (inexact at almost every frame) do not reach the host, and
//   the flags the host had raised stay raised;
// - the x87 control word (masks, rounding, precision) and exception flags.
//   Neither the layer nor the plug-in runs an x87 instruction (x86-64 code
//   computes with SSE), but the GL driver may (under wine it raises inexact
//   there at every frame), and so may the C library's number formatting: the
//   flags are saved and put back around the calls that run such code, and
//   need not be around the others.
// Left alone are only the x87 condition codes and the address of its last
// instruction, which no program reads as a setting.
//
// Cost a call: an MXCSR read and the x87 control word's on the way in, an
// MXCSR write on the way out (reading MXCSR again would cost more than
// writing it); around a call that may run x87 code, the x87 status word read
// on the way in and out and the control word again; and writes of the units
// whose modes the host changed or whose x87 flags the call raised.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>

class FFGLFloatEnvironment {
 public:
  // `mayRunX87Code`: whether the call may run code that is not the layer's
  // or the plug-in's own (the GL driver, the C library's formatting).
  explicit FFGLFloatEnvironment(bool mayRunX87Code) noexcept : watchX87Flags(mayRunX87Code) {
    hostMxcsr = _mm_getcsr();
    __asm__ volatile("fnstcw %0" : "=m"(hostX87Control));
    if (watchX87Flags) __asm__ volatile("fnstsw %0" : "=a"(hostX87Status));
    if ((hostMxcsr & ~mxcsrFlags) != defaultMxcsr) _mm_setcsr(defaultMxcsr);
    if (hostX87Control != defaultX87Control) loadX87Control(defaultX87Control);
  }
  ~FFGLFloatEnvironment() {
    _mm_setcsr(hostMxcsr);
    if (!watchX87Flags) {
      if (hostX87Control != defaultX87Control) loadX87Control(hostX87Control);
      return;
    }
    uint16_t status = 0;
    __asm__ volatile("fnstsw %0" : "=a"(status));
    if (((status ^ hostX87Status) & x87Flags) != 0) {
      restoreX87FlagsAndControl();
      return;
    }
    uint16_t control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    if (control != hostX87Control) loadX87Control(hostX87Control);
  }
  FFGLFloatEnvironment(const FFGLFloatEnvironment&) = delete;
  FFGLFloatEnvironment& operator=(const FFGLFloatEnvironment&) = delete;

 private:
  // Every exception masked, round to nearest, no flush to zero, no denormals as zero.
  static constexpr uint32_t defaultMxcsr = 0x1F80u;
  static constexpr uint32_t mxcsrFlags = 0x3Fu;
  // Every exception masked, 64-bit precision, round to nearest (the x86-64 default).
  static constexpr uint16_t defaultX87Control = 0x037Fu;
  // The six exception flags, the stack fault and the error summary.
  static constexpr uint16_t x87Flags = 0xFFu;

  static void loadX87Control(uint16_t control) noexcept { __asm__ volatile("fldcw %0" : : "m"(control)); }

  // The x87 flags can only be written through the whole environment: saved
  // (which masks every exception), given the host's flags and control word,
  // and loaded again.
  void restoreX87FlagsAndControl() noexcept {
    struct {
      uint16_t control, unused1, status, unused2;
      uint32_t rest[5];
    } environment;
    __asm__ volatile("fnstenv %0" : "=m"(environment));
    environment.control = hostX87Control;
    environment.status = static_cast<uint16_t>((environment.status & ~x87Flags) | (hostX87Status & x87Flags));
    __asm__ volatile("fldenv %0" : : "m"(environment));
  }

  const bool watchX87Flags;
  uint32_t hostMxcsr;
  uint16_t hostX87Control;
  uint16_t hostX87Status = 0;
};

#else
#include <cfenv>

// Elsewhere the standard's own: the whole environment saved, every exception
// masked for the call, and the environment put back.
class FFGLFloatEnvironment {
 public:
  explicit FFGLFloatEnvironment(bool) noexcept { std::feholdexcept(&host); }
  ~FFGLFloatEnvironment() { std::fesetenv(&host); }
  FFGLFloatEnvironment(const FFGLFloatEnvironment&) = delete;
  FFGLFloatEnvironment& operator=(const FFGLFloatEnvironment&) = delete;

 private:
  std::fenv_t host;
};
#endif
