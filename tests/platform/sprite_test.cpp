// Blits: colour key, alpha blend, clipping of both rectangles, the trace,
// and PNG files.
#include "platform_support.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <ostream>

namespace {

using pt::kKey;

// Colours are written 0xRRGGBB with a zero top byte. K is the key, the colour that the tests
// expect both the keyed and the blended blits to leave undrawn.
constexpr std::uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF, K = kKey;

TEST(blit, colour_keyed_pixels_are_not_drawn) {
    // 11 pixels wide, so that both the four-at-a-time part of a row and its
    // tail are crossed, with keyed pixels in each.
    auto src = pt::sprite(11, 2, {R, K, B, K, K, G, W, R, K, B, K,  //
                                  K, K, K, K, G, G, G, G, K, K, B});
    // The fill colour occurs nowhere in the source, so a skipped pixel cannot be mistaken for a
    // drawn one. Taken in fours, the second row has one group wholly keyed and one wholly drawn,
    // while the first row mixes both kinds within each group.
    auto dst = pt::filled(11, 2, 0x123456);
    dst->Blt_ck(0, 0, src.get(), 0, 0, 11, 2);
    const std::uint32_t _ = 0x123456;
    EXPECT_EQ(pt::pixels(*dst), (std::vector<std::uint32_t>{R, _, B, _, _, G, W, R, _, B, _,  //
                                                            _, _, _, _, G, G, G, G, _, _, B}));
}

TEST(blit, almost_magenta_is_drawn) {
    // Each colour is one step away from magenta in a single channel, so a key test that ignored a
    // channel or its lowest bit would drop one of them.
    auto src = pt::sprite(3, 1, {0xFE00FF, 0xFF01FF, 0xFF00FE});
    auto dst = pt::filled(3, 1, 0);
    dst->Blt_ck(0, 0, src.get(), 0, 0, 3, 1);
    EXPECT_EQ(pt::pixels(*dst), (std::vector<std::uint32_t>{0xFE00FF, 0xFF01FF, 0xFF00FE}));
}

struct BlendCase {
    unsigned char alpha;
    std::uint32_t src, dst, expected;
};

// googletest prints the parameter through this when a case fails. Alpha is cast to int because an
// unsigned char would be streamed as a character, and it goes out before std::hex, which stays set
// for both colours.
std::ostream& operator<<(std::ostream& os, const BlendCase& c) {
    return os << "alpha " << int(c.alpha) << std::hex << " src " << c.src << " dst " << c.dst;
}

class alpha_blend : public ::testing::TestWithParam<BlendCase> {};

// Each channel becomes round((src * alpha + dst * (255 - alpha)) / 255).
TEST_P(alpha_blend, mixes_each_channel_and_skips_the_key) {
    const BlendCase& c = GetParam();
    using Blit = void (ZSprite::*)(long, long, ZSprite*, long, long, long, long, unsigned char);
    // Both entry points must give the same pixels. The target is made anew for each, since a blit
    // changes it and the second would otherwise blend over the first one's result.
    for (Blit blit : {&ZSprite::Blt_alpha_ck, &ZSprite::_blt_alpha_ck}) {
        auto src = pt::sprite(2, 1, {c.src, K});
        auto dst = pt::filled(2, 1, c.dst);
        ((*dst).*blit)(0, 0, src.get(), 0, 0, 2, 1, c.alpha);
        EXPECT_EQ(dst->GetPixel(0, 0), c.expected) << "alpha " << int(c.alpha);
        EXPECT_EQ(dst->GetPixel(1, 0), c.dst) << "the keyed pixel was drawn";
    }
}

// At alpha 128, red over blue gives 255 * 128 / 255 = 128 (0x80) in red and 255 * 127 / 255 = 127
// (0x7F) in blue. The cases at alpha 1 and 254 must leave exactly 1 in each channel, where
// dividing by 256 and truncating would leave 0. Equal colours must come through unchanged.
INSTANTIATE_TEST_SUITE_P(platform, alpha_blend,
                         ::testing::Values(BlendCase{0, W, 0x203040, 0x203040},
                                           BlendCase{255, 0x112233, W, 0x112233},
                                           BlendCase{128, 0xFF0000, 0x0000FF, 0x80007F},
                                           BlendCase{64, 0xFFFFFF, 0x000000, 0x404040},
                                           BlendCase{1, 0xFFFFFF, 0x000000, 0x010101},
                                           BlendCase{254, 0x000000, 0xFFFFFF, 0x010101},
                                           BlendCase{200, 0x00FF00, 0x00FF00, 0x00FF00}));

// ---- Clipping ------------------------------------------------------------

constexpr int kSrcW = 3, kSrcH = 3, kDstW = 4, kDstH = 4;
// Every source colour ends in 0x55, so this background cannot be confused with a copied pixel.
constexpr std::uint32_t kUntouched = 0x0A0A0A;

// Source pixel (x, y) holds a colour unique to it.
std::uint32_t src_colour(int x, int y) { return 0x100000 * std::uint32_t(x + 1) + 0x1000 * std::uint32_t(y + 1) + 0x55; }

// What the target should hold: the source pixel that lands on each target
// pixel, found pixel by pixel without any clipping arithmetic.
std::vector<std::uint32_t> expected_after(long x, long y, long l, long t, long r, long b) {
    std::vector<std::uint32_t> out;
    // Rows are the outer loop, so the list comes out row by row, in the order pt::pixels is
    // compared with.
    for (int ty = 0; ty < kDstH; ++ty)
        for (int tx = 0; tx < kDstW; ++tx) {
            std::uint32_t v = kUntouched;
            for (int sy = 0; sy < kSrcH; ++sy)
                for (int sx = 0; sx < kSrcW; ++sx) {
                    // The rectangle is half open: column r and row b are left out. An empty or
                    // reversed rectangle therefore holds no pixel, with no special case.
                    bool in_rect = sx >= l && sx < r && sy >= t && sy < b;
                    // Where (sx, sy) lands, in 128 bits so that no sum of two
                    // extreme longs overflows.
                    bool lands = __int128(x) + (sx - __int128(l)) == tx &&
                                 __int128(y) + (sy - __int128(t)) == ty;
                    // The blit is a plain shift, so at most one source pixel lands on a given
                    // target pixel and v is set at most once.
                    if (in_rect && lands) v = src_colour(sx, sy);
                }
            out.push_back(v);
        }
    return out;
}

struct ClipCase {
    const char* what;
    // (x, y) is where the rectangle's corner (l, t) lands, even when that corner lies outside the
    // source. With x = 0 and l = -1, source column 0 lands in target column 1, so cutting the
    // rectangle on the left must also move the target position.
    long x, y, l, t, r, b;
};

std::ostream& operator<<(std::ostream& os, const ClipCase& c) { return os << c.what; }

class clipping : public ::testing::TestWithParam<ClipCase> {};

// Any rectangle and position: only pixels inside both surfaces are read or
// written (AddressSanitizer watches the rest), each where it belongs.
TEST_P(clipping, draws_only_what_lies_inside_both_surfaces) {
    const ClipCase& c = GetParam();
    std::vector<std::uint32_t> px;
    for (int y = 0; y < kSrcH; ++y)
        for (int x = 0; x < kSrcW; ++x) px.push_back(src_colour(x, y));
    auto src = pt::sprite(kSrcW, kSrcH, px);
    auto dst = pt::filled(kDstW, kDstH, kUntouched);
    dst->Blt_ck(c.x, c.y, src.get(), c.l, c.t, c.r, c.b);
    EXPECT_EQ(pt::pixels(*dst), expected_after(c.x, c.y, c.l, c.t, c.r, c.b)) << c.what;

    // Alpha 255 yields the source colour itself, so the blended blit must match the keyed one
    // pixel for pixel. This holds its clipping to the same cases.
    auto blended = pt::filled(kDstW, kDstH, kUntouched);
    blended->_blt_alpha_ck(c.x, c.y, src.get(), c.l, c.t, c.r, c.b, 255);
    EXPECT_EQ(pt::pixels(*blended), pt::pixels(*dst)) << c.what;
}

constexpr long kMin = LONG_MIN, kMax = LONG_MAX;

// In "off the left and top", source pixel (2, 1) lands on (0, 0) and (2, 2) on (0, 1); the rest is
// cut. In "huge position, huge rectangle", kMax - kMin would wrap to -1 in a long and put source
// column 1 at target column 0, though nothing should be drawn. Test names use the index because
// googletest allows no spaces in them.
INSTANTIATE_TEST_SUITE_P(
    platform, clipping,
    ::testing::Values(
        ClipCase{"whole source inside", 1, 1, 0, 0, 3, 3},
        ClipCase{"part of the source", 0, 0, 1, 1, 3, 2},
        ClipCase{"off the right and bottom", 2, 3, 0, 0, 3, 3},
        ClipCase{"off the left and top", -2, -1, 0, 0, 3, 3},
        ClipCase{"source rectangle starting left of the source", 0, 0, -1, -2, 2, 2},
        ClipCase{"source rectangle past the source", 1, 0, 1, 1, 40, 90},
        ClipCase{"tile colour beyond the grid", 0, 0, 2, 2, 5, 5},
        ClipCase{"wholly outside the source", 0, 0, 3, 0, 6, 3},
        ClipCase{"wholly outside the target", 4, 0, 0, 0, 3, 3},
        ClipCase{"reversed", 0, 0, 3, 3, 0, 0},
        ClipCase{"empty", 1, 1, 2, 2, 2, 2},
        ClipCase{"huge rectangle", 0, 0, kMin, kMin, kMax, kMax},
        ClipCase{"huge position", kMax, kMax, 0, 0, 3, 3},
        ClipCase{"most negative position", kMin, kMin, 0, 0, 3, 3},
        ClipCase{"extremes that cancel", kMin, kMin + 1, kMin, kMin, kMax, kMax},
        ClipCase{"extremes reversed", kMax, kMin, kMax, kMax, kMin, kMin},
        ClipCase{"huge position, huge rectangle", kMax, 0, kMin, 0, kMax, 3}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return "case" + std::to_string(info.index); });

TEST(blit, extremes_that_cancel_still_land_in_place) {
    // Source pixel 0 lands at x + (0 - l) = 1: far-off numbers must not wrap.
    auto src = pt::sprite(2, 1, {R, G});
    auto dst = pt::filled(4, 1, 0);
    // 0 - kMin is already one more than a long can hold, although the final sum is only 1. The
    // rectangle also starts far left of the source, so just its last two columns hold pixels.
    dst->Blt_ck(kMin + 1, 0, src.get(), kMin, 0, 2, 1);
    EXPECT_EQ(pt::pixels(*dst), (std::vector<std::uint32_t>{0, R, G, 0}));
}

TEST(blit, onto_itself_reads_the_source_as_it_was) {
    auto s = pt::sprite(4, 1, {R, G, B, W});
    // The areas overlap, one pixel to the right. Copying from left to right in place would read
    // pixels already overwritten and give R, R, R, R.
    s->Blt_ck(1, 0, s.get(), 0, 0, 3, 1);
    EXPECT_EQ(pt::pixels(*s), (std::vector<std::uint32_t>{R, R, G, B}));
    // Now the shift is to the left, starting from R, R, G, B. Here copying from right to left
    // would smear, giving B, B, B, B, so no single fixed direction passes both halves. The last
    // pixel lies outside the drawn area and stays B.
    s->Blt_ck(0, 0, s.get(), 1, 0, 4, 1);
    EXPECT_EQ(pt::pixels(*s), (std::vector<std::uint32_t>{R, G, B, B}));
}

TEST(blit, null_or_empty_sprites_draw_nothing) {
    auto dst = pt::filled(2, 2, W);
    dst->Blt_ck(0, 0, nullptr, 0, 0, 2, 2);
    // A sprite built on a null surface is a valid object of width 0. It is used below both as
    // source and as target.
    ZSprite empty(nullptr, "empty");
    dst->Blt_ck(0, 0, &empty, 0, 0, 2, 2);
    empty.Blt_ck(0, 0, dst.get(), 0, 0, 2, 2);
    empty.Blt_alpha_ck(0, 0, dst.get(), 0, 0, 2, 2, 100);
    EXPECT_EQ(pt::pixels(*dst), std::vector<std::uint32_t>(4, W));
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetPixel(0, 0), 0u);
}

