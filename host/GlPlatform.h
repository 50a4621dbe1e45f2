// What each platform's file (GlPlatformLinux.cpp, GlPlatformWindows.cpp)
// supplies to createGlContext, and the backend files it picks from.
#pragma once

#include <memory>
#include <string>

#include "host/GlContext.h"

namespace host {

// A context of `backend`, one that availableGlBackends lists, other than Automatic.
std::unique_ptr<GlContext> createPlatformGlContext(GlBackend backend, GlVersion version, std::string& error);

// The backends, each built (and defined) only on the platform it runs on:
// WGL on Windows, EGL and GLX on Linux.
std::unique_ptr<GlContext> createWglContext(GlVersion version, std::string& error);
std::unique_ptr<GlContext> createEglContext(GlVersion version, std::string& error);
std::unique_ptr<GlContext> createGlxContext(GlVersion version, std::string& error);

// "OpenGL 4.1 core", for the reasons of a refused context.
std::string describeGlVersion(GlVersion version);

}  // namespace host
