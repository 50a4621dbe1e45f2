// The process's resident memory, for growth checks.
#pragma once

namespace validator {

// Resident bytes of this process now (Linux: /proc/self/statm; Windows: the
// working set); -1 when unknown.
long long residentBytes();

}  // namespace validator
