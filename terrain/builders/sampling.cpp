#include "terrain/builders/sampling.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/world_bound.h"
#include "geometry/builders/point2d.h"

namespace vl {
namespace {

using D2 = Point2d;

double catmull(double p0, double p1, double p2, double p3, double t) {
  const double t2 = t * t, t3 = t2 * t;
  return 0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
}

Vec3 catmullPoint(D2 p0, D2 p1, D2 p2, D2 p3, double t) {
  return {static_cast<float>(catmull(p0.x, p1.x, p2.x, p3.x, t)),
          static_cast<float>(catmull(p0.y, p1.y, p2.y, p3.y, t)), 0};
}

bool usable(const Vec3& p) { return withinWorldBound(Vec2{p.x, p.y}) && std::isfinite(p.z); }

/// The usable control points, read in place: the k-th of them (the usual list has no other).
class UsablePoints {
 public:
  /// Every point taken as usable, unchecked (the caller knows).
  struct AllUsable {};
  UsablePoints(std::span<const Vec3> points, AllUsable) : points_(points), count_(points.size()) {}
  explicit UsablePoints(std::span<const Vec3> points) : points_(points) {
    for (const Vec3& p : points) count_ += usable(p);
    if (count_ != points.size()) {
      index_.reserve(count_);
      for (std::size_t i = 0; i < points.size(); ++i)
        if (usable(points[i])) index_.push_back(i);
    }
  }
  std::size_t size() const { return count_; }
  const Vec3& operator[](std::size_t k) const { return index_.empty() ? points_[k] : points_[index_[k]]; }
  /// Where the k-th usable point stands in the list given.
  std::size_t original(std::size_t k) const { return index_.empty() ? k : index_[k]; }

 private:
  std::span<const Vec3> points_;
  std::size_t count_ = 0;
  std::vector<std::size_t> index_;  ///< where the usable ones are, when some are not
};

/// The length of the control segment between p1 and p2, as the subdivision count is taken from.
double segmentLength(D2 p1, D2 p2) { return std::hypot(p2.x - p1.x, p2.y - p1.y); }

/// The extended list, read in place: closed [c(n−1), c0, …, c(n−1), c0, c1] with n segments;
/// open [2·c0 − c1, c0, …, c(n−1), 2·c(n−1) − c(n−2)] (each end mirrored through its neighbour,
/// so the curve leaves the end point straight) with n − 1 segments. Segment i stands on entries
/// i … i + 3; everything one segment gives comes from here, so that sampling a few segments again
/// gives the very samples the whole curve gave. A sharp point (`styles`, in the order of the
/// list given) is taken by each segment it ends as an open curve takes its end: the neighbour
/// beyond it mirrored through it.
class ExtendedPoints {
 public:
  ExtendedPoints(const UsablePoints& cps, bool closed, std::span<const PointStyle> styles = {})
      : cps_(cps), closed_(closed), styles_(styles) {
    for (const PointStyle& s : styles) anySharp_ = anySharp_ || s.sharp;
  }
  /// Whether usable point k is sharp.
  bool sharp(std::size_t k) const { return anySharp_ && styleAt(styles_, cps_.original(k)).sharp; }
  std::size_t segments() const { return closed_ ? cps_.size() : cps_.size() - 1; }
  D2 operator()(std::size_t e) const {
    const std::size_t n = cps_.size();
    if (closed_) return D2::of(cps_[(e + n - 1) % n]);
    if (e == 0) {
      const D2 a = D2::of(cps_[0]), b = D2::of(cps_[1]);
      return {2 * a.x - b.x, 2 * a.y - b.y};
    }
    if (e == n + 1) {
      const D2 y = D2::of(cps_[n - 1]), z = D2::of(cps_[n - 2]);
      return {2 * y.x - z.x, 2 * y.y - z.y};
    }
    return D2::of(cps_[e - 1]);
  }
  int stepCount(std::size_t i, int steps) const {
    return segmentStepCount(segmentLength((*this)(i + 1), (*this)(i + 2)), steps);
  }
  /// Segment i's samples with k steps: its start point first for segment 0, then t = 1/k … 1.
  void appendSamples(std::size_t i, uint32_t k, PointList& out) const {
    const ExtendedPoints& e = *this;
    D2 p0 = e(i), p1 = e(i + 1), p2 = e(i + 2), p3 = e(i + 3);
    if (anySharp_) {
      if (sharp(i)) p0 = {2 * p1.x - p2.x, 2 * p1.y - p2.y};
      if (sharp((i + 1) % cps_.size())) p3 = {2 * p2.x - p1.x, 2 * p2.y - p1.y};
    }
    if (i == 0) out.push_back({static_cast<float>(p1.x), static_cast<float>(p1.y), 0});
    const int steps = static_cast<int>(k);
    for (int j = 1; j <= steps; ++j) out.push_back(catmullPoint(p0, p1, p2, p3, double(j) / steps));
  }

