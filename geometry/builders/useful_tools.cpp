#include "geometry/builders/useful_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geometry/builders/box_tree.h"
#include "geometry/builders/point2d.h"

namespace vl {
namespace {

using P2 = Point2d;

P2 toP2(Vec2 v) { return P2::of(v); }
P2 toP2(const Vec3& v) { return P2::of(v); }

double cross3(P2 a, P2 b, P2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

bool inBox(P2 p, P2 q, P2 r) {
  return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
         r.y <= std::max(p.y, q.y);
}

bool segmentsIntersect(P2 a, P2 b, P2 c, P2 d) {
  // Strict comparisons: boxes that only touch go on to the orientation tests.
  if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
      std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y))
    return false;
  const double d1 = cross3(c, d, a), d2 = cross3(c, d, b);
  const double d3 = cross3(a, b, c), d4 = cross3(a, b, d);
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  return (d1 == 0 && inBox(c, d, a)) || (d2 == 0 && inBox(c, d, b)) || (d3 == 0 && inBox(a, b, c)) ||
         (d4 == 0 && inBox(a, b, d));
}

/// The points of a polyline read in place as doubles: every `stride`-th of `points`.
template <class Point>
class Polyline {
 public:
  Polyline(std::span<const Point> points, std::size_t stride)
      : points_(points), stride_(stride), size_((points.size() + stride - 1) / stride) {}
  int size() const { return static_cast<int>(size_); }
  P2 operator[](int k) const { return toP2(points_[static_cast<std::size_t>(k) * stride_]); }

 private:
  std::span<const Point> points_;
  std::size_t stride_, size_;
};

template <class Line>
bool anyNaN(const Line& p) {
  for (int k = 0; k < p.size(); ++k)
    if (std::isnan(p[k].x) || std::isnan(p[k].y)) return true;
  return false;
}

/// Segment i against every segment j ≥ i + 2; the lowest i that meets one is reported.
template <class Line>
TestRecord plainSelfIntersect(const Line& p) {
  const int n = p.size();
  for (int i = 0; i <= n - 2; ++i)
    for (int j = i + 2; j <= n - 2; ++j) {
      if (i == 0 && j == n - 2) continue;  // first and last segment meet at a closing point
      if (segmentsIntersect(p[i], p[i + 1], p[j], p[j + 1])) return {true, i};
    }
  return {};
}

template <class Line>
TestRecord selfIntersect(const Line& p) {
  const int n = p.size();
  if (n < 4) return {};
  // NaN is lost in the tree's common boxes; such input takes the plain scan.
  if (anyNaN(p)) return plainSelfIntersect(p);
  // A terrain collider checks hundreds of points per refresh: the later segments come from the
  // box search, which skips those whose box is apart from segment i's (what segmentsIntersect
  // would reject), in the same order as the plain scan.
  const int segments = n - 1;
  std::vector<SegmentBox> box(segments);
  for (int s = 0; s < segments; ++s) box[s] = boxOf(p[s], p[s + 1]);
  const BoxTree tree(box);
  for (int i = 0; i <= n - 2; ++i) {
    const P2 a = p[i], b = p[i + 1];
    const auto hit = [&](std::size_t j) {
      if (i == 0 && static_cast<int>(j) == n - 2) return false;
      return segmentsIntersect(a, b, p[static_cast<int>(j)], p[static_cast<int>(j) + 1]);
    };
    if (tree.ascending(static_cast<std::size_t>(i) + 2, box[i], hit)) return {true, i};
  }
  return {};
}

template <class Point>
TestRecord selfIntersect(const std::vector<Point>& points) {
  return selfIntersect(Polyline<Point>(points, 1));
}

bool collinear(P2 a, P2 b, P2 c) { return std::abs(cross3(a, b, c)) < 0.1; }

template <class Point>
TestRecord collinearRun(const std::vector<Point>& points) {
  const int n = static_cast<int>(points.size());
  for (int i = 0; i + 2 < n; ++i)
    if (collinear(toP2(points[i]), toP2(points[i + 1]), toP2(points[i + 2]))) return {true, i};
  return {};
}

template <class Point>
bool duplicates(const std::vector<Point>& points) {
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = i + 1; j < points.size(); ++j)
      if (points[i].x == points[j].x && points[i].y == points[j].y) return true;
  return false;
}

