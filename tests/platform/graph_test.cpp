// The graphics device: back screen, loading and releasing, the window.
#include "platform_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Drives ZGraph through its life: creating the back screen, loading sprites from a pack, releasing
// them, and showing the screen in a window. Loads go through an open CUnPackFile, and the device
// keeps two counts, one of successful loads and one of sprites still held. Failures come back as
// null or false with a text in ZGetError, while misuse is reported to the log, which a
// pt::LogCapture picks up. The literal below is split in two because a hex escape takes every hex
// digit after it, so \xFA would swallow the 28.
const char kSmallSheet[] = "Common\\Card\\\xD0\xA1\xC5\xC6\xCA\xFA" "28-40.png";  // 小牌竖28-40.png

TEST(graph, back_screen_has_the_size_asked_for_and_starts_black) {
    ZGraph g;
    EXPECT_EQ(g.GetBackScreen(), nullptr);
    ASSERT_TRUE(g.Create(64, 48));
    ZSprite* screen = g.GetBackScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetWidth(), 64);
    EXPECT_EQ(screen->GetHeight(), 48);
    // The last pixel of a 64 x 48 screen is (63, 47), so this also reads the far corner.
    EXPECT_EQ(screen->GetPixel(63, 47), 0u);
    ASSERT_TRUE(g.Create(8, 9)) << "a second Create replaces the back screen";
    EXPECT_EQ(g.GetBackScreen()->GetWidth(), 8);
}

TEST(graph, refuses_a_size_that_is_not_positive) {
    // Each pair has just one bad side, so a check of only the width or only the height would fail
    // here. A fresh device per round keeps one case from affecting the next.
    for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-1, 5}, {5, -1}}) {
        ZGraph g;
        EXPECT_FALSE(g.Create(w, h)) << w << " x " << h;
        EXPECT_EQ(g.GetBackScreen(), nullptr);
        EXPECT_STRNE(ZGetError(), "");
    }
}

// Gives each test a device with a back screen and an open pack; a failed ASSERT in SetUp skips the
// test body. Tests should release what they load through graph, since a device destroyed while it
// holds sprites logs a failed assertion.
class loading : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(graph.Create(32, 32));
        ASSERT_TRUE(pack.Open(TILPET_PACK_DIR)) << ZGetError();
    }
    ZGraph graph;
    CUnPackFile pack;
};

TEST_F(loading, counts_what_it_loads_and_releases) {
    ZSprite* a = graph.Load(kSmallSheet, 1, &pack);
    ZSprite* b = graph.Load(kSmallSheet, 1, &pack);
    ASSERT_NE(a, nullptr) << ZGetError();
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b) << "each Load makes its own sprite";
    EXPECT_EQ(graph.GetLoadNums(), 2);
    EXPECT_EQ(graph.GetSpriteNums(), 2);
    // ReleaseZSprite takes the pointer by reference and nulls it, which makes the second call
    // below harmless. Releasing lowers the sprite count but not the load count, which stays at 2.
    graph.ReleaseZSprite(a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(graph.GetSpriteNums(), 1);
    graph.ReleaseZSprite(a);  // null: nothing happens
    EXPECT_EQ(graph.GetSpriteNums(), 1);
    EXPECT_EQ(graph.GetLoadNums(), 2);
    graph.ReleaseZSprite(b);
    EXPECT_EQ(graph.GetSpriteNums(), 0);
}

