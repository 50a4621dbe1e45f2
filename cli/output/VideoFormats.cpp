/*
 * Keeps the table of codecs the tool can write and derives from it the names, the checks and the
 * expected ffprobe name, with ffmpeg's encoder options chosen by codec name. checkVideoFormat is
 * meant to pass before encoderArguments is used, because the latter reports no errors and falls
 * back to defaults. The quality names, their index and the three-value option lists depend on one
 * shared order. The last two functions deal with GIF timing, where delays are whole hundredths of
 * a second.
 */
#include "output/VideoFormats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace output {

namespace {

struct Codec {
  const char* name;
  const char* probedName;  // as ffprobe calls it
  // Separated by single spaces, which holds() relies on; the text is also printed as it stands in
  // messages.
  const char* containers;  // the extensions that hold it, in the order named in messages
  bool evenWidth;          // its pixel format halves the colour resolution across...
  bool evenHeight;         // ...and down
  bool hasQuality;
};

// ProRes is written as 4:2:2, which halves colour across only, so 640x361 passes for it and
// 641x360 does not. A codec added here also needs its own branch in encoderArguments and a place
// in the list of codecs in checkVideoFormat's message.
const std::array<Codec, 5> codecs = {{
    {"h264", "h264", ".mp4 .mov .mkv", true, true, true},
    {"vp9", "vp9", ".webm .mkv .mp4", true, true, true},
    {"prores", "prores", ".mov .mkv", true, false, true},
    {"ffv1", "ffv1", ".mkv", false, false, false},
    {"gif", "gif", ".gif", false, false, false},
}};

// The pointer is into the constant table, so it stays valid and is not to be freed; null means an
// unknown name.
const Codec* findCodec(const std::string& name) {
  for (const Codec& codec : codecs)
    if (name == codec.name) return &codec;
  return nullptr;
}

bool holds(const Codec& codec, const std::string& extension) {
  // The spaces at both ends make the search match whole extensions: ".mov" is found in " .mov .mkv
  // ", but ".mo" is not.
  const std::string containers = std::string(" ") + codec.containers + " ";
  return !extension.empty() && containers.find(" " + extension + " ") != std::string::npos;
}

// The codecs a container holds, "h264, vp9 or prores".
std::string codecsOf(const std::string& extension) {
  std::vector<std::string> names;
  for (const Codec& codec : codecs)
    if (holds(codec, extension)) names.push_back(codec.name);
  std::string text;
  // The last name is joined with " or " and the ones between with ", ": ".mkv" gives "h264, vp9,
  // prores or ffv1", and a single name stands alone.
  for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return text;
}

int qualityIndex(const std::string& quality) {
  const auto& names = videoQualityNames();
  const auto found = std::find(names.begin(), names.end(), quality.empty() ? "standard" : quality);
  // An unknown name gives 1, the same as "standard", so the result can always index the
  // three-value lists in encoderArguments.
  return found == names.end() ? 1 : static_cast<int>(found - names.begin());
}

// The RGB frames into `pixelFormat` with the BT.709 matrix at limited range,
// and the stream tagged so (primaries, transfer, matrix, range), as players
// take HD video: without this ffmpeg would use the BT.601 matrix and tag
// nothing, and a player reading it as BT.709 would shift every colour.
void appendHdColour(std::vector<std::string>& arguments, const char* pixelFormat) {
  // The frames carry the tags too: ProRes writes its frames' own into each frame's header.
  const std::vector<std::string> colour = {"-vf",
                                           std::string("scale=out_color_matrix=bt709:out_range=tv,format=") +
                                               pixelFormat +
                                               ",setparams=range=tv:color_primaries=bt709:color_trc=bt709:"
                                               "colorspace=bt709",
                                           "-pix_fmt",
                                           pixelFormat,
                                           "-color_primaries",
                                           "bt709",
                                           "-color_trc",
                                           "bt709",
                                           "-colorspace",
                                           "bt709",
                                           "-color_range",
                                           "tv"};
  arguments.insert(arguments.end(), colour.begin(), colour.end());
}

}  // namespace

const std::vector<std::string>& videoCodecNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const Codec& codec : codecs) list.push_back(codec.name);
    return list;
  }();
  return names;
}

const std::vector<std::string>& videoQualityNames() {
  // The order matters: a name's position picks the entry in each option list of encoderArguments,
  // so a new name needs a new entry there too.
  static const std::vector<std::string> names = {"draft", "standard", "high"};
  return names;
}

std::string defaultCodecFor(const std::string& extension) {
  if (extension == ".webm") return "vp9";
  if (extension == ".gif") return "gif";
  return "h264";
}

