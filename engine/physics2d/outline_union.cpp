#include "engine/physics2d/outline_union.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <span>
#include <unordered_map>

#include <clipper.hpp>

namespace vl {
namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;

/// Both coordinates of a point in Clipper units (at most ±1e9, so each fits 32 bits) as one key.
uint64_t keyOf(const IntPoint& p) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(p.X)) << 32) | static_cast<uint32_t>(p.Y);
}

/// Clipper's points for the outline, and which outline point each one came from.
struct ScaledOutline {
  ClipperLib::Path path;
  std::unordered_map<uint64_t, uint32_t> source;
  bool swapAxes = false;  // Clipper's x is the outline's y
};

ScaledOutline scale(const Ring& outline) {
  ScaledOutline s;
  const RingExtent extent = extentOf(outline);
  // Clipper sweeps a line along its y axis and keeps every edge that line crosses in a list it
  // walks at each stop. Sweeping along a terrain's length crosses its band twice; sweeping across
  // it would cross the surface at every hill.
  s.swapAxes = extent.width > extent.height;
  s.path.reserve(outline.size());
  s.source.reserve(outline.size());
  for (uint32_t i = 0; i < outline.size(); ++i) {
    const cInt x = std::llround(outline[i][0] * kClipperUnitsPerPixel);
    const cInt y = std::llround(outline[i][1] * kClipperUnitsPerPixel);
    const IntPoint p = s.swapAxes ? IntPoint(y, x) : IntPoint(x, y);
    s.path.push_back(p);
    s.source.emplace(keyOf(p), i);  // two outline points on one unit: the first one answers
  }
  return s;
}

/// Where slabs of about `pointsPerSlab` outline points each meet, along Clipper's y (the
/// outline's longer side): increasing, each halfway between two outline points' coordinates.
/// Empty when the outline is small enough to stay whole.
std::vector<cInt> slabCuts(const ClipperLib::Path& path, size_t pointsPerSlab) {
  std::vector<cInt> cuts;
  if (pointsPerSlab == 0 || path.size() < 2 * pointsPerSlab) return cuts;
  std::vector<cInt> ys;
  ys.reserve(path.size());
  for (const IntPoint& p : path) ys.push_back(p.Y);
  std::sort(ys.begin(), ys.end());
  for (size_t i = pointsPerSlab; i + pointsPerSlab / 2 < ys.size(); i += pointsPerSlab) {
    const cInt cut = ys[i - 1] + (ys[i] - ys[i - 1]) / 2;
    if (cut > ys.front() && (cuts.empty() || cut > cuts.back())) cuts.push_back(cut);
  }
  return cuts;
}

/// Every other slab between the cuts, as rectangles reaching past the outline on both sides.
ClipperLib::Paths alternateSlabs(const ClipperLib::Path& path, const std::vector<cInt>& cuts) {
  cInt minX = path[0].X, maxX = minX, maxY = path[0].Y;
  for (const IntPoint& p : path) {
    minX = std::min(minX, p.X);
    maxX = std::max(maxX, p.X);
    maxY = std::max(maxY, p.Y);
  }
  ClipperLib::Paths slabs;
  for (size_t i = 0; i < cuts.size(); i += 2) {
    const cInt top = i + 1 < cuts.size() ? cuts[i + 1] : maxY + 1;
    slabs.push_back({{minX - 1, cuts[i]}, {maxX + 1, cuts[i]}, {maxX + 1, top}, {minX - 1, top}});
  }
  return slabs;
}

