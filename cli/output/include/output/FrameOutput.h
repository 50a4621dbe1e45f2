// A destination for the frames a render keeps: a PNG or PFM file, a numbered
// sequence of them, or a video.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/Picture.h"
#include "output/ImageFile.h"
#include "output/OutputPaths.h"
#include "output/OutputPlan.h"
#include "platform/Result.h"
#include "timing/FrameSchedule.h"

namespace output {

class FrameOutput {
 public:
  virtual ~FrameOutput() = default;
  // Writes host frame number `frame`; `onRows` (may be empty) hears how far a
  // picture file is written. `onKept` (may be empty) runs once the frame is
  // kept, with interruptions held back when that is a picture file taking its
  // name, so that what keptOnInterrupt then says can be recorded at that very
  // moment. A one-line reason on failure.
  virtual platform::Result<> write(long frame, const host::Picture& picture, const RowProgress& onRows,
                                   const OnCommitted& onKept = {}) = 0;
  // Completes the output (a video is only whole after this).
  virtual platform::Result<> finish() = 0;
  // What was written, for the closing line: "still.png (640x360, frame 5)",
  // "clip.mp4 (60 frames, 640x360, 30 fps, 2 s; host frames 1 to 119 at 60 Hz, every 2nd)".
  virtual std::string summary(const timing::FrameSchedule& kept) const = 0;
  // What an interruption now keeps of the output, for the line the tool then
  // prints: "clip.mp4 was left as it was", "12 files of out/f-%03d.png were
  // written (out/f-001.png .. out/f-012.png) and are kept".
  virtual std::string keptOnInterrupt() const = 0;
  // For a finished sequence, the older files of its pattern in its folder
  // that this run did not write (SequenceLeftovers.h), in frame order.
  virtual std::vector<std::string> olderFiles() const { return {}; }
  // The folder the tool made for the output; kept once the output is finished.
  void setMadeFolder(std::unique_ptr<MadeFolder> folder) { made = std::move(folder); }
  std::string madeFolder() const { return made ? made->path() : std::string(); }

 protected:
  std::unique_ptr<MadeFolder> made;
};

// Opens the output of `plan`, making its folder when it is missing; a video
// starts ffmpeg here.
platform::Result<std::unique_ptr<FrameOutput>> openOutput(const OutputPlan& plan);

}  // namespace output
