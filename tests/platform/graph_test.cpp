// The graphics device: back screen, loading and releasing, the window.
#include "platform_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const char kSmallSheet[] = "Common\\Card\\\xD0\xA1\xC5\xC6\xCA\xFA" "28-40.png";  // 小牌竖28-40.png

TEST(Graph, BackScreenHasTheSizeAskedForAndStartsBlack) {
    ZGraph g;
    EXPECT_EQ(g.GetBackScreen(), nullptr);
    ASSERT_TRUE(g.Create(64, 48));
    ZSprite* screen = g.GetBackScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetWidth(), 64);
    EXPECT_EQ(screen->GetHeight(), 48);
    EXPECT_EQ(screen->GetPixel(63, 47), 0u);
    ASSERT_TRUE(g.Create(8, 9)) << "a second Create replaces the back screen";
    EXPECT_EQ(g.GetBackScreen()->GetWidth(), 8);
}

TEST(Graph, RefusesASizeThatIsNotPositive) {
    for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-1, 5}, {5, -1}}) {
        ZGraph g;
        EXPECT_FALSE(g.Create(w, h)) << w << " x " << h;
        EXPECT_EQ(g.GetBackScreen(), nullptr);
        EXPECT_STRNE(ZGetError(), "");
    }
}

class Loading : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(graph.Create(32, 32));
        ASSERT_TRUE(pack.Open(TILPET_PACK_DIR)) << ZGetError();
    }
    ZGraph graph;
    CUnPackFile pack;
};

TEST_F(Loading, CountsWhatItLoadsAndReleases) {
    ZSprite* a = graph.Load(kSmallSheet, 1, &pack);
    ZSprite* b = graph.Load(kSmallSheet, 1, &pack);
    ASSERT_NE(a, nullptr) << ZGetError();
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b) << "each Load makes its own sprite";
    EXPECT_EQ(graph.GetLoadNums(), 2);
    EXPECT_EQ(graph.GetSpriteNums(), 2);
    graph.ReleaseZSprite(a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(graph.GetSpriteNums(), 1);
    graph.ReleaseZSprite(a);  // null: nothing happens
    EXPECT_EQ(graph.GetSpriteNums(), 1);
    EXPECT_EQ(graph.GetLoadNums(), 2);
    // b is freed with the device (LeakSanitizer would report it otherwise).
}

TEST_F(Loading, LeavesAnotherDevicesSpriteAlone) {
    ZGraph other;
    ZSprite* sprite = other.Load(kSmallSheet, 1, &pack);
    ASSERT_NE(sprite, nullptr);
    ZSprite* held = sprite;
    pt::LogCapture log;
    graph.ReleaseZSprite(sprite);
    EXPECT_EQ(sprite, held) << "not freed, not nulled";
    EXPECT_EQ(other.GetSpriteNums(), 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("not loaded by this device"), std::string::npos) << log.lines()[0];
    other.ReleaseZSprite(sprite);
    EXPECT_EQ(sprite, nullptr);
    EXPECT_EQ(other.GetSpriteNums(), 0);
}

TEST_F(Loading, FailsWithoutAPackOrWithAClosedOne) {
    EXPECT_EQ(graph.Load(kSmallSheet, 1, nullptr), nullptr);
    EXPECT_STRNE(ZGetError(), "");
    CUnPackFile closed;
    EXPECT_EQ(graph.Load(kSmallSheet, 1, &closed), nullptr);
    EXPECT_EQ(graph.GetLoadNums(), 0);
}

TEST_F(Loading, FailsOnAFileThatIsNotAnImage) {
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
TEST_F(Loading, DecodesOnlyPngFiles) {
    pt::ScratchDir dir;
    dir.write("svg.png", std::string("<svg\x9d\0", 6));
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(small, nullptr);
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

TEST(Graph, WindowShowsTheBackScreenAndQuitsVideoWithTheDevice) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    {
        ZGraph g;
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
        SDL_Surface* shown = SDL_GetWindowSurface(g.GetWindow());
        ASSERT_NE(shown, nullptr);
        Uint8 r, gr, b;
        SDL_GetRGB(*static_cast<Uint32*>(shown->pixels), shown->format, &r, &gr, &b);
        EXPECT_EQ((std::uint32_t(r) << 16) | (gr << 8) | b, 0x336699u);
        EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
