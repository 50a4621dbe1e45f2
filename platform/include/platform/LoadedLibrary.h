// Whether a library file is mapped in this process at all, by anyone: for
// tests that a plug-in library is gone once its last user closed it.
#pragma once

#include <string>

namespace platform {

bool libraryIsLoaded(const std::string& path);

}  // namespace platform
