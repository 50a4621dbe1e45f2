// The process's resident memory, for growth checks.
#pragma once

namespace validator {

// Resident bytes of this process now (from /proc/self/statm); -1 when unknown.
long long residentBytes();

}  // namespace validator
