// A host's GL objects that carry the names an instance's objects have in
// another context (or had, before they went), for the tests of calls made
// where the instance's names mean the host's objects.
#pragma once

#include <GL/glew.h>

#include <set>

struct GlNames {
  GLuint program = 0;
  GLuint vertexArray = 0;
  GLuint buffer = 0;
};

// The live programs, vertex arrays and buffers of the current context, among the names 1 to 256.
struct LiveObjects {
  LiveObjects();
  std::set<GLuint> programs;
  std::set<GLuint> vertexArrays;
  std::set<GLuint> buffers;
};

// The names of each kind made between `before` and `after`; 0 for a kind with
// not exactly one new name.
GlNames madeBetween(const LiveObjects& before, const LiveObjects& after);

// The host's objects in the current context, made until their names are
// `wanted`'s (a fresh context counts its names from 1, as the instance's did).
// The program is the plug-in's own, so that a frame drawn by mistake would
// find every uniform it uploads; the buffer holds 16 bytes.
GlNames makeHostObjectsNamed(const GlNames& wanted);

// The value of a float uniform of `program`.
float uniformOf(GLuint program, const char* name);
