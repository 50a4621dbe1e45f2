// Where the picture programs' vertex stage takes its inputs: bound by name
// before every link, the general program's and each specialised one's alike.
#pragma once

namespace plugin {

constexpr unsigned int positionAttribute = 0;       // "position", the clip-space corner
constexpr unsigned int reachingSlotsAttribute = 1;  // "reachingSlots", the slots that can reach a rectangle

}  // namespace plugin
