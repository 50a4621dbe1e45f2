/*
 * Defines the Windows install hint; linking the POSIX definition too would clash.
 */
#include "VideoEncoderPlatform.h"

const char ffmpegInstallHint[] = "put ffmpeg.exe in a folder of PATH";
