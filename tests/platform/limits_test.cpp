// Damaged and hostile packs: entries and images over the caps, sizes that
// disagree with the bytes, memory that runs out. Each is refused through
// ZGetError, before anything near the declared size is allocated.
#include "pack_files.h"
#include "platform_support.h"
#include "scale.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>

namespace {

using packfiles::Bytes;
using packfiles::Png;
using packfiles::ZipEntry;

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A valid RGB image of w x h pixels, compressed by the PNG encoder.
Bytes encoded_png(int w, int h, std::uint32_t rgb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(s, nullptr, rgb);
    pt::ScratchDir dir;
    const std::string path = (dir.path() / "x.png").string();
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A PNG whose header declares w x h pixels, followed by one row of data.
Bytes declared_png(std::uint32_t w, std::uint32_t h) {
    Png p;
    p.width = w;
    p.height = h;
    p.raw = Bytes(1 + std::size_t(4) * std::min<std::uint32_t>(w, 64), 0);
    return packfiles::png(p);
}

struct LoadCase {
    const char* name;
    Bytes file;
    const char* error;  // a part of ZGetError(); null: the load succeeds
};

std::ostream& operator<<(std::ostream& os, const LoadCase& c) { return os << c.name; }

std::vector<LoadCase> load_cases() {
    Png ten;
    ten.width = ten.height = 10;
    Png cut = ten;
    cut.raw = Bytes(20, 0);  // two bytes of pixels for 10 rows
    Png lying_length = ten;
    Bytes bad_header = packfiles::png(ten);
    bad_header[11] = 14;  // the header chunk says 14 bytes
    return {
        {"small_valid", packfiles::png(ten), nullptr},
        // 313 bytes that used to take 13.7 GB and 34 seconds.
        {"sixty_thousand_square", declared_png(60000, 60000), "declares 60000 x 60000 pixels, over the limit"},
        {"one_over_the_side", declared_png(8193, 1), "over the limit of 8192 a side"},
        {"side_at_the_cap_but_too_many_pixels", declared_png(8192, 2049), "16777216 in all"},
        {"declared_zero_width", declared_png(0, 10), "declares 0 x 10 pixels"},
        {"widest_allowed", encoded_png(8192, 2, 0x123456), nullptr},
        {"truncated_pixels", packfiles::png(cut), "not a readable image"},
        {"header_length_lies", bad_header, "no PNG header"},
        {"only_a_signature", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, "no PNG header"},
        {"not_png", bytes("GIF89a......"), "not a PNG image"},
    };
}

class damaged_image : public ::testing::TestWithParam<LoadCase> {
protected:
    void SetUp() override { ASSERT_TRUE(graph.Create(8, 8)); }
    ZGraph graph;
    pt::ScratchDir dir;
};

// The same bytes as a file of a directory pack and as an entry of a zip.
TEST_P(damaged_image, is_refused_before_decoding_what_it_declares) {
    const LoadCase& c = GetParam();
    dir.write("dir/img.png", text(c.file));
    dir.write("pack.zip", text(packfiles::zip({ZipEntry{"img.png", c.file, true}})));
    for (const char* where : {"dir", "pack.zip"}) {
        CUnPackFile pack;
        ASSERT_TRUE(pack.Open((dir.path() / where).string().c_str())) << ZGetError();
        ZSprite* sprite = graph.Load("img.png", 1, &pack);
        if (!c.error) {
            ASSERT_NE(sprite, nullptr) << where << ": " << ZGetError();
            EXPECT_GT(sprite->GetWidth(), 0);
            graph.ReleaseZSprite(sprite);
            continue;
        }
        EXPECT_EQ(sprite, nullptr) << where;
        EXPECT_NE(std::string(ZGetError()).find(c.error), std::string::npos) << where << ": " << ZGetError();
        EXPECT_NE(std::string(ZGetError()).find("img.png"), std::string::npos) << "names the file";
    }
    EXPECT_EQ(graph.GetSpriteNums(), 0);
}

INSTANTIATE_TEST_SUITE_P(platform, damaged_image, ::testing::ValuesIn(load_cases()),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

struct EntryCase {
    const char* name;
    ZipEntry entry;
    const char* error;  // null: reads back the entry's bytes
};

std::ostream& operator<<(std::ostream& os, const EntryCase& c) { return os << c.name; }

std::vector<EntryCase> entry_cases() {
    const Bytes ten = bytes("0123456789");
    auto with = [&](auto change) {
        ZipEntry e{"f.bin", ten};
        change(e);
        return e;
    };
    constexpr long long kCap = 64LL << 20;
    return {
        {"stored", with([](ZipEntry&) {}), nullptr},
        {"deflated", with([](ZipEntry& e) { e.deflate = true; }), nullptr},
        // 130 bytes that used to allocate and zero 4 GB.
        {"declares_four_gigabytes", with([](ZipEntry& e) { e.declared_size = 0xFFFFFFF0LL; }),
         "declares 4294967280 bytes, over the limit"},
        // Zip64 sizes that used to throw std::bad_alloc out of the library.
        {"zip64_declares_a_terabyte", with([](ZipEntry& e) {
             e.zip64 = true;
             e.declared_size = 1LL << 40;
         }),
         "over the limit"},
        {"one_byte_over_the_cap", with([&](ZipEntry& e) { e.declared_size = kCap + 1; }), "over the limit"},
        {"declares_more_than_it_holds", with([](ZipEntry& e) {
             e.declared_size = 4000;
             e.declared_compressed = 4000;
         }),
         "declares 4000 bytes but holds only"},
        {"deflate_stream_shorter_than_declared", with([](ZipEntry& e) {
             e.deflate = true;
             e.declared_size = 20;
         }),
         "declares 20 bytes but holds only"},
    };
}

class damaged_entry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(damaged_entry, is_read_wholly_or_refused) {
    const EntryCase& c = GetParam();
    pt::ScratchDir dir;
    dir.write("pack.zip", text(packfiles::zip({c.entry})));
    CUnPackFile pack;
    ASSERT_TRUE(pack.Open((dir.path() / "pack.zip").string().c_str())) << ZGetError();
    ZFileBytes out;
    out.size = 99;
    const bool ok = pack.ReadFile("f.bin", out);
    if (!c.error) {
        ASSERT_TRUE(ok) << ZGetError();
        EXPECT_EQ(std::string(out.data.get(), out.data.get() + out.size), text(c.entry.data));
        return;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(out.data, nullptr);
    EXPECT_EQ(out.size, 0u);
    EXPECT_NE(std::string(ZGetError()).find(c.error), std::string::npos) << ZGetError();
    EXPECT_NE(std::string(ZGetError()).find("f.bin"), std::string::npos) << "names the entry";
}

INSTANTIATE_TEST_SUITE_P(platform, damaged_entry, ::testing::ValuesIn(entry_cases()),
                         [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

TEST(limits, a_file_at_the_entry_cap_is_read) {
    pt::ScratchDir dir;
    dir.write("big.bin", std::string(zplatform::kMaxEntryBytes, 'x'));
    CUnPackFile pack;
    ASSERT_TRUE(pack.Open(dir.path().string().c_str()));
    ZFileBytes out;
    ASSERT_TRUE(pack.ReadFile("big.bin", out)) << ZGetError();
    EXPECT_EQ(out.size, zplatform::kMaxEntryBytes);
    EXPECT_EQ(out.data[out.size - 1], 'x');
    dir.write("big.bin", std::string(zplatform::kMaxEntryBytes + 1, 'x'));
    EXPECT_FALSE(pack.ReadFile("big.bin", out));
    EXPECT_NE(std::string(ZGetError()).find("over the limit"), std::string::npos) << ZGetError();
}

// Loads big.png of `dir` with the address space limited to what is mapped
// already and a little more, not enough for the decoded image; exits 0
// when the load is refused with a message.
[[noreturn]] void load_with_little_memory(const std::string& dir) {
    ZGraph graph;
    CUnPackFile pack;
    if (!graph.Create(8, 8) || !pack.Open(dir.c_str())) std::_Exit(2);
    rlimit now{};
    getrlimit(RLIMIT_AS, &now);
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    rlimit low = now;
    low.rlim_cur = pages * 4096 + (24UL << 20);
    setrlimit(RLIMIT_AS, &low);
    ZSprite* sprite = graph.Load("big.png", 1, &pack);
    std::fprintf(stderr, "%s\n", ZGetError());
    std::_Exit(sprite == nullptr && *ZGetError() ? 0 : 1);
}

// Memory that runs out while an image decodes is a refusal, not an abort.
// Not checked in sanitizer builds, whose runtimes reserve more address space
// than any limit leaves and end the process themselves; the release suite
// checks it.
TEST(limits, running_out_of_memory_is_refused) {
    if (engine_test::kSanitized) GTEST_SKIP() << "a sanitizer's allocator ends the process itself";
    pt::ScratchDir dir;
    dir.write("big.png", text(encoded_png(4096, 4096, 0x336699)));  // 64 MiB decoded
    EXPECT_EXIT(load_with_little_memory(dir.path().string()), ::testing::ExitedWithCode(0), "big.png.*(memory|Out of)");
}

}  // namespace
