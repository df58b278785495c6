// The table drawn with the library's views: every seat's hand, melds,
// discards and wall onto the device's back screen.
#ifndef TILPET_WINDOW_SCENE_H
#define TILPET_WINDOW_SCENE_H

#include "table_picture.h"
#include <tilpet/layout.h>

#include "ctilpet.h"
#include "zgraph.h"

#include <memory>
#include <string>
#include <vector>

namespace cli {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr std::uint32_t kFelt = 0x1F6B40;  // the table's green
constexpr int kLift = 20;                  // how far a hovered tile rises

class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // Lays the views out for the game as it stands and loads their sheets
    // from `pack`. The game must outlive the scene and stay where it is:
    // the views point into its records. False, with a message, when the
    // pack lacks a tile sheet.
    bool init(ZGraph* graph, CUnPackFile* pack, Game* game, std::string& error);
    // Fills the felt and draws every view.
    void draw();
    // Where the views lie.
    const TableLayout& layout() const { return m_layout; }
    // The local player's hand view: its concealed tiles. The drawn tile has
    // a view of its own, set apart from the hand.
    HandTilpets& local_hand() { return m_seats[0].hand; }
    // The local tiles (concealed, then the drawn tile) and their number.
    const Tilpet* local_tiles() const { return m_seats[0].tiles; }
    int local_count() const { return m_seats[0].count + m_seats[0].drawn_count; }
    // Where local tile `index` stands (its top-left corner, not raised).
    tagPOINT local_tile_place(int index);
    // The pointer at (x, y): raises and covers the local tile under it.
    void mouse_move(long x, long y);
    // The local tile under (x, y), an index into local_tiles(), or -1.
    int local_tile_at(long x, long y);

    // Frees every view; the device and the pack may go after this.
    void release();

private:
    static constexpr int kMaxDiscards = 24;
    static constexpr int kStacks = 21;  // the most stacks a side holds (168 tiles)

    struct SeatViews {
        Tilpet tiles[14] = {};  // the concealed tiles, then the drawn one
        int count = 0;          // concealed
        int drawn_count = 0;    // 1 with a drawn tile
        // Held in place: the view has a virtual Draw and a plain destructor.
        HandTilpets hand;
        HandTilpets drawn;
        bool has_hand = false;
        std::vector<std::unique_ptr<PlayTilpets>> melds;
        Tilpet discards[kMaxDiscards] = {};
        int row_counts[kDiscardRows] = {};
        std::vector<std::unique_ptr<OutTilpets>> rows;
        bool wall_flags[2][kStacks] = {};  // [layer][stack], layer 0 on top
        int stacks = 0;
        std::unique_ptr<TableTilpets> wall[2];
    };

    void lay_hand(int seat);
    void lay_discards(int seat);
    void lay_wall(int seat);

    ZGraph* m_graph = nullptr;
    CUnPackFile* m_pack = nullptr;
    Game* m_game = nullptr;
    TableLayout m_layout;
    SeatViews m_seats[kSeats];
};

}  // namespace cli

#endif  // TILPET_WINDOW_SCENE_H
