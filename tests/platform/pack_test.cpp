// The resource pack: directories and .zip archives, code page 936 paths,
// paths that try to leave the pack, several packs at once.
#include "platform_support.h"

#include <gtest/gtest.h>
#include <physfs.h>

namespace {

// Folds a failed read into the marker "<refused>", so a test can compare content and refusal in
// one EXPECT. The string is built from pointer and size, so bytes after an embedded NUL are kept.
// A null path is handed to ReadFile as it is.
std::string read(const CUnPackFile& pack, const char* path) {
    ZFileBytes bytes;
    if (!pack.ReadFile(path, bytes)) return "<refused>";
    return std::string(bytes.data.get(), bytes.data.get() + bytes.size);
}

// ---- Code page 936 ---------------------------------------------------------

struct GbkCase {
    const char* gbk;
    const char* utf8;  // null: not valid
};

// GoogleTest prints a failing parameter through this operator. The bytes go through pt::escaped
// because code page 936 text is not valid UTF-8 in a log.
std::ostream& operator<<(std::ostream& os, const GbkCase& c) {
    return os << '"' << pt::escaped(c.gbk) << (c.utf8 ? "\" decodes" : "\" is refused");
}

class gbk_to_utf8 : public ::testing::TestWithParam<GbkCase> {};

TEST_P(gbk_to_utf8, decodes_or_refuses_the_whole_string) {
    const GbkCase& c = GetParam();
    // Starts non-empty, so the refused cases prove that a failed decode clears the vector and not
    // merely that it left it untouched.
    std::vector<char> out{'x'};
    bool ok = ZGbkToUtf8(c.gbk, out);
    if (c.utf8) {
        ASSERT_TRUE(ok);
        ASSERT_FALSE(out.empty());
        // The terminator is an element of the vector. That is why the empty string must also give
        // a non-empty result: a single NUL.
        EXPECT_EQ(out.back(), '\0');
        EXPECT_STREQ(out.data(), c.utf8);
    } else {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(out.empty());
    }
}

// Literals such as "\xFA" "28-40" are split because a hex escape takes in every hex digit that
// follows, so 2 and 8 would otherwise join it. The cases put a bad byte alone, after good text and
// at the end, since one bad byte must refuse the whole string.
INSTANTIATE_TEST_SUITE_P(
    platform, gbk_to_utf8,
    ::testing::Values(GbkCase{"", ""}, GbkCase{"Common\\Card\\x.png", "Common\\Card\\x.png"},
                      GbkCase{"\xD0\xA1\xC5\xC6\xCA\xFA" "28-40", "小牌竖28-40"},
                      GbkCase{"\xBB\x5C", "籠"},             // second byte is '\'
                      GbkCase{"ab\xFF", nullptr},             // not a lead byte
                      GbkCase{"\xD0\xA1\xC5", nullptr},      // lead byte cut off at the end
                      GbkCase{"\xD0\x20", nullptr},          // bad second byte
                      GbkCase{"\x80", "\xE2\x82\xAC"},     // code page 936's euro sign
                      GbkCase{"\xFF", nullptr}));

TEST(gbk_to_utf8, null_is_refused) {
    std::vector<char> out;
    EXPECT_FALSE(ZGbkToUtf8(nullptr, out));
}

// ---- Packs -------------------------------------------------------------------

class scratch_pack : public ::testing::Test {
protected:
    // secret.txt lies beside the pack directory and really exists, so refusing "../secret.txt"
    // cannot be explained by a missing file. The file in sub is stored under its UTF-8 name, while
    // the tests ask for it with the code page 936 bytes BB 5C.
    void SetUp() override {
        dir.write("pack/readme.txt", "inside");
        dir.write("pack/sub/\xE7\xB1\xA0.txt", "cage");  // sub/籠.txt
        dir.write("secret.txt", "outside");
        ASSERT_TRUE(pack.Open((dir.path() / "pack").string().c_str())) << ZGetError();
    }
    // Declared before the pack, so it is destroyed after it: the pack closes before its directory
    // is removed.
    pt::ScratchDir dir;
    CUnPackFile pack;
};

TEST_F(scratch_pack, reads_with_either_separator) {
    EXPECT_TRUE(pack.IsOpen());
    EXPECT_EQ(read(pack, "readme.txt"), "inside");
    // In this path the first backslash is a separator and the 5C after BB is the second half of a
    // character. The next line mixes a forward slash with the same character.
    EXPECT_EQ(read(pack, "sub\\\xBB\x5C.txt"), "cage");
    EXPECT_EQ(read(pack, "sub/\xBB\x5C.txt"), "cage");
}

TEST_F(scratch_pack, decodes_before_it_turns_backslashes_into_separators) {
    // 籠 is 0xBB 0x5C: splitting at its second byte would look for "\xBB/.txt".
    std::string name;
    // The second argument receives the name as looked up in the pack: decoded to UTF-8, with
    // forward slashes.
    SDL_RWops* rw = pack.OpenRW("sub\\\xBB\x5C.txt", &name);
    ASSERT_NE(rw, nullptr) << ZGetError();
    EXPECT_EQ(name, "sub/\xE7\xB1\xA0.txt");
    char buf[8] = {};
    EXPECT_EQ(SDL_RWsize(rw), 4);
    // Asks for 8 bytes of a 4-byte file, so the count must be the bytes really read and not the
    // bytes asked for.
    EXPECT_EQ(SDL_RWread(rw, buf, 1, sizeof buf), 4u);
    // The position is traced from here on "cage": seek to 1, read 2 bytes ("ag"), which leaves it
    // at 3. One back from the end is 4 - 1 = 3 again, and 10 back from there would be -7, which is
    // refused.
    EXPECT_EQ(SDL_RWseek(rw, 1, RW_SEEK_SET), 1);
    EXPECT_EQ(SDL_RWread(rw, buf, 1, 2), 2u);
    EXPECT_EQ(std::string(buf, 2), "ag");
    EXPECT_EQ(SDL_RWseek(rw, -1, RW_SEEK_END), 3);
    EXPECT_EQ(SDL_RWtell(rw), 3);
    EXPECT_EQ(SDL_RWseek(rw, -10, RW_SEEK_CUR), -1) << "before the start";
    EXPECT_EQ(SDL_RWwrite(rw, "x", 1, 1), 0u) << "packs are read-only";
    EXPECT_EQ(SDL_RWclose(rw), 0);
}

TEST_F(scratch_pack, refuses_paths_that_leave_the_pack_or_do_not_decode) {
    const std::string secret = (dir.path() / "secret.txt").string();
    const std::string refused[] = {
        "..\\secret.txt",
        "../secret.txt",
        "sub\\..\\..\\secret.txt",
        "sub/../readme.txt",  // back inside, but through ".."
        "..",
        secret,                                    // absolute, and the file exists
        "\\" + secret.substr(1),                   // absolute with a backslash
        "C:\\secret.txt",
        "C:secret.txt",
        "readme.txt:stream",
        "",
        "\xFF\xFE.txt",            // not code page 936
        "readme.txt\xB0",          // cut off lead byte
        "sub\\\xBB",               // 籠 without its second byte
    };
    // Both ways into the pack, ReadFile and OpenRW, must refuse each path, so that a check made in
    // one of them cannot be missed by the other.
    for (const std::string& path : refused) {
        EXPECT_EQ(read(pack, path.c_str()), "<refused>") << path;
        EXPECT_EQ(pack.OpenRW(path.c_str()), nullptr) << path;
        EXPECT_STRNE(ZGetError(), "") << path;
    }
    EXPECT_EQ(read(pack, nullptr), "<refused>");
    // Names that merely contain dots are ordinary names.
    dir.write("pack/..x/a..b", "dots");
    // Only a whole path component equal to ".." is refused. The file is written after the pack was
    // opened, so this also needs an open directory pack to find files added later.
    EXPECT_EQ(read(pack, "..x\\a..b"), "dots");
}

TEST_F(scratch_pack, missing_file_is_reported) {
    EXPECT_EQ(read(pack, "sub\\missing.txt"), "<refused>");
    // The message carries the decoded name with a forward slash, although the request was made
    // with a backslash.
    EXPECT_NE(std::string(ZGetError()).find("sub/missing.txt"), std::string::npos) << ZGetError();
}

TEST_F(scratch_pack, close_forgets_the_pack) {
    pack.Close();
    EXPECT_FALSE(pack.IsOpen());
    EXPECT_EQ(read(pack, "readme.txt"), "<refused>");
    pack.Close();  // again: nothing happens
    // The same object can be opened again after Close, even after a second Close.
    ASSERT_TRUE(pack.Open((dir.path() / "pack").string().c_str()));
    EXPECT_EQ(read(pack, "readme.txt"), "inside");
}

TEST(pack, open_fails_on_a_missing_path) {
    CUnPackFile pack;
    EXPECT_FALSE(pack.Open("/nonexistent/tilpet/pack.zip"));
    EXPECT_FALSE(pack.IsOpen());
    EXPECT_STRNE(ZGetError(), "");
    EXPECT_FALSE(pack.Open(""));
    EXPECT_FALSE(pack.Open(nullptr));
    // PhysicsFS keeps one state for the whole process, so this holds only if every earlier test in
    // the process has closed its packs and streams and undone its own PHYSFS_init.
    EXPECT_EQ(PHYSFS_isInit(), 0) << "a failed open leaves PhysicsFS shut down";
}

TEST(pack, several_packs_are_open_at_once_each_with_its_own_files) {
    pt::ScratchDir a, b;
    a.write("same.txt", "from a");
    b.write("same.txt", "from b");
    b.write("only-b.txt", "b");
    {
        // The inner scope destroys all three packs before the last check. One is closed by hand
        // before that, to show that the other two go on reading and that PhysicsFS stays up.
        CUnPackFile first, second, zip;
        ASSERT_TRUE(first.Open(a.path().string().c_str()));
        ASSERT_TRUE(second.Open(b.path().string().c_str()));
        ASSERT_TRUE(zip.Open(TILPET_PACK_ZIP)) << ZGetError();
        EXPECT_EQ(read(first, "same.txt"), "from a");
        EXPECT_EQ(read(second, "same.txt"), "from b");
        EXPECT_EQ(read(first, "only-b.txt"), "<refused>") << "one pack never sees another's files";
        first.Close();
        EXPECT_EQ(read(second, "same.txt"), "from b");
        EXPECT_NE(read(zip, "Common\\Card\\\xD0\xA1\xC5\xC6\xCA\xFA" "28-40.png"), "<refused>");
        EXPECT_NE(PHYSFS_isInit(), 0);
    }
    EXPECT_EQ(PHYSFS_isInit(), 0) << "the last pack to close shuts PhysicsFS down";
}

// Packs of one path share its mount: each reads, and closing one (in
// either order) leaves the others reading. Used to find no files in the
// second and, once it closed, none in the first.
TEST(pack, the_same_path_opened_twice_reads_in_both_and_survives_either_close) {
    pt::ScratchDir dir;
    dir.write("f.txt", "shared");
    for (const std::string& path : {dir.path().string(), std::string(TILPET_PACK_ZIP)}) {
        // The left side is a std::string, so this compares the text of the paths and not pointers.
        const char* file = path == TILPET_PACK_ZIP ? "Common\\Card\\\xD0\xA1\xC5\xC6\xCA\xFA" "28-40.png" : "f.txt";
        for (bool close_first : {true, false}) {
            // Declared inside the loop, so all three close at the end of each round and the next
            // round starts with the path unmounted.
            CUnPackFile a, b, c;
            ASSERT_TRUE(a.Open(path.c_str())) << ZGetError();
            ASSERT_TRUE(b.Open(path.c_str())) << ZGetError();
            const std::string want = read(a, file);
            // Without this stop, two packs that both refuse the file would compare equal below and
            // the test would pass.
            ASSERT_NE(want, "<refused>") << path;
            EXPECT_EQ(read(b, file), want) << path;
            (close_first ? a : b).Close();
            EXPECT_EQ(read(close_first ? b : a, file), want) << "the other pack still reads";
            EXPECT_TRUE((close_first ? b : a).IsOpen());
            ASSERT_TRUE(c.Open(path.c_str()));
            EXPECT_EQ(read(c, file), want) << "and a third opens beside it";
        }
    }
    EXPECT_EQ(PHYSFS_isInit(), 0);
}

// A stream holds PhysicsFS up: it reads on after its pack (the last one)
// closed, and closing it shuts PhysicsFS down.
TEST(pack, a_stream_outliving_its_pack_still_reads) {
    pt::ScratchDir dir;
    dir.write("f.txt", "stream");
    // Lives outside the inner scope, so the stream is still open when the pack is destroyed.
    SDL_RWops* rw = nullptr;
    {
        CUnPackFile pack;
        ASSERT_TRUE(pack.Open(dir.path().string().c_str()));
        rw = pack.OpenRW("f.txt");
        ASSERT_NE(rw, nullptr) << ZGetError();
    }
    char buf[6] = {};
    EXPECT_EQ(SDL_RWread(rw, buf, 1, 6), 6u);
    EXPECT_EQ(std::string(buf, 6), "stream");
    // No pack is open at this point; the stream alone keeps PhysicsFS initialised until
    // SDL_RWclose.
    EXPECT_NE(PHYSFS_isInit(), 0);
    EXPECT_EQ(SDL_RWclose(rw), 0);
    EXPECT_EQ(PHYSFS_isInit(), 0);
    CUnPackFile again;
    ASSERT_TRUE(again.Open(dir.path().string().c_str()));
    EXPECT_EQ(read(again, "f.txt"), "stream") << "the path mounts afresh";
}

TEST(pack, leaves_a_clients_own_physics_fs_running) {
    // Plays a client that started PhysicsFS before any pack was opened. The pack must then leave
    // it running when it closes.
    ASSERT_NE(PHYSFS_init(nullptr), 0);
    pt::ScratchDir dir;
    dir.write("f.txt", "f");
    {
        CUnPackFile pack;
        ASSERT_TRUE(pack.Open(dir.path().string().c_str()));
        EXPECT_EQ(read(pack, "f.txt"), "f");
    }
    EXPECT_NE(PHYSFS_isInit(), 0);
    // Undoes the PHYSFS_init above. Left out, later tests in the same process that expect
    // PHYSFS_isInit to be 0 would fail.
    PHYSFS_deinit();
}

}  // namespace
