// The kind of one library of SdkStylePlugin.cpp: SDK_STYLE_TYPE (0 an effect,
// 1 a source, 2 a mixer) and SDK_STYLE_TRANSITION (an effect that is a
// transition), set by its target. The one part of each library built for it alone.
#include <cstdint>

#ifndef SDK_STYLE_TYPE
#error "SDK_STYLE_TYPE must be 0 (effect), 1 (source) or 2 (mixer)"
#endif
#ifndef SDK_STYLE_TRANSITION
#define SDK_STYLE_TRANSITION 0
#endif

extern const uint32_t sdkStyleType;
extern const bool sdkStyleTransition;
const uint32_t sdkStyleType = SDK_STYLE_TYPE;
const bool sdkStyleTransition = SDK_STYLE_TRANSITION;
