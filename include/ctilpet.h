// tilpet: mahjong tile records, wall dealing and tile drawing.
//
// This header holds every record that crosses the library boundary: the
// one-byte tile, the per-player hand record, the meld and win kinds, the
// point type, the wall builder and the rendering classes.
#ifndef TILPET_CTILPET_H
#define TILPET_CTILPET_H

#include <cstddef>

// The export macros: TILPET_RULES_API for what libtilpet_rules defines (the
// tile record, the wall builder, the rule object), TILPET_API for the
// drawing classes of libtilpet.
#include <tilpet/export.h>

// One tile in one byte: byte = value * 16 + color.
//
//   color (low nibble)  0, 1, 2  numbered suits, value 0-8 (rank - 1)
//                       3        honours, value 0-6
//                       4        flowers, value 0-7
//                       5        TILE_COLOR_EMPTY marker (no tile)
//                       10       TILE_COLOR_NONE marker (no tile)
//   value (high nibble) the face within its kind, counted from 0
//
// Examples: the 3 of color 1 is 0x21; the honour of value 6 is 0x63.
// Tiles compare equal when both fields are equal, i.e. when the bytes are.
//
// The record is an aggregate (Tilpet{color, value} in every C++ standard)
// and trivially copyable. Its assignment Tilpet::operator=, which copies
// both fields, is the implicit one; the export attribute on the struct makes
// the library carry and export an out-of-line copy of it.
struct TILPET_RULES_API Tilpet {
    unsigned char color : 4;
    unsigned char value : 4;
};
static_assert(sizeof(Tilpet) == 1, "a tile is one byte");

constexpr bool operator==(Tilpet a, Tilpet b) noexcept {
    return a.color == b.color && a.value == b.value;
}
constexpr bool operator!=(Tilpet a, Tilpet b) noexcept { return !(a == b); }

// Marker colors: tiles that stand for "no tile".
// TILE_COLOR_EMPTY as the new tile of the standard-hand search means the
// concealed tiles are judged alone; as its pair out-parameter, no pair was
// reported. TILE_COLOR_NONE as the new tile of the suit-table check means no
// extra tile (the ready search passes the byte 0xAA).
constexpr unsigned char TILE_COLOR_EMPTY = 5;
constexpr unsigned char TILE_COLOR_NONE = 10;

// Meld kinds, stored in _UserTilpetData::ShowType.
enum SHOW_TYPE : int {
    SHOW_TYPE_NULL = 0,    // free entry
    SHOW_TYPE_CHI = 1,     // chow: three consecutive values of one suit
    SHOW_TYPE_PENG = 2,    // pung: three equal tiles
    SHOW_TYPE_GANG = 3,    // kong: four equal tiles
    SHOW_TYPE_ANGANG = 4,  // kong, the second kind; treated as SHOW_TYPE_GANG
};

// Win kinds. Values 1 to 4 are never produced.
enum HU_TYPE : int {
    HU_TYPE_NULL = 0,           // no win; also ends a list of kinds
    HU_TYPE_NORMAL = 5,         // complete standard hand
    HU_TYPE_PENGPENGHU = 6,     // all pungs
    HU_TYPE_JIANGJIANGHU = 7,   // every tile a 2, 5 or 8 of a numbered suit
    HU_TYPE_QINGYISE = 8,       // every tile of one color
    HU_TYPE_QUANQIUREN = 9,     // one concealed tile left, paired by the new tile
    HU_TYPE_7DOUBLE = 10,       // seven pairs
};

