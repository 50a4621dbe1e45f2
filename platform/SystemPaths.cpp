#include "platform/SystemPaths.h"

namespace platform {

std::string toolFolder() { return executablePath().parent_path().string(); }

}  // namespace platform
