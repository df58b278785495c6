// The table drawn with the library's views: every seat's hand, melds,
// discards and wall onto the device's back screen.
#ifndef TILPET_CLI_SCENE_H
#define TILPET_CLI_SCENE_H

#include "game.h"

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
    // The local player's hand view, which serves the mouse.
    HandTilpets& local_hand() { return m_seats[0].hand; }
    // The tiles the local hand view shows (concealed, then the drawn tile).
    const Tilpet* local_tiles() const { return m_seats[0].tiles; }
    int local_count() const { return m_seats[0].count; }

    // Frees every view; the device and the pack may go after this.
    void release();

private:
    static constexpr int kRows = 3;
    static constexpr int kRowPlaces = 8;
    static constexpr int kStacks = 21;  // the most stacks a side holds (168 tiles)

    struct SeatViews {
        Tilpet tiles[14] = {};
        int count = 0;
        // Held in place: the view has a virtual Draw and a plain destructor.
        HandTilpets hand;
        bool has_hand = false;
        std::vector<std::unique_ptr<PlayTilpets>> melds;
        Tilpet discards[kRows * kRowPlaces] = {};
        int row_counts[kRows] = {};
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
    SeatViews m_seats[kSeats];
};

}  // namespace cli

#endif  // TILPET_CLI_SCENE_H
