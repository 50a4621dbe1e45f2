// Whether this build runs under AddressSanitizer, which owns the heap, and
// whether this process runs under valgrind.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TESSALOQUIN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSALOQUIN_ADDRESS_SANITIZER 1
#endif
#endif

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

namespace validator {

#ifdef TESSALOQUIN_ADDRESS_SANITIZER
constexpr bool builtWithAddressSanitizer = true;
#else
constexpr bool builtWithAddressSanitizer = false;
#endif

inline bool runningUnderValgrind() {
#ifdef RUNNING_ON_VALGRIND
  return RUNNING_ON_VALGRIND != 0;
#else
  return false;
#endif
}

}  // namespace validator
