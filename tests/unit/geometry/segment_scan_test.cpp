// The self-intersection scan and the box tree it walks, against plain loops over every pair:
// the same answer and the same reported index on random and awkward polylines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "geometry/builders/box_tree.h"
#include "geometry/builders/useful_tools.h"

namespace vl {
namespace {

using Points = std::vector<Vec2>;

/// Segment i against every segment j ≥ i + 2 (first and last skipped as a closing pair).
TestRecord referenceScan(const Points& p) {
  const int n = static_cast<int>(p.size());
  for (int i = 0; i <= n - 2; ++i)
    for (int j = i + 2; j <= n - 2; ++j) {
      if (i == 0 && j == n - 2) continue;
      if (UsefulTools::isSegmentsIntersect(p[i], p[i + 1], p[j], p[j + 1])) return {true, i};
    }
  return {};
}

Points randomWalk(std::mt19937& rng, int n, float step, float drift) {
  std::uniform_real_distribution<float> d(-step, step);
  Points p{{0, 0}};
  for (int i = 1; i < n; ++i) p.push_back({p.back().x + drift + d(rng), p.back().y + d(rng)});
  return p;
}

/// Points snapped to a coarse lattice: many shared points, touching and collinear overlaps.
Points latticeWalk(std::mt19937& rng, int n) {
  std::uniform_int_distribution<int> d(-1, 1);
  Points p{{0, 0}};
  for (int i = 1; i < n; ++i) p.push_back({p.back().x + 10.0f * d(rng), p.back().y + 10.0f * d(rng)});
  return p;
}

std::vector<std::pair<std::string, Points>> polylines() {
  std::vector<std::pair<std::string, Points>> out;
  std::mt19937 rng(20261231);
  for (int k = 0; k < 40; ++k) {
    const int n = 4 + k * 7;
    out.push_back({"terrain-like walk " + std::to_string(n), randomWalk(rng, n, 12, 13)});
    out.push_back({"tangled walk " + std::to_string(n), randomWalk(rng, n, 40, 0)});
    out.push_back({"lattice walk " + std::to_string(n), latticeWalk(rng, n)});
  }
  // Outlines that step back in x a little, as a thick band's upper edge does at sharp corners:
  // nearly in x order, searched by index runs all the same. A swallowtail at every eighth point
  // (forward, back below, forward across the first leg) crosses itself there.
  for (int n : {12, 60, 300}) {
    out.push_back({"walk stepping back now and then " + std::to_string(n), randomWalk(rng, n, 12, 10)});
    std::uniform_real_distribution<float> dy(-20, 20);
    Points tails{{0, 0}};
    for (int i = 1; i < n; ++i) {
      const Vec2 at = tails.back();
      if (i % 8 == 0)
        tails.insert(tails.end(), {Vec2{at.x + 10, at.y}, Vec2{at.x + 4, at.y - 6}, Vec2{at.x + 8, at.y + 6}});
      else
        tails.push_back({at.x + 10, at.y + dy(rng)});
    }
    out.push_back({"swallowtails at corners " + std::to_string(n), tails});
  }
  Points ring;
  for (int i = 0; i < 200; ++i) ring.push_back({100 * std::cos(i * 0.0314159f), 100 * std::sin(i * 0.0314159f)});
  ring.push_back(ring.front());
  out.push_back({"closed circle", ring});
  Points spiral;
  for (int i = 0; i < 300; ++i) spiral.push_back({i * std::cos(i * 0.2f), i * std::sin(i * 0.2f)});
  out.push_back({"spiral", spiral});
  Points back;  // there and back along one line: collinear overlaps from the start
  for (int i = 0; i < 50; ++i) back.push_back({float(i % 10), 0});
  out.push_back({"back and forth on a line", back});
  out.push_back({"one point repeated", Points(60, Vec2{3, 4})});
  Points comb;  // long teeth: the first crossing is far along the line
  for (int i = 0; i < 100; ++i) comb.push_back({float(i), i % 2 ? 1000.0f : 0.0f});
  comb.push_back({-1, 500});
  out.push_back({"comb crossed by its last segment", comb});
  Points late = randomWalk(rng, 400, 2, 10);
  late.push_back({late[3].x, late[3].y - 50});
  late.push_back({late[3].x, late[3].y + 50});
  out.push_back({"long walk crossing back at its end", late});
  Points huge;
  for (int i = 0; i < 40; ++i) huge.push_back({i * 1e30f * (i % 3 ? 1 : -1), (i % 5) * 1e30f});
  out.push_back({"huge coordinates", huge});
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  Points withInf = randomWalk(rng, 50, 10, 5);
  withInf[20] = {inf, 0};
  out.push_back({"an infinite point", withInf});
  Points withNaN = randomWalk(rng, 50, 30, 0);
  withNaN[10] = {nan, 1};
  out.push_back({"a NaN point", withNaN});
  return out;
}

TEST(SegmentScan, SelfIntersectionMatchesThePlainScan) {
  int crossing = 0;
  for (const auto& [name, points] : polylines()) {
    const TestRecord expected = referenceScan(points);
    crossing += expected.result;
    EXPECT_EQ(UsefulTools::isPolygonSelfIntersect(points), expected) << name;
    std::vector<Vec3> as3;
    for (Vec2 p : points) as3.push_back({p.x, p.y, 7});
    EXPECT_EQ(UsefulTools::isPolygonSelfIntersect(as3), expected) << name << " (3D points)";
  }
  EXPECT_GT(crossing, 20) << "the table should hold many crossing polylines, not only clean ones";
}

// Every crossing pair, in the plain scan's order, read from every other point as a terrain
// outline's upper edge is; a limit keeps the first ones.
TEST(SegmentScan, AllCrossingsMatchThePlainScan) {
  for (const auto& [name, points] : polylines()) {
    std::vector<UsefulTools::Crossing> expected;
    const int n = static_cast<int>(points.size());
    for (int i = 0; i <= n - 2; ++i)
      for (int j = i + 2; j <= n - 2; ++j)
        if (!(i == 0 && j == n - 2) && UsefulTools::isSegmentsIntersect(points[i], points[i + 1], points[j], points[j + 1]))
          expected.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(j)});
    std::vector<Vec3> pairs;  // each point as the upper vertex of a pair, a lower one between
    for (Vec2 p : points) pairs.insert(pairs.end(), {Vec3{p.x, p.y, 0}, Vec3{-p.y, p.x, 0}});
    EXPECT_EQ(UsefulTools::polylineCrossings(pairs, 2, SIZE_MAX), expected) << name;
    if (expected.size() > 3) {
      const std::vector<UsefulTools::Crossing> first = UsefulTools::polylineCrossings(pairs, 2, 3);
      EXPECT_EQ(first, std::vector<UsefulTools::Crossing>(expected.begin(), expected.begin() + 3)) << name;
    }
  }
}

