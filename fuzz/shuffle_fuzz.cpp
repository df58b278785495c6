// The wall builder with any count and flags.
//
// Input: two bytes of count (0 to 65535), the honours flag, the flowers
// flag. The array is exactly `cardnums` tiles, pre-filled with a sentinel.
// Checks that the tiles dealt are those of the pool (its first `cardnums`
// when the count is short), that the places past the pool keep the sentinel and that each assertion is
// reported exactly when its condition fails.
#include "ctilpet.h"
#include "fuzz_input.h"
#include "zdebug.h"

#include <cstring>
#include <memory>

using fuzz::check;

namespace {

constexpr std::uint8_t kSentinel = 0xEE;
constexpr int kFaces[5] = {9, 9, 9, 7, 8};

struct Reports {
    int over_168 = 0;
    int pool_size = 0;
};

void on_log(const char* line, void* user) {
    auto* r = static_cast<Reports*>(user);
    if (std::strstr(line, "cardnums <= 168")) ++r->over_168;
    if (std::strstr(line, "TmpNums == cardnums")) ++r->pool_size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    unsigned int cardnums = in.byte();
    cardnums = cardnums << 8 | in.byte();
    int honours = in.count(-1, 2);
    int flowers = in.count(-1, 2);

    std::unique_ptr<std::uint8_t[]> wall(new std::uint8_t[cardnums]);
    std::memset(wall.get(), kSentinel, cardnums);
    Reports reports;
    ZSetLogSink(on_log, &reports);
    ShuffleTilpet(reinterpret_cast<Tilpet*>(wall.get()), cardnums, honours, flowers);
    ZSetLogSink(nullptr, nullptr);

    unsigned int pool = 108 + (honours ? 28 : 0) + (flowers ? 32 : 0);
    check(reports.over_168 == (cardnums > 168 ? 1 : 0), "\"cardnums <= 168\" reported when above");
    check(reports.pool_size == (cardnums != pool ? 1 : 0), "\"TmpNums == cardnums\" reported on a mismatch");

    int seen[5][9] = {};
    unsigned int dealt = cardnums < pool ? cardnums : pool;
    for (unsigned int d = 0; d < cardnums; ++d) {
        std::uint8_t b = wall[d];
        if (d >= dealt) {
            check(b == kSentinel, "nothing is written past the tiles built");
            continue;
        }
        int color = b & 0x0F;
        int value = b >> 4;
        check(color <= 4 && value < kFaces[color], "a dealt tile is a real face");
        check(color != 3 || honours, "honours only when admitted");
        check(color != 4 || flowers, "flowers only when admitted");
        ++seen[color][value];
    }

    // The tiles dealt are the first `dealt` tiles of the pool in build order.
    int expected[5][9] = {};
    unsigned int built = 0;
    for (int color = 0; color < 5; ++color) {
        if ((color == 3 && !honours) || (color == 4 && !flowers)) continue;
        for (int value = 0; value < kFaces[color]; ++value)
            for (int copy = 0; copy < 4; ++copy)
                if (built++ < dealt) ++expected[color][value];
    }
    check(std::memcmp(seen, expected, sizeof seen) == 0, "each tile of the pool is dealt once");
    return 0;
}
