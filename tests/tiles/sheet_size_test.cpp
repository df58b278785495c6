// Sheets that do not fit the cells the renderer cuts them in are refused
// like missing ones: named in the log with their size, their entry left
// empty, nothing drawn from them.
#include "render_support.h"

#include <tilpet/sheets.h>

#include <gmock/gmock.h>

#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using rt::RenderTest;

const fs::path kCard = fs::path("Common") / "Card";
// 自己的牌-竖43-70.png, sheet 0: nine 43 x 70 cells by five.
const fs::path kStanding = kCard / fs::u8path("自己的牌-竖43-70.png");

// A copy of the generated pack, in which sheets can be replaced.
class odd_sheets : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        dir = fs::path(::testing::TempDir()) / ("tilpet_odd_sheets_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(fs::path(TILPET_PACK_DIR), dir, fs::copy_options::recursive);
    }
    void TearDown() override {
        fs::remove_all(dir);
        RenderTest::TearDown();
    }
    // Writes a w x h opaque image as `sheet` of the copy.
    void Replace(const fs::path& sheet, int w, int h) {
        ZGraph image;
        ASSERT_TRUE(image.Create(w, h));
        image.GetBackScreen()->Fill(0x808080);
        ASSERT_TRUE(image.GetBackScreen()->SavePNG((dir / sheet).string().c_str())) << ZGetError();
    }
    fs::path dir;
};

struct SizeCase {
    int w, h;
    bool fits;
};

std::ostream& operator<<(std::ostream& os, const SizeCase& c) { return os << c.w << "x" << c.h; }

class standing_sheet_size : public odd_sheets, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(standing_sheet_size, loads_only_when_it_is_whole_cells_holding_the_grid) {
    const SizeCase c = GetParam();
    Replace(kStanding, c.w, c.h);
    CUnPackFile odd;
    ASSERT_TRUE(odd.Open(dir.string().c_str())) << ZGetError();
    DrawTilpet d;
    d.Init(&graph, 0, &odd);
    const std::vector<std::string> lines = TakeLog();
    Tilpet t = th::tile("1m");
    d.DrawSelfCard(0, 0, t, 255);  // sheet 0
    d.DrawViewCard(0, 0, t, true, 255);  // sheet 1
    if (c.fits) {
        EXPECT_THAT(lines, ::testing::IsEmpty());
        EXPECT_EQ(graph.GetSpriteNums(), 4);
        EXPECT_EQ(Take().size(), 2u);
        return;
    }
    ASSERT_EQ(lines.size(), 2u);
    const std::string want = "tile sheet Common/Card/自己的牌-竖43-70.png is " + std::to_string(c.w) + " x " +
                             std::to_string(c.h) + " pixels, not whole cells of 43 x 70 holding 9 x 5 of them";
    EXPECT_EQ(lines[0], want);
    EXPECT_EQ(Reports(lines, "m_pTilpetPic[i] != NULL"), 1);
    EXPECT_EQ(graph.GetSpriteNums(), 3) << "the odd sheet is released";
    const std::vector<rt::Blit> blits = Take();
    ASSERT_EQ(blits.size(), 1u) << "nothing is cut from the odd sheet";
    EXPECT_EQ(blits[0].sheet, 1);
}

INSTANTIATE_TEST_SUITE_P(tiles, standing_sheet_size,
                         ::testing::Values(SizeCase{387, 350, true},   // the grid exactly
                                           SizeCase{774, 700, true},   // twice the cells each way
                                           SizeCase{387, 280, false},  // a row short
                                           SizeCase{344, 350, false},  // a column short
                                           SizeCase{388, 350, false},  // not whole cells
                                           SizeCase{10, 10, false}));

// A large sheet that fits its cells (ninety by fifty of them, 54 MB
// decoded) is decoded once for every view of a device: a table of sixteen
// views used to hold sixteen copies of it.
TEST_F(odd_sheets, a_large_sheet_is_shared_by_every_view_of_a_device) {
    Replace(kStanding, 43 * 90, 70 * 50);
    CUnPackFile big;
    ASSERT_TRUE(big.Open(dir.string().c_str())) << ZGetError();
    std::vector<DrawTilpet> views(16);
    Tilpet t = th::tile("9s");
    for (DrawTilpet& v : views) {
        v.Init(&graph, 0, &big);
        v.DrawSelfCard(0, 0, t, 255);
    }
    EXPECT_THAT(TakeLog(), ::testing::IsEmpty());
    EXPECT_EQ(graph.GetSpriteNums(), 64);
    const std::vector<ZBlitRecord>& blits = ZBlitTrace();
    ASSERT_EQ(blits.size(), 16u);
    for (std::size_t k = 1; k < blits.size(); ++k) {
        EXPECT_NE(blits[k].sheet, blits[0].sheet) << "each view holds a sprite of its own";
        EXPECT_EQ(blits[k].sheet->GetSurface(), blits[0].sheet->GetSurface()) << "all of one decoded image";
    }
}