/// A contour of Clipper's result in outline coordinates, in Clipper's order.
Ring ringOf(const ClipperLib::Path& contour, const ScaledOutline& scaled, const Ring& outline,
            std::vector<PlanePoint>& newCorners) {
  Ring ring;
  ring.reserve(contour.size());
  for (const IntPoint& p : contour) {
    if (auto it = scaled.source.find(keyOf(p)); it != scaled.source.end()) {
      ring.push_back(outline[it->second]);
      continue;
    }
    const IntPoint q = scaled.swapAxes ? IntPoint(p.Y, p.X) : p;
    ring.push_back({static_cast<float>(static_cast<double>(q.X) / kClipperUnitsPerPixel),
                    static_cast<float>(static_cast<double>(q.Y) / kClipperUnitsPerPixel)});
    newCorners.push_back(ring.back());
  }
  return ring;
}

/// Corners of a node's contours that lie inside an edge of them are made corners of that edge
/// too. Clipper may leave a ring touching itself, or a hole touching its outer ring, with a corner
/// on the middle of an edge rather than on another corner; once the edge passes through that
/// corner, each such touch is a corner passed twice, which splitAtPinches and the splitter's
/// joining of touching rings take apart. Integer coordinates: "on the edge" is exact.
void splitEdgesAtTouchingCorners(ClipperLib::Paths& contours) {
  __extension__ typedef __int128 Wide;  // cross products of coordinates up to ±1e9
  struct Corner {
    cInt x, y;
  };
  std::vector<Corner> corners;
  for (const ClipperLib::Path& c : contours)
    for (const IntPoint& p : c) corners.push_back({p.X, p.Y});
  // Along Clipper's y, the outline's longer side: an edge spans few corners' ys there.
  std::sort(corners.begin(), corners.end(),
            [](const Corner& a, const Corner& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
  std::vector<Corner> onEdge;
  for (ClipperLib::Path& c : contours) {
    ClipperLib::Path split;
    bool changed = false;
    for (size_t i = 0; i < c.size(); ++i) {
      const IntPoint a = c[i], b = c[(i + 1) % c.size()];
      split.push_back(a);
      const cInt lowY = std::min(a.Y, b.Y), highY = std::max(a.Y, b.Y);
      const cInt lowX = std::min(a.X, b.X), highX = std::max(a.X, b.X);
      onEdge.clear();
      auto k = std::lower_bound(corners.begin(), corners.end(), lowY,
                                [](const Corner& c, cInt y) { return c.y < y; });
      for (; k != corners.end() && k->y <= highY; ++k) {
        if (k->x < lowX || k->x > highX || (k->x == a.X && k->y == a.Y) || (k->x == b.X && k->y == b.Y)) continue;
        const Wide cross = Wide{b.X - a.X} * (k->y - a.Y) - Wide{b.Y - a.Y} * (k->x - a.X);
        if (cross == 0 && (onEdge.empty() || onEdge.back().x != k->x || onEdge.back().y != k->y)) onEdge.push_back(*k);
      }
      if (onEdge.empty()) continue;
      // In order from a to b.
      std::sort(onEdge.begin(), onEdge.end(), [&](const Corner& l, const Corner& r) {
        return std::abs(l.x - a.X) + std::abs(l.y - a.Y) < std::abs(r.x - a.X) + std::abs(r.y - a.Y);
      });
      for (const Corner& k : onEdge) split.emplace_back(k.x, k.y);
      changed = true;
    }
    if (changed) c = std::move(split);
  }
}

/// Both coordinates of a ring point (float values) as one key: their bit patterns side by side.
uint64_t keyOf(const PlanePoint& p) {
  const float xy[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])};
  uint64_t key;
  std::memcpy(&key, xy, sizeof key);
  return key;
}

