// Plane geometry the tests of convex pieces measure with: areas, the outline's length, where a
// point lies (winding, strictly inside a convex piece, distance to the outline), and pieces put in
// a form that compares equal whatever corner Box2D starts them at.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include "engine/physics2d/physics2d.h"

namespace vl::test {

using PieceList = std::vector<std::vector<Vec2>>;

inline double pieceArea(const std::vector<Vec2>& piece) { return signedDoubleArea(piece) * 0.5; }

inline double totalArea(const PieceList& pieces) {
  double total = 0;
  for (const auto& piece : pieces) total += pieceArea(piece);
  return total;
}

inline double perimeter(const std::vector<Vec2>& outline) {
  double length = 0;
  for (size_t i = 0; i < outline.size(); ++i) length += (outline[(i + 1) % outline.size()] - outline[i]).length();
  return length;
}

/// How many times the closed outline winds around p (non-zero: p is covered).
inline int winding(const std::vector<Vec2>& outline, Vec2 p) {
  int w = 0;
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    const float side = (b - a).cross(p - a);
    if (a.y <= p.y && b.y > p.y && side > 0) ++w;
    if (a.y > p.y && b.y <= p.y && side < 0) --w;
  }
  return w;
}

/// p inside a counter-clockwise convex piece, not on its border.
inline bool strictlyInside(const std::vector<Vec2>& piece, Vec2 p) {
  for (size_t i = 0; i < piece.size(); ++i)
    if ((piece[(i + 1) % piece.size()] - piece[i]).cross(p - piece[i]) <= 0) return false;
  return true;
}

inline double distanceToOutline(const std::vector<Vec2>& outline, Vec2 p) {
  double best = INFINITY;
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vec2 a = outline[i], ab = outline[(i + 1) % outline.size()] - a;
    const float t = std::clamp((p - a).dot(ab) / std::max(ab.dot(ab), 1e-12f), 0.0f, 1.0f);
    best = std::min(best, double{(p - (a + ab * t)).length()});
  }
  return best;
}

/// Each piece's corners starting at its lowest (x, then y): Box2D keeps a polygon's corners in
/// their order but starts elsewhere.
inline std::vector<std::vector<std::pair<float, float>>> canonicalPieces(const PieceList& pieces) {
  std::vector<std::vector<std::pair<float, float>>> out;
  for (const auto& piece : pieces) {
    std::vector<std::pair<float, float>> corners;
    for (Vec2 v : piece) corners.emplace_back(v.x, v.y);
    std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
    out.push_back(std::move(corners));
  }
  return out;
}

/// Pieces of `after` that are not among `before` (corner for corner, whatever corner each starts at).
inline std::size_t newPieces(const PieceList& before, const PieceList& after) {
  const auto was = canonicalPieces(before);
  std::multiset<std::vector<std::pair<float, float>>> old(was.begin(), was.end());
  std::size_t fresh = 0;
  for (const auto& piece : canonicalPieces(after)) {
    auto it = old.find(piece);
    if (it == old.end())
      ++fresh;
    else
      old.erase(it);
  }
  return fresh;
}

}  // namespace vl::test
