// Timing entries of the page for the benchmark report (scripts/bench.sh), reached as
// cc.debug.module.benchRefresh / benchMarkerMove / benchFill:
//
//   benchRefresh(nodePath, repeats)  ms per Vorlane::_refreshAll of the node's strip
//   benchMarkerMove(markerPath, repeats)  ms per refresh after that one marker moved: the marker
//                                    moved up or down as the drag benchmarks move it, then its
//                                    strip's update and its followers' (terrain/marker_move_refresh.h);
//                                    the marker is put back afterwards
//   benchFill(nodePath, repeats)     {refreshMs, triangulateMs, vertices, triangles} of the node's
//                                    MeshSprite: its whole rebuild, and its ear clipping alone
//                                    (what earcut's JS is timed against on the same ring)
//
// They run the work `repeats` times back to back inside one call, so the figures hold no bridge,
// frame or console overhead. A path that leads to no such component answers null with a message.
#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/node_path.h"
#include "engine/core/log.h"
#include "engine/platform/web/guarded_call.h"
#include "engine/platform/web/page_engine.h"
#include "geometry/builders/mesh_sprite_builder.h"
#include "geometry/components/mesh_sprite.h"
#include "terrain/marker_move_refresh.h"
#include "terrain/vorlane.h"

namespace vl::web {
namespace {

using emscripten::val;

constexpr int kMaxRepeats = 100000;

int clampRepeats(int repeats) { return std::clamp(repeats, 1, kMaxRepeats); }

template <class T> T* componentAt(const std::string& path, const char* entry) {
  Node* n = findNodeByPath(pageEngine().director().getScene(), path);
  T* c = n ? n->getComponent<T>() : nullptr;
  if (!c) warn(entry, ": no ", T::kClassName, " on a node at '", path, "'");
  return c;
}

/// Mean time of `repeats` calls of `work`, ms. The log is silenced meanwhile: a strip that warns
/// at every rebuild (bad points it skips, …) would otherwise time the console, not itself, and
/// the native benchmarks time the same work without a sink.
template <class Work> double msPerCall(int repeats, Work&& work) {
  struct SilencedLog {  // restores the sink even when the work throws
    LogSink previous = setLogSink([](LogLevel, std::string_view) {});
    ~SilencedLog() { setLogSink(std::move(previous)); }
  } silenced;
  const double start = emscripten_get_now();
  for (int i = 0; i < repeats; ++i) work();
  return (emscripten_get_now() - start) / repeats;
}

val benchRefresh(const std::string& path, int repeats) {
  auto* strip = componentAt<Vorlane>(path, "benchRefresh");
  if (!strip) return val::null();
  return val(msPerCall(clampRepeats(repeats), [&] { strip->_refreshAll(); }));
}

val benchMarkerMove(const std::string& path, int repeats) {
  Node* marker = findNodeByPath(pageEngine().director().getScene(), path);
  const std::vector<Vorlane*> strips = marker ? stripsMovedWith(*marker) : std::vector<Vorlane*>{};
  if (strips.empty()) {
    warn("benchMarkerMove: no marker of a Vorlane at '", path, "'");
    return val::null();
  }
  const Vec3 start = marker->position();
  int frame = 0;
  const double ms = msPerCall(clampRepeats(repeats), [&] {
    ++frame;
    moveMarkerAndRefresh(*marker, {start.x, start.y + 40 * std::sin(static_cast<float>(frame) / 10), start.z}, strips);
  });
  moveMarkerAndRefresh(*marker, start, strips);
  return val(ms);
}

val benchFill(const std::string& path, int repeats) {
  auto* fill = componentAt<MeshSprite>(path, "benchFill");
  if (!fill) return val::null();
  repeats = clampRepeats(repeats);
  const std::vector<float> ring = flattenPositions(fill->vertexes());
  size_t indices = 0;
  val o = val::object();
  o.set("triangulateMs", msPerCall(repeats, [&] { indices = triangulatePolygon(ring).size(); }));
  o.set("refreshMs", msPerCall(repeats, [&] { fill->_refreshAll(); }));
  o.set("vertices", double(fill->vertexes().size()));
  o.set("triangles", double(indices / 3));
  return o;
}

}  // namespace
}  // namespace vl::web

EMSCRIPTEN_BINDINGS(vorlane_bench_bridge) {
  using namespace vl::web;
  emscripten::function("benchRefresh", guarded<&benchRefresh>);
  emscripten::function("benchMarkerMove", guarded<&benchMarkerMove>);
  emscripten::function("benchFill", guarded<&benchFill>);
}