/// Clipper's rings may pass a corner twice: two lobes of a crossing outline meet at the crossing,
/// or a hole touches its outer ring. Triangulators stall at such a pinch, so the ring is cut
/// there into loops that each pass every corner once: walking the ring with a stack, a corner
/// seen again closes the loop since its first visit.
std::vector<Ring> splitAtPinches(const Ring& ring) {
  std::vector<Ring> loops;
  std::unordered_map<uint64_t, size_t> onStack;  // corner → its place on the stack
  onStack.reserve(ring.size());
  Ring stack;
  stack.reserve(ring.size());
  for (const PlanePoint& p : ring) {
    auto [it, fresh] = onStack.try_emplace(keyOf(p), stack.size());
    if (fresh) {
      stack.push_back(p);
      continue;
    }
    const size_t start = it->second;
    if (stack.size() - start >= 3) loops.emplace_back(stack.begin() + static_cast<std::ptrdiff_t>(start), stack.end());
    for (size_t i = start + 1; i < stack.size(); ++i) onStack.erase(keyOf(stack[i]));
    stack.resize(start + 1);
  }
  if (stack.size() >= 3) loops.push_back(std::move(stack));
  return loops;
}

/// Even-odd test of a point against a ring.
bool inside(const PlanePoint& p, const Ring& ring) {
  bool in = false;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const PlanePoint& a = ring[i];
    const PlanePoint& b = ring[j];
    if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1]) + a[0]) in = !in;
  }
  return in;
}

/// A point just inside a clockwise ring (a hole), beside the middle of its longest edge: inside
/// whichever outer ring holds the hole. A point on the hole's edge itself would not do: a hole may
/// touch its outer ring along an edge, and the even-odd test cannot tell on which side such a
/// point lies.
PlanePoint probeOf(const Ring& hole) {
  size_t best = 0;
  double longest = -1;
  for (size_t i = 0; i < hole.size(); ++i) {
    const double d = distanceSquared(hole[i], hole[(i + 1) % hole.size()]);
    if (d > longest) {
      longest = d;
      best = i;
    }
  }
  const PlanePoint& a = hole[best];
  const PlanePoint& b = hole[(best + 1) % hole.size()];
  // A clockwise ring's inside lies to the right of its edges, (dy, −dx): a millionth of the
  // edge's length that way, far less than the thousandth of a pixel Clipper resolves.
  constexpr double kStep = 1e-6;
  return {(a[0] + b[0]) / 2 + kStep * (b[1] - a[1]), (a[1] + b[1]) / 2 - kStep * (b[0] - a[0])};
}

/// One outer node of Clipper's tree with its holes, cut at pinches into simple polygons: loops
/// that wind like the outer ring are outer rings, the others holes of the smallest outer ring
/// around them. False when a hole lies in none of them: Clipper gave a loop the wrong orientation.
bool addPolygons(std::vector<Ring> rings, OutlineUnion& result) {
  const bool outerIsCounterClockwise = doubleArea(rings[0]) > 0;
  std::vector<Ring> outers, holes;
  for (const Ring& ring : rings)
    for (Ring& loop : splitAtPinches(ring)) {
      const double area = doubleArea(loop);
      if (area == 0) continue;
      const bool isOuter = (area > 0) == outerIsCounterClockwise;
      if ((area > 0) != isOuter) std::reverse(loop.begin(), loop.end());  // outer rings counter-clockwise
      (isOuter ? outers : holes).push_back(std::move(loop));
    }
  const size_t first = result.polygons.size();
  for (Ring& outer : outers) result.polygons.push_back({std::move(outer), {}});
  bool consistent = true;
  for (Ring& hole : holes) {
    // The smallest outer ring that holds the hole: an island inside it (smaller than the hole)
    // may come so near its edge that the probe falls inside the island too.
    size_t owner = result.polygons.size();
    const double holeArea = -doubleArea(hole);
    double ownerArea = INFINITY;
    const PlanePoint probe = probeOf(hole);
    for (size_t i = first; i < result.polygons.size(); ++i) {
      const double area = doubleArea(result.polygons[i].outer);
      if (area > holeArea && area < ownerArea && inside(probe, result.polygons[i].outer)) {
        owner = i;
        ownerArea = area;
      }
    }
    if (owner == result.polygons.size()) {
      consistent = false;
      owner = first;
    }
    if (owner < result.polygons.size()) result.polygons[owner].holes.push_back(std::move(hole));
  }
  return consistent;
}