// Loads of one file share its decoded pixels (a table of forty views holds
// four sheets, not 160) until a sprite is drawn into, which copies it.
TEST_F(loading, sprites_of_one_file_share_pixels_until_one_is_drawn_into) {
    ZSprite* a = graph.Load(kSmallSheet, 1, &pack);
    ZSprite* b = graph.Load(kSmallSheet, 1, &pack);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetSurface(), b->GetSurface());
    EXPECT_STREQ(a->GetName(), b->GetName());
    // Taken before any drawing, as the reference for both b and the later load c.
    const std::vector<std::uint32_t> before = pt::pixels(*b);
    auto dot = pt::filled(2, 2, 0x00FF00);
    a->Blt_ck(0, 0, dot.get(), 0, 0, 2, 2);
    EXPECT_NE(a->GetSurface(), b->GetSurface());
    EXPECT_EQ(a->GetPixel(1, 1), 0x00FF00u);
    EXPECT_EQ(pt::pixels(*b), before) << "the other sprite keeps the file's pixels";
    // After a got its own copy, b is the only sprite left on the shared surface. Filling it must
    // still not change what a later load receives, which c checks.
    b->Fill(0x0000FF);
    EXPECT_EQ(b->GetPixel(0, 0), 0x0000FFu);
    ZSprite* c = graph.Load(kSmallSheet, 1, &pack);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(pt::pixels(*c), before) << "a later load still has the file's pixels";
    // s is a copy of each pointer, so a, b and c themselves are not nulled and must not be used
    // after this loop.
    for (ZSprite* s : {a, b, c}) graph.ReleaseZSprite(s);

    // Reopening the pack reads the file again: it may have changed.
    pt::ScratchDir dir;
    dir.write("img.png", "not yet an image");
    CUnPackFile other;
    ASSERT_TRUE(other.Open(dir.path().string().c_str()));
    EXPECT_EQ(graph.Load("img.png", 1, &other), nullptr);
    // The name on disk is UTF-8, hence u8path, while kSmallSheet spells the same name in code page
    // 936.
    std::filesystem::copy_file(std::filesystem::path(TILPET_PACK_DIR) / "Common" / "Card" /
                                   std::filesystem::u8path("小牌竖28-40.png"),
                               dir.path() / "img.png", std::filesystem::copy_options::overwrite_existing);
    // The failed load above read the old bytes, and closing and opening again is what makes the
    // next Load see the new ones.
    other.Close();
    ASSERT_TRUE(other.Open(dir.path().string().c_str()));
    ZSprite* d = graph.Load("img.png", 1, &other);
    ASSERT_NE(d, nullptr) << ZGetError();
    graph.ReleaseZSprite(d);
}

// A device destroyed while it holds sprites reports it; the holders keep
// valid shells without pixels or device, which draw nothing.
TEST(graph, destroyed_while_sprites_are_held_reports_and_leaves_empty_shells) {
    CUnPackFile pack;
    ASSERT_TRUE(pack.Open(TILPET_PACK_DIR));
    // A second device, so there is still a screen to draw the held sprite on once its own device
    // is gone.
    ZGraph target;
    ASSERT_TRUE(target.Create(32, 32));
    auto device = std::make_unique<ZGraph>();
    ZSprite* held = device->Load(kSmallSheet, 1, &pack);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetDevice(), device.get());
    pt::LogCapture log;
    // The capture must exist before this line, because the destructor does the reporting: first
    // the number of sprites held, then the failed assertion.
    device.reset();
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("destroyed while it holds 1 sprites"), std::string::npos)
        << log.lines()[0];
    EXPECT_NE(log.lines()[1].find("Assertion failed: m_vSprites.empty(), file graph"), std::string::npos)
        << log.lines()[1];
    EXPECT_EQ(held->GetDevice(), nullptr);
    EXPECT_EQ(held->GetWidth(), 0);
    target.GetBackScreen()->Blt_ck(0, 0, held, 0, 0, 28, 40);
    // The pixel (5, 5) lies inside the 28 x 40 area asked for, so it would have changed if the
    // shell had drawn anything.
    EXPECT_EQ(target.GetBackScreen()->GetPixel(5, 5), 0u);
    delete held;  // the shell is its holder's now
}

// A Load from a pack that was destroyed (a view copied after its pack went)
// is refused and reported, and never reads the pack's memory.
TEST(graph, load_from_a_destroyed_pack_is_refused_and_reported) {
    ZGraph graph;
    ASSERT_TRUE(graph.Create(8, 8));
    auto pack = std::make_unique<CUnPackFile>();
    ASSERT_TRUE(pack->Open(TILPET_PACK_DIR));
    CUnPackFile* volatile gone = pack.get();  // volatile: the compiler may not see it freed
    pack.reset();
    pt::LogCapture log;
    EXPECT_EQ(graph.Load(kSmallSheet, 1, gone), nullptr);
    EXPECT_NE(std::string(ZGetError()).find("destroyed"), std::string::npos) << ZGetError();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Assertion failed: the resource pack outlives the views"), std::string::npos)
        << log.lines()[0];
    // A refused load is not counted.
    EXPECT_EQ(graph.GetLoadNums(), 0);
}

