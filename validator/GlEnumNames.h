// Names of the GL enumerants that GL state and GL errors take, for messages.
#pragma once

#include <GL/glew.h>

#include <string>

namespace validator {

// "GL_FUNC_ADD", "GL_TEXTURE3", or the value in hexadecimal when unknown.
std::string glEnumName(GLenum value);

}  // namespace validator
