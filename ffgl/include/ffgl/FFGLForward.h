// The names of the FFGL 2 interface that a declaration needs and no more:
// the word plugMain takes and answers and the records, declared without
// their definitions (ffgl/FFGLTypes.h), the result word and the function
// types. A header that only passes them on includes this one, so that what
// includes it does not depend on the records' layouts and the codes; the code
// that makes a record, reads an answer or names a code includes FFGLTypes.h.
#pragma once

#include <cstdint>

// FFGL_CALL (plugMain's calling convention) and FFGL_EXPORT (how a library
// exports it) come from the build, by platform: ffgl/CMakeLists.txt.
#if !defined(FFGL_CALL) || !defined(FFGL_EXPORT)
#error "FFGL_CALL and FFGL_EXPORT are defined by the target ffgl_types"
#endif

union FFMixed;
struct FFPluginInfoRecord;
struct FFExtendedInfoRecord;
struct FFRange;
struct FFViewportRecord;
struct FFTextureRecord;
struct FFProcessRecord;

using FFResult = uint32_t;

using FFLogCallback = void(FFGL_CALL*)(char*);
using FFPlugMainFunction = FFMixed(FFGL_CALL*)(uint32_t functionCode, FFMixed inputValue, void* instanceId);
using FFSetLogCallbackFunction = void(FFGL_CALL*)(FFLogCallback);