// One player's tiles.
//
// Invariant kept by the client: with m melds in use the hand holds
// 13 - 3m concealed tiles between turns (a kong counts as one meld), so
// HandCardNums is 0 to 13. The tile under judgement (a discard or the drawn
// tile) is never stored here; every operation takes it as a separate tile.
// HandCard is kept in sort order (color, then value) whenever a rule
// operation reads it. A chow entry holds its tiles lowest first.
//
// The rule operations treat a negative HandCardNums as an empty hand and a
// HandCardNums above 13 as a malformed record: such a record gets each
// operation's "no" answer and is left unchanged.
struct _UserTilpetData {
    Tilpet HandCard[13];      // concealed tiles, first HandCardNums valid
    Tilpet ShowCard[4][4];    // tiles of meld entries 0 to 3
    int ShowCardNums[4];      // tiles shown per entry: 3, or 4 for a kong
    int ShowType[4];          // SHOW_TYPE of each entry; 0 marks a free one
    int HandCardNums;         // valid tiles in HandCard
};
static_assert(offsetof(_UserTilpetData, HandCard) == 0, "hand record layout");
static_assert(offsetof(_UserTilpetData, ShowCard) == 13, "hand record layout");
static_assert(offsetof(_UserTilpetData, ShowCardNums) == 32, "hand record layout");
static_assert(offsetof(_UserTilpetData, ShowType) == 48, "hand record layout");
static_assert(offsetof(_UserTilpetData, HandCardNums) == 64, "hand record layout");
static_assert(sizeof(_UserTilpetData) == 68, "hand record layout");

// The platform's point: the anchor of every view.
struct tagPOINT {
    long x;
    long y;
};

// Deals a freshly shuffled wall into card[0 .. cardnums - 1].
//
// The pool holds four copies of every face of colors 0-2, plus colors 3
// (honours) when `honours` is non-zero and 4 (flowers) when `flowers` is
// non-zero, built in color then value order: 108, 136, 140 or 168 tiles.
// The generator is reseeded with time(nullptr) on every call, so two calls
// within one second deal the same wall. A cardnums above 168 or different
// from the pool size is reported as a debug assertion ("cardnums <= 168",
// "TmpNums == cardnums"); the call then deals at most the tiles built, and
// never writes a tile that was not built into the pool.
TILPET_RULES_API void ShuffleTilpet(Tilpet* card, unsigned int cardnums, int honours, int flowers);

// ---- Tile rendering ------------------------------------------------------
//
// Four views draw the tiles of one seat each onto the graphics device's back
// screen: the hand (HandTilpets), the discards (OutTilpets), one meld
// (PlayTilpets) and one row of the wall (TableTilpets). Every view owns a
// DrawTilpet renderer set to its seat, and every renderer loads its own four
// sprite sheets from the client's resource pack at Init. The views keep
// pointers to the client's arrays and counts and read them at every call;
// the client keeps those arrays, the device and the pack alive until the
// view's Release.
//
// Copies. Copying a renderer (and so any view) never shares a sheet: the
// copy gets the source's device, seat and pack and loads its own sheet for
// every entry its source holds, so both release only what they loaded. A
// moved-from renderer holds nothing. View copies share the client's arrays
// (which no view owns); a copied hand view gets its own selection and cover
// arrays with the source's content.

class ZGraph;
class ZSprite;
class CUnPackFile;

// Seat codes: which edge of the table a view draws.
constexpr unsigned char _TILPET_USERTYPE_DOWN = 0;   // bottom: the local player
constexpr unsigned char _TILPET_USERTYPE_RIGHT = 1;  // right edge
constexpr unsigned char _TILPET_USERTYPE_UP = 2;     // top: the player opposite
constexpr unsigned char _TILPET_USERTYPE_LEFT = 3;   // left edge

// Covering types of the hand view's tiles.
constexpr unsigned char _TILPET_COVERINGTYPE_NULL = 0;
constexpr unsigned char _TILPET_COVERINGTYPE_YELLOW = 1;  // translucent yellow
constexpr unsigned char _TILPET_COVERINGTYPE_BLACK = 2;   // translucent black

// Tile kinds, also the hand view's draw types.
constexpr unsigned char _TILPET_DRAWTYPE_SELF = 1;  // standing
constexpr unsigned char _TILPET_DRAWTYPE_VIEW = 2;  // lying face up
constexpr unsigned char _TILPET_DRAWTYPE_BACK = 3;  // lying face down, or a wall tile

