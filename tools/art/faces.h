// What is drawn on a tile's face.
//
// Suits by the tile's `color`:
//   0  characters: the rank as a Chinese numeral over a red 萬
//   1  dots: the rank as that many circles
//   2  bamboo: the rank as that many sticks (rank 1 a bird)
//   3  honours by `value`: 東 南 西 北 中 發 白 (0 to 6)
//   4  flowers by `value`: 梅 蘭 竹 菊 春 夏 秋 冬 (0 to 7)
#ifndef TILPET_ART_FACES_H
#define TILPET_ART_FACES_H

#include "raster.h"

namespace art {

// Faces per color: 9 ranks of each numbered suit, 7 honours, 8 flowers.
constexpr int kFaceCount[5] = {9, 9, 9, 7, 8};

// Paints the face of (color, value) upright over the whole canvas, whose
// background stays transparent so the tile's ivory shows through.
void paint_face(Canvas& canvas, Fonts& fonts, int color, int value);

}  // namespace art

#endif  // TILPET_ART_FACES_H
