// Whether this build runs under AddressSanitizer, which owns the heap.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TESSALOQUIN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSALOQUIN_ADDRESS_SANITIZER 1
#endif
#endif

namespace validator {

#ifdef TESSALOQUIN_ADDRESS_SANITIZER
constexpr bool builtWithAddressSanitizer = true;
#else
constexpr bool builtWithAddressSanitizer = false;
#endif

}  // namespace validator
