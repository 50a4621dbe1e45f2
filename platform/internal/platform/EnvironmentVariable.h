// Setting and removing an environment variable of this process, on every platform.
#pragma once

namespace platform {

void setEnvironmentVariable(const char* name, const char* value);
void unsetEnvironmentVariable(const char* name);

}  // namespace platform
