/*
 * Gives the executable's folder as text, empty when its path is.
 */
#include "ToolFolder.h"

std::string toolFolder() { return executablePath().parent_path().string(); }