// Pixels by which a tile overlaps its neighbour along a run, by seat code
// and tile kind - 1. Tile i of a run lies at i * (S - O) from the anchor and
// n tiles span n * (S - O) + O, S being the tile's size along the run. The
// views use an overlap of 0 for a seat or kind outside the table.
inline constexpr int TilpetOverlap[4][3] = {
    {0, 1, 1},   // bottom
    {21, 7, 7},  // right
    {0, 1, 1},   // top
    {21, 7, 7},  // left
};

// Draws single tiles of one seat, cut from four sprite sheets:
//   0  the local player's standing tiles and the two covers (43 x 70 cells)
//   1  the local player's lying tiles and its face-down tile (43 x 70)
//   2  small tiles of the bottom and top seats, backs, wall tile (28 x 40)
//   3  small tiles of the right and left seats, backs, edges, walls (37 x 29)
// (x, y) of a draw is the tile image's top-left corner on the back screen.
// Every draw makes at most one blit and allocates nothing; a draw whose
// sheet is not loaded, or that has no device, draws nothing.
class TILPET_API DrawTilpet {
public:
    DrawTilpet();
    ~DrawTilpet();
    DrawTilpet(const DrawTilpet& other);
    DrawTilpet& operator=(const DrawTilpet& other);
    DrawTilpet(DrawTilpet&& other) noexcept;
    DrawTilpet& operator=(DrawTilpet&& other) noexcept;

    // Stores the device and the seat, then loads every sheet entry that is
    // still empty. Sheets loaded through another device are released through
    // that device first. A null device is reported and loads nothing.
    void Init(ZGraph* Graph, unsigned char usertype, CUnPackFile* pack);
    // Releases every loaded sheet and forgets the device; harmless twice.
    void Release();
    // A code above 3 is reported and stored all the same.
    void SetDrawUserType(unsigned char usertype);
    unsigned char GetUserType() const;

    // A standing tile; seats 1 to 3 show its back or edge. A seat above 3
    // draws nothing and logs it.
    void DrawSelfCard(long x, long y, Tilpet& card, unsigned char alpha);
    // A face-down tile: `lying` true for a laid-down tile, false for a wall tile.
    void DrawBackCard(long x, long y, bool lying, unsigned char alpha);
    // A tile lying face up; `large` picks the 43 x 70 image in seat 0 only.
    void DrawViewCard(long x, long y, Tilpet& card, bool large, unsigned char alpha);
    // The 43 x 70 covers, for any seat.
    void DrawYellowCard(long x, long y, unsigned char alpha);
    void DrawBlackCard(long x, long y, unsigned char alpha);

    // Tile sizes in pixels for the current seat; 0 for a seat above 3.
    int GetSelfWidth() const;
    int GetSelfHeigth() const;
    int GetViewWidth(bool large) const;
    int GetViewHeigth(bool large) const;
    int GetBackWidth(bool lying) const;
    int GetBackHeigth(bool lying) const;

private:
    void Blit(long x, long y, int sheet, long l, long t, long r, long b, unsigned char alpha,
              bool cover);
    void LoadSheets();
    bool DeviceHeld() const;
    void CopyFrom(const DrawTilpet& other);
    void TakeFrom(DrawTilpet& other) noexcept;

    ZGraph* m_pGraph;           // not owned
    ZSprite* m_pTilpetPic[4];   // owned, released through m_pGraph
    unsigned char m_byUserType;
    CUnPackFile* m_pPack;       // not owned; lets a copy load its own sheets
};

// One player's concealed hand as a single run of tiles, standing, face up
// or face down. For the local player's standing hand it raises and covers
// the tile under the pointer and turns a click into a tile.
//
// The caller's count is kept between 0 and the capacity `maxnums` (the
// length of the caller's array). Draw and MouseMove act on 1 to 14 tiles and
// on no more tiles than the capacity; the selection and cover arrays, which
// the view owns, are never touched past the capacity.
class TILPET_API HandTilpets {
public:
    HandTilpets();
    HandTilpets(const HandTilpets& other);
    HandTilpets& operator=(const HandTilpets& other);
    HandTilpets(HandTilpets&& other) noexcept;
    HandTilpets& operator=(HandTilpets&& other) noexcept;