TEST(sprite, pixels_outside_read_as_zero) {
    auto s = pt::filled(2, 3, W);
    EXPECT_EQ(s->GetWidth(), 2);
    EXPECT_EQ(s->GetHeight(), 3);
    EXPECT_EQ(s->GetPixel(1, 2), W);
    // The first four points each break one bound by a single step, 2 and 3 being the first column
    // and row past the end. The sprite is white throughout, so a zero cannot come from its own
    // pixels.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 3}, {INT_MAX, INT_MIN}})
        EXPECT_EQ(s->GetPixel(x, y), 0u) << x << "," << y;
}

TEST(sprite, surfaces_of_other_formats_become_xrgb_and_transparency_becomes_the_key) {
    SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, 3, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* p = static_cast<std::uint32_t*>(argb->pixels);
    p[0] = 0xFF336699;  // opaque
    p[1] = 0x00336699;  // transparent
    // Alpha 0x7F is 127, just under half of 255, and such a pixel becomes the key instead of being
    // blended.
    p[2] = 0x7F336699;  // more transparent than opaque
    ZSprite s(argb, "argb");
    ASSERT_NE(s.GetSurface(), nullptr);
    // SDL's RGB888 is a 32-bit format with an unused top byte, despite its name, so a pixel still
    // fills one std::uint32_t.
    EXPECT_EQ(s.GetSurface()->format->format, SDL_PIXELFORMAT_RGB888);
    EXPECT_EQ(pt::pixels(s), (std::vector<std::uint32_t>{0x336699, K, K}));
    EXPECT_STREQ(s.GetName(), "argb");
}

