#include "terrain/builders/point_widths.h"

namespace vl {

std::vector<float> segmentWidthScales(std::span<const PointStyle> styles, std::size_t controlPointCount,
                                      std::span<const uint32_t> stepCounts, std::size_t segmentPointCount) {
  bool scaled = false;
  for (std::size_t i = 0; i < styles.size() && i < controlPointCount; ++i) scaled = scaled || styles[i].widthScale != 1;
  if (!scaled || controlPointCount == 0) return {};
  const auto w = [&](std::size_t i) { return styleAt(styles, i % controlPointCount).widthScale; };

  std::vector<float> out;
  out.reserve(segmentPointCount);
  if (stepCounts.empty()) {
    // The control points themselves, and a ring's closing copy of the first.
    if (segmentPointCount != controlPointCount && segmentPointCount != controlPointCount + 1) return {};
    for (std::size_t i = 0; i < segmentPointCount; ++i) out.push_back(w(i));
    return out;
  }
  std::size_t samples = 1;
  for (uint32_t k : stepCounts) samples += k;
  // An open curve has one segment fewer than points, a ring as many.
  if (samples != segmentPointCount || stepCounts.size() + 1 < controlPointCount ||
      stepCounts.size() > controlPointCount)
    return {};
  out.push_back(w(0));
  for (std::size_t i = 0; i < stepCounts.size(); ++i) {
    const double a = w(i), b = w(i + 1);
    const uint32_t k = stepCounts[i];
    for (uint32_t j = 1; j <= k; ++j) {
      const double t = double(j) / k;
      out.push_back(static_cast<float>(j == k ? b : a + (b - a) * t));
    }
  }
  return out;
}

}  // namespace vl
