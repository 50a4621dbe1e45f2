#include "plugin/PictureProgram.h"

#include <GL/glew.h>

PictureProgram PictureProgram::locate(unsigned int name) {
  PictureProgram program;
  program.name = name;
  program.timeLocation = glGetUniformLocation(name, "time");
  program.resolutionLocation = glGetUniformLocation(name, "resolution");
  program.viewportOriginLocation = glGetUniformLocation(name, "viewportOrigin");
  program.layerReach = LayerReachUniforms::find(name);
  return program;
}
