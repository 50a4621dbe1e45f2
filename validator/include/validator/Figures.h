// The figures a validation run reports: counts summed over every test and
// worst cases kept as maxima.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace validator {

enum class Figure {
  InstancesChurned,
  FramesDrawn,
  HostileValuesTried,
  GlStateChanges,
  AllowedGlStateChanges,
  GlErrors,
  ObjectsLeaked,
  MemoryGrowthBytes,
  WorstInstantiationSeconds,
  WorstFrameSeconds,
  ColdLoadSeconds,
  WarmLoadSeconds,
  PluginFrameAllocations,
  DriverFrameAllocations,
  LibraryStayedLoaded,
};

constexpr size_t figureCount = static_cast<size_t>(Figure::LibraryStayedLoaded) + 1;

// Stable name used in the child protocol and the JSON report.
const char* figureKey(Figure figure);
// Words for the printed table.
const char* figureLabel(Figure figure);
std::optional<Figure> figureFromKey(const std::string& key);
// Maxima are kept for times and growth; everything else is summed.
bool figureIsMaximum(Figure figure);
// Counts and byte sizes are whole numbers (reports write them as integers); times are not.
bool figureIsWhole(Figure figure);

class Figures {
 public:
  void add(Figure figure, double value);
  bool has(Figure figure) const { return present[index(figure)]; }
  double get(Figure figure) const { return values[index(figure)]; }
  // Adds every figure of `other` with its own rule (sum or maximum).
  void merge(const Figures& other);

 private:
  static size_t index(Figure figure) { return static_cast<size_t>(figure); }
  std::array<double, figureCount> values{};
  std::array<bool, figureCount> present{};
};

// The figure as the table shows it ("12.3 ms", "0 B", "1000").
std::string formatFigure(Figure figure, double value);

}  // namespace validator
