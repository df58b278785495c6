// What is not a pack or not a sheet is refused with one line naming the
// entry and the cause: a FIFO or device (which used to hang the reader), a
// zip entry whose bytes do not match its CRC-32 (which used to load and
// draw), one compressed with a method a pack cannot read, a damaged PNG
// (whose libpng messages used to reach standard error) and an image of the
// wrong size (refused from its header, before decoding).
#include "pack_files.h"
#include "platform_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

using packfiles::Bytes;
using packfiles::Png;
using packfiles::ZipEntry;

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

Bytes small_png() {
    Png p;
    p.width = p.height = 4;
    return packfiles::png(p);
}

// Standard error while `body` runs, read back from a file.
template <typename F>
std::string stderr_of(F body) {
    std::fflush(stderr);
    char path[] = "/tmp/tilpet-stderr-XXXXXX";
    const int file = mkstemp(path);
    const int saved = dup(2);
    dup2(file, 2);
    body();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string out(static_cast<std::size_t>(lseek(file, 0, SEEK_END)), '\0');
    pread(file, out.data(), out.size(), 0);
    close(file);
    unlink(path);
    return out;
}

// Sets the compression method of every entry of a zip built by packfiles.
void set_method(Bytes& zip, std::uint16_t method) {
    for (std::size_t i = 0; i + 12 <= zip.size(); ++i) {
        const bool local = zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 3 && zip[i + 3] == 4;
        const bool central = zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 1 && zip[i + 3] == 2;
        const std::size_t at = local ? i + 8 : central ? i + 10 : 0;
        if (!at) continue;
        zip[at] = static_cast<std::uint8_t>(method);
        zip[at + 1] = static_cast<std::uint8_t>(method >> 8);
    }
}

TEST(pack_refusals, special_files_are_refused_unread_as_packs_and_as_sheets) {
    pt::ScratchDir dir;
    ASSERT_EQ(mkfifo((dir.path() / "fifo.zip").c_str(), 0644), 0);
    dir.write("pack/img.png", text(small_png()));
    ASSERT_EQ(mkfifo((dir.path() / "pack" / "fifo.png").c_str(), 0644), 0);
    std::filesystem::create_directory(dir.path() / "pack" / "dir.png");

    struct PackCase {
        std::string path, error;
    };
    const std::string fifo = (dir.path() / "fifo.zip").string();
    for (const PackCase& c : {PackCase{fifo, "cannot open pack " + fifo + ": it is a FIFO, not a directory or a .zip file"},
                              PackCase{"/dev/zero", "cannot open pack /dev/zero: it is a device, not a directory or a .zip file"}}) {
        CUnPackFile pack;
        EXPECT_FALSE(pack.Open(c.path.c_str()));
        EXPECT_EQ(std::string(ZGetError()), c.error);
    }

    const std::string where = (dir.path() / "pack").string();
    CUnPackFile pack;
    ASSERT_TRUE(pack.Open(where.c_str())) << ZGetError();
    struct EntryCase {
        const char* name;
        std::string error;
    };
    for (const EntryCase& c : {EntryCase{"fifo.png", "fifo.png in the pack " + where + " is a FIFO, not a regular file"},
                               EntryCase{"dir.png", "dir.png in the pack " + where + " is a directory, not a regular file"},
                               EntryCase{"none.png", "none.png is not in the pack " + where}}) {
        ZFileBytes bytes;
        EXPECT_FALSE(pack.ReadFile(c.name, bytes));
        EXPECT_EQ(std::string(ZGetError()), c.error);
    }
    ZFileBytes bytes;
    EXPECT_TRUE(pack.ReadFile("img.png", bytes)) << ZGetError();
}