    // Arguments: the tile array, the count, the capacity, the anchor (the
    // first tile's top-left corner), the device, the draw type, the lift of
    // a selected tile, the seat code and the resource pack. Per-tile arrays
    // of another capacity are replaced; both are cleared.
    void Init(Tilpet* card, int* cardnums, int maxnums, tagPOINT place, ZGraph* Graph,
              unsigned char drawtype, int clickspace, unsigned char usertype, CUnPackFile* pack);
    // Forgets the caller's arrays, frees the per-tile arrays, releases the renderer.
    void Release();
    // Points the view at another hand; per-tile arrays are kept when the
    // capacity is unchanged, replaced otherwise, and cleared.
    void SetTilpetLP(Tilpet* card, int* cardnums, int maxnums);
    // The count; one outside 0 to the capacity is first reset to 0 in the
    // caller's storage.
    int GetTilpetNums();

    void SetPlace(long x, long y);
    long GetPlaceX() const;
    long GetPlaceY() const;
    void SetDrawType(unsigned char drawtype);
    unsigned char GetDrawType() const;
    void SetClickSelfSpace(int space);
    int GetClickSelfSpace() const;
    void SetDrawUserType(unsigned char usertype);
    unsigned char GetDrawUserType() const;

    // Index outside 0 to capacity - 1: reported, nothing stored.
    void SetSelectType(int nums, bool select);
    void ClearUpSelect();
    // Index outside 0 to capacity - 1: nothing stored. A type above 2 is
    // reported and stored (it draws no cover).
    void SetCoverType(int nums, unsigned char type);
    void ClearCoverType();

    // Tile size of the draw type; 0 for an unknown draw type or seat.
    int GetWidth() const;
    int GetHeigth() const;
    // Length of the run along its direction; 0 for no tiles.
    int GetAllTilpetLength() const;

    virtual void Draw();
    // Raises and covers yellow the tile under (x, y), clearing every other
    // selection and cover; the local player's standing hand only.
    void MouseMove(long x, long y);
    // The index of the tile under (x, y) of the local player's standing hand.
    // A miss stores the capacity and returns false; another draw type
    // returns false and leaves `nums` alone.
    bool GetClickNums(long x, long y, int& nums);
    // As GetClickNums, copying the hit tile into `card`.
    bool GetClickCard(long x, long y, Tilpet& card);

    ~HandTilpets();

protected:
    int* m_pTilpetNums;            // caller's count; not owned
    Tilpet* m_pTilpet;             // caller's tiles; not owned
    int m_iMaxNums;                // capacity of the caller's and the per-tile arrays
    int m_iClickSelfSpace;         // lift of a selected tile, in pixels
    tagPOINT m_ptPlace;            // anchor
    unsigned char* m_pCoverType;   // owned; covering type per tile
    unsigned char* m_pSelfCard;    // owned; selected flag per tile
    unsigned char m_byDrawType;
    DrawTilpet m_DrawTilpet;

private:
    int CountInRange() const;
    int Overlap() const;
    bool HitIndex(long x, long y, int& index) const;
    void FitArrays(int maxnums);
    void FreeArrays();
    void CopyArrays(const HandTilpets& other);
};

// One row of a seat's discards, face up and small. Seats 0 and 3 start at
// the anchor; seats 1 and 2 start at the far end of `rownums` places and
// show only as many discards as there are places.
class TILPET_API OutTilpets {
public:
    OutTilpets();
    OutTilpets(const OutTilpets&) = default;
    OutTilpets& operator=(const OutTilpets&) = default;
    OutTilpets(OutTilpets&&) = default;
    OutTilpets& operator=(OutTilpets&&) = default;

