// The video formats the tool writes through ffmpeg: which codec each container
// takes, what --quality means for each, and GIF's frame timing.
#pragma once

#include <string>
#include <vector>

#include "platform/Result.h"
#include "timing/FrameRate.h"

namespace output {

// The codecs --codec names: h264, vp9, prores (intra-frame, for editing),
// ffv1 (lossless, intra-frame) and gif.
const std::vector<std::string>& videoCodecNames();
// The quality levels --quality names: draft, standard (the default), high.
const std::vector<std::string>& videoQualityNames();

// The codec a clip gets without --codec: h264 in .mp4, .mov and .mkv, vp9 in
// .webm, gif for .gif (what the tool has always written).
std::string defaultCodecFor(const std::string& extension);

// Whether a file of `extension` can hold `codec`, at `quality` (empty: not
// asked) and the size asked; a one-line reason otherwise.
platform::Result<> checkVideoFormat(const std::string& extension, const std::string& codec, const std::string& quality,
                                    int width, int height);

// What ffmpeg is told after the input: the encoder and its settings.
std::vector<std::string> encoderArguments(const std::string& extension, const std::string& codec,
                                          const std::string& quality);

// The codec's name as ffprobe reports it.
std::string probedCodecName(const std::string& codec);

// A GIF stores each frame's delay in hundredths of a second, and readers show
// a delay under 2/100 s as 1/10 s. Without --fps a GIF gets the fastest rate
// up to 50 fps whose delay is whole hundredths and that is a whole number of
// host frames: 20 fps at 60 Hz (every 3rd host frame, 5/100 s each), 50 fps at 50 Hz.
int defaultGifRate(int hostRate);
// Empty when a GIF at `framesPerSecond` plays as asked; otherwise what a
// viewer will see instead, for a note.
std::string gifTimingNote(const timing::FrameRate& framesPerSecond);

}  // namespace output
