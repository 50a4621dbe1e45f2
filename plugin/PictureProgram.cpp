/*
 * Pairs a program's name with the frame uniform locations found in it.
 */
#include "plugin/PictureProgram.h"

namespace plugin {

PictureProgram PictureProgram::locate(unsigned int name) {
  PictureProgram program;
  program.name = name;
  program.uniforms = FrameUniformLocations::find(name);
  return program;
}

}  // namespace plugin