// ---- The trace -------------------------------------------------------------

class trace : public ::testing::Test {
protected:
    // The trace is shared by all sprites and outlives a test. Disabling it keeps the records, so
    // both calls are needed to leave it off and empty for the next test, and googletest runs this
    // even after a failed ASSERT.
    void TearDown() override {
        ZBlitTraceEnable(false);
        ZBlitTraceClear();
    }
};

TEST_F(trace, is_off_until_enabled) {
    auto src = pt::filled(2, 2, R);
    auto dst = pt::filled(2, 2, 0);
    dst->Blt_ck(0, 0, src.get(), 0, 0, 2, 2);
    EXPECT_TRUE(ZBlitTrace().empty());
}

TEST_F(trace, records_every_blit_as_passed) {
    auto src = pt::filled(2, 2, R);
    auto dst = pt::filled(2, 2, 0);
    ZBlitTraceEnable(true);
    // Besides its far-off right edge, this rectangle has its top at 2 and its bottom at 1, so it
    // holds no pixels. The record must keep the arguments as given, not as clipped.
    dst->Blt_ck(5, -6, src.get(), -1, 2, 300, 1);  // clipped away entirely, still recorded
    dst->Blt_alpha_ck(1, 2, src.get(), 3, 4, 5, 6, 77);
    dst->_blt_alpha_ck(-1, -2, nullptr, 0, 0, 0, 0, 0);
    const auto& t = ZBlitTrace();
    // An ASSERT, because the lines below index three records and must not run on a shorter trace.
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].call, ZBLIT_CK);
    EXPECT_EQ(t[0].target, dst.get());
    EXPECT_EQ(t[0].sheet, src.get());
    EXPECT_EQ((std::vector<long>{t[0].x, t[0].y, t[0].l, t[0].t, t[0].r, t[0].b}),
              (std::vector<long>{5, -6, -1, 2, 300, 1}));
    // Blt_ck takes no alpha; its record carries 255, the value for fully opaque.
    EXPECT_EQ(t[0].alpha, 255);
    EXPECT_EQ(t[1].call, ZBLIT_ALPHA_CK);
    EXPECT_EQ((std::vector<long>{t[1].x, t[1].y, t[1].l, t[1].t, t[1].r, t[1].b}),
              (std::vector<long>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(t[1].alpha, 77);
    EXPECT_EQ(t[2].call, ZBLIT__ALPHA_CK);
    EXPECT_EQ(t[2].sheet, nullptr);
    EXPECT_EQ(t[2].alpha, 0);
}

TEST_F(trace, stops_when_disabled_and_restarts_empty) {
    auto src = pt::filled(1, 1, R);
    auto dst = pt::filled(1, 1, 0);
    ZBlitTraceEnable(true);
    dst->Blt_ck(0, 0, src.get(), 0, 0, 1, 1);
    ZBlitTraceEnable(false);
    dst->Blt_ck(0, 0, src.get(), 0, 0, 1, 1);
    EXPECT_EQ(ZBlitTrace().size(), 1u) << "records are kept, but no more are added";
    // Enabling again drops the record kept from the first run, without a call to ZBlitTraceClear.
    ZBlitTraceEnable(true);
    EXPECT_TRUE(ZBlitTrace().empty());
    dst->Blt_ck(0, 0, src.get(), 0, 0, 1, 1);
    ZBlitTraceClear();
    EXPECT_TRUE(ZBlitTrace().empty());
}

// ---- PNG files ---------------------------------------------------------------

TEST(png, saved_file_loads_back_with_the_same_pixels_and_no_alpha) {
    pt::ScratchDir dir;
    auto s = pt::sprite(3, 2, {R, G, B, K, W, 0x010203});
    std::string file = (dir.path() / "round.png").string();
    ASSERT_TRUE(s->SavePNG(file.c_str())) << ZGetError();

    std::ifstream in(file, std::ios::binary);
    // A PNG starts with 8 bytes of signature, 8 of chunk length and type, 8 of width and height
    // and 1 of bit depth, so the colour type is the byte at offset 25 and 26 bytes suffice.
    std::vector<unsigned char> head(26);
    in.read(reinterpret_cast<char*>(head.data()), 26);
    EXPECT_EQ(head[25], 2) << "PNG colour type 2 is RGB, without alpha";

    ZSprite back(IMG_Load(file.c_str()), "back");
    // The keyed pixel must come back as the key colour itself, since the file has no alpha to mark
    // it with.
    EXPECT_EQ(pt::pixels(back), pt::pixels(*s));
}

TEST(png, save_fails_into_a_missing_directory) {
    pt::ScratchDir dir;
    auto s = pt::filled(1, 1, R);
    // The parent directories do not exist, so saving must fail and leave a message in ZGetError,
    // not create them.
    EXPECT_FALSE(s->SavePNG((dir.path() / "no" / "such" / "dir.png").string().c_str()));
    EXPECT_STRNE(ZGetError(), "");
    EXPECT_FALSE(s->SavePNG(nullptr));
}

}  // namespace
