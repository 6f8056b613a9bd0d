/*
 * Turns point lists into short texts and hashes that show when a coordinate has changed, and works
 * out the heading of each marker. The fingerprint builders write every number through one float
 * formatter, whose text reads back as the same float, and the hash shrinks such a text to a few
 * hex digits. The comparison functions answer whether two lists would give equal text without
 * formatting anything, so their notion of equality has to stay in step with the formatter. Nothing
 * here keeps state between calls.
 */
#include "terrain/builders/edit_math.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vl {
namespace {

/// Feeds the UTF-16 code units of a UTF-8 text to `unit`; a malformed byte counts as U+FFFD.
template <class F>
void forEachUtf16Unit(std::string_view s, F&& unit) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (b0 < 0x80) {
      cp = b0;
    } else {
      const std::size_t need = b0 >= 0xF8 ? 0 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
      if (need != 0 && i + need <= s.size()) {
        // The mask strips the length marker from the lead byte: E2 82 AC has need 3, so E2 & 0F
        // leaves 2, and the two continuation bytes make it 20AC.
        uint32_t v = b0 & (0x7F >> need);
        bool ok = true;
        for (std::size_t k = 1; k < need; ++k) {
          const auto b = static_cast<unsigned char>(s[i + k]);
          ok = ok && (b & 0xC0) == 0x80;
          v = (v << 6) | (b & 0x3F);
        }
        // On failure len stays 1, so the bytes after a bad lead byte are read again on their own;
        // a text cut off after E2 82 yields two U+FFFD units.
        if (ok) {
          cp = v;
          len = need;
        }
      }
    }
    if (cp >= 0x10000) {
      // Code points past 16 bits become a surrogate pair: 1F600 less 10000 is F600, giving D83D
      // and DE00.
      cp -= 0x10000;
      unit(0xD800 + (cp >> 10));
      unit(0xDC00 + (cp & 0x3FF));
    } else {
      unit(cp);
    }
    i += len;
  }
}

void appendXY(std::string& out, Vec3 p) {
  out += formatCoordinate(p.x);
  out += ',';
  out += formatCoordinate(p.y);
}

}  // namespace

std::string simpleHash(std::string_view text, int length) {
  uint32_t h = 5381;
  // Shift and add is h·33, wrapping in 32 bits. "a" gives 5381·33 + 97 = 177670, hex 2b606,
  // returned as "0002b606" at length 8 and "b606" at length 4.
  forEachUtf16Unit(text, [&h](uint32_t c) { h = (h << 5) + h + c; });
  char hex[9];
  const auto [end, ec] = std::to_chars(hex, hex + sizeof hex, h, 16);
  (void)ec;  // 8 hex digits always fit
  // Must come before the substr below, where a negative length would turn into a huge unsigned
  // one.
  if (length <= 0) return {};
  const std::string padded = padStart(std::string_view(hex, static_cast<std::size_t>(end - hex)), length, "0");
  return padded.substr(padded.size() - static_cast<std::size_t>(length));
}

std::string padStart(std::string_view text, int length, std::string_view fill) {
  std::string out(text);
  if (length <= static_cast<int>(text.size()) || fill.empty()) return out;
  const std::size_t need = static_cast<std::size_t>(length) - text.size();
  std::string front;
  while (front.size() < need) front += fill;
  // A fill of several characters can overshoot: "abc" to length 8 with "xy" builds "xyxyxy", cut
  // here to "xyxyx".
  front.resize(need);
  return front + out;
}

double normalizeAngle(double degrees) {
  if (!std::isfinite(degrees)) return 0;
  // The inner fmod keeps the sign, so adding 360 makes it positive and the outer one brings it
  // below 360 again: −45 → 315, 360 → 0.
  return std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
}

double vectorAngle(Vec2 v) {
  if (!v.isFinite() || (v.x == 0 && v.y == 0)) return 0;
  return normalizeAngle(std::atan2(double(v.y), double(v.x)) * 180.0 / 3.14159265358979323846);
}

double markerHeading(const PointList& markers, std::size_t i, bool closed) {
  const bool last = i + 1 == markers.size();
  if (last && !closed) return 0.0;
  // A ring of one marker is its own next, so the step is zero and vectorAngle gives 0.
  const Vec3& next = markers[last ? 0 : i + 1];
  return vectorAngle(toVec2(next - markers[i]));
}

std::vector<double> markerHeadings(const PointList& markers, bool closed) {
  std::vector<double> angles(markers.size(), 0.0);
  for (std::size_t i = 0; i < markers.size(); ++i) angles[i] = markerHeading(markers, i, closed);
  return angles;
}

std::string formatCoordinate(float value) {
  char buf[48];
#if defined(__cpp_lib_to_chars)
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec == std::errc{}) return std::string(buf, end);
#endif
  // The wasm build's C++ library has no floating-point to_chars: find the fewest significant
  // digits that read back as the same float. Coordinates mostly need 6 to 8.
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
  const auto roundTrips = [&](int digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
    return std::strtof(buf, nullptr) == value;
  };
  int digits = 6;
  if (roundTrips(digits)) {
    while (digits > 1 && roundTrips(digits - 1)) --digits;
  } else {
    while (digits < 9 && !roundTrips(digits + 1)) ++digits;
    // The loop stops one digit short of the count that worked.
    ++digits;
  }
  // Every probe overwrites buf, and the last may have been a failed one: for 1234.5 it holds the
  // four-digit attempt, so the five-digit text is written again.
  roundTrips(digits);
  return buf;
}

std::string editFingerprintText(const PointList& markers) {
  std::string out;
  out.reserve(markers.size() * 24);
  for (const Vec3& p : markers) {
    appendXY(out, p);
    out += ',';
    out += formatCoordinate(p.z);
    out += ';';
  }
  return out;
}

std::string syncFingerprintText(const PointList& controlPoints, const PointList& segmentPoints,
                                bool sortInXDirection) {
  std::string out;
  out.reserve((controlPoints.size() + segmentPoints.size()) * 16 + 5);
  for (const PointList* list : {&controlPoints, &segmentPoints})
    for (const Vec3& p : *list) {
      appendXY(out, p);
      out += ';';
    }
  out += sortInXDirection ? "true" : "false";
  return out;
}

bool sameCoordinateText(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  // The sign test is needed because 0 == -0 holds although their texts differ.
  return a == b && std::signbit(a) == std::signbit(b);
}

bool sameEditPoint(Vec3 a, Vec3 b) {
  return sameCoordinateText(a.x, b.x) && sameCoordinateText(a.y, b.y) && sameCoordinateText(a.z, b.z);
}

namespace {

/// The same bits throughout: then every text is the same too (the usual answer, read fast).
bool sameBitsThroughout(const PointList& a, const PointList& b) {
  // The empty test keeps memcmp from being handed the null pointer an empty vector may return.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)) == 0);
}

}  // namespace

bool sameEditFingerprint(const PointList& a, const PointList& b) {
  if (a.size() != b.size()) return false;
  if (sameBitsThroughout(a, b)) return true;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!sameEditPoint(a[i], b[i])) return false;
  return true;
}

bool sameSyncPoints(const PointList& a, const PointList& b) {
  if (a.size() != b.size()) return false;
  // This also compares z, so a change in z alone falls through to the loop, which ignores it.
  if (sameBitsThroughout(a, b)) return true;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!sameCoordinateText(a[i].x, b[i].x) || !sameCoordinateText(a[i].y, b[i].y)) return false;
  return true;
}

}  // namespace vl
