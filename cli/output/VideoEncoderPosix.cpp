/*
 * Defines the POSIX install hint; the header's extern declaration gives this const external
 * linkage.
 */
#include "VideoEncoderPlatform.h"

const char ffmpegInstallHint[] = "Debian: apt-get install ffmpeg";