TEST_F(loading, leaves_another_devices_sprite_alone) {
    ZGraph other;
    ZSprite* sprite = other.Load(kSmallSheet, 1, &pack);
    ASSERT_NE(sprite, nullptr);
    // ReleaseZSprite can null its argument, so a copy is needed to show that the pointer was left
    // as it was.
    ZSprite* held = sprite;
    pt::LogCapture log;
    graph.ReleaseZSprite(sprite);
    EXPECT_EQ(sprite, held) << "not freed, not nulled";
    EXPECT_EQ(other.GetSpriteNums(), 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("not loaded by this device"), std::string::npos) << log.lines()[0];
    // Only the device that loaded the sprite can release it, and it must do so before other is
    // destroyed at the end of the test.
    other.ReleaseZSprite(sprite);
    EXPECT_EQ(sprite, nullptr);
    EXPECT_EQ(other.GetSpriteNums(), 0);
}

TEST_F(loading, fails_without_a_pack_or_with_a_closed_one) {
    EXPECT_EQ(graph.Load(kSmallSheet, 1, nullptr), nullptr);
    EXPECT_STRNE(ZGetError(), "");
    // Never opened, so Load gets a valid pack object with nothing to read from.
    CUnPackFile closed;
    EXPECT_EQ(graph.Load(kSmallSheet, 1, &closed), nullptr);
    EXPECT_EQ(graph.GetLoadNums(), 0);
}

TEST_F(loading, fails_on_a_file_that_is_not_an_image) {
    pt::ScratchDir dir;
    dir.write("not-an-image.png", "plain text");
    CUnPackFile other;
    ASSERT_TRUE(other.Open(dir.path().string().c_str()));
    EXPECT_EQ(graph.Load("not-an-image.png", 1, &other), nullptr);
    EXPECT_NE(std::string(ZGetError()).find("not-an-image.png"), std::string::npos) << ZGetError();
    EXPECT_EQ(graph.GetSpriteNums(), 0);
}

// Only PNG bytes reach an image decoder: a damaged SVG (whose decoder leaks)
// or a valid BMP under a sheet's name is refused as not a PNG.
TEST_F(loading, decodes_only_png_files) {
    pt::ScratchDir dir;
    // The length of 6 counts four letters, the byte \x9d and the final zero, which a string built
    // from the bare literal would lose.
    dir.write("svg.png", std::string("<svg\x9d\0", 6));
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(small, nullptr);
    // SDL writes a well-formed BMP here, so the refusal below must come from its content not being
    // PNG, not from damage or from its name.
    ASSERT_EQ(SDL_SaveBMP(small, (dir.path() / "bmp.png").string().c_str()), 0);
    SDL_FreeSurface(small);
    CUnPackFile other;
    ASSERT_TRUE(other.Open(dir.path().string().c_str()));
    for (const char* name : {"svg.png", "bmp.png"}) {
        EXPECT_EQ(graph.Load(name, 1, &other), nullptr) << name;
        EXPECT_NE(std::string(ZGetError()).find("not a PNG"), std::string::npos) << ZGetError();
    }
    EXPECT_EQ(graph.GetSpriteNums(), 0);
}

TEST(graph, window_shows_the_back_screen_and_quits_video_with_the_device) {
    // The dummy driver lets the test run without a display. It has to be set before SDL starts
    // video, which OpenWindow does later.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Video must be off at the start, or the last check could not tell that the device shut it
    // down.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    {
        // The inner block ends the device's life before the final check on SDL_WasInit.
        ZGraph g;
        // The window takes its size from the back screen, so opening one before Create is refused.
        EXPECT_FALSE(g.OpenWindow("no back screen yet"));
        ASSERT_TRUE(g.Create(40, 30));
        ASSERT_TRUE(g.OpenWindow("tilpet")) << ZGetError();
        ASSERT_NE(g.GetWindow(), nullptr);
        int w = 0, h = 0;
        SDL_GetWindowSize(g.GetWindow(), &w, &h);
        EXPECT_EQ(w, 40);
        EXPECT_EQ(h, 30);
        g.GetBackScreen()->Fill(0x336699);
        g.Present();
        // This surface belongs to the window, so the test does not free it.
        SDL_Surface* shown = SDL_GetWindowSurface(g.GetWindow());
        ASSERT_NE(shown, nullptr);
        Uint8 r, gr, b;
        // The window may order its colour bytes differently from the back screen, so the first
        // pixel is split through its own format and rebuilt as 0xRRGGBB: 0x33, 0x66 and 0x99 give
        // 0x336699.
        SDL_GetRGB(*static_cast<Uint32*>(shown->pixels), shown->format, &r, &gr, &b);
        EXPECT_EQ((std::uint32_t(r) << 16) | (gr << 8) | b, 0x336699u);
        EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
