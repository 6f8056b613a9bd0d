#include "engine/physics2d/convex_decomposition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include <mapbox/earcut.hpp>

namespace vl {
namespace {

using Point = std::array<double, 2>;

double cross(const Point& o, const Point& a, const Point& b) {
  return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

double distanceSquared(const Point& a, const Point& b) {
  double dx = a[0] - b[0], dy = a[1] - b[1];
  return dx * dx + dy * dy;
}

double doubleArea(const std::vector<Point>& ring) {
  double a = 0;
  for (size_t i = 0, n = ring.size(); i < n; ++i) {
    const Point& p = ring[i];
    const Point& q = ring[(i + 1) % n];
    a += p[0] * q[1] - q[0] * p[1];
  }
  return a;
}

int sign(double v) { return (v > 0) - (v < 0); }

bool onSegment(const Point& a, const Point& b, const Point& p) {
  return std::min(a[0], b[0]) <= p[0] && p[0] <= std::max(a[0], b[0]) && std::min(a[1], b[1]) <= p[1] &&
         p[1] <= std::max(a[1], b[1]);
}

bool segmentsTouch(const Point& a, const Point& b, const Point& c, const Point& d) {
  int d1 = sign(cross(c, d, a)), d2 = sign(cross(c, d, b));
  int d3 = sign(cross(a, b, c)), d4 = sign(cross(a, b, d));
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) ||
         (d3 == 0 && onSegment(a, b, c)) || (d4 == 0 && onSegment(a, b, d));
}

bool ringCrossesItself(const std::vector<Point>& ring) {
  const size_t n = ring.size();
  if (n < 4) return false;
  for (size_t i = 0; i < n; ++i) {
    const Point& a = ring[i];
    const Point& b = ring[(i + 1) % n];
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // the closing edge neighbours the first
      if (segmentsTouch(a, b, ring[j], ring[(j + 1) % n])) return true;
    }
  }
  return false;
}

/// Drops non-finite points and welds each point into its predecessor when they are too close
/// (the closing point included). Reports what it changed.
std::vector<Point> cleanOutline(std::span<const Vec2> outline, double minDistance, std::vector<std::string>& problems) {
  std::vector<Point> ring;
  ring.reserve(outline.size());
  size_t nonFinite = 0, welded = 0;
  const double minD2 = minDistance * minDistance;
  for (Vec2 v : outline) {
    if (!v.isFinite()) {
      ++nonFinite;
      continue;
    }
    Point p{v.x, v.y};
    if (!ring.empty() && distanceSquared(ring.back(), p) < minD2) {
      ++welded;
      continue;
    }
    ring.push_back(p);
  }
  while (ring.size() > 1 && distanceSquared(ring.front(), ring.back()) < minD2) {
    ring.pop_back();
    ++welded;
  }
  if (nonFinite > 0) problems.push_back(std::to_string(nonFinite) + " non-finite point(s) dropped");
  // A closing point equal to the first is the usual way to write a ring; only report real doubles.
  bool closedRing = outline.size() > 1 && outline.front() == outline.back();
  if (welded > (closedRing ? 1u : 0u)) problems.push_back(std::to_string(welded) + " duplicate or too close point(s) merged");
  return ring;
}

/// A convex piece as indices into the cleaned ring, counter-clockwise.
using Piece = std::vector<uint32_t>;

uint64_t edgeKey(uint32_t a, uint32_t b) { return (uint64_t{a} << 32) | b; }

/// Hertel–Mehlhorn: removes diagonals between pieces while the union stays convex and small.
std::vector<Piece> mergeTriangles(const std::vector<Point>& pts, std::vector<Piece> pieces, size_t maxVertices) {
  std::unordered_map<uint64_t, uint32_t> owner;  // directed edge → piece
  owner.reserve(pieces.size() * 3);
  for (uint32_t p = 0; p < pieces.size(); ++p)
    for (size_t k = 0; k < 3; ++k) owner[edgeKey(pieces[p][k], pieces[p][(k + 1) % 3])] = p;

  std::vector<bool> alive(pieces.size(), true);
  for (uint32_t p = 0; p < pieces.size(); ++p) {
    bool merged = true;
    while (merged) {
      merged = false;
      Piece& P = pieces[p];
      for (size_t k = 0; k < P.size() && !merged; ++k) {
        uint32_t a = P[k], b = P[(k + 1) % P.size()];
        auto it = owner.find(edgeKey(b, a));
        if (it == owner.end() || it->second == p || !alive[it->second]) continue;
        uint32_t q = it->second;
        const Piece& Q = pieces[q];
        if (P.size() + Q.size() - 2 > maxVertices) continue;

        // P rotated to run b … a, Q rotated to run a … b; the union is P's run plus Q's inside.
        Piece run;
        run.reserve(P.size() + Q.size() - 2);
        for (size_t i = 0; i < P.size(); ++i) run.push_back(P[(k + 1 + i) % P.size()]);
        size_t qa = static_cast<size_t>(std::find(Q.begin(), Q.end(), a) - Q.begin());
        for (size_t i = 1; i + 1 < Q.size(); ++i) run.push_back(Q[(qa + i) % Q.size()]);

        // Only the two ends of the removed diagonal can turn reflex.
        size_t ia = P.size() - 1, n = run.size();
        bool convexAtA = cross(pts[run[ia - 1]], pts[run[ia]], pts[run[(ia + 1) % n]]) >= 0;
        bool convexAtB = cross(pts[run[n - 1]], pts[run[0]], pts[run[1]]) >= 0;
        if (!convexAtA || !convexAtB) continue;

        owner.erase(edgeKey(a, b));
        owner.erase(edgeKey(b, a));
        for (size_t i = 0; i < Q.size(); ++i) {
          auto e = owner.find(edgeKey(Q[i], Q[(i + 1) % Q.size()]));
          if (e != owner.end()) e->second = p;
        }
        alive[q] = false;
        P = std::move(run);
        merged = true;
      }
    }
  }
  std::vector<Piece> out;
  for (uint32_t p = 0; p < pieces.size(); ++p)
    if (alive[p]) out.push_back(std::move(pieces[p]));
  return out;
}

/// Makes a piece safe for Box2D: welds close neighbours, removes collinear (and, from rounding,
/// reflex) vertices, then checks spacing, area and thickness. Empty result: the piece is a sliver.
std::vector<Point> finishPiece(std::vector<Point> v, double minDistance, double minArea) {
  const double minD2 = minDistance * minDistance;
  bool changed = true;
  while (changed && v.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < v.size() && v.size() >= 3; ++i) {
      size_t n = v.size();
      const Point& prev = v[(i + n - 1) % n];
      const Point& cur = v[i];
      const Point& next = v[(i + 1) % n];
      double lenIn = std::sqrt(distanceSquared(prev, cur)), lenOut = std::sqrt(distanceSquared(cur, next));
      if (distanceSquared(cur, next) < minD2 || cross(prev, cur, next) <= 1e-9 * lenIn * lenOut) {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      }
    }
  }
  if (v.size() < 3) return {};
  double maxEdge = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    maxEdge = std::max(maxEdge, std::sqrt(distanceSquared(v[i], v[(i + 1) % v.size()])));
    for (size_t j = i + 1; j < v.size(); ++j)
      if (distanceSquared(v[i], v[j]) < minD2) return {};
  }
  double area = doubleArea(v) * 0.5;
  if (area < minArea || 2 * area / maxEdge < 0.5 * minDistance) return {};
  return v;
}

}  // namespace