/// Random boxes (shape 0), or boxes whose sides move one way along the index order as a
/// polyline's do when it never turns back in x (1 rising, 2 falling, 3 rising but for one pair),
/// or nearly so: every seventh box stepping back by up to ten (4 rising, 5 falling).
std::vector<SegmentBox> boxesFor(std::mt19937& rng, int n, int shape) {
  std::uniform_real_distribution<double> at(-100, 100), size(0, 30), step(0, 8);
  std::vector<SegmentBox> boxes;
  double x = -100;
  for (int i = 0; i < n; ++i) {
    const double y = at(rng);
    if (shape == 0) {
      const double left = at(rng);
      boxes.push_back({left, left + size(rng), y, y + size(rng)});
      continue;
    }
    // Left sides rise by 0 to 8, right sides lie 0 to 30 past them but never fall back.
    x += i % 5 == 0 ? 0 : step(rng);
    const double right = std::max(x + size(rng), boxes.empty() ? x : boxes.back().maxX);
    boxes.push_back({x, right, y, y + size(rng)});
  }
  if (shape >= 4)
    for (std::size_t i = 3; i < boxes.size(); i += 7) {
      const double back = step(rng) * 1.25;
      boxes[i] = {boxes[i].minX - back, std::max(boxes[i].minX - back, boxes[i].maxX - back), boxes[i].minY,
                  boxes[i].maxY};
    }
  if (shape == 2 || shape == 5)  // falling: the same boxes mirrored in x
    for (SegmentBox& b : boxes) b = {-b.maxX, -b.minX, b.minY, b.maxY};
  if (shape == 3 && n > 2) std::swap(boxes[n / 2], boxes[n / 2 + 1]);  // rising but for one pair
  return boxes;
}

