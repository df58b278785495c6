// The tile record's exported assignment and the wall builder ShuffleTilpet.
#include "ctilpet.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

// The platform's assertion reporter, referenced weakly: this library needs
// no platform, and when a client has loaded one (every drawing client has)
// the wall builder's assertions reach the platform's log sink.
[[gnu::weak]] void ZAssertReport(const char* expr, const char* file, int line);

// Tilpet::operator= is the implicit, inline one; taking its address here
// makes the library carry (and export) an out-of-line copy as well.
[[gnu::used]] static Tilpet& (Tilpet::*const kExportedTileAssign)(const Tilpet&) noexcept =
    &Tilpet::operator=;

namespace {

// Reports as the platform does, on standard error when no platform is loaded.
void report(const char* expr, int line) {
    if (ZAssertReport != nullptr)
        ZAssertReport(expr, "ctilpet", line);
    else
        std::fprintf(stderr, "Assertion failed: %s, file ctilpet, line %d\n", expr, line);
}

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

#define TILPET_WALL_ASSERT(expr) ((expr) ? (void)0 : report(#expr, __LINE__))

// Draws the pool empty at random: each step deals pool place r and moves the
// last undealt tile into r, so the undealt tiles stay packed at the front.
// A cardnums above the pool deals only the tiles built and leaves the rest
// of the client's array untouched.
void ShuffleTilpet(Tilpet* card, unsigned int cardnums, int honours, int flowers) {
    TILPET_WALL_ASSERT(cardnums <= 168);
    Tilpet Tmp[168];
    unsigned int TmpNums = build_pool(Tmp, honours, flowers);
    TILPET_WALL_ASSERT(TmpNums == cardnums);
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    unsigned int deal = cardnums < TmpNums ? cardnums : TmpNums;
    for (unsigned int d = 0; d < deal; ++d) {
        unsigned int left = deal - d;
        unsigned int r = static_cast<unsigned int>(std::rand()) % left;
        card[d] = Tmp[r];
        Tmp[r] = Tmp[left - 1];
    }
}