/// A contour of Clipper's (integer units) as a ring of doubles, for the tests below.
Ring asRing(const ClipperLib::Path& contour) {
  Ring ring;
  ring.reserve(contour.size());
  for (const IntPoint& p : contour) ring.push_back({static_cast<double>(p.X), static_cast<double>(p.Y)});
  return ring;
}

/// Runs Clipper on `subject` (non-zero), and on `slabs` when given, and hands each outer ring
/// with its holes (`each(contours)`, the outer ring first) to `each`. The tree nests holes under
/// their outer ring and islands inside holes under the hole; every outer ring, however deep,
/// makes polygons with its direct children as holes.
///
/// A hole one of whose corners lies within rounding of its outer ring's edge may come out at the
/// top of the tree, as if no ring held it: Clipper decides where a hole belongs by testing one of
/// its corners against the rings around it, and that corner is on the edge. What such a hole
/// bounds is not ground, but the ring around it is still counted whole: so it is given to the
/// outer ring whose ground its inside lies in (tested beside the middle of its longest edge, as
/// addPolygons does). A hole that lies in no ring's ground (Clipper leaves such slivers where an
/// outline touches itself) is dropped.
/// `strictlySimple`: Clipper's slower mode, which leaves no ring touching itself or another.
template <class EachNode>
void clip(const ClipperLib::Paths& subject, const ClipperLib::Paths& slabs, ClipperLib::ClipType type,
          bool strictlySimple, EachNode each) {
  ClipperLib::Clipper clipper;
  clipper.StrictlySimple(strictlySimple);
  clipper.AddPaths(subject, ClipperLib::ptSubject, true);
  if (!slabs.empty()) clipper.AddPaths(slabs, ClipperLib::ptClip, true);
  ClipperLib::PolyTree tree;
  clipper.Execute(type, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  std::vector<const ClipperLib::PolyNode*> outers;
  std::vector<const ClipperLib::Path*> strays;  // holes at the top of the tree
  for (const ClipperLib::PolyNode* node = tree.GetFirst(); node; node = node->GetNext()) {
    if (node->IsHole() || node->Contour.size() < 3) continue;
    if (node->Parent == &tree && !ClipperLib::Orientation(node->Contour))
      strays.push_back(&node->Contour);
    else
      outers.push_back(node);
  }
  std::vector<std::vector<const ClipperLib::Path*>> adopted(outers.size());
  for (const ClipperLib::Path* stray : strays) {
    const PlanePoint probe = probeOf(asRing(*stray));
    const double strayArea = -ClipperLib::Area(*stray);
    for (size_t i = 0; i < outers.size(); ++i) {
      if (ClipperLib::Area(outers[i]->Contour) <= strayArea || !inside(probe, asRing(outers[i]->Contour))) continue;
      bool inHole = false;
      for (const ClipperLib::PolyNode* hole : outers[i]->Childs)
        inHole = inHole || (hole->Contour.size() >= 3 && inside(probe, asRing(hole->Contour)));
      if (inHole) continue;
      adopted[i].push_back(stray);
      break;
    }
  }
  for (size_t i = 0; i < outers.size(); ++i) {
    ClipperLib::Paths contours{outers[i]->Contour};
    for (const ClipperLib::PolyNode* hole : outers[i]->Childs)
      if (hole->Contour.size() >= 3) contours.push_back(hole->Contour);
    for (const ClipperLib::Path* stray : adopted[i]) contours.push_back(*stray);
    each(contours);
  }
}

/// The union as unionOfOutline describes it; false when Clipper's rings did not nest as they
/// should (see addPolygons).
bool unionOf(const Ring& outline, const ScaledOutline& scaled, size_t pointsPerSlab, bool strictlySimple,
             OutlineUnion& result) {
  bool consistent = true;
  auto add = [&](ClipperLib::Paths contours) {
    splitEdgesAtTouchingCorners(contours);
    std::vector<Ring> rings;
    for (const ClipperLib::Path& c : contours) rings.push_back(ringOf(c, scaled, outline, result.newCorners));
    consistent = addPolygons(std::move(rings), result) && consistent;
  };

  clip({scaled.path}, {}, ClipperLib::ctUnion, strictlySimple, [&](const ClipperLib::Paths& contours) {
    size_t points = 0;
    for (const ClipperLib::Path& c : contours)
      for (const IntPoint& p : c) {
        ++points;
        if (!scaled.source.contains(keyOf(p))) ++result.crossingPoints;
      }
    std::vector<cInt> cuts;
    if (pointsPerSlab > 0 && points >= 2 * pointsPerSlab) {
      ClipperLib::Path all;
      all.reserve(points);
      for (const ClipperLib::Path& c : contours) all.insert(all.end(), c.begin(), c.end());
      cuts = slabCuts(all, pointsPerSlab);
    }
    if (cuts.empty()) return add(contours);
    // The polygon within every other slab, then the polygon outside those: the two sides of a
    // cut come out of the same intersections of the same edges, so they meet exactly. (One pass
    // cannot do it: slabs that touch would merge.)
    const ClipperLib::Paths slabs = alternateSlabs(contours[0], cuts);
    clip(contours, slabs, ClipperLib::ctIntersection, strictlySimple, add);
    clip(contours, slabs, ClipperLib::ctDifference, strictlySimple, add);
  });
  return consistent;
}

}  // namespace

