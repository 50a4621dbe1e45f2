/*
 * Collects from construction until the first finish(), which stops the collection before printing;
 * later calls return the same text without printing again.
 */
#include "host/PluginMessages.h"

#include <cstdio>

namespace host {

PluginMessages::PluginMessages(PassOn passOn) : passOn(passOn) { start(); }

PluginMessages::~PluginMessages() { finish(); }

std::string PluginMessages::finish() {
  if (stopped) return collected;
  stop();
  stopped = true;
  if (passOn == PassOn::toStandardError) {
    std::fputs(collected.c_str(), stderr);
    std::fflush(stderr);
  }
  return collected;
}

}  // namespace host
