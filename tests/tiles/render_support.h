// Test helpers for the renderer and the views: a headless device with the
// generated resource pack, the blit trace read back as plain records, and
// the log lines captured.
#ifndef TILPET_TEST_RENDER_SUPPORT_H
#define TILPET_TEST_RENDER_SUPPORT_H

#include "ctilpet.h"
#include "hands.h"
#include "zdebug.h"
#include "zgraph.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace rt {

// The sheet a blit came from, by the size in its pack name; -1 for none.
inline int sheet_index(const ZSprite* sheet) {
    if (sheet == nullptr) return -1;
    const char* name = sheet->GetName();
    if (std::strstr(name, "\xe8\x87\xaa\xe5\xb7\xb1\xe7\x9a\x84\xe7\x89\x8c-\xe7\xab\x96" "43-70"))
        return 0;  // 自己的牌-竖43-70
    if (std::strstr(name, "\xe8\x87\xaa\xe5\xb7\xb1\xe7\x9a\x84\xe7\x89\x8c-\xe5\x80\x92" "43-70"))
        return 1;  // 自己的牌-倒43-70
    if (std::strstr(name, "\xe5\xb0\x8f\xe7\x89\x8c\xe7\xab\x96" "28-40")) return 2;  // 小牌竖28-40
    if (std::strstr(name, "\xe5\xb0\x8f\xe7\x89\x8c\xe6\xa8\xaa" "37-29")) return 3;  // 小牌横37-29
    return -2;
}

// One traced blit, with the sheet given by its index.
struct Blit {
    int call;
    int sheet;
    long x, y;
    long l, t, r, b;
    int alpha;

    bool operator==(const Blit& o) const {
        return call == o.call && sheet == o.sheet && x == o.x && y == o.y && l == o.l && t == o.t &&
               r == o.r && b == o.b && alpha == o.alpha;
    }
};

inline void PrintTo(const Blit& b, std::ostream* os) {
    static const char* const kCall[] = {"?", "Blt_ck", "Blt_alpha_ck", "_blt_alpha_ck"};
    *os << kCall[(b.call >= 1 && b.call <= 3) ? b.call : 0] << " sheet " << b.sheet << " at (" << b.x
        << ", " << b.y << ") src (" << b.l << ", " << b.t << ")-(" << b.r << ", " << b.b
        << ") alpha " << b.alpha;
}

// A tile placed by a view: where, and which face (or fixed image) by its
// source cell.
struct Placed {
    long x, y;
    int sheet;
    long l, t;

    bool operator==(const Placed& o) const {
        return x == o.x && y == o.y && sheet == o.sheet && l == o.l && t == o.t;
    }
};

inline void PrintTo(const Placed& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ") sheet " << p.sheet << " cell (" << p.l << ", " << p.t
        << ")";
}

// Cell geometry of the four sheets.
constexpr long kCellW[4] = {43, 43, 28, 37};
constexpr long kCellH[4] = {70, 70, 40, 29};

// The face cell of `tile` in `sheet`, `row_offset` rows down (5 for the
// top and left seats' rows).
inline Placed face(long x, long y, int sheet, Tilpet tile, int row_offset = 0) {
    return {x, y, sheet, tile.value * kCellW[sheet], (tile.color + row_offset) * kCellH[sheet]};
}

inline Placed fixed(long x, long y, int sheet, long l, long t) { return {x, y, sheet, l, t}; }

// A device with a 1024 x 768 back screen, the pack opened from its
// directory, the blit trace on and every log line captured.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(graph.Create(1024, 768)) << ZGetError();
        ASSERT_TRUE(pack.Open(TILPET_PACK_DIR)) << ZGetError();
        ZSetLogSink(&RenderTest::Capture, this);
        ZBlitTraceEnable(true);
    }

    void TearDown() override {
        ZBlitTraceEnable(false);
        ZSetLogSink(nullptr, nullptr);
    }

    static void Capture(const char* line, void* user) {
        static_cast<RenderTest*>(user)->log.emplace_back(line);
    }

    // The blits since the last call, every one checked to land on the
    // device's back screen.
    std::vector<Blit> Take() {
        std::vector<Blit> out;
        for (const ZBlitRecord& r : ZBlitTrace()) {
            EXPECT_EQ(r.target, graph.GetBackScreen());
            out.push_back({static_cast<int>(r.call), sheet_index(r.sheet), r.x, r.y, r.l, r.t, r.r,
                           r.b, r.alpha});
        }
        ZBlitTraceClear();
        return out;
    }

    // The same, reduced to where each tile went and which cell it shows.
    std::vector<Placed> TakePlaced() {
        std::vector<Placed> out;
        for (const Blit& b : Take()) out.push_back({b.x, b.y, b.sheet, b.l, b.t});
        return out;
    }

    // Draws the local player's standing hand and tells, tile by tile, what
    // the selection and covers show: '.' plain, '^' raised, 'y' / 'b' a
    // yellow / black cover, 'Y' / 'B' raised and covered.
    std::string Marks(HandTilpets& h) {
        ZBlitTraceClear();
        h.Draw();
        std::string out;
        for (const Blit& b : Take()) {
            if (b.call != ZBLIT_ALPHA_CK) {
                out += b.y < h.GetPlaceY() ? '^' : '.';
            } else if (!out.empty()) {
                const bool yellow = b.t == 210;
                out.back() = out.back() == '^' ? (yellow ? 'Y' : 'B') : (yellow ? 'y' : 'b');
            }
        }
        return out;
    }

    // `n` plain tiles, tile `index` showing `mark`.
    static std::string Mark(int n, int index, char mark) {
        std::string s(static_cast<std::size_t>(n), '.');
        if (index >= 0 && index < n) s[static_cast<std::size_t>(index)] = mark;
        return s;
    }

    // The log lines since the last call.
    std::vector<std::string> TakeLog() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    // Lines reporting a failed assertion of `expr` in the library's source.
    int Reports(const std::vector<std::string>& lines, const std::string& expr) const {
        const std::string want = "Assertion failed: " + expr + ", file ctilpet, line ";
        int n = 0;
        for (const std::string& l : lines) n += l.compare(0, want.size(), want) == 0;
        return n;
    }

    ZGraph graph;
    CUnPackFile pack;
    std::vector<std::string> log;
};

inline tagPOINT pt(long x, long y) { return tagPOINT{x, y}; }

}  // namespace rt

#endif  // TILPET_TEST_RENDER_SUPPORT_H
