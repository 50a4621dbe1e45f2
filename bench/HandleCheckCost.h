// What the layer's checks of a host's handle and GL context cost per call.
#pragma once

#include "host/PluginLibrary.h"

// Prints the figures: plugMain with a live handle against one rejected before
// any look-up, the registry's look-up alone with 8 and 64 live instances on 1
// and 8 threads at once, and the current-context check that every frame makes.
// Needs a GL context current; false when the plug-in cannot be instantiated.
bool printHandleCheckCost(const host::PluginLibrary& plugin);