std::vector<PlanePoint> cornersNearOtherPolygons(const std::vector<PolygonWithHoles>& polygons, double distance) {
  std::vector<PlanePoint> near;
  if (polygons.size() < 2 || !(distance > 0)) return near;
  struct Box {
    double lo[2], hi[2];
    bool reaches(const PlanePoint& p, double margin) const {
      return p[0] >= lo[0] - margin && p[0] <= hi[0] + margin && p[1] >= lo[1] - margin && p[1] <= hi[1] + margin;
    }
  };
  std::vector<Box> boxes(polygons.size());
  for (size_t i = 0; i < polygons.size(); ++i) {
    const Ring& outer = polygons[i].outer;  // holes lie inside it
    Box& b = boxes[i];
    b = {{outer[0][0], outer[0][1]}, {outer[0][0], outer[0][1]}};
    for (const PlanePoint& p : outer)
      for (int a = 0; a < 2; ++a) {
        b.lo[a] = std::min(b.lo[a], p[a]);
        b.hi[a] = std::max(b.hi[a], p[a]);
      }
  }
  // Which polygons' boxes come within `distance` of each other: mostly neighbouring slabs, and
  // loops where the outline crosses itself. Swept along the union's longer side, `ax`.
  Box all = boxes[0];
  for (const Box& b : boxes)
    for (int a = 0; a < 2; ++a) {
      all.lo[a] = std::min(all.lo[a], b.lo[a]);
      all.hi[a] = std::max(all.hi[a], b.hi[a]);
    }
  const int ax = all.hi[0] - all.lo[0] >= all.hi[1] - all.lo[1] ? 0 : 1, ay = 1 - ax;
  std::vector<uint32_t> order(polygons.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return boxes[a].lo[ax] < boxes[b].lo[ax]; });
  std::vector<std::vector<uint32_t>> neighbours(polygons.size());
  for (size_t k = 0; k < order.size(); ++k)
    for (size_t l = k + 1; l < order.size() && boxes[order[l]].lo[ax] <= boxes[order[k]].hi[ax] + distance; ++l) {
      const Box& a = boxes[order[k]];
      const Box& b = boxes[order[l]];
      if (b.lo[ay] > a.hi[ay] + distance || a.lo[ay] > b.hi[ay] + distance) continue;
      neighbours[order[k]].push_back(order[l]);
      neighbours[order[l]].push_back(order[k]);
    }
  // Corners within `distance` of a neighbour's box: the only ones that may be near its edges.
  struct Corner {
    double along;  // p[ax]
    uint32_t polygon;
    PlanePoint p;
  };
  std::vector<Corner> corners;
  auto forEachRing = [&](size_t i, auto each) {
    each(polygons[i].outer);
    for (const Ring& hole : polygons[i].holes) each(hole);
  };
  for (uint32_t i = 0; i < polygons.size(); ++i) {
    if (neighbours[i].empty()) continue;
    forEachRing(i, [&](const Ring& ring) {
      for (const PlanePoint& p : ring)
        for (uint32_t j : neighbours[i])
          if (boxes[j].reaches(p, distance)) {
            corners.push_back({p[ax], i, p});
            break;
          }
    });
  }
  if (corners.empty()) return near;
  std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.along < b.along; });
  const double d2 = distance * distance;
  for (uint32_t i = 0; i < polygons.size(); ++i) {
    if (neighbours[i].empty()) continue;
    forEachRing(i, [&](const Ring& ring) {
      for (size_t e = 0; e < ring.size(); ++e) {
        const PlanePoint& a = ring[e];
        const PlanePoint& b = ring[(e + 1) % ring.size()];
        const PlanePoint lo{std::min(a[0], b[0]) - distance, std::min(a[1], b[1]) - distance};
        const PlanePoint hi{std::max(a[0], b[0]) + distance, std::max(a[1], b[1]) + distance};
        bool reachesNeighbour = false;
        for (uint32_t j : neighbours[i]) {
          const Box& n = boxes[j];
          reachesNeighbour =
              reachesNeighbour || (lo[0] <= n.hi[0] && hi[0] >= n.lo[0] && lo[1] <= n.hi[1] && hi[1] >= n.lo[1]);
        }
        if (!reachesNeighbour) continue;
        const double ab2 = distanceSquared(a, b);
        bool edgeNear = false;
        auto k = std::lower_bound(corners.begin(), corners.end(), lo[ax],
                                  [](const Corner& c, double v) { return c.along < v; });
        for (; k != corners.end() && k->along <= hi[ax]; ++k) {
          const PlanePoint& p = k->p;
          if (k->polygon == i || p[ay] < lo[ay] || p[ay] > hi[ay] || p == a || p == b) continue;
          // Distance from p to the segment a–b, squared.
          const double dot = (p[0] - a[0]) * (b[0] - a[0]) + (p[1] - a[1]) * (b[1] - a[1]);
          const double t = ab2 > 0 ? std::clamp(dot / ab2, 0.0, 1.0) : 0.0;
          const PlanePoint foot{a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])};
          if (distanceSquared(p, foot) >= d2) continue;
          near.push_back(p);
          edgeNear = true;
        }
        if (edgeNear) near.insert(near.end(), {a, b});
      }
    });
  }
  std::sort(near.begin(), near.end());
  near.erase(std::unique(near.begin(), near.end()), near.end());
  return near;
}

OutlineUnion unionOfOutline(const Ring& outline, size_t pointsPerSlab) {
  OutlineUnion result;
  if (outline.size() < 3) return result;
  const ScaledOutline scaled = scale(outline);
  // Where the outline runs back along itself, Clipper may hand back a loop the outline winds once
  // round with a hole's orientation, and the ground it bounds would be cut away. Its strictly
  // simple mode does not, but costs several times as much on long outlines: it is the second try.
  if (!unionOf(outline, scaled, pointsPerSlab, false, result)) {
    result = {};
    unionOf(outline, scaled, pointsPerSlab, true, result);
  }
  std::sort(result.newCorners.begin(), result.newCorners.end());
  result.newCorners.erase(std::unique(result.newCorners.begin(), result.newCorners.end()), result.newCorners.end());
  return result;
}

}  // namespace vl
