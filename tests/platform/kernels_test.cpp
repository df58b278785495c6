// Every variant of the blit pixel loops, whichever one this processor would
// pick, against the plain definition on random blocks of every narrow width,
// with guard pixels around each block.
#include "../../platform/src/blit_kernels.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using zplatform::Block;

constexpr std::uint32_t kGuard = 0x5A5A5A;
constexpr int kPad = 9;  // guard pixels left and right of each row

struct Case {
    int w, h;
    std::vector<std::uint32_t> src, dst;  // (w + 2 * kPad) x h each
};

Case random_case(std::mt19937& rng, int w, int h) {
    Case c{w, h, {}, {}};
    const int stride = w + 2 * kPad;
    std::uniform_int_distribution<std::uint32_t> any(0, 0xFFFFFFFF);
    for (int i = 0; i < stride * h; ++i) {
        // A third of the pixels are keyed, some with a non-zero top byte.
        std::uint32_t s = any(rng);
        if (s % 3 == 0) s = zplatform::kColourKey | (s & 0xFF000000);
        c.src.push_back(s);
        c.dst.push_back(any(rng));
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < stride; ++x)
            if (x < kPad || x >= kPad + w) c.dst[std::size_t(y) * stride + x] = kGuard;
    return c;
}

Block block_of(Case& c, std::vector<std::uint32_t>& dst) {
    const std::ptrdiff_t pitch = std::ptrdiff_t(sizeof(std::uint32_t)) * (c.w + 2 * kPad);
    return Block{dst.data() + kPad, pitch, c.src.data() + kPad, pitch, c.w, c.h};
}

std::uint32_t rgb(std::uint32_t p) { return p & 0xFFFFFF; }

// What the target must hold: untouched guards and keyed pixels, and
// round((s * a + d * (255 - a)) / 255) per channel elsewhere (a copy at 255).
std::vector<std::uint32_t> expected(const Case& c, unsigned alpha) {
    std::vector<std::uint32_t> out = c.dst;
    const int stride = c.w + 2 * kPad;
    for (int y = 0; y < c.h; ++y)
        for (int x = kPad; x < kPad + c.w; ++x) {
            std::size_t i = std::size_t(y) * stride + x;
            if (rgb(c.src[i]) == zplatform::kColourKey) continue;
            std::uint32_t mixed = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                unsigned s = (c.src[i] >> shift) & 0xFF, d = (c.dst[i] >> shift) & 0xFF;
                mixed |= ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
            }
            out[i] = mixed;
        }
    return out;
}

// Guards must keep every bit; tile pixels are compared without the unused top byte.
void expect_same(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& want,
                 const Case& c, const std::string& what) {
    const int stride = c.w + 2 * kPad;
    for (std::size_t i = 0; i < got.size(); ++i) {
        int x = int(i % stride);
        bool guard = x < kPad || x >= kPad + c.w;
        bool same = guard ? got[i] == want[i] : rgb(got[i]) == rgb(want[i]);
        if (!same) {
            ADD_FAILURE() << what << " w=" << c.w << " h=" << c.h << " pixel " << i << std::hex
                          << ": got " << got[i] << ", want " << want[i];
            return;
        }
    }
}

struct Variant {
    const char* name;
    void (*run)(const Block&, unsigned alpha);
    bool keyed_only;  // a copy: alpha is 255
    bool available;
};

#if defined(ZPLATFORM_X86_KERNELS)
const bool kAvx2 = __builtin_cpu_supports("avx2");
#endif

const Variant kVariants[] = {
    {"keyed generic", [](const Block& b, unsigned) { zplatform::keyed_block_generic(b); }, true, true},
#if defined(ZPLATFORM_X86_KERNELS)
    {"keyed avx2", [](const Block& b, unsigned) { zplatform::keyed_block_avx2(b); }, true, kAvx2},
    {"blended sse2", zplatform::blended_block_sse2, false, true},
#endif
    {"blended scalar", zplatform::blended_block_scalar, false, true},
    {"blended chosen", zplatform::blended_block, false, true},
    {"keyed chosen", [](const Block& b, unsigned) { zplatform::best_keyed_block()(b); }, true, true},
};

TEST(blit_kernels, every_variant_matches_the_definition_at_every_width) {
    std::mt19937 rng(20240611);
    const unsigned alphas[] = {1, 2, 64, 127, 128, 200, 254, 255};
    for (const Variant& v : kVariants) {
        if (!v.available) continue;
        for (int w = 1; w <= 40; ++w)
            for (int h : {1, 3}) {
                for (unsigned alpha : alphas) {
                    if (v.keyed_only && alpha != 255) continue;
                    Case c = random_case(rng, w, h);
                    std::vector<std::uint32_t> dst = c.dst;
                    v.run(block_of(c, dst), alpha);
                    expect_same(dst, expected(c, alpha), c, std::string(v.name) + " alpha " + std::to_string(alpha));
                }
            }
    }
}

TEST(blit_kernels, blend_at_zero_leaves_the_target) {
    std::mt19937 rng(7);
    Case c = random_case(rng, 13, 2);
    for (auto run : {zplatform::blended_block_scalar, zplatform::blended_block}) {
        std::vector<std::uint32_t> dst = c.dst;
        run(block_of(c, dst), 0);
        expect_same(dst, c.dst, c, "alpha 0");
    }
}

}  // namespace
