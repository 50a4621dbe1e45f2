// What the layer's guards against a host's mistakes cost: the floating-point
// environment around every call, the check of an instance's GL objects before
// every frame, and code 18 against a host's own build of the same program.
#pragma once

#include "host/PluginLibrary.h"

// The floating-point options per call, in ns: the layer's guard with the
// host's defaults and with traps unmasked, the standard's feholdexcept and
// fesetenv, and nothing (the cost of comparisons that do not raise on NaN).
void printFloatEnvironmentCost();

// The check of a program, a vertex array and a buffer made here, per frame in
// ns, with and without the labels; needs a GL context current.
void printOwnedObjectsCheckCost();

// Code 18 (the plug-in's instantiation alone, no frame) against compiling
// and linking the same shader texts here, and glewInit alone, in ms, median
// of 5. Needs a GL context current; false when the plug-in cannot be instantiated.
bool printInstantiationAgainstHostBuild(const host::PluginLibrary& plugin);
