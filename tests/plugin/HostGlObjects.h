// A host's GL objects that carry the names an instance's objects have in
// another context (or had, before they went), for the tests of calls made
// where the instance's names mean the host's objects.
#pragma once

#include <GL/glew.h>

#include <set>
#include <string>
#include <vector>

#include "host/PluginLibrary.h"
#include "host/PluginMessages.h"
#include "host/RenderTarget.h"

struct GlNames {
  GLuint program = 0;  // the lowest name of each kind
  GLuint vertexArray = 0;
  GLuint buffer = 0;
  std::vector<GLuint> allPrograms;  // every name of each kind, in ascending order
  std::vector<GLuint> allVertexArrays;
  std::vector<GLuint> allBuffers;
};

// Names to make, one of each kind.
inline GlNames namesWanted(GLuint program, GLuint vertexArray, GLuint buffer) {
  GlNames names;
  names.program = program;
  names.vertexArray = vertexArray;
  names.buffer = buffer;
  return names;
}

// The live programs, vertex arrays and buffers of the current context, among the names 1 to 256.
struct LiveObjects {
  LiveObjects();
  std::set<GLuint> programs;
  std::set<GLuint> vertexArrays;
  std::set<GLuint> buffers;
};

// The names of each kind made between `before` and `after`: all of them, and
// the lowest (0 for a kind with none).
GlNames madeBetween(const LiveObjects& before, const LiveObjects& after);

// The host's objects in the current context, made until their names are
// `wanted`'s (a fresh context counts its names from 1, as the instance's did).
// The program is the plug-in's own, so that a frame drawn by mistake would
// find every uniform it uploads; the buffer holds 16 bytes.
GlNames makeHostObjectsNamed(const GlNames& wanted);

// The value of a float uniform of `program`.
float uniformOf(GLuint program, const char* name);

// A host that draws `handle` where its names mean the host's objects: with
// `hostProgram` current and its baseSize at 0.125, `target` bound and
// cleared, two code 17 calls answer FF_FAIL, and the framebuffer, the
// program's uniforms, the current program and GL's error state stay as the
// host left them. Fails the calling test otherwise.
void expectFramesRefusedAndHostStateKept(const host::PluginLibrary& plugin, void* handle, GLuint hostProgram,
                                         const host::RenderTarget& target);

// Then code 19 there: it answers FF_FAIL and frees the instance (a later call
// with its handle fails) without deleting `hostNames`' objects, and the
// plug-in's diagnostics, captured since before the frames, hold one line for
// the refused frames and one for the de-instantiation.
void expectFreedWithHostObjectsKept(const host::PluginLibrary& plugin, void* handle, const GlNames& hostNames,
                                    host::PluginMessages& captured);
