// What LibraryCopy asks of each platform (LibraryCopyPosix.cpp, LibraryCopyWindows.cpp).
#pragma once

// The id of this process, which the copies' names hold.
unsigned long thisProcessId();
