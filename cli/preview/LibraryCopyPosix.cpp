/*
 * Gives the process id and deletes a loaded copy at once.
 */
#include <unistd.h>

#include "LibraryCopy.h"
#include "LibraryCopyPlatform.h"

unsigned long thisProcessId() { return static_cast<unsigned long>(getpid()); }

void LibraryCopy::removeFileOnceLoaded() { removeFile(); }