TEST(pack_refusals, zip_entries_must_match_their_crc_and_use_a_method_a_pack_reads) {
    pt::ScratchDir dir;
    const Bytes image = small_png();
    struct Case {
        const char* name;
        Bytes zip;
        std::string error;  // empty: it loads
    };
    Bytes bzip2 = packfiles::zip({ZipEntry{"img.png", image}});
    set_method(bzip2, 12);
    Bytes lzma = packfiles::zip({ZipEntry{"img.png", image, true}});
    set_method(lzma, 14);
    ZipEntry bad_crc{"img.png", image, true};
    bad_crc.bad_crc = true;
    const std::string zip = (dir.path() / "p.zip").string();
    const Case cases[] = {
        {"stored", packfiles::zip({ZipEntry{"img.png", image}}), ""},
        {"deflated", packfiles::zip({ZipEntry{"img.png", image, true}}), ""},
        {"wrong CRC-32", packfiles::zip({bad_crc}), "img.png in the pack " + zip + " is damaged: its CRC-32 is "},
        {"bzip2", bzip2, "img.png in the pack " + zip + " is compressed with bzip2 (zip method 12), which a pack cannot read: store or deflate it"},
        {"LZMA", lzma, "img.png in the pack " + zip + " is compressed with LZMA (zip method 14), which a pack cannot read: store or deflate it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("p.zip", text(c.zip));
        CUnPackFile pack;
        ASSERT_TRUE(pack.Open(zip.c_str())) << ZGetError();
        ZGraph graph;
        ASSERT_TRUE(graph.Create(8, 8));
        ZSprite* sprite = graph.Load("img.png", 1, &pack);
        EXPECT_EQ(sprite != nullptr, c.error.empty());
        if (!c.error.empty()) {
            EXPECT_EQ(std::string(ZGetError()).substr(0, c.error.size()), c.error);
        }
        graph.ReleaseZSprite(sprite);
    }
}

TEST(pack_refusals, a_damaged_png_is_one_message_of_ours_and_nothing_on_stderr) {
    pt::ScratchDir dir;
    Bytes broken_idat = small_png();
    // The IDAT chunk's CRC, the last four bytes before IEND's twelve.
    broken_idat[broken_idat.size() - 13] ^= 0xFF;
    Png ancillary;
    ancillary.width = ancillary.height = 4;
    ancillary.extra = {{"tEXt", Bytes{'k', 0, 'v'}}};
    Bytes bad_text = packfiles::png(ancillary);
    bad_text[8 + 25 + 8 + 3] ^= 0xFF;  // the tEXt chunk's CRC: libpng warns and drops it
    struct Case {
        const char* name;
        Bytes file;
        const char* error;  // empty: it loads
    };
    const Case cases[] = {
        {"IDAT CRC", broken_idat, "img.png is not a readable image: IDAT: CRC error"},
        {"ancillary chunk CRC", bad_text, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("pack/img.png", text(c.file));
        CUnPackFile pack;
        ASSERT_TRUE(pack.Open((dir.path() / "pack").string().c_str()));
        ZGraph graph;
        ASSERT_TRUE(graph.Create(8, 8));
        ZSprite* sprite = nullptr;
        const std::string err = stderr_of([&] { sprite = graph.Load("img.png", 1, &pack); });
        EXPECT_EQ(err, "") << "libpng wrote to standard error";
        EXPECT_EQ(sprite != nullptr, !*c.error);
        if (*c.error) {
            EXPECT_EQ(std::string(ZGetError()), c.error);
        }
        graph.ReleaseZSprite(sprite);
    }
}

TEST(pack_refusals, a_size_check_refuses_from_the_header_before_decoding) {
    pt::ScratchDir dir;
    // A header of 4000 x 4000 pixels over image data that would not decode:
    // refused for its size, the data is never looked at.
    Png p;
    p.width = p.height = 4000;
    p.raw = Bytes(16, 0);
    dir.write("pack/big.png", text(packfiles::png(p)));
    dir.write("pack/img.png", text(small_png()));
    CUnPackFile pack;
    ASSERT_TRUE(pack.Open((dir.path() / "pack").string().c_str()));
    ZGraph graph;
    ASSERT_TRUE(graph.Create(8, 8));
    struct Seen {
        long w = 0, h = 0;
    } seen;
    const ZSizeCheck small{[](long w, long h, void* s) {
                               static_cast<Seen*>(s)->w = w;
                               static_cast<Seen*>(s)->h = h;
                               return w <= 100 && h <= 100;
                           },
                           &seen, "over 100 x 100"};
    EXPECT_EQ(graph.Load("big.png", 1, &pack, &small), nullptr);
    EXPECT_EQ(std::string(ZGetError()), "big.png is 4000 x 4000 pixels, over 100 x 100");
    EXPECT_EQ(seen.w, 4000);
    EXPECT_EQ(graph.Load("big.png", 1, &pack), nullptr);
    EXPECT_NE(std::string(ZGetError()).find("is not a readable image"), std::string::npos) << ZGetError();
    ZSprite* fits = graph.Load("img.png", 1, &pack, &small);
    EXPECT_NE(fits, nullptr) << ZGetError();
    EXPECT_EQ(seen.w, 4);
    graph.ReleaseZSprite(fits);
}

}  // namespace