platform::Result<> checkVideoFormat(const std::string& extension, const std::string& codecName,
                                    const std::string& quality, int width, int height) {
  // The codec is looked up first, since each later check reads its table row.
  const Codec* codec = findCodec(codecName);
  if (codec == nullptr)
    return platform::fail("'" + codecName +
                          "' is no codec the tool writes; the codecs are h264, vp9, prores, ffv1 and gif");
  if (!holds(*codec, extension))
    return platform::fail("a " + extension + " file cannot hold " + codecName + " video; it takes " +
                          codecsOf(extension) + " (" + codecName + " goes in " + codec->containers + ")");
  // Only a quality that was asked for is refused; an empty one passes for GIF and FFV1 as well.
  if (!quality.empty() && !codec->hasQuality)
    return platform::fail(
        std::string("--quality does not apply to ") + codecName +
        (codecName == "gif" ? ": its colours come from a palette made for the clip" : ", which is lossless"));
  // For h264, 641x360 and 640x361 are both refused.
  if ((codec->evenWidth && width % 2 != 0) || (codec->evenHeight && height % 2 != 0))
    return platform::fail(codecName + " video needs an even " +
                          (codec->evenHeight ? std::string("width and height") : std::string("width")) + ", not " +
                          std::to_string(width) + "x" + std::to_string(height));
  return {};
}

std::vector<std::string> encoderArguments(const std::string& extension, const std::string& codec,
                                          const std::string& quality) {
  const int level = qualityIndex(quality);  // 0 draft, 1 standard, 2 high
  std::vector<std::string> arguments;
  if (codec == "gif") {
    // The input is split in two because it is used twice: one copy yields the palette, the other
    // is drawn with it. "-loop 0" makes the GIF repeat without end.
    arguments = {"-filter_complex", "[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse", "-loop", "0"};
  } else if (codec == "vp9") {
    // A lower CRF means better quality and a larger file. "-b:v 0" goes with it, as libvpx
    // otherwise treats the CRF as a limit within a target bitrate and not as constant quality.
    const char* crf[] = {"40", "30", "20"};
    arguments = {"-c:v", "libvpx-vp9", "-crf", crf[level], "-b:v", "0"};
    appendHdColour(arguments, "yuv420p");
  } else if (codec == "prores") {
    // Proxy, standard 4:2:2 and HQ, 10 bits.
    const char* profile[] = {"0", "2", "3"};
    arguments = {"-c:v", "prores_ks", "-profile:v", profile[level]};
    appendHdColour(arguments, "yuv422p10le");
  } else if (codec == "ffv1") {
    // Every frame a key frame, as editors like; alpha kept.
    arguments = {"-c:v", "ffv1", "-level", "3", "-g", "1", "-pix_fmt", "bgra"};
  } else {
    // This last branch takes h264 and also a name not matched above, so the codec must have been
    // checked before. The CRF scale differs from VP9's, hence other numbers for the same levels.
    const char* crf[] = {"28", "18", "12"};
    arguments = {"-c:v", "libx264", "-crf", crf[level]};
    appendHdColour(arguments, "yuv420p");
  }
  // Moves the index of an MP4 or MOV to the front once encoding ends, so that a player can begin
  // before it has the whole file. The other containers do not get this option.
  if (extension == ".mp4" || extension == ".mov") {
    arguments.push_back("-movflags");
    arguments.push_back("+faststart");
  }
  return arguments;
}

std::string probedCodecName(const std::string& codec) {
  const Codec* found = findCodec(codec);
  // A name missing from the table comes back unchanged.
  return found == nullptr ? codec : found->probedName;
}

int defaultGifRate(int hostRate) {
  // Rates whose frame delay is whole hundredths of a second, fastest first.
  const int exact[] = {50, 25, 20, 10};
  // A rate that divides the host's keeps evenly spaced frames: 60 leaves a remainder with 50 and
  // 25 but not with 20, so it gives 20.
  for (int rate : exact)
    if (hostRate % rate == 0) return rate;
  // When none divides it, the fastest rate not above the host's is taken: 144 gives 50 and 24
  // gives 20. A host rate under 10 that gets this far falls through to 10.
  for (int rate : exact)
    if (rate <= hostRate) return rate;
  return 10;
}

std::string gifTimingNote(const timing::FrameRate& framesPerSecond) {
  // Multiplied out so that fractional rates compare exactly: 60/1 is over the limit as 60 > 50,
  // while 30000/1001 is not as 30000 < 50050.
  if (framesPerSecond.numerator > 50 * framesPerSecond.denominator)
    return "a GIF stores frame delays in hundredths of a second and most readers show a delay under 2/100 s "
           "as 1/10 s, so at " +
           framesPerSecond.text() +
           " fps it plays slower than asked; 50 fps or "
           "less plays right";
  // A frame lasts 100 x D / N hundredths.
  const long long hundredths = 100 * framesPerSecond.denominator;
  // At 25 fps a frame lasts 100 / 25 = 4 hundredths exactly, so there is nothing to note and the
  // text is empty.
  if (hundredths % framesPerSecond.numerator == 0) return std::string();
  // Division rounds down to the shorter delay: at 30 fps, 100 / 30 gives 3, so the note names
  // 3/100 and 4/100 s.
  const long long shorter = hundredths / framesPerSecond.numerator;
  return "a GIF stores frame delays in hundredths of a second: at " + framesPerSecond.text() + " fps they alternate " +
         std::to_string(shorter) + "/100 and " + std::to_string(shorter + 1) +
         "/100 s (rates that divide 100, such as 20, 25 or 50, are even)";
}

}  // namespace output
