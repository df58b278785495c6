// Tile bodies: the silhouette, the layers and the sides of a tile, painted
// with hard edges onto a sheet. Every tile is seen from the local player's
// seat at the bottom of the table, so a tile's thickness always shows below
// its top surface. A tile has an ivory face layer and a green back layer.
#ifndef TILPET_ART_BODIES_H
#define TILPET_ART_BODIES_H

#include "raster.h"

namespace art {

struct Rect {
    int x, y, w, h;
};

// A standing tile whose face looks at the viewer; the back layer's top
// shows above it. Returns where the face goes.
Rect standing_front(Sheet& s, Rect cell);
// A tile lying face up with `thick` pixels of side below; returns the face.
Rect face_up(Sheet& s, Rect cell, int thick);
// A tile lying face down with `thick` pixels of side below.
void face_down(Sheet& s, Rect cell, int thick);
// The top seat's standing tile, its back towards the viewer.
void standing_back(Sheet& s, Rect cell);
// A side seat's standing tile seen edge-on: the back layer towards the
// table's centre (left for the right seat), the face layer towards its owner.
void standing_edge(Sheet& s, Rect cell, bool right_seat);
// A wall tile: a face-down top surface of `top` pixels in the cell's top
// left corner, the rest of the cell its sides drawn as a block. `pale` is
// the lighter image that is drawn translucent.
void wall(Sheet& s, Rect cell, int top_w, int top_h, bool pale);
// A cover of a standing tile's silhouette in one colour.
void cover(Sheet& s, Rect cell, std::uint32_t colour);

}  // namespace art

#endif  // TILPET_ART_BODIES_H
