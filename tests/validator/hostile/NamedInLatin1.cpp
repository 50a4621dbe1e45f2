// Fault (of encoding): the information record's name in Latin-1, not UTF-8.
#include "HostileSource.h"

const HostileHooks hostileHooks{"Caf\xe9 Cr\xe8me", nullptr, nullptr, nullptr, nullptr};
