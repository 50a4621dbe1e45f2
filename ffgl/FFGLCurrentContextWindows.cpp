#include <windows.h>

#include "FFGLCurrentContext.h"

FFGLContextIdentity ffglCurrentContext() {
  const HGLRC context = wglGetCurrentContext();
  if (context == nullptr) return {};
  return {FFGLContextApi::wgl, context};
}