TEST(SegmentScan, BoxTreeVisitsWhatAPlainLoopAcceptsInOrder) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> at(-120, 120), size(0, 30);
  for (int shape : {0, 1, 2, 3, 4, 5})
    for (int n : {0, 1, 2, 3, 7, 8, 9, 64, 100, 257}) {
      const std::vector<SegmentBox> boxes = boxesFor(rng, n, shape);
      const BoxTree tree(boxes);
      for (int q = 0; q < 40; ++q) {
        const double x = at(rng), y = at(rng);
        const SegmentBox query = q % 8 == 7 && n > 0 ? boxes[static_cast<std::size_t>(q) % boxes.size()]
                                                      : SegmentBox{x, x + size(rng), y, y + size(rng)};
        const std::size_t first = n ? static_cast<std::size_t>(q) % static_cast<std::size_t>(n) : 0;
        std::vector<std::size_t> expectedUp, up, expectedDown, down;
        for (std::size_t i = first; i < boxes.size(); ++i)
          if (overlaps(boxes[i], query)) expectedUp.push_back(i);
        for (std::size_t i = boxes.size(); i-- > 0;)
          if (overlaps(boxes[i], query)) expectedDown.push_back(i);
        EXPECT_FALSE(tree.ascending(first, query, [&](std::size_t i) { return up.push_back(i), false; }));
        EXPECT_FALSE(tree.descending(query, [&](std::size_t i) { return down.push_back(i), false; },
                                     static_cast<std::size_t>(q * 7 % (n + 3))));  // any hint
        const std::string what = "shape " + std::to_string(shape) + ", " + std::to_string(n) + " boxes, query " +
                                 std::to_string(q);
        EXPECT_EQ(up, expectedUp) << what;
        EXPECT_EQ(down, expectedDown) << what;
        if (!expectedDown.empty()) {
          std::size_t stoppedAt = SIZE_MAX;
          EXPECT_TRUE(tree.descending(query, [&](std::size_t i) { return stoppedAt = i, true; }));
          EXPECT_EQ(stoppedAt, expectedDown.front()) << what << ": a walk stops at the first hit";
        }
      }
    }
}

/// The boxes a tree visits for `query` from box `first` on, upwards and downwards, in order.
std::pair<std::vector<std::size_t>, std::vector<std::size_t>> visits(const BoxTree& tree, std::size_t first,
                                                                    const SegmentBox& query) {
  std::vector<std::size_t> up, down;
  tree.ascending(first, query, [&](std::size_t i) { return up.push_back(i), false; });
  tree.descending(query, [&](std::size_t i) { return down.push_back(i), false; }, first);
  return {up, down};
}

// A tree spliced in place searches as a tree made anew from the spliced boxes: boxes added and
// removed at the start, the middle and the end, growing past the tree's leaves and shrinking;
// a splice that would break the x order the tree searches by is refused and leaves it as it was.
TEST(SegmentScan, ASplicedBoxTreeSearchesAsANewOne) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> at(-120, 120), size(0, 30);
  int refused = 0, taken = 0;
  for (int shape : {0, 1, 2, 3, 4, 5})
    for (int n : {0, 9, 64, 257}) {
      std::vector<SegmentBox> boxes = boxesFor(rng, n, shape);
      BoxTree tree(boxes);
      for (int round = 0; round < 30; ++round) {
        std::uniform_int_distribution<std::size_t> pick(0, boxes.size());
        const std::size_t first = pick(rng);
        const std::size_t removed = std::min<std::size_t>(boxes.size() - first, pick(rng) % 12);
        // Mostly the removed boxes again, a few of them moved, some more or fewer: the same order
        // where the neighbours allow; otherwise random boxes.
        std::vector<SegmentBox> added(boxes.begin() + static_cast<std::ptrdiff_t>(first),
                                      boxes.begin() + static_cast<std::ptrdiff_t>(first + removed));
        if (round % 3 == 0 && !added.empty()) added.pop_back();
        if (round % 3 == 1 && !added.empty()) added.insert(added.begin() + 1, added.front());
        if (round % 5 == 4 || added.size() > 100)
          for (int k = 0; k < 40; ++k) {  // growing past the leaves
            const double x = at(rng), y = at(rng);
            added.push_back({x, x + size(rng), y, y + size(rng)});
          }
        std::vector<SegmentBox> spliced = boxes;
        spliced.erase(spliced.begin() + static_cast<std::ptrdiff_t>(first),
                      spliced.begin() + static_cast<std::ptrdiff_t>(first + removed));
        spliced.insert(spliced.begin() + static_cast<std::ptrdiff_t>(first), added.begin(), added.end());
        const std::string what = "shape " + std::to_string(shape) + ", " + std::to_string(n) + " boxes, round " +
                                 std::to_string(round);
        const BoxTree fresh(spliced);
        const BoxTree before = tree;
        if (!tree.splice(first, removed, added)) {
          ++refused;
          ASSERT_EQ(tree.size(), boxes.size()) << what;
          for (int q = 0; q < 10; ++q) {
            const double x = at(rng), y = at(rng);
            const SegmentBox query{x, x + size(rng), y, y + size(rng)};
            EXPECT_EQ(visits(tree, q, query), visits(before, q, query)) << what << ": refused, unchanged";
          }
          tree = fresh;
        } else {
          ++taken;
          ASSERT_EQ(tree.size(), spliced.size()) << what;
          for (int q = 0; q < 20; ++q) {
            const double x = at(rng), y = at(rng);
            const SegmentBox query{x, x + size(rng) * (q % 4 == 0 ? 20 : 1), y, y + size(rng)};
            const std::size_t from = spliced.empty() ? 0 : static_cast<std::size_t>(q * 13) % spliced.size();
            EXPECT_EQ(visits(tree, from, query), visits(fresh, from, query)) << what << ", query " << q;
          }
        }
        boxes = spliced;
      }
    }
  EXPECT_GT(refused, 10);
  EXPECT_GT(taken, 100);
}

