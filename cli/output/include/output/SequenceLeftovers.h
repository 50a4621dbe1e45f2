// The older files of a numbered sequence: files in the sequence's folder that
// its pattern names but this run did not write, such as frames 6 to 10 of an
// earlier, longer render into the same folder, which an editor importing the
// folder would mix with the new ones. Only a file the pattern names exactly
// (pathOf of its frame, the field at its width) counts; folders never do.
#pragma once

#include <string>
#include <vector>

#include "output/OutputPaths.h"
#include "platform/Result.h"

namespace output {

// Of `paths`, those `pattern` names for a frame not in `written` (ascending),
// in frame order.
std::vector<std::string> olderFilesAmong(const FramePattern& pattern, const std::vector<std::string>& paths,
                                         const std::vector<long>& written);

// olderFilesAmong for the entries of the pattern's folder that are no folder;
// none when the frame-number field is in a folder's name rather than the file's.
std::vector<std::string> olderFilesOf(const FramePattern& pattern, const std::vector<long>& written);

// "5 older files of out/f-%02d.png that this render did not write
// (out/f-06.png .. out/f-10.png)"; `older` is not empty.
std::string olderFilesText(const std::vector<std::string>& older, const std::string& patternText);

// Removes each of `older`; a one-line reason at the first that cannot be
// removed (those before it are gone).
platform::Result<> removeOlderFiles(const std::vector<std::string>& older);

}  // namespace output
