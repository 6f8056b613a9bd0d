#include "painters.hpp"
namespace art {
Canvas paintCapsuleCap() { return Canvas(64, 32); }
Canvas paintVineSprig() { return Canvas(32, 32); }
Canvas paintArrowMarker() { return Canvas(128, 128); }
Canvas paintStarMarker() { return Canvas(128, 128); }
Canvas paintCapsuleBar() { return Canvas(82, 32); }
Canvas paintWhiteSquare() { return Canvas(2, 2, {1, 1, 1, 1}); }
Canvas paintCarBody() { return Canvas(256, 128); }
Canvas paintTyre() { return Canvas(64, 64); }
Canvas paintWavingCats(int) { return Canvas(80, 80); }
}