 private:
  const UsablePoints& cps_;
  bool closed_;
  std::span<const PointStyle> styles_;
  bool anySharp_ = false;
};

}  // namespace

Vec3 catmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  return catmullPoint(D2::of(p0), D2::of(p1), D2::of(p2), D2::of(p3), t);
}

int segmentStepCount(double length, int steps) {
  if (!(length >= kMinSubdividedSegmentLength)) return 1;  // also NaN
  int k = steps;
  while (k > 1 && length / k < kMinSegmentStepLength) k /= 2;
  return k < 1 ? 1 : k;
}

SegmentSampling sampleSegmentPoints(std::span<const Vec3> controlPoints, int steps, bool closed,
                                    std::span<const PointStyle> styles) {
  SegmentSampling out;
  const UsablePoints cps(controlPoints);
  out.skippedUnusable = controlPoints.size() - cps.size();
  if (steps < 0) steps = 0;
  const std::size_t n = cps.size();
  const ExtendedPoints extended(cps, closed, styles);

  if (steps == 0 || n <= 2) {
    const bool ring = steps == 0 && closed && n > 0;
    const std::size_t count = n + (ring ? 1 : 0);
    if (count > kMaxSegmentPoints) {
      out.tooMany = count;
      return out;
    }
    out.points.reserve(count);
    for (std::size_t k = 0; k < n; ++k) out.points.push_back(cps[k]);
    if (ring) out.points.push_back(cps[0]);
    // Straight segments already meet at an angle; the sharp ones are still told, for the band.
    const bool ringOfThree = ring && n >= 3;
    for (std::size_t k = ringOfThree ? 0 : 1; k + 1 < n + (ringOfThree ? 1 : 0); ++k)
      if (extended.sharp(k)) out.kinks.push_back(static_cast<uint32_t>(k));
    return out;
  }

  const std::size_t segments = extended.segments();
  const auto stepsOf = [&](std::size_t i) { return extended.stepCount(i, steps); };

  // Counted first, so that a curve too long to keep costs no memory.
  std::size_t count = 1;
  out.stepCounts.resize(segments);
  for (std::size_t i = 0; i < segments; ++i) {
    out.stepCounts[i] = static_cast<uint32_t>(stepsOf(i));
    count += out.stepCounts[i];
  }
  if (count > kMaxSegmentPoints) {
    out.tooMany = count;
    out.stepCounts.clear();
    return out;
  }

  out.points.reserve(count);
  for (std::size_t i = 0; i < segments; ++i) {
    // Control point i stands where segment i starts (a ring's first also at the very end).
    if (extended.sharp(i) && (closed || i > 0)) out.kinks.push_back(static_cast<uint32_t>(i == 0 ? 0 : out.points.size() - 1));
    extended.appendSamples(i, out.stepCounts[i], out.points);
  }
  // A segment swings past its control points, so usable points near the bound can still give
  // samples beyond it (or, far apart, beyond float range); every later builder trusts this list.
  out.droppedBeyondBound = std::erase_if(out.points, [](const Vec3& p) { return !withinWorldBound(Vec2{p.x, p.y}); });
  if (out.droppedBeyondBound > 0) out.kinks.clear();  // the indices no longer hold
  return out;
}

std::optional<SegmentRun> sampleSegmentRun(std::span<const Vec3> controlPoints, int steps, bool closed,
                                           std::size_t first, std::size_t last, std::span<const PointStyle> styles) {
  const std::size_t n = controlPoints.size();
  if (steps < 1 || n <= 2) return std::nullopt;
  const UsablePoints cps(controlPoints, UsablePoints::AllUsable{});
  const ExtendedPoints extended(cps, closed, styles);
  if (first > last || last > extended.segments()) return std::nullopt;
  // The run reads control points first − 1 … last + 1 (a ring's round its seam).
  for (std::size_t e = first; e < last + 3; ++e) {
    const std::size_t k = closed ? (e + n - 1) % n : std::clamp<std::size_t>(e, 1, n) - 1;
    if (!usable(controlPoints[k])) return std::nullopt;
  }
  SegmentRun run;
  run.stepCounts.reserve(last - first);
  for (std::size_t i = first; i < last; ++i) {
    run.stepCounts.push_back(static_cast<uint32_t>(extended.stepCount(i, steps)));
    extended.appendSamples(i, run.stepCounts.back(), run.points);
  }
  for (const Vec3& p : run.points)
    if (!withinWorldBound(Vec2{p.x, p.y})) return std::nullopt;
  return run;
}

std::vector<uint32_t> kinksAlong(std::span<const PointStyle> styles, bool closed, std::span<const uint32_t> stepCounts) {
  // As sampleSegmentPoints tells them: control point i stands where segment i starts.
  std::vector<uint32_t> kinks;
  uint32_t start = 0;
  for (std::size_t i = 0; i < stepCounts.size(); ++i) {
    if (styleAt(styles, i).sharp && (closed || i > 0)) kinks.push_back(start);
    start += stepCounts[i];
  }
  return kinks;
}

}  // namespace vl
