#include "engine/physics2d/convex_decomposition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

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

/// Sweeps the edges in order of their left end, so only edges whose x ranges overlap are tested:
/// close to linear for terrain outlines, which run mostly left to right.
bool ringCrossesItself(const std::vector<Point>& ring) {
  const size_t n = ring.size();
  if (n < 4) return false;
  struct Edge {
    double minX, maxX, minY, maxY;
    size_t index;
  };
  std::vector<Edge> edges(n);
  for (size_t i = 0; i < n; ++i) {
    const Point& a = ring[i];
    const Point& b = ring[(i + 1) % n];
    edges[i] = {std::min(a[0], b[0]), std::max(a[0], b[0]), std::min(a[1], b[1]), std::max(a[1], b[1]), i};
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.minX < r.minX; });
  for (size_t s = 0; s < n; ++s) {
    const Edge& e = edges[s];
    for (size_t t = s + 1; t < n && edges[t].minX <= e.maxX; ++t) {
      const Edge& f = edges[t];
      if (f.minY > e.maxY || f.maxY < e.minY) continue;
      size_t i = std::min(e.index, f.index), j = std::max(e.index, f.index);
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a point
      if (segmentsTouch(ring[i], ring[(i + 1) % n], ring[j], ring[(j + 1) % n])) return true;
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

// Turns whose sine is below this are straight: float input (and Box2D's float hull builder)
// cannot tell them from rounding noise.
constexpr double kFlatSine = 1e-6;

/// True when the turn prev → cur → next is too small to be a corner of a convex piece.
bool isFlatOrReflex(const Point& prev, const Point& cur, const Point& next) {
  double lenIn = std::sqrt(distanceSquared(prev, cur)), lenOut = std::sqrt(distanceSquared(cur, next));
  return cross(prev, cur, next) <= kFlatSine * lenIn * lenOut;
}

/// True when prev → cur → next turns clockwise by more than rounding noise.
bool isReflex(const Point& prev, const Point& cur, const Point& next) {
  double lenIn = std::sqrt(distanceSquared(prev, cur)), lenOut = std::sqrt(distanceSquared(cur, next));
  return cross(prev, cur, next) < -kFlatSine * lenIn * lenOut;
}

size_t cornerCount(const std::vector<Point>& pts, const Piece& piece) {
  size_t corners = 0;
  const size_t n = piece.size();
  if (n == 0) return 0;
  // Walk the ring with the neighbours carried along: no index wrapping inside the loop.
  const Point* prev = &pts[piece[n - 1]];
  const Point* cur = &pts[piece[0]];
  for (size_t i = 0; i < n; ++i) {
    const Point* next = &pts[piece[i + 1 < n ? i + 1 : 0]];
    if (!isFlatOrReflex(*prev, *cur, *next)) ++corners;
    prev = cur;
    cur = next;
  }
  return corners;
}

/// Hertel–Mehlhorn: removes diagonals between pieces while the union stays convex and small.
std::vector<Piece> mergeTriangles(const std::vector<Point>& pts, std::vector<Piece> pieces, size_t maxVertices) {
  // Directed edge → piece, grouped by the edge's first vertex (a vertex of a triangulation has
  // only a few edges, so a lookup scans a short run). Within a run the edges keep the order of
  // their pieces, so a repeated edge finds its earliest piece. Merging never creates edges, it
  // only removes diagonals and hands edges to the surviving piece, so the table is built once.
  constexpr uint32_t kNoPiece = UINT32_MAX;
  struct Owned {
    uint32_t to, piece;
  };
  std::vector<uint32_t> runStart(pts.size() + 1, 0);
  for (const Piece& t : pieces)
    for (size_t k = 0; k < 3; ++k) ++runStart[t[k] + 1];
  for (size_t i = 1; i < runStart.size(); ++i) runStart[i] += runStart[i - 1];
  std::vector<Owned> owner(runStart.back());
  {
    std::vector<uint32_t> fill(runStart.begin(), runStart.end() - 1);
    for (uint32_t p = 0; p < pieces.size(); ++p)
      for (size_t k = 0; k < 3; ++k) owner[fill[pieces[p][k]]++] = {pieces[p][(k + 1) % 3], p};
  }
  auto ownerOf = [&owner, &runStart](uint32_t a, uint32_t b) -> uint32_t* {
    for (uint32_t i = runStart[a]; i < runStart[a + 1]; ++i)
      if (owner[i].to == b) return &owner[i].piece;
    return nullptr;
  };

  std::vector<bool> alive(pieces.size(), true);
  Piece run;  // scratch for the union being tried
  for (uint32_t p = 0; p < pieces.size(); ++p) {
    if (!alive[p]) continue;  // already merged into an earlier piece
    bool merged = true;
    while (merged) {
      merged = false;
      Piece& P = pieces[p];
      for (size_t k = 0; k < P.size() && !merged; ++k) {
        uint32_t a = P[k], b = P[(k + 1) % P.size()];
        uint32_t* twin = ownerOf(b, a);
        if (!twin || *twin == kNoPiece || *twin == p || !alive[*twin]) continue;
        uint32_t q = *twin;
        const Piece& Q = pieces[q];

        // Only the two ends of the removed diagonal can turn reflex: check them before building.
        const size_t np = P.size(), nq = Q.size();
        const size_t qa = static_cast<size_t>(std::find(Q.begin(), Q.end(), a) - Q.begin());
        const Point& beforeA = pts[P[(k + np - 1) % np]];
        const Point& afterA = pts[Q[(qa + 1) % nq]];
        const Point& beforeB = pts[Q[(qa + nq - 2) % nq]];
        const Point& afterB = pts[P[(k + 2) % np]];
        if (isReflex(beforeA, pts[a], afterA) || isReflex(beforeB, pts[b], afterB)) continue;

        // P rotated to run b … a, Q rotated to run a … b; the union is P's run plus Q's inside.
        run.clear();
        for (size_t i = 0; i < np; ++i) run.push_back(P[(k + 1 + i) % np]);
        for (size_t i = 1; i + 1 < nq; ++i) run.push_back(Q[(qa + i) % nq]);
        // Collinear vertices are removed when the piece is finished; only corners count.
        if (cornerCount(pts, run) > maxVertices) continue;

        *ownerOf(a, b) = kNoPiece;
        *twin = kNoPiece;
        for (size_t i = 0; i < nq; ++i)
          if (uint32_t* e = ownerOf(Q[i], Q[(i + 1) % nq]); e && *e != kNoPiece) *e = p;
        alive[q] = false;
        P.swap(run);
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
      if (distanceSquared(cur, next) < minD2 || isFlatOrReflex(prev, cur, next)) {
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
  // Checked before the area: the lobes of a crossing outline can cancel out in its signed area.
  const bool crosses = ringCrossesItself(ring);
  if (crosses) result.problems.push_back("outline crosses itself; pieces may overlap or miss parts");
  if (!crosses && std::abs(doubleArea(ring)) * 0.5 < minArea) {
    result.problems.push_back("outline encloses no area; no shape built");
    return result;
  }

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
    result.problems.push_back("outline encloses no area; no shape built");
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
