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

// An instance's objects of each kind (its programs: the picture's and the
// background's; its vertex arrays and buffers: the quad's and the
// rectangles'), or the host's of the same names, in ascending order.
struct GlNames {
  std::vector<GLuint> programs;
  std::vector<GLuint> vertexArrays;
  std::vector<GLuint> buffers;
};

// The live programs, vertex arrays and buffers of the current context, among the names 1 to 256.
struct LiveObjects {
  LiveObjects();
  std::set<GLuint> programs;
  std::set<GLuint> vertexArrays;
  std::set<GLuint> buffers;
};

// The names of each kind made between `before` and `after`.
GlNames madeBetween(const LiveObjects& before, const LiveObjects& after);

// The host's objects in the current context, made until their names are
// `wanted`'s (a fresh context counts its names from 1, as the instance's did):
// those of them that are `wanted`'s. The programs are the plug-in's own, so
// that a frame drawn by mistake would find every uniform it uploads; the last
// buffer holds 16 bytes.
GlNames makeHostObjectsNamed(const GlNames& wanted);

// The value of a float uniform of `program`.
float uniformOf(GLuint program, const char* name);

// A host that draws `handle` where its names mean the host's objects: with
// the first of `hostNames`' programs current and its baseSize at 0.125,
// `target` bound and cleared, two code 17 calls answer FF_FAIL, and the
// framebuffer, the programs' uniforms, the current program and GL's error
// state stay as the host left them. Fails the calling test otherwise.
void expectFramesRefusedAndHostStateKept(const host::PluginLibrary& plugin, void* handle, const GlNames& hostNames,
                                         const host::RenderTarget& target);

// Then code 19 there: it answers FF_FAIL and frees the instance (a later call
// with its handle fails) without deleting `hostNames`' objects, and the
// plug-in's diagnostics, captured since before the frames, hold one line for
// the refused frames and one for the de-instantiation.
void expectFreedWithHostObjectsKept(const host::PluginLibrary& plugin, void* handle, const GlNames& hostNames,
                                    host::PluginMessages& captured);
