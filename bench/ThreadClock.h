// CPU time of the calling thread: what work costs, without the time the
// thread waits for the driver's threads or for a core on a busy machine.
#pragma once

// In microseconds, from an unspecified start.
double threadMicroseconds();