// Every sheet 10 x 10: each is named, none is held, the views draw nothing.
TEST_F(odd_sheets, ten_by_ten_sheets_are_all_named_and_nothing_is_drawn) {
    for (const char* name : {"自己的牌-竖43-70.png", "自己的牌-倒43-70.png", "小牌竖28-40.png", "小牌横37-29.png"})
        Replace(kCard / fs::u8path(name), 10, 10);
    CUnPackFile odd;
    ASSERT_TRUE(odd.Open(dir.string().c_str())) << ZGetError();
    Tilpet tiles[3] = {th::tile("1m"), th::tile("2m"), th::tile("3m")};
    int count = 3;
    OutTilpets out;
    out.Init(tiles, &count, 6, rt::pt(0, 0), &graph, 0, &odd);
    const std::vector<std::string> lines = TakeLog();
    EXPECT_EQ(Reports(lines, "m_pTilpetPic[i] != NULL"), 4);
    int named = 0;
    for (const std::string& l : lines) named += l.find("is 10 x 10 pixels, not whole cells of") != std::string::npos;
    EXPECT_EQ(named, 4);
    EXPECT_EQ(graph.GetSpriteNums(), 0);
    out.Draw();
    EXPECT_THAT(Take(), ::testing::IsEmpty());
}

}  // namespace

// check_sheets answers, without a log line, which sheets the renderer could
// not use and why, and leaves the device holding nothing.
TEST_F(odd_sheets, the_check_names_each_unusable_sheet_and_why) {
    Replace(kStanding, 10, 10);
    // 小牌横37-29.png, sheet 3, taken out of the pack.
    fs::remove(dir / kCard / fs::u8path("小牌横37-29.png"));
    CUnPackFile odd;
    ASSERT_TRUE(odd.Open(dir.string().c_str())) << ZGetError();
    const tilpet::SheetCheck check = tilpet::check_sheets(&graph, &odd);
    EXPECT_FALSE(check.ok());
    EXPECT_EQ(check.faults, 2);
    EXPECT_EQ(check.sheets[0].fault, tilpet::SheetFault::bad_size);
    EXPECT_EQ(check.sheets[0].width, 10);
    EXPECT_EQ(check.sheets[0].height, 10);
    EXPECT_STREQ(check.sheets[0].reason, "tile sheet Common/Card/自己的牌-竖43-70.png is 10 x 10 pixels, not whole "
                                         "cells of 43 x 70 holding 9 x 5 of them");
    for (int i : {1, 2}) {
        EXPECT_EQ(check.sheets[i].fault, tilpet::SheetFault::none) << i;
        EXPECT_STREQ(check.sheets[i].reason, "") << i;
    }
    EXPECT_EQ(check.sheets[3].fault, tilpet::SheetFault::not_loaded);
    EXPECT_THAT(check.sheets[3].reason, ::testing::StartsWith("tile sheet not loaded: "));
    EXPECT_THAT(check.sheets[3].reason, ::testing::HasSubstr("小牌横37-29.png"));
    EXPECT_THAT(TakeLog(), ::testing::IsEmpty());
    EXPECT_EQ(graph.GetSpriteNums(), 0);
}

TEST_F(odd_sheets, the_check_passes_the_generated_pack_and_refuses_no_device_or_pack) {
    CUnPackFile whole;
    ASSERT_TRUE(whole.Open(dir.string().c_str())) << ZGetError();
    const tilpet::SheetCheck check = tilpet::check_sheets(&graph, &whole);
    EXPECT_TRUE(check.ok());
    const int sizes[4][2] = {{387, 350}, {387, 350}, {252, 400}, {333, 290}};
    for (int i = 0; i < tilpet::kTileSheets; ++i) {
        EXPECT_EQ(check.sheets[i].fault, tilpet::SheetFault::none) << i;
        EXPECT_GE(check.sheets[i].width, sizes[i][0]) << i;
        EXPECT_GE(check.sheets[i].height, sizes[i][1]) << i;
    }
    EXPECT_EQ(graph.GetSpriteNums(), 0);
    for (const tilpet::SheetCheck& refused : {tilpet::check_sheets(nullptr, &whole), tilpet::check_sheets(&graph, nullptr)}) {
        EXPECT_EQ(refused.faults, 4);
        for (const tilpet::SheetState& s : refused.sheets) EXPECT_EQ(s.fault, tilpet::SheetFault::not_loaded);
    }
    EXPECT_THAT(TakeLog(), ::testing::IsEmpty());
}
