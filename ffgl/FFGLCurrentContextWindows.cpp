/*
 * Identifies the calling thread's current GL context by its WGL handle; without one the identity
 * is empty.
 */
#include <windows.h>

#include "ffgl/FFGLCurrentContext.h"

FFGLContextIdentity ffglCurrentContext() {
  const HGLRC context = wglGetCurrentContext();
  if (context == nullptr) return {};
  return {FFGLContextApi::wgl, context};
}

bool ffglIsCurrentContext(const FFGLContextIdentity& context) { return ffglCurrentContext() == context; }