double hueToChannel(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 1.0 / 2) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

/// One dotted part read as a number; missing, blank or not a number counts as 0.
double versionPart(std::string_view part) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!part.empty() && blank(part.front())) part.remove_prefix(1);
  while (!part.empty() && blank(part.back())) part.remove_suffix(1);
  if (part.empty()) return 0;
  // strtod rather than from_chars: the wasm build's C++ library has no floating-point
  // from_chars. It reads what the page's Number() reads here (decimal, exponent, hex, a sign).
  const std::string text(part);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return 0;
  return value;
}

std::vector<std::string_view> splitDots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

/// Calls `hit(j)` for each segment j of `p` that meets segment `i`, except its neighbours and,
/// for the first and the last, each other, until `hit` returns true: then true. The test is
/// symmetric, so segment i against j is the whole scan's j against i.
template <class Hit>
bool forEachPartner(const Polyline<Vec3>& p, int i, const BoxTree& boxes, Hit hit) {
  const int n = p.size();
  if (n < 4 || i > n - 2) return false;
  const P2 a = p[i], b = p[i + 1];
  return boxes.ascending(0, boxOf(a, b), [&](std::size_t found) {
    const int j = static_cast<int>(found);
    if (std::abs(j - i) < 2 || (std::min(i, j) == 0 && std::max(i, j) == n - 2)) return false;
    return segmentsIntersect(a, b, p[j], p[j + 1]) && hit(j);
  });
}

}  // namespace

double UsefulTools::direction(Vec2 a, Vec2 b, Vec2 c) { return cross3(toP2(a), toP2(b), toP2(c)); }

bool UsefulTools::onSegment(Vec2 p, Vec2 q, Vec2 r) { return inBox(toP2(p), toP2(q), toP2(r)); }

bool UsefulTools::isSegmentsIntersect(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  return segmentsIntersect(toP2(a), toP2(b), toP2(c), toP2(d));
}

TestRecord UsefulTools::isPolygonSelfIntersect(const std::vector<Vec2>& points) { return selfIntersect(points); }
TestRecord UsefulTools::isPolygonSelfIntersect(const std::vector<Vec3>& points) { return selfIntersect(points); }
TestRecord UsefulTools::isPolylineSelfIntersect(std::span<const Vec3> points, std::size_t stride) {
  return selfIntersect(Polyline<Vec3>(points, stride < 1 ? 1 : stride));
}

bool UsefulTools::polylineSegmentMeetsAnother(std::span<const Vec3> points, std::size_t stride, std::size_t segment,
                                              const BoxTree& boxes) {
  return forEachPartner(Polyline<Vec3>(points, stride < 1 ? 1 : stride), static_cast<int>(segment), boxes,
                        [](int) { return true; });
}

std::vector<uint32_t> UsefulTools::polylineSegmentPartners(std::span<const Vec3> points, std::size_t stride,
                                                           std::size_t segment, const BoxTree& boxes) {
  std::vector<uint32_t> partners;
  forEachPartner(Polyline<Vec3>(points, stride < 1 ? 1 : stride), static_cast<int>(segment), boxes, [&](int j) {
    partners.push_back(static_cast<uint32_t>(j));
    return false;
  });
  return partners;
}

