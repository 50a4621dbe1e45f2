/*
 * Answers for the POSIX build, where Windows images are described, not loaded.
 */
#include "WindowsImage.h"

bool loadsWindowsImages() { return false; }
