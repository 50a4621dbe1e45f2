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
// - the x87 control word (masks, rounding, precision).
// The x87 status flags are not saved: neither the layer nor the plug-in runs
// an x87 instruction (x86-64 code computes with SSE), the x87 status word is
// the caller's to save in both x86-64 calling conventions, and reading it
// would cost each call as much again.
//
// Cost a call: one MXCSR read and one x87 control-word read on the way in,
// one MXCSR write on the way out (a read and a compare would cost more), and
// two writes more for each unit whose modes the host has changed.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>

class FFGLFloatEnvironment {
 public:
  FFGLFloatEnvironment() noexcept {
    hostMxcsr = _mm_getcsr();
    __asm__ volatile("fnstcw %0" : "=m"(hostX87Control));
    if ((hostMxcsr & ~mxcsrFlags) != defaultMxcsr) _mm_setcsr(defaultMxcsr);
    if (hostX87Control != defaultX87Control) loadX87Control(defaultX87Control);
  }
  ~FFGLFloatEnvironment() {
    _mm_setcsr(hostMxcsr);
    if (hostX87Control != defaultX87Control) loadX87Control(hostX87Control);
  }
  FFGLFloatEnvironment(const FFGLFloatEnvironment&) = delete;
  FFGLFloatEnvironment& operator=(const FFGLFloatEnvironment&) = delete;

 private:
  // Every exception masked, round to nearest, no flush to zero, no denormals as zero.
  static constexpr uint32_t defaultMxcsr = 0x1F80u;
  static constexpr uint32_t mxcsrFlags = 0x3Fu;
  // Every exception masked, 64-bit precision, round to nearest (the x86-64 default).
  static constexpr uint16_t defaultX87Control = 0x037Fu;

  static void loadX87Control(uint16_t control) noexcept { __asm__ volatile("fldcw %0" : : "m"(control)); }

  uint32_t hostMxcsr;
  uint16_t hostX87Control;
};

#else
#include <cfenv>

// Elsewhere the standard's own: the whole environment saved, every exception
// masked for the call, and the environment put back.
class FFGLFloatEnvironment {
 public:
  FFGLFloatEnvironment() noexcept { std::feholdexcept(&host); }
  ~FFGLFloatEnvironment() { std::fesetenv(&host); }
  FFGLFloatEnvironment(const FFGLFloatEnvironment&) = delete;
  FFGLFloatEnvironment& operator=(const FFGLFloatEnvironment&) = delete;

 private:
  std::fenv_t host;
};
#endif
