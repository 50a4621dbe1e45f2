// Which GL context is current on the calling thread, as a value that can be
// compared: the layer remembers the one current at instantiation and holds
// every later GL call of the instance against it.
#pragma once

enum class FFGLContextApi { none, glx, egl, wgl };

struct FFGLContextIdentity {
  FFGLContextApi api = FFGLContextApi::none;
  const void* handle = nullptr;  // the interface's context handle; null with none

  bool operator==(const FFGLContextIdentity& other) const { return api == other.api && handle == other.handle; }
  bool operator!=(const FFGLContextIdentity& other) const { return !(*this == other); }
};

// The context current on the calling thread: on Windows WGL's; on Linux the
// GLX context, or else the EGL one, whichever is current (EGL's entry point is
// looked up in the process at run time, so the library links no EGL). An
// identity with api none when no context of these is current.
FFGLContextIdentity ffglCurrentContext();

// Whether `context` is the one current on the calling thread: ffglCurrentContext()
// == context, asking only `context`'s own interface when it has one (one call
// a frame; on Linux each of these calls costs a system call in GLVND).
bool ffglIsCurrentContext(const FFGLContextIdentity& context);