    void Init(Tilpet* card, int* cardnums, int rownums, tagPOINT place, ZGraph* Graph,
              unsigned char usertype, CUnPackFile* pack);
    void Release();
    void SetTilpetLP(Tilpet* card, int* cardnums, int rownums);
    int GetTilpetNums() const;
    void SetPlace(long x, long y);
    long GetPlaceX() const;
    long GetPlaceY() const;
    void SetDrawUserType(unsigned char usertype);
    unsigned char GetDrawUserType() const;
    int GetWidth() const;
    int GetHeigth() const;
    // Length of a full row of places, and of the tiles shown now.
    int GetMaxTilpetLength() const;
    int GetAllTilpetLength() const;
    void Draw();

    ~OutTilpets();

private:
    int Step() const;
    int Run(int n) const;

    Tilpet* m_pTilpet;     // caller's discards, tile 0 first; not owned
    int* m_pTilpetNums;    // caller's count; not owned
    int m_iRowNums;        // places in the row
    tagPOINT m_ptPlace;    // top-left corner of place 0
    DrawTilpet m_DrawTilpet;
};

// One meld: three tiles side by side, and every tile from the fourth on
// stacked over the middle one. Face down when the flag is set; the local
// player's stacked tile still shows its face.
class TILPET_API PlayTilpets {
public:
    PlayTilpets();
    PlayTilpets(const PlayTilpets&) = default;
    PlayTilpets& operator=(const PlayTilpets&) = default;
    PlayTilpets(PlayTilpets&&) = default;
    PlayTilpets& operator=(PlayTilpets&&) = default;

    void Init(Tilpet* card, int* cardnums, tagPOINT place, ZGraph* Graph, unsigned char usertype,
              bool drawback, CUnPackFile* pack);
    void Release();
    void SetTilpetLP(Tilpet* card, int* cardnums);
    int GetTilpetNums() const;
    void SetPlace(long x, long y);
    long GetPlaceX() const;
    long GetPlaceY() const;
    void SetDrawType(bool drawback);
    bool IsDrawBack() const;
    void SetDrawUserType(unsigned char usertype);
    unsigned char GetDrawUserType() const;
    int GetWidth() const;
    int GetHeigth() const;
    // Length of the three side-by-side places in use; a stacked tile adds none.
    int GetAllTilpetLength() const;
    void Draw();

    ~PlayTilpets();

private:
    Tilpet* m_pTilpet;     // caller's meld tiles; not owned
    int* m_pTilpetNums;    // caller's count; not owned
    tagPOINT m_ptPlace;    // top-left corner of the first place
    bool m_bDrawBack;      // draw the meld face down
    DrawTilpet m_DrawTilpet;
};

// One row of a seat's wall: a face-down tile at every place whose flag is
// set. From flag 0 on the rows run clockwise around the table.
class TILPET_API TableTilpets {
public:
    TableTilpets();
    TableTilpets(const TableTilpets&) = default;
    TableTilpets& operator=(const TableTilpets&) = default;
    TableTilpets(TableTilpets&&) = default;
    TableTilpets& operator=(TableTilpets&&) = default;

    void Init(bool* havecard, int* cardnums, tagPOINT place, ZGraph* Graph, unsigned char usertype,
              CUnPackFile* pack);
    void Release();
    void SetPlace(long x, long y);
    long GetPlaceX() const;
    long GetPlaceY() const;
    void SetDrawUserType(unsigned char usertype);
    unsigned char GetDrawUserType() const;
    int GetWidth() const;
    int GetHeigth() const;
    long GetAllLength() const;
    void Draw();

    ~TableTilpets();

private:
    bool* m_pHaveCard;     // caller's flags, one per place; not owned
    int* m_pTilpetNums;    // caller's number of places; not owned
    tagPOINT m_ptPlace;    // top-left corner of the first place along the row
    DrawTilpet m_DrawTilpet;
};

#endif  // TILPET_CTILPET_H
