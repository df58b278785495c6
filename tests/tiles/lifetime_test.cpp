// Breaking the contract that the device and the pack outlive the views:
// the misuse is reported, and what follows draws nothing and frees nothing
// twice instead of reading freed memory (AddressSanitizer watches).
#include "render_support.h"

#include <gmock/gmock.h>

#include <memory>

namespace {

using renderer = rt::RenderTest;

Tilpet g_tiles[14];
int g_count = 5;
bool g_wall[8] = {true, true, true, true, true, true, true, true};
int g_places = 8;

// One view of every kind and a bare renderer, all on one device.
struct Views {
    // Each of the five members holds its own set of four sheets, which gives the 20 sprites that
    // both tests count.
    DrawTilpet renderer;
    HandTilpets hand;
    OutTilpets out;
    PlayTilpets meld;
    TableTilpets wall;

    void init(ZGraph* g, CUnPackFile* pack) {
        renderer.Init(g, 0, pack);
        hand.Init(g_tiles, &g_count, 14, rt::pt(10, 10), g, _TILPET_DRAWTYPE_SELF, 20, 0, pack);
        out.Init(g_tiles, &g_count, 6, rt::pt(10, 100), g, 1, pack);
        meld.Init(g_tiles, &g_count, rt::pt(10, 200), g, 2, false, pack);
        wall.Init(g_wall, &g_places, rt::pt(10, 300), g, 3, pack);
    }
    void draw() {
        Tilpet t = th::tile("5m");
        renderer.DrawSelfCard(0, 0, t, 255);
        renderer.DrawYellowCard(0, 0, 102);
        hand.Draw();
        out.Draw();
        meld.Draw();
        wall.Draw();
    }
};

TEST_F(renderer, a_device_destroyed_before_its_views_is_reported_and_the_views_go_quietly) {
    auto device = std::make_unique<ZGraph>();
    ASSERT_TRUE(device->Create(320, 240));
    Views v;
    v.init(device.get(), &pack);
    ZBlitTraceClear();
    v.draw();
    ASSERT_FALSE(ZBlitTrace().empty()) << "the views draw while the device lives";
    // Drops whatever loading and drawing logged, so the count below covers the destruction of the
    // device alone.
    TakeLog();

    device.reset();
    const std::vector<std::string> lines = TakeLog();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("destroyed while it holds 20 sprites"), std::string::npos) << lines[0];

    // The old records point at sheets that went with the device. Clearing them also leaves the
    // next check with just the draws made after the loss.
    ZBlitTraceClear();
    v.draw();
    EXPECT_TRUE(ZBlitTrace().empty());
    HandTilpets hand_copy(v.hand);
    DrawTilpet copy(v.renderer);
    copy.DrawSelfCard(0, 0, g_tiles[0], 255);
    hand_copy.Draw();
    EXPECT_TRUE(ZBlitTrace().empty()) << "copies load nothing through the gone device";
    // The sheets are already gone with the device, so Release must not give them back a second
    // time.
    v.out.Release();
    // The fixture's device held no sprite until here, so exactly 4 means one full set was loaded
    // and the two copies put nothing on it.
    v.renderer.Init(&graph, 0, &pack);
    EXPECT_EQ(graph.GetSpriteNums(), 4) << "a renderer may start again on a live device";
    v.renderer.DrawSelfCard(0, 0, g_tiles[0], 255);
    EXPECT_EQ(ZBlitTrace().size(), 1u);
    // Covers everything since the two lines of the destruction: the draws, both copies, Release
    // and the new Init all stay silent.
    EXPECT_THAT(TakeLog(), ::testing::IsEmpty());
}

TEST_F(renderer, a_pack_destroyed_before_a_view_copy_is_reported_and_the_copy_has_no_sheets) {
    auto doomed = std::make_unique<CUnPackFile>();
    ASSERT_TRUE(doomed->Open(TILPET_PACK_DIR));
    Views v;
    // The views sit on the fixture's device, so the pack is the one thing that dies early in this
    // test.
    v.init(&graph, doomed.get());
    EXPECT_EQ(graph.GetSpriteNums(), 20);
    doomed.reset();
    TakeLog();

    // Copying loads a fresh set from the pack its source was given. With that pack gone, two
    // copies of four sheets give 8 refusals, and each sheet left empty also fails the assertion
    // counted below.
    DrawTilpet copy(v.renderer);
    HandTilpets hand_copy(v.hand);
    const std::vector<std::string> lines = TakeLog();
    int refused = 0;
    for (const std::string& l : lines) refused += l.find("the resource pack outlives the views") != std::string::npos;
    EXPECT_EQ(refused, 8) << "every sheet of both copies";
    EXPECT_EQ(Reports(lines, "m_pTilpetPic[i] != NULL"), 8);
    // Still the 20 of the original views: a refused load leaves no sprite behind on the device.
    EXPECT_EQ(graph.GetSpriteNums(), 20);

    ZBlitTraceClear();
    copy.DrawSelfCard(0, 0, g_tiles[0], 255);
    hand_copy.Draw();
    EXPECT_TRUE(ZBlitTrace().empty());
    // The loaded sheets belong to the device, which is still alive, so losing the pack only hurts
    // later loads.
    v.draw();
    EXPECT_FALSE(ZBlitTrace().empty()) << "the views loaded before the pack went still draw";
}

}  // namespace
