// The tile record, the wall builder and the tile renderer and views.
#include "ctilpet.h"

#include "zdebug.h"
#include "zgraph.h"

#include <cstdlib>
#include <ctime>

// Tilpet::operator= is defined inline in the header; taking its address here
// makes the library carry (and export) an out-of-line copy as well.
[[gnu::used]] static Tilpet& (Tilpet::*const kExportedTileAssign)(const Tilpet&) noexcept =
    &Tilpet::operator=;

namespace {

// Every face of the admitted colors, four copies each, in color then value
// order. Returns the number of tiles built (at most 168).
unsigned int build_pool(Tilpet* pool, int honours, int flowers) {
    constexpr int kFaces[5] = {9, 9, 9, 7, 8};
    unsigned int built = 0;
    for (int color = 0; color < 5; ++color) {
        if ((color == 3 && !honours) || (color == 4 && !flowers)) continue;
        for (int value = 0; value < kFaces[color]; ++value) {
            for (int copy = 0; copy < 4; ++copy) {
                pool[built].color = static_cast<unsigned char>(color);
                pool[built].value = static_cast<unsigned char>(value);
                ++built;
            }
        }
    }
    return built;
}

}  // namespace

// Draws the pool empty at random: each step deals pool place r and moves the
// last undealt tile into r, so the undealt tiles stay packed at the front.
// A cardnums above the pool deals only the tiles built and leaves the rest
// of the client's array untouched.
void ShuffleTilpet(Tilpet* card, unsigned int cardnums, int honours, int flowers) {
    ZASSERT(cardnums <= 168);
    Tilpet Tmp[168];
    unsigned int TmpNums = build_pool(Tmp, honours, flowers);
    ZASSERT(TmpNums == cardnums);
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    unsigned int deal = cardnums < TmpNums ? cardnums : TmpNums;
    for (unsigned int d = 0; d < deal; ++d) {
        unsigned int left = deal - d;
        unsigned int r = static_cast<unsigned int>(std::rand()) % left;
        card[d] = Tmp[r];
        Tmp[r] = Tmp[left - 1];
    }
}
