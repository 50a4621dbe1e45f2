// The process's resident memory, for growth checks.
#pragma once

namespace platform {

// Resident bytes of this process now (Linux: /proc/self/statm; Windows: the
// working set); -1 when unknown.
long long residentBytes();

// Whether this Windows program runs under wine. There the working set is that
// of the Linux process wine runs in, the host's GL driver and its C heap
// included, whose growth follows where the kernel put wine's heap: it says
// nothing about the plug-in (or about Windows).
bool runningUnderWine();

}  // namespace platform
