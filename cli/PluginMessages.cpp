/*
 * Collected text is echoed to standard error once; later calls only return it.
 */
#include "PluginMessages.h"

#include <cstdio>

PluginMessages::~PluginMessages() { finish(); }

std::string PluginMessages::finish() {
  if (stopped) return collected;
  stop();
  std::fputs(collected.c_str(), stderr);
  std::fflush(stderr);
  return collected;
}
