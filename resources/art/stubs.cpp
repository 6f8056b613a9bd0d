/*
 * Returns an unpainted 80 x 80 canvas, whatever frame is asked for.
 */
#include "painters.hpp"
namespace art {
Canvas paintWavingCats(int) { return Canvas(80, 80); }
}
