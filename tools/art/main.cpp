// tilpet_art: draws the four tile sprite sheets into a resource pack.
//
//   tilpet_art [--zip ARCHIVE] <pack directory> [font file]
//
// writes <pack directory>/Common/Card/<sheet>.png for the four sheets and,
// with --zip, the same tree as a .zip archive. The colour key (magenta,
// 0xFF00FF) fills every pixel that is not a tile.
#include "archive.h"
#include "bodies.h"
#include "faces.h"
#include "raster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using art::Rect;
using art::Sheet;

constexpr int kSupersample = 4;
constexpr int kFontFace = 2;  // Simplified Chinese in Noto Sans CJK's collection

const char* const kFontFiles[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Black.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/arphic/uming.ttc",
};

// Face cells of one grid of a sheet: rows `first_row` + color.
struct FaceGrid {
    int cell_w, cell_h, first_row;
};

Rect cell(const FaceGrid& g, int column, int row) {
    return {column * g.cell_w, row * g.cell_h, g.cell_w, g.cell_h};
}

// Paints the face of (color, value) into `face` (as it lies on the sheet),
// turned by `quarter` counter-clockwise quarter turns.
void face(Sheet& s, art::Fonts& fonts, Rect face, int quarter, int color, int value) {
    bool across = quarter % 2 != 0;
    art::Canvas canvas(across ? face.h : face.w, across ? face.w : face.h, kSupersample);
    art::paint_face(canvas, fonts, color, value);
    s.put(canvas.downsample(), face.x, face.y, quarter);
}

template <class Body>
void faces(Sheet& s, art::Fonts& fonts, const FaceGrid& g, int quarter, Body body) {
    for (int color = 0; color < 5; ++color)
        for (int value = 0; value < art::kFaceCount[color]; ++value)
            face(s, fonts, body(cell(g, value, g.first_row + color)), quarter, color, value);
}

// Sheet 0: the local player's standing tiles, and the two covers.
Sheet standing_sheet(art::Fonts& fonts) {
    Sheet s(9 * 43, 5 * 70);
    FaceGrid g{43, 70, 0};
    faces(s, fonts, g, 0, [&](Rect c) { return art::standing_front(s, c); });
    art::cover(s, {344, 210, 43, 70}, 0xFFD21A);
    art::cover(s, {344, 280, 43, 70}, 0x000000);
    return s;
}

// Sheet 1: the local player's lying tiles, and its face-down tile.
Sheet lying_sheet(art::Fonts& fonts) {
    Sheet s(9 * 43, 5 * 70);
    FaceGrid g{43, 70, 0};
    faces(s, fonts, g, 0, [&](Rect c) { return art::face_up(s, c, 10); });
    art::face_down(s, {301, 210, 43, 70}, 10);
    return s;
}

// Sheet 2: small tiles of the bottom seat (rows 0-4) and of the top seat
// (rows 5-9, turned half round as they lie across the table), the top
// seat's standing back, its face-down tile, and the two seats' wall tile.
Sheet small_upright_sheet(art::Fonts& fonts) {
    Sheet s(9 * 28, 10 * 40);
    auto body = [&](Rect c) { return art::face_up(s, c, 7); };
    faces(s, fonts, {28, 40, 0}, 0, body);
    faces(s, fonts, {28, 40, 5}, 2, body);
    art::standing_back(s, {196, 120, 28, 40});
    art::face_down(s, {224, 120, 28, 40}, 7);
    art::wall(s, {196, 320, 28, 40}, 22, 32, false);
    return s;
}

// Sheet 3: small tiles of the right seat (rows 0-4, their tops towards the
// left) and of the left seat (rows 5-9, tops towards the right), their
// face-down tile, wall tiles (opaque and the paler translucent one) and
// the two standing tiles seen edge-on.
Sheet small_across_sheet(art::Fonts& fonts) {
    Sheet s(9 * 37, 10 * 29);
    auto body = [&](Rect c) { return art::face_up(s, c, 7); };
    faces(s, fonts, {37, 29, 0}, 1, body);
    faces(s, fonts, {37, 29, 5}, 3, body);
    art::face_down(s, {259, 87, 37, 29}, 7);
    art::wall(s, {296, 87, 37, 29}, 29, 23, false);
    art::wall(s, {296, 116, 37, 29}, 29, 23, true);
    art::standing_edge(s, {296, 232, 17, 42}, true);
    art::standing_edge(s, {313, 232, 17, 42}, false);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::string zip;
    std::vector<const char*> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--zip") == 0 && i + 1 < argc)
            zip = argv[++i];
        else
            args.push_back(argv[i]);
    }
    if (args.empty() || args.size() > 2) {
        std::fprintf(stderr, "usage: tilpet_art [--zip ARCHIVE] <pack directory> [font file]\n");
        return 2;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "tilpet_art: %s\n", TTF_GetError());
        return 1;
    }
    int status = 0;
    {
        art::Fonts fonts;
        std::vector<std::string> files;
        if (args.size() == 2 && *args[1]) files.push_back(args[1]);
        files.insert(files.end(), std::begin(kFontFiles), std::end(kFontFiles));
        if (!fonts.open(files, kFontFace))
            std::fprintf(stderr,
                         "tilpet_art: warning: no CJK font found; faces use a plain bitmap font\n");

        const std::filesystem::path pack = std::filesystem::u8path(args[0]);
        const std::filesystem::path dir = pack / "Common" / "Card";
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        if (error) {
            std::fprintf(stderr, "tilpet_art: cannot create %s: %s\n", dir.string().c_str(),
                         error.message().c_str());
            status = 1;
        } else {
            // UTF-8 names; the library asks for them in code page 936.
            const struct {
                const char* name;
                Sheet (*draw)(art::Fonts&);
            } sheets[] = {
                {"自己的牌-竖43-70.png", standing_sheet},
                {"自己的牌-倒43-70.png", lying_sheet},
                {"小牌竖28-40.png", small_upright_sheet},
                {"小牌横37-29.png", small_across_sheet},
            };
            std::vector<std::string> entries;
            for (const auto& sheet : sheets) {
                if (!sheet.draw(fonts).save_png((dir / std::filesystem::u8path(sheet.name)).string()))
                    status = 1;
                entries.push_back(std::string("Common/Card/") + sheet.name);
            }
            std::string zip_error;
            if (status == 0 && !zip.empty() &&
                !art::write_zip(std::filesystem::u8path(zip), pack, entries, zip_error)) {
                std::fprintf(stderr, "tilpet_art: cannot write %s: %s\n", zip.c_str(), zip_error.c_str());
                status = 1;
            }
        }
    }
    TTF_Quit();
    SDL_Quit();
    return status;
}
