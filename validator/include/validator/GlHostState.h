// The GL state a host sets before it calls a plug-in: FFGL 2 defaults with the
// host's framebuffer and viewport, and variants of it that hosts are known to leave.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

namespace validator {

struct HostStateScenario {
  const char* name;
  const char* description;
  bool blendAndDepthOn;    // the host draws with blending and depth testing left on
  bool zeroWidthViewport;  // the host's viewport has width 0
};

const std::vector<HostStateScenario>& hostStateScenarios();
const HostStateScenario* findHostStateScenario(const char* name);
inline const HostStateScenario* findHostStateScenario(const std::string& name) {
  return findHostStateScenario(name.c_str());
}

struct HostFramebuffer {
  GLuint framebuffer;
  int width;
  int height;
};

// Sets every state of the captured list to the default that FFGL 2 hosts
// expect, binds the host's framebuffer with a viewport and scissor box over all
// of it, then applies the scenario's differences.
void applyHostState(const HostStateScenario& scenario, const HostFramebuffer& target);

}  // namespace validator