std::vector<UsefulTools::Crossing> UsefulTools::polylineCrossings(std::span<const Vec3> points, std::size_t stride,
                                                                  std::size_t limit) {
  const Polyline<Vec3> p(points, stride < 1 ? 1 : stride);
  const int n = p.size();
  std::vector<Crossing> found;
  if (n < 4 || limit == 0) return found;
  const auto meet = [&](int i, int j) {
    return !(i == 0 && j == n - 2) && segmentsIntersect(p[i], p[i + 1], p[j], p[j + 1]);
  };
  const auto add = [&](int i, int j) {
    found.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(j)});
    return found.size() >= limit;
  };
  if (anyNaN(p)) {  // lost in the tree's common boxes, as in selfIntersect
    for (int i = 0; i <= n - 2; ++i)
      for (int j = i + 2; j <= n - 2; ++j)
        if (meet(i, j) && add(i, j)) return found;
    return found;
  }
  const int segments = n - 1;
  std::vector<SegmentBox> box(segments);
  for (int s = 0; s < segments; ++s) box[s] = boxOf(p[s], p[s + 1]);
  const BoxTree tree(box);
  for (int i = 0; i <= n - 2; ++i)
    if (tree.ascending(static_cast<std::size_t>(i) + 2, box[i], [&](std::size_t j) {
          return meet(i, static_cast<int>(j)) && add(i, static_cast<int>(j));
        }))
      return found;
  return found;
}

bool UsefulTools::isCollinearThreePoints(Vec2 a, Vec2 b, Vec2 c) { return collinear(toP2(a), toP2(b), toP2(c)); }

TestRecord UsefulTools::hasCollinearPoints(const std::vector<Vec2>& points) { return collinearRun(points); }
TestRecord UsefulTools::hasCollinearPoints(const std::vector<Vec3>& points) { return collinearRun(points); }

bool UsefulTools::hasDuplicatePoints(const std::vector<Vec2>& points) { return duplicates(points); }
bool UsefulTools::hasDuplicatePoints(const std::vector<Vec3>& points) { return duplicates(points); }

std::array<double, 3> UsefulTools::rgbToHsl(double r, double g, double b) {
  r /= 255;
  g /= 255;
  b /= 255;
  const double max = std::max({r, g, b}), min = std::min({r, g, b});
  const double l = (max + min) / 2;
  if (max == min) return {0, 0, l};
  const double d = max - min;
  const double s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
  double h;
  if (max == r)
    h = (g - b) / d + (g < b ? 6 : 0);
  else if (max == g)
    h = (b - r) / d + 2;
  else
    h = (r - g) / d + 4;
  return {h / 6, s, l};
}

std::array<double, 3> UsefulTools::hslToRgb(double h, double s, double l) {
  double r = l, g = l, b = l;
  if (s != 0) {
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    r = hueToChannel(p, q, h + 1.0 / 3);
    g = hueToChannel(p, q, h);
    b = hueToChannel(p, q, h - 1.0 / 3);
  }
  // floor(x + 0.5): halves round upward, as the page's Math.round does.
  const auto channel = [](double c) { return std::floor(c * 255 + 0.5); };
  return {channel(r), channel(g), channel(b)};
}

double UsefulTools::compareVersions(std::string_view a, std::string_view b) {
  const auto pa = splitDots(a), pb = splitDots(b);
  const std::size_t count = std::max(pa.size(), pb.size());
  for (std::size_t i = 0; i < count; ++i) {
    const double x = i < pa.size() ? versionPart(pa[i]) : 0;
    const double y = i < pb.size() ? versionPart(pb[i]) : 0;
    if (x != y) return x - y;
  }
  return 0;
}

std::string UsefulTools::randomTmpIDString(std::mt19937& rng) {
  std::uniform_int_distribution<std::size_t> pick(0, kIdAlphabet.size() - 1);
  std::string id;
  for (int i = 0; i < 5; ++i) id += kIdAlphabet[pick(rng)];
  return id;
}

std::string UsefulTools::randomTmpIDString() {
  // A generator of its own per call, seeded from the system: no state shared between callers.
  std::mt19937 rng{std::random_device{}()};
  return randomTmpIDString(rng);
}

}  // namespace vl
