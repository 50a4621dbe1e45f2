// Reading back the videos the tool writes, with Debian's ffprobe and ffmpeg.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ImageFiles.h"

// The first video stream's codec_name, profile, width, height, r_frame_rate,
// nb_read_packets (one a frame) and colour tags (color_range, color_space,
// color_transfer, color_primaries), and the file's duration in seconds;
// empty when ffprobe cannot read it.
std::map<std::string, std::string> probeVideo(const std::string& path);

// The duration of each packet (frame) in the stream's time base, space-separated.
std::string packetDurations(const std::string& path);

// Frame `index` (from 0) of a video, decoded to RGBA by ffmpeg into `png`;
// empty (width 0) when it cannot be.
TestImage decodeVideoFrame(const std::string& path, int index, const std::string& png);

// Every frame of a video in order, as decodeVideoFrame gives each, decoded by
// one ffmpeg run into numbered PNG files in the folder `folder`.
std::vector<TestImage> decodeVideoFrames(const std::string& path, const std::string& folder);

// The same, converted to RGBA as a player that honours the stream's tags does
// (the matrix and range it is tagged with, exact rounding, full chroma), by
// way of the scratch file `rawFile`.
TestImage decodeVideoFrameAsTagged(const std::string& path, int index, const std::string& rawFile);
