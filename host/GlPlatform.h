// What each platform's file (GlPlatformLinux.cpp, GlPlatformWindows.cpp)
// supplies to createGlContext, and the backend files it picks from.
#pragma once

#include <memory>
#include <string>

#include "host/GlContext.h"
#include "platform/Result.h"

namespace host {

// A context of `backend`, one that availableGlBackends lists, other than Automatic.
platform::Result<std::unique_ptr<GlContext>> createPlatformGlContext(GlBackend backend, GlVersion version);

// The backends, each built (and defined) only on the platform it runs on:
// WGL on Windows, EGL and GLX on Linux.
platform::Result<std::unique_ptr<GlContext>> createWglContext(GlVersion version);
platform::Result<std::unique_ptr<GlContext>> createEglContext(GlVersion version);
platform::Result<std::unique_ptr<GlContext>> createGlxContext(GlVersion version);

// "OpenGL 4.1 core", for the reasons of a refused context.
std::string describeGlVersion(GlVersion version);

}  // namespace host
