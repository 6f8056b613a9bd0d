/*
 * Copies point lists between wasm memory and a JavaScript Float32Array by laying a typed-array
 * view over the vector's own storage. Packing slices that view into an independent array;
 * unpacking checks type, length and grouping first, then has JavaScript fill a vector already
 * sized for the result.
 */
#include "engine/platform/web/packed_points.h"

#include <string>
#include <type_traits>

namespace vl::web {

using emscripten::val;

// The copies read and write a point list's storage as floats, three per point.
static_assert(sizeof(Vec3) == 3 * sizeof(float) && std::is_standard_layout_v<Vec3> &&
              std::is_trivially_copyable_v<Vec3>);

std::string tooManyPointsNote() { return "a list of more than " + std::to_string(kMaxBridgePoints) + " points"; }

val packPoints(const std::vector<Vec3>& points) {
  const val view(emscripten::typed_memory_view(3 * points.size(), reinterpret_cast<const float*>(points.data())));
  return view.call<val>("slice");
}

Checked<std::vector<Vec3>> unpackPoints(const val& packed) {
  using R = Checked<std::vector<Vec3>>;
  if (packed.typeOf().as<std::string>() == "number") return R::refused(tooManyPointsNote());
  if (!packed.instanceof(val::global("Float32Array"))) return R::refused("not a list of points");
  const double numbers = packed["length"].as<double>();
  // Negating <= refuses NaN as well, before the cast to an integer. The limit is 3 × 65,536 =
  // 196,608 numbers.
  if (!(numbers <= 3.0 * kMaxBridgePoints)) return R::refused(tooManyPointsNote());
  const auto count = static_cast<std::size_t>(numbers);
  if (count % 3 != 0)
    return R::refused("a Float32Array of " + std::to_string(count) + " numbers, not x, y, z per point");
  std::vector<Vec3> points(count / 3);
  // The view is made after the vector is allocated, because growing the heap detaches older views.
  val(emscripten::typed_memory_view(count, reinterpret_cast<float*>(points.data()))).call<void>("set", packed);
  return R::taken(std::move(points));
}

}  // namespace vl::web