double signedDoubleArea(std::span<const Vec2> outline) {
  double a = 0;
  for (size_t i = 0, n = outline.size(); i < n; ++i) {
    Vec2 p = outline[i], q = outline[(i + 1) % n];
    a += double{p.x} * q.y - double{q.x} * p.y;
  }
  return a;
}

bool outlineCrossesItself(std::span<const Vec2> outline) {
  std::vector<Point> ring;
  ring.reserve(outline.size());
  for (Vec2 v : outline) ring.push_back({v.x, v.y});
  return ringCrossesItself(ring);
}

ConvexDecomposition decomposeConvex(std::span<const Vec2> outline, const ConvexDecompositionOptions& options) {
  ConvexDecomposition result;
  const double minDistance = std::max(0.0, double{options.minVertexDistance});
  const double minArea = std::max(0.0, double{options.minPieceArea});
  const size_t maxVertices = static_cast<size_t>(std::clamp(options.maxVertices, 3, 64));

  std::vector<Point> ring = cleanOutline(outline, minDistance, result.problems);
  if (ring.size() < 3) {
    result.problems.push_back("fewer than 3 usable points; no shape built");
    return result;
  }
  if (std::abs(doubleArea(ring)) * 0.5 < minArea) {
    result.problems.push_back("outline encloses no area; no shape built");
    return result;
  }
  if (ringCrossesItself(ring)) result.problems.push_back("outline crosses itself; pieces may overlap or miss parts");

  std::vector<std::vector<Point>> polygon{ring};
  std::vector<uint32_t> indices = mapbox::earcut<uint32_t>(polygon);

  std::vector<Piece> triangles;
  triangles.reserve(indices.size() / 3);
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    Piece tri{indices[t], indices[t + 1], indices[t + 2]};
    double c = cross(ring[tri[0]], ring[tri[1]], ring[tri[2]]);
    if (c < 0) std::swap(tri[1], tri[2]);
    if (c != 0) triangles.push_back(tri);
  }
  if (triangles.empty()) {
    result.problems.push_back("outline could not be triangulated; no shape built");
    return result;
  }

  size_t slivers = 0;
  for (const Piece& piece : mergeTriangles(ring, std::move(triangles), maxVertices)) {
    std::vector<Point> pts;
    pts.reserve(piece.size());
    for (uint32_t i : piece) pts.push_back(ring[i]);
    pts = finishPiece(std::move(pts), minDistance, minArea);
    if (pts.empty()) {
      ++slivers;
      continue;
    }
    std::vector<Vec2>& out = result.pieces.emplace_back();
    out.reserve(pts.size());
    for (const Point& p : pts) out.push_back({static_cast<float>(p[0]), static_cast<float>(p[1])});
  }
  if (slivers > 0) result.problems.push_back(std::to_string(slivers) + " sliver piece(s) dropped");
  return result;
}

}  // namespace vl
