// The generated resource pack: the four sheets load by their code page 936
// names from the directory and from the .zip, and hold tile images exactly
// in the cells and places the renderer cuts from.
#include "platform_support.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Pixel edges, with right and bottom exclusive: {344, 210, 387, 280} is 43 wide and 70 high.
struct Rect {
    int l, t, r, b;
};

struct SheetLayout {
    const char* gbk_path;
    const char* utf8_path;
    int cell_w, cell_h, rows;  // rows of face cells: 5, or 10 with a second seat
    std::vector<Rect> fixed;   // the images outside the face cells
};

// The fixed images lie in the room that short rows leave at the right. With 43 x 70 cells, row 3
// has 7 faces and ends at x = 301, so columns 7 and 8 are free, and {344, 210, 387, 280} is column
// 8. The last two images of the 37 x 29 sheet are 17 x 42, not cell-sized: they start in row 8 and
// run down into row 9, whose 8 faces end at x = 296.
const SheetLayout kSheets[] = {
    {"Common\\Card\\\xD7\xD4\xBC\xBA\xB5\xC4\xC5\xC6-\xCA\xFA" "43-70.png",
     "Common/Card/自己的牌-竖43-70.png", 43, 70, 5,
     {{344, 210, 387, 280}, {344, 280, 387, 350}}},
    {"Common\\Card\\\xD7\xD4\xBC\xBA\xB5\xC4\xC5\xC6-\xB5\xB9" "43-70.png",
     "Common/Card/自己的牌-倒43-70.png", 43, 70, 5, {{301, 210, 344, 280}}},
    {"Common\\Card\\\xD0\xA1\xC5\xC6\xCA\xFA" "28-40.png", "Common/Card/小牌竖28-40.png", 28, 40, 10,
     {{196, 120, 224, 160}, {224, 120, 252, 160}, {196, 320, 224, 360}}},
    {"Common\\Card\\\xD0\xA1\xC5\xC6\xBA\xE1" "37-29.png", "Common/Card/小牌横37-29.png", 37, 29, 10,
     {{259, 87, 296, 116},
      {296, 87, 333, 116},
      {296, 116, 333, 145},
      {296, 232, 313, 274},
      {313, 232, 330, 274}}},
};

constexpr int kFaces[5] = {9, 9, 9, 7, 8};  // values per color

// Rows 5 to 9 repeat the face counts of rows 0 to 4 through row % 5. Row 8 counts as row 3 and
// gets 7 cells; with 28 x 40 cells the last of them is {168, 320, 196, 360}.
std::vector<Rect> face_cells(const SheetLayout& s) {
    std::vector<Rect> cells;
    for (int row = 0; row < s.rows; ++row)
        for (int v = 0; v < kFaces[row % 5]; ++v)
            cells.push_back({v * s.cell_w, row * s.cell_h, (v + 1) * s.cell_w, (row + 1) * s.cell_h});
    return cells;
}

// Leaves out the right and bottom edges, so neighbouring cells share no pixel: with 43-pixel
// cells, x = 43 belongs to the second cell alone.
bool inside(const Rect& r, int x, int y) { return x >= r.l && x < r.r && y >= r.t && y < r.b; }

struct Source {
    // Becomes part of the test name, so it must keep to letters, digits and underscores.
    const char* name;
    const char* path;
};

std::ostream& operator<<(std::ostream& os, const Source& s) { return os << s.name; }

// The parameter pairs a pack source with an index into kSheets, so every test runs for each sheet
// from both the directory and the .zip.
class sheets : public ::testing::TestWithParam<std::tuple<Source, int>> {
protected:
    void SetUp() override {
        ASSERT_TRUE(graph.Create(16, 16));
        ASSERT_TRUE(pack.Open(std::get<0>(GetParam()).path)) << ZGetError();
    }
    const SheetLayout& layout() const { return kSheets[std::get<1>(GetParam())]; }

    ZGraph graph;
    CUnPackFile pack;
};

