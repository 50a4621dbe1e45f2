#include <windows.h>

#include "LibraryCopy.h"
#include "LibraryCopyPlatform.h"

unsigned long thisProcessId() { return GetCurrentProcessId(); }

void LibraryCopy::removeFileOnceLoaded() {}  // the loaded DLL is locked until it is unloaded
