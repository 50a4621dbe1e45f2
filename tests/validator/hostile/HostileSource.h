// A source plug-in written on plugMain alone, from the binary interface: no
// parameters, no GL, a frame that draws nothing (FFGL allows it). Each
// fixture of this folder adds one way of misbehaving towards the process it
// is loaded into, through these hooks or a library constructor of its own.
#pragma once

struct HostileHooks {
  const char* name;  // the information record's name, up to 16 bytes, in any encoding
  void (*onInstantiate)();
  void (*onFrame)();
  void (*onDeinstantiate)();
  void (*onGetInfo)();
};

// Each fixture defines it.
extern const HostileHooks hostileHooks;
