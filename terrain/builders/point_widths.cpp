#include "terrain/builders/point_widths.h"

namespace vl {
namespace {

bool anyWidthScale(std::span<const PointStyle> styles, std::size_t controlPointCount) {
  for (std::size_t i = 0; i < styles.size() && i < controlPointCount; ++i)
    if (styles[i].widthScale != 1) return true;
  return false;
}

/// The samples of control segment i with k steps after its start point: from w(i) to w(i + 1),
/// exactly w(i + 1) at the end.
void appendSegmentWidths(double a, double b, uint32_t k, std::vector<float>& out) {
  for (uint32_t j = 1; j <= k; ++j) {
    const double t = double(j) / k;
    out.push_back(static_cast<float>(j == k ? b : a + (b - a) * t));
  }
}

}  // namespace

std::vector<float> segmentWidthScales(std::span<const PointStyle> styles, std::size_t controlPointCount,
                                      std::span<const uint32_t> stepCounts, std::size_t segmentPointCount) {
  if (controlPointCount == 0 || !anyWidthScale(styles, controlPointCount)) return {};
  if (stepCounts.empty()) {
    // The control points themselves, and a ring's closing copy of the first.
    if (segmentPointCount != controlPointCount && segmentPointCount != controlPointCount + 1) return {};
    std::vector<float> out(segmentPointCount);
    for (std::size_t i = 0; i < segmentPointCount; ++i) out[i] = styleAt(styles, i % controlPointCount).widthScale;
    return out;
  }
  std::size_t samples = 1;
  for (uint32_t k : stepCounts) samples += k;
  if (samples != segmentPointCount) return {};
  // The whole curve is the run of all its segments (an open curve has one fewer than points).
  return segmentRunWidthScales(styles, controlPointCount, stepCounts, 0, stepCounts.size());
}

std::vector<float> segmentRunWidthScales(std::span<const PointStyle> styles, std::size_t controlPointCount,
                                         std::span<const uint32_t> stepCounts, std::size_t firstSegment,
                                         std::size_t lastSegment) {
  if (controlPointCount == 0 || !anyWidthScale(styles, controlPointCount)) return {};
  if (firstSegment > lastSegment || lastSegment > stepCounts.size() || stepCounts.size() + 1 < controlPointCount ||
      stepCounts.size() > controlPointCount)
    return {};
  const auto w = [&](std::size_t i) { return styleAt(styles, i % controlPointCount).widthScale; };
  std::vector<float> out;
  if (firstSegment == 0 && lastSegment > 0) out.push_back(w(0));
  for (std::size_t i = firstSegment; i < lastSegment; ++i) appendSegmentWidths(w(i), w(i + 1), stepCounts[i], out);
  return out;
}

}  // namespace vl
