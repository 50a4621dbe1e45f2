// What VideoEncoder says differently on each platform.
#pragma once

// How to get ffmpeg when it is not on PATH (VideoEncoderPosix.cpp, VideoEncoderWindows.cpp).
extern const char ffmpegInstallHint[];