TEST_P(sheets, load_by_their_code_page936_names) {
    const SheetLayout& s = layout();
    ZSprite* sheet = graph.Load(s.gbk_path, 1, &pack);
    ASSERT_NE(sheet, nullptr) << ZGetError();
    // The widest rows hold 9 faces, so the sheet is 9 cells wide even where a row has fewer.
    EXPECT_EQ(sheet->GetWidth(), 9 * s.cell_w);
    EXPECT_EQ(sheet->GetHeight(), s.rows * s.cell_h);
    EXPECT_STREQ(sheet->GetName(), s.utf8_path);
    graph.ReleaseZSprite(sheet);
}

TEST_P(sheets, draw_tiles_only_in_face_cells_and_fixed_places) {
    const SheetLayout& s = layout();
    ZSprite* sheet = graph.Load(s.gbk_path, 1, &pack);
    ASSERT_NE(sheet, nullptr) << ZGetError();
    std::vector<Rect> used = face_cells(s);
    used.insert(used.end(), s.fixed.begin(), s.fixed.end());

    int stray = 0;
    for (int y = 0; y < sheet->GetHeight(); ++y)
        for (int x = 0; x < sheet->GetWidth(); ++x) {
            bool in_use = false;
            // Face cells and fixed images are tested alike; a pixel outside all of them must have
            // the key colour.
            for (const Rect& r : used) in_use = in_use || inside(r, x, y);
            if (!in_use && sheet->GetPixel(x, y) != pt::kKey) ++stray;
        }
    EXPECT_EQ(stray, 0) << "pixels drawn outside every image";

    // Each image fills most of its place, and no two images of one seat look
    // alike (the top seat's half-turned faces may match the bottom seat's).
    std::set<std::vector<std::uint32_t>> seen[2];
    for (const Rect& r : used) {
        // The comparison gives 0 or 1 and picks the seat's set. With 40-pixel rows the border is y
        // = 200, so the image at 120 goes to set 0 and the one at 320 to set 1. Five-row sheets
        // use set 0 only.
        auto& same_seat = seen[r.t >= 5 * s.cell_h];
        std::vector<std::uint32_t> px;
        int keyed = 0;
        for (int y = r.t; y < r.b; ++y)
            for (int x = r.l; x < r.r; ++x) {
                px.push_back(sheet->GetPixel(x, y));
                keyed += px.back() == pt::kKey;
            }
        EXPECT_LT(keyed, int(px.size()) / 2) << "image at " << r.l << "," << r.t << " is mostly empty";
        // insert reports false in second when the same pixels are already in the set, which is how
        // a repeated image shows up.
        EXPECT_TRUE(same_seat.insert(px).second) << "image at " << r.l << "," << r.t << " repeats another";
    }
    graph.ReleaseZSprite(sheet);
}

const Source kSources[] = {{"directory", TILPET_PACK_DIR}, {"zip", TILPET_PACK_ZIP}};

// The range must match the number of entries in kSheets: a sheet added there is not tested until
// the 4 is raised. Two sources and four sheets give eight runs, with names such as zip_sheet3.
INSTANTIATE_TEST_SUITE_P(
    platform, sheets, ::testing::Combine(::testing::ValuesIn(kSources), ::testing::Range(0, 4)),
    [](const ::testing::TestParamInfo<std::tuple<Source, int>>& info) {
        return std::string(std::get<0>(info.param).name) + "_sheet" + std::to_string(std::get<1>(info.param));
    });

TEST(sheets, missing_sheet_loads_as_null) {
    ZGraph graph;
    ASSERT_TRUE(graph.Create(16, 16));
    for (const char* path : {TILPET_PACK_DIR, TILPET_PACK_ZIP}) {
        CUnPackFile pack;
        ASSERT_TRUE(pack.Open(path));
        EXPECT_EQ(graph.Load("Common\\Card\\\xD0\xA1\xC5\xC6" "99-99.png", 1, &pack), nullptr) << path;
        // The error names the file in UTF-8, although it was asked for by its code page 936 bytes.
        EXPECT_NE(std::string(ZGetError()).find("小牌99-99.png"), std::string::npos) << ZGetError();
        EXPECT_EQ(graph.Load("Common\\Card", 1, &pack), nullptr) << "a directory is not an image";
    }
    // Four loads have failed by now, two from each pack, and none may be left in the graph's
    // count.
    EXPECT_EQ(graph.GetLoadNums(), 0);
}

}  // namespace
