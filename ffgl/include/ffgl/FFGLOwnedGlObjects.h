// The GL objects an instance made in its context, so that the layer can ask,
// before a frame or the de-instantiation touches them, whether the names still
// mean them. A context destroyed without code 19 can come back at the same
// address, and the names then mean the host's objects, or nothing: the check
// of the current context cannot see it, this one can.
//
// Each object is labelled (KHR_debug, in OpenGL 4.3 and in most 4.1 drivers)
// with a label no other instance in the process carries; the check asks for
// each object whether it is live and carries that label. Without KHR_debug it
// asks what it can without an error or a change of GL state: each object live,
// and each program linked with as many shaders and active uniforms as at
// set-up (the host's copy of the same program would pass that).
//
// A plug-in adds every object its frames or its ReleaseGl use, in SetupGl,
// once the object exists (a vertex array or a buffer once it has been bound);
// one it makes or deletes later, in a frame (a program built for the
// settings in use), it adds once made and removes once deleted. A program is
// added once its shaders are attached, linked or not; added again once its
// link is complete (so that the check without labels holds it to its linked
// counts).
#pragma once

#include <string>
#include <vector>

class FFGLOwnedGlObjects {
 public:
  enum class Kind { program, vertexArray, buffer };

  // Records an object made in the current context, and labels it.
  void add(Kind kind, unsigned int name);
  // Makes room for `count` objects, so that adding up to that many allocates nothing.
  void reserve(size_t count) { objects.reserve(count); }
  // Forgets an object (deleted, or to be added again); nothing when it was not recorded.
  void remove(Kind kind, unsigned int name);
  // Whether every recorded object is the instance's own in the current
  // context; true with none recorded. Changes no GL state and raises no GL error.
  bool allOwn() const;

 private:
  struct Object {
    Kind kind;
    unsigned int name;
    int attachedShaders;  // programs only, for the check without labels
    int activeUniforms;
    bool linked;  // whether its link was complete when it was added
  };

  bool isOwn(const Object& object) const;

  std::vector<Object> objects;
  std::string label;  // empty while nothing is labelled, and without KHR_debug
};
