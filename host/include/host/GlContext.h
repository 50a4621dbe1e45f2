// An offscreen OpenGL core context (4.1 unless another version is asked for),
// current on the calling thread while it lives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace host {

enum class GlBackend {
  Automatic,  // Linux: EGL when no X display is named in DISPLAY, GLX otherwise; Windows: WGL
  Egl,        // Linux: headless, needs no X server
  Glx,        // Linux: a pbuffer on the X display
  Wgl,        // Windows: a hidden window of the desktop
};

class GlContext {
 public:
  virtual ~GlContext() = default;
  virtual bool makeCurrent() = 0;
  // Leaves the calling thread with no context current (this one stays alive).
  virtual bool releaseCurrent() = 0;
  // The backend's name and what the driver says it is.
  virtual std::string description() const = 0;
};

// The version of the core profile a context is asked for; drivers may give a later one.
struct GlVersion {
  int major = 4;
  int minor = 1;
};

// Makes the context current and loads the GL entry points; a one-line reason
// when no such context can be had.
platform::Result<std::unique_ptr<GlContext>> createGlContext(GlBackend backend, GlVersion version = GlVersion{});

// The backends of this platform, Automatic first.
std::vector<GlBackend> availableGlBackends();
// The backend that Automatic stands for here and now.
GlBackend resolveGlBackend(GlBackend backend);

// Keeps the driver's libraries loaded for the rest of the process once a
// context has loaded them: a context made later need not load them again, and
// a leak checker at exit can still name the driver's code (and so suppress it).
void pinGlDriverLibraries();

// Sets an environment variable that the GL driver reads when it starts (a
// Mesa option), unless it is set already. On Windows it does nothing: under
// wine the GL driver is the Linux one, which reads the environment that wine
// started with, so callers set such variables for wine's start instead.
void setGlDriverVariable(const char* name, const char* value);

// Names of all backends ("auto", "egl", "glx", "wgl"), available here or not.
bool parseGlBackend(const std::string& text, GlBackend& backend);
const char* glBackendName(GlBackend backend);

}  // namespace host