// A tree whose boxes were moved one at a time searches as a tree made anew from them: moves
// small enough to keep the order (or the near order) it searches by, and far ones that break it,
// which are refused and leave it as it was, whatever reaches they had begun to change.
// Random boxes take every move.
TEST(SegmentScan, AnUpdatedBoxTreeSearchesAsANewOne) {
  std::mt19937 rng(13);
  std::uniform_real_distribution<double> at(-120, 120), size(0, 30), nudge(-6, 6);
  int refused = 0, taken = 0;
  for (int shape : {0, 1, 2, 4, 5})
    for (int n : {9, 64, 257}) {
      std::vector<SegmentBox> boxes = boxesFor(rng, n, shape);
      BoxTree tree(boxes);
      for (int round = 0; round < 60; ++round) {
        const std::size_t i = static_cast<std::size_t>(round * 31 + n) % boxes.size();
        SegmentBox moved = boxes[i];
        const double dx = round % 3 == 2 ? at(rng) : nudge(rng);  // now and then far off
        moved = {moved.minX + dx, moved.maxX + dx + (round % 2 ? nudge(rng) : 0), moved.minY + nudge(rng),
                 moved.maxY + 6};
        if (moved.maxX < moved.minX) std::swap(moved.minX, moved.maxX);
        const std::string what = "shape " + std::to_string(shape) + ", " + std::to_string(n) + " boxes, round " +
                                 std::to_string(round);
        const BoxTree before = tree;
        std::vector<SegmentBox> next = boxes;
        next[i] = moved;
        if (!tree.update(i, moved)) {
          ++refused;
          for (int q = 0; q < 10; ++q) {
            const double x = at(rng), y = at(rng);
            const SegmentBox query{x, x + size(rng), y, y + size(rng)};
            EXPECT_EQ(visits(tree, q, query), visits(before, q, query)) << what << ": refused, unchanged";
          }
          continue;  // the boxes stay as they were, so the tree keeps its order for the next moves
        }
        ++taken;
        boxes = next;
        const BoxTree fresh(boxes);
        for (int q = 0; q < 20; ++q) {
          const double x = at(rng), y = at(rng);
          const SegmentBox query = q % 5 == 4 ? boxes[static_cast<std::size_t>(q * 17) % boxes.size()]
                                              : SegmentBox{x, x + size(rng) * (q % 4 == 0 ? 10 : 1), y, y + size(rng)};
          const std::size_t from = static_cast<std::size_t>(q * 13) % boxes.size();
          EXPECT_EQ(visits(tree, from, query), visits(fresh, from, query)) << what << ", query " << q;
        }
      }
    }
  EXPECT_GT(refused, 10);
  EXPECT_GT(taken, 200);
}

}  // namespace
}  // namespace vl
