/*
 * Answers for the Windows build, where Windows images can be loaded.
 */
#include "WindowsImage.h"

bool loadsWindowsImages() { return true; }
