/*
 * Holds one table row per figure, with its key, its label and how repeated values combine, and
 * answers questions about figures from that table. Figures::add folds a new value into the stored
 * one, as a maximum or a sum, and merge feeds another set's present values through the same path,
 * so both follow the same rule. Formatting does not use the table: it picks units by testing for
 * times and for memory growth.
 */
#include "validator/Figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace validator {

namespace {

struct FigureDescription {
  Figure figure;
  const char* key;
  const char* label;
  bool maximum;
};

// Rows must stand in the order of the Figure enumerators, because describe() uses the enumerator's
// value as the row number. A row out of place would give one figure another's key, label and
// combining rule.
constexpr FigureDescription descriptions[figureCount] = {
    {Figure::InstancesChurned, "instancesChurned", "instances churned", false},
    {Figure::FramesDrawn, "framesDrawn", "frames drawn", false},
    {Figure::HostileValuesTried, "hostileValuesTried", "hostile values tried", false},
    {Figure::GlStateChanges, "glStateChanges", "GL state changes found", false},
    {Figure::AllowedGlStateChanges, "allowedGlStateChanges", "allowed GL state changes", false},
    {Figure::GlErrors, "glErrors", "GL errors", false},
    {Figure::ObjectsLeaked, "objectsLeaked", "GL objects leaked", false},
    {Figure::MemoryGrowthBytes, "memoryGrowthBytes", "resident memory growth", true},
    {Figure::WorstInstantiationSeconds, "worstInstantiationSeconds", "worst instantiation time", true},
    {Figure::WorstFrameSeconds, "worstFrameSeconds", "worst frame time", true},
    {Figure::ColdLoadSeconds, "coldLoadSeconds", "cold load time", true},
    {Figure::WarmLoadSeconds, "warmLoadSeconds", "warm load time", true},
    {Figure::PluginFrameAllocations, "pluginFrameAllocations", "plug-in allocations in frames", false},
    {Figure::DriverFrameAllocations, "driverFrameAllocations", "driver allocations in frames", false},
    {Figure::LibraryStayedLoaded, "libraryStayedLoaded", "library stayed loaded when closed", false},
};

const FigureDescription& describe(Figure figure) { return descriptions[static_cast<size_t>(figure)]; }

bool isTime(Figure figure) {
  return figure == Figure::WorstInstantiationSeconds || figure == Figure::WorstFrameSeconds ||
         figure == Figure::ColdLoadSeconds || figure == Figure::WarmLoadSeconds;
}

}  // namespace

const char* figureKey(Figure figure) { return describe(figure).key; }
const char* figureLabel(Figure figure) { return describe(figure).label; }
bool figureIsMaximum(Figure figure) { return describe(figure).maximum; }
bool figureIsWhole(Figure figure) { return !isTime(figure); }

// Compares the key with each row in turn, exactly and with case, and answers an empty optional
// when none matches.
std::optional<Figure> figureFromKey(const std::string& key) {
  for (const FigureDescription& description : descriptions)
    if (key == description.key) return description.figure;
  return std::nullopt;
}

void Figures::add(Figure figure, double value) {
  const size_t at = index(figure);
  // The first value is stored as it is, so nothing depends on what the slot held before. Later
  // ones combine: counts 3 and 4 give 7, frame times 0.02 and 0.01 stay at 0.02.
  if (!present[at]) {
    values[at] = value;
  } else if (figureIsMaximum(figure)) {
    values[at] = std::max(values[at], value);
  } else {
    values[at] += value;
  }
  present[at] = true;
}

void Figures::merge(const Figures& other) {
  for (const FigureDescription& description : descriptions)
    if (other.has(description.figure)) add(description.figure, other.get(description.figure));
}

// Picks the unit by size: 0.00025 s reads "250.0 us", 0.0123 s "12.30 ms" and 2.5 s "2.50 s".
std::string formatFigure(Figure figure, double value) {
  char text[64];
  if (isTime(figure)) {
    if (value < 1e-3)
      std::snprintf(text, sizeof text, "%.1f us", value * 1e6);
    else if (value < 1.0)
      std::snprintf(text, sizeof text, "%.2f ms", value * 1e3);
    else
      std::snprintf(text, sizeof text, "%.2f s", value);
  } else if (figure == Figure::MemoryGrowthBytes) {
    // The magnitude is tested, so a shrinkage scales as well: -2048 reads "-2.0 KiB".
    if (std::fabs(value) < 1024.0)
      std::snprintf(text, sizeof text, "%.0f B", value);
    else
      std::snprintf(text, sizeof text, "%.1f KiB", value / 1024.0);
  } else {
    std::snprintf(text, sizeof text, "%.0f", value);
  }
  return text;
}

}  // namespace validator
