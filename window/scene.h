// The table drawn with the library's views: every seat's hand, melds,
// river and wall onto the device's back screen, where the table layout
// (<tilpet/layout.h>) puts them.
#ifndef TILPET_WINDOW_SCENE_H
#define TILPET_WINDOW_SCENE_H

#include "table_picture.h"

#include "ctilpet.h"
#include "zgraph.h"

#include <tilpet/layout.h>

#include <string>

namespace tilpet {
namespace window {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr std::uint32_t kFelt = 0x1F6B40;  // the table's green
constexpr int kLift = static_cast<int>(tilpet::layout::kLift);  // how far a hovered tile rises

class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // Makes every view once and loads their sheets from `pack`. False, with
    // a message, when the pack lacks a tile sheet.
    bool init(ZGraph* graph, CUnPackFile* pack, std::string& error);
    // Shows `picture` laid out in a width x height part of the back screen:
    // the views keep their sheets and take the picture's tiles and places.
    void update(const TablePicture& picture, long width, long height);
    // Fills the felt and draws every view.
    void draw();
    // Where the views lie.
    const tilpet::layout::TableLayout& layout() const { return m_layout; }
    // The local player's hand view: its concealed tiles. The drawn tile has
    // a view of its own, set apart from the hand.
    HandTilpets& local_hand() { return m_seats[0].hand; }
    // The local tiles (concealed, then the drawn tile) and their number.
    const Tilpet* local_tiles() const { return m_seats[0].tiles; }
    int local_count() const { return m_seats[0].count + m_seats[0].drawnCount; }
    // Where local tile `index` stands (its top-left corner, not raised).
    tagPOINT local_tile_place(int index) const;
    // The pointer at (x, y): raises and covers the local tile under it;
    // `hover` off lowers every tile (no discard is open to choose).
    void mouse_move(long x, long y, bool hover = true);
    // The local tile under (x, y), an index into local_tiles(), or -1.
    int local_tile_at(long x, long y);

    // Frees every view; the device and the pack may go after this.
    void release();

private:
    static constexpr int kStacks = 21;  // the most stacks a side holds (168 tiles)
    static constexpr int kRows = tilpet::layout::kRiverRows;
    static constexpr int kMaxRiver = 40;  // discards shown; the last row takes the overflow
    static constexpr int kFlowerRows = tilpet::layout::kFlowerRows;
    static constexpr int kFlowerPlaces = tilpet::layout::kFlowerPlaces;

    struct SeatViews {
        Tilpet tiles[14] = {};  // the concealed tiles, then the drawn one
        int count = 0;          // concealed
        int drawnCount = 0;     // 1 with a drawn tile
        // Held in place: the view has a virtual Draw and a plain destructor.
        HandTilpets hand;
        HandTilpets drawn;
        _UserTilpetData melds{};  // the melds the meld views show
        PlayTilpets meldViews[4];
        int meldCount = 0;
        Tilpet river[kMaxRiver] = {};
        int rowCounts[kRows] = {};
        OutTilpets rows[kRows];
        Tilpet flowers[kFlowerRows * kFlowerPlaces] = {};
        int flowerCounts[kFlowerRows] = {};
        OutTilpets flowerRows[kFlowerRows];
        bool wallFlags[2][kStacks] = {};  // [layer][stack], layer 0 on top
        int stacks = 0;
        TableTilpets wall[2];
    };

    void update_hand(const TablePicture& picture, int seat);
    void update_river(const TablePicture& picture, int seat);
    void update_flowers(const TablePicture& picture, int seat);
    void update_wall(const TablePicture& picture, int seat);

    ZGraph* m_graph = nullptr;
    CUnPackFile* m_pack = nullptr;
    bool m_ready = false;
    tilpet::layout::TableLayout m_layout;
    SeatViews m_seats[kSeats];
};

// What the layout needs of a picture: each seat's counts.
tilpet::layout::TableState layout_state(const TablePicture& picture);

}  // namespace window
}  // namespace tilpet

#endif  // TILPET_WINDOW_SCENE_H
