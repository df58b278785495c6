// The tile record, the wall builder and the tile renderer and views.
#include "ctilpet.h"

#include "zdebug.h"
#include "zgraph.h"

#include <cstddef>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

// Tilpet::operator= is defined inline in the header; taking its address here
// makes the library carry (and export) an out-of-line copy as well.
[[gnu::used]] static Tilpet& (Tilpet::*const kExportedTileAssign)(const Tilpet&) noexcept =
    &Tilpet::operator=;

namespace {

// Every face of the admitted colors, four copies each, in color then value
// order. Returns the number of tiles built (at most 168).
unsigned int build_pool(Tilpet* pool, int honours, int flowers) {
    constexpr int kFaces[5] = {9, 9, 9, 7, 8};
    unsigned int built = 0;
    for (int color = 0; color < 5; ++color) {
        if ((color == 3 && !honours) || (color == 4 && !flowers)) continue;
        for (int value = 0; value < kFaces[color]; ++value) {
            for (int copy = 0; copy < 4; ++copy) {
                pool[built].color = static_cast<unsigned char>(color);
                pool[built].value = static_cast<unsigned char>(value);
                ++built;
            }
        }
    }
    return built;
}

}  // namespace

// Draws the pool empty at random: each step deals pool place r and moves the
// last undealt tile into r, so the undealt tiles stay packed at the front.
// A cardnums above the pool deals only the tiles built and leaves the rest
// of the client's array untouched.
void ShuffleTilpet(Tilpet* card, unsigned int cardnums, int honours, int flowers) {
    ZASSERT(cardnums <= 168);
    Tilpet Tmp[168];
    unsigned int TmpNums = build_pool(Tmp, honours, flowers);
    ZASSERT(TmpNums == cardnums);
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    unsigned int deal = cardnums < TmpNums ? cardnums : TmpNums;
    for (unsigned int d = 0; d < deal; ++d) {
        unsigned int left = deal - d;
        unsigned int r = static_cast<unsigned int>(std::rand()) % left;
        card[d] = Tmp[r];
        Tmp[r] = Tmp[left - 1];
    }
}

// ---- Tile renderer ---------------------------------------------------------

namespace {

// Sheet paths as code page 936 byte strings (the platform decodes them):
//   Common\Card\自己的牌-竖43-70.png, Common\Card\自己的牌-倒43-70.png,
//   Common\Card\小牌竖28-40.png, Common\Card\小牌横37-29.png
constexpr const char* kSheetPath[4] = {
    "Common\\Card\\" "\xd7\xd4\xbc\xba\xb5\xc4\xc5\xc6" "-" "\xca\xfa" "43-70.png",
    "Common\\Card\\" "\xd7\xd4\xbc\xba\xb5\xc4\xc5\xc6" "-" "\xb5\xb9" "43-70.png",
    "Common\\Card\\" "\xd0\xa1\xc5\xc6\xca\xfa" "28-40.png",
    "Common\\Card\\" "\xd0\xa1\xc5\xc6\xba\xe1" "37-29.png",
};

// "画牌用户未知 User = 0x%x" in code page 936.
constexpr const char kUnknownSeat[] =
    "\xbb\xad\xc5\xc6\xd3\xc3\xbb\xa7\xce\xb4\xd6\xaa" " User = 0x%x";

constexpr int kSheets = 4;
constexpr unsigned char kSeats = 4;

// Tile sizes by seat code; a seat outside the table has size 0.
constexpr int kSelfWidth[kSeats] = {43, 17, 28, 17};
constexpr int kSelfHeight[kSeats] = {70, 42, 40, 42};
constexpr int kViewWidth[2][kSeats] = {{28, 37, 28, 37}, {43, 37, 28, 37}};   // [large]
constexpr int kViewHeight[2][kSeats] = {{40, 29, 40, 29}, {70, 29, 40, 29}};  // [large]
constexpr int kBackWidth[2][kSeats] = {{22, 29, 22, 29}, {43, 37, 28, 37}};   // [lying]
constexpr int kBackHeight[2][kSeats] = {{32, 23, 32, 23}, {70, 29, 40, 29}};  // [lying]

int seat_size(const int (&table)[kSeats], unsigned char seat) {
    return seat < kSeats ? table[seat] : 0;
}

// The overlap of a run of tiles of `kind` in `seat`; 0 outside the table.
int overlap(unsigned char seat, unsigned char kind) {
    if (seat >= kSeats || kind < _TILPET_DRAWTYPE_SELF || kind > _TILPET_DRAWTYPE_BACK) return 0;
    return TilpetOverlap[seat][kind - 1];
}

// The length n x (size - overlap) + overlap of a run of n tiles. Worked out
// in 64 bits and saturated, so a client's wild count gives a wild length,
// never an overflow.
int run_length(long long n, int size, int o) {
    long long length = n * (size - o) + o;
    if (length > INT_MAX) return INT_MAX;
    if (length < INT_MIN) return INT_MIN;
    return static_cast<int>(length);
}

// Runs of seats 1 and 3 go down the screen, those of seats 0 and 2 across.
bool runs_down(unsigned char seat) {
    return seat == _TILPET_USERTYPE_RIGHT || seat == _TILPET_USERTYPE_LEFT;
}

// A source rectangle of one sheet (right and bottom exclusive).
struct Cut {
    int sheet;
    long l, t, r, b;
};

// The cell in column `col`, row `row` of a sheet of w x h cells.
Cut cell(int sheet, long w, long h, long col, long row) {
    return {sheet, col * w, row * h, (col + 1) * w, (row + 1) * h};
}

}  // namespace

DrawTilpet::DrawTilpet()
    : m_pGraph(NULL), m_pTilpetPic{}, m_byUserType(_TILPET_USERTYPE_DOWN), m_pPack(NULL) {}

DrawTilpet::~DrawTilpet() { Release(); }

DrawTilpet::DrawTilpet(const DrawTilpet& other) : DrawTilpet() { CopyFrom(other); }

DrawTilpet& DrawTilpet::operator=(const DrawTilpet& other) {
    if (this != &other) {
        Release();
        CopyFrom(other);
    }
    return *this;
}

DrawTilpet::DrawTilpet(DrawTilpet&& other) noexcept : DrawTilpet() { TakeFrom(other); }

DrawTilpet& DrawTilpet::operator=(DrawTilpet&& other) noexcept {
    if (this != &other) {
        Release();
        TakeFrom(other);
    }
    return *this;
}

// A copy loads its own sheet, through the source's device and pack, for
// every entry the source holds, so no sheet ever has two owners.
void DrawTilpet::CopyFrom(const DrawTilpet& other) {
    m_pGraph = other.m_pGraph;
    m_byUserType = other.m_byUserType;
    m_pPack = other.m_pPack;
    if (m_pGraph == NULL) return;
    for (int i = 0; i < kSheets; ++i) {
        if (other.m_pTilpetPic[i] == NULL) continue;
        m_pTilpetPic[i] = m_pGraph->Load(kSheetPath[i], 1, m_pPack);
        ZASSERT(m_pTilpetPic[i] != NULL);
    }
}

void DrawTilpet::TakeFrom(DrawTilpet& other) noexcept {
    m_pGraph = other.m_pGraph;
    m_byUserType = other.m_byUserType;
    m_pPack = other.m_pPack;
    for (int i = 0; i < kSheets; ++i) {
        m_pTilpetPic[i] = other.m_pTilpetPic[i];
        other.m_pTilpetPic[i] = NULL;
    }
    other.m_pGraph = NULL;
    other.m_pPack = NULL;
}

void DrawTilpet::LoadSheets() {
    for (int i = 0; i < kSheets; ++i) {
        if (m_pTilpetPic[i] != NULL) continue;
        m_pTilpetPic[i] = m_pGraph->Load(kSheetPath[i], 1, m_pPack);
        ZASSERT(m_pTilpetPic[i] != NULL);
    }
}

// Sheets stay loaded across a second Init on the same device; on another
// device they are released through the one that loaded them first, so a
// sheet is never handed to a device that does not own it.
void DrawTilpet::Init(ZGraph* Graph, unsigned char usertype, CUnPackFile* pack) {
    ZASSERT(Graph != NULL);
    if (Graph != m_pGraph) Release();
    m_pGraph = Graph;
    m_byUserType = usertype;
    m_pPack = pack;
    if (m_pGraph != NULL) LoadSheets();
}

void DrawTilpet::Release() {
    for (int i = 0; i < kSheets; ++i) {
        if (m_pTilpetPic[i] != NULL && m_pGraph != NULL) m_pGraph->ReleaseZSprite(m_pTilpetPic[i]);
        m_pTilpetPic[i] = NULL;
    }
    m_pGraph = NULL;
    m_pPack = NULL;
}

void DrawTilpet::SetDrawUserType(unsigned char usertype) {
    ZASSERT(usertype >= _TILPET_USERTYPE_DOWN && usertype <= _TILPET_USERTYPE_LEFT);
    m_byUserType = usertype;
}

unsigned char DrawTilpet::GetUserType() const { return m_byUserType; }

// One blit of a sheet's rectangle onto the back screen: the covers always
// blend, a tile blends only when it is not opaque.
void DrawTilpet::Blit(long x, long y, int sheet, long l, long t, long r, long b,
                      unsigned char alpha, bool cover) {
    ZSprite* src = m_pTilpetPic[sheet];
    if (m_pGraph == NULL || src == NULL) return;
    ZSprite* screen = m_pGraph->GetBackScreen();
    if (screen == NULL) return;
    if (cover)
        screen->Blt_alpha_ck(x, y, src, l, t, r, b, alpha);
    else if (alpha == 255)
        screen->Blt_ck(x, y, src, l, t, r, b);
    else
        screen->_blt_alpha_ck(x, y, src, l, t, r, b, alpha);
}

void DrawTilpet::DrawSelfCard(long x, long y, Tilpet& card, unsigned char alpha) {
    Cut c;
    switch (m_byUserType) {
        case _TILPET_USERTYPE_DOWN: c = cell(0, 43, 70, card.value, card.color); break;
        case _TILPET_USERTYPE_RIGHT: c = {3, 296, 232, 313, 274}; break;
        case _TILPET_USERTYPE_UP: c = {2, 196, 120, 224, 160}; break;
        case _TILPET_USERTYPE_LEFT: c = {3, 313, 232, 330, 274}; break;
        default: Debug(kUnknownSeat, static_cast<unsigned>(m_byUserType)); return;
    }
    Blit(x, y, c.sheet, c.l, c.t, c.r, c.b, alpha, false);
}

void DrawTilpet::DrawBackCard(long x, long y, bool lying, unsigned char alpha) {
    Cut c;
    switch (m_byUserType) {
        case _TILPET_USERTYPE_DOWN:
            c = lying ? Cut{1, 301, 210, 344, 280} : Cut{2, 196, 320, 224, 360};
            break;
        case _TILPET_USERTYPE_UP:
            c = lying ? Cut{2, 224, 120, 252, 160} : Cut{2, 196, 320, 224, 360};
            break;
        case _TILPET_USERTYPE_RIGHT:
        case _TILPET_USERTYPE_LEFT:
            // The wall tile has a cell of its own for translucent drawing.
            if (lying)
                c = {3, 259, 87, 296, 116};
            else if (alpha == 255)
                c = {3, 296, 87, 333, 116};
            else
                c = {3, 296, 116, 333, 145};
            break;
        default: return;
    }
    Blit(x, y, c.sheet, c.l, c.t, c.r, c.b, alpha, false);
}

// Seats 2 and 3 take their faces from rows 5 to 9 of the small sheets,
// where they are drawn turned as they sit at the table. A seat above 3
// falls to the left seat's rows.
void DrawTilpet::DrawViewCard(long x, long y, Tilpet& card, bool large, unsigned char alpha) {
    Cut c;
    switch (m_byUserType) {
        case _TILPET_USERTYPE_DOWN:
            c = large ? cell(1, 43, 70, card.value, card.color) : cell(2, 28, 40, card.value, card.color);
            break;
        case _TILPET_USERTYPE_UP: c = cell(2, 28, 40, card.value, card.color + 5); break;
        case _TILPET_USERTYPE_RIGHT: c = cell(3, 37, 29, card.value, card.color); break;
        default: c = cell(3, 37, 29, card.value, card.color + 5); break;
    }
    Blit(x, y, c.sheet, c.l, c.t, c.r, c.b, alpha, false);
}

void DrawTilpet::DrawYellowCard(long x, long y, unsigned char alpha) {
    Blit(x, y, 0, 344, 210, 387, 280, alpha, true);
}

void DrawTilpet::DrawBlackCard(long x, long y, unsigned char alpha) {
    Blit(x, y, 0, 344, 280, 387, 350, alpha, true);
}

int DrawTilpet::GetSelfWidth() const { return seat_size(kSelfWidth, m_byUserType); }
int DrawTilpet::GetSelfHeigth() const { return seat_size(kSelfHeight, m_byUserType); }
int DrawTilpet::GetViewWidth(bool large) const { return seat_size(kViewWidth[large], m_byUserType); }
int DrawTilpet::GetViewHeigth(bool large) const { return seat_size(kViewHeight[large], m_byUserType); }
int DrawTilpet::GetBackWidth(bool lying) const { return seat_size(kBackWidth[lying], m_byUserType); }
int DrawTilpet::GetBackHeigth(bool lying) const { return seat_size(kBackHeight[lying], m_byUserType); }

// ---- Hand view -------------------------------------------------------------

namespace {

constexpr int kMaxHandTiles = 14;
constexpr unsigned char kCoverAlpha = 102;

// The count behind a caller's pointer; no count (before Init, after
// Release) reads as 0.
int count_of(const int* nums) { return nums != NULL ? *nums : 0; }

unsigned char* new_bytes(int size) {
    return size > 0 ? new (std::nothrow) unsigned char[size] : NULL;
}

}  // namespace

HandTilpets::HandTilpets()
    : m_pTilpetNums(NULL),
      m_pTilpet(NULL),
      m_iMaxNums(0),
      m_iClickSelfSpace(0),
      m_ptPlace{0, 0},
      m_pCoverType(NULL),
      m_pSelfCard(NULL),
      m_byDrawType(0) {}

HandTilpets::HandTilpets(const HandTilpets& other)
    : m_pTilpetNums(other.m_pTilpetNums),
      m_pTilpet(other.m_pTilpet),
      m_iMaxNums(other.m_iMaxNums),
      m_iClickSelfSpace(other.m_iClickSelfSpace),
      m_ptPlace(other.m_ptPlace),
      m_pCoverType(NULL),
      m_pSelfCard(NULL),
      m_byDrawType(other.m_byDrawType),
      m_DrawTilpet(other.m_DrawTilpet) {
    CopyArrays(other);
}

HandTilpets& HandTilpets::operator=(const HandTilpets& other) {
    if (this == &other) return *this;
    FreeArrays();
    m_pTilpetNums = other.m_pTilpetNums;
    m_pTilpet = other.m_pTilpet;
    m_iMaxNums = other.m_iMaxNums;
    m_iClickSelfSpace = other.m_iClickSelfSpace;
    m_ptPlace = other.m_ptPlace;
    m_byDrawType = other.m_byDrawType;
    m_DrawTilpet = other.m_DrawTilpet;
    CopyArrays(other);
    return *this;
}

HandTilpets::HandTilpets(HandTilpets&& other) noexcept
    : m_pTilpetNums(other.m_pTilpetNums),
      m_pTilpet(other.m_pTilpet),
      m_iMaxNums(other.m_iMaxNums),
      m_iClickSelfSpace(other.m_iClickSelfSpace),
      m_ptPlace(other.m_ptPlace),
      m_pCoverType(other.m_pCoverType),
      m_pSelfCard(other.m_pSelfCard),
      m_byDrawType(other.m_byDrawType),
      m_DrawTilpet(static_cast<DrawTilpet&&>(other.m_DrawTilpet)) {
    other.m_pCoverType = NULL;
    other.m_pSelfCard = NULL;
}

HandTilpets& HandTilpets::operator=(HandTilpets&& other) noexcept {
    if (this == &other) return *this;
    FreeArrays();
    m_pTilpetNums = other.m_pTilpetNums;
    m_pTilpet = other.m_pTilpet;
    m_iMaxNums = other.m_iMaxNums;
    m_iClickSelfSpace = other.m_iClickSelfSpace;
    m_ptPlace = other.m_ptPlace;
    m_byDrawType = other.m_byDrawType;
    m_DrawTilpet = static_cast<DrawTilpet&&>(other.m_DrawTilpet);
    m_pCoverType = other.m_pCoverType;
    m_pSelfCard = other.m_pSelfCard;
    other.m_pCoverType = NULL;
    other.m_pSelfCard = NULL;
    return *this;
}

HandTilpets::~HandTilpets() { Release(); }

void HandTilpets::CopyArrays(const HandTilpets& other) {
    if (other.m_pCoverType != NULL && (m_pCoverType = new_bytes(m_iMaxNums)) != NULL)
        std::memcpy(m_pCoverType, other.m_pCoverType, static_cast<std::size_t>(m_iMaxNums));
    if (other.m_pSelfCard != NULL && (m_pSelfCard = new_bytes(m_iMaxNums)) != NULL)
        std::memcpy(m_pSelfCard, other.m_pSelfCard, static_cast<std::size_t>(m_iMaxNums));
}

void HandTilpets::FreeArrays() {
    delete[] m_pCoverType;
    delete[] m_pSelfCard;
    m_pCoverType = NULL;
    m_pSelfCard = NULL;
}

// Keeps per-tile arrays of the same capacity and replaces those of another,
// so no clear or store can run past an array's end.
void HandTilpets::FitArrays(int maxnums) {
    if (maxnums != m_iMaxNums) FreeArrays();
    m_iMaxNums = maxnums;
    if (m_pCoverType == NULL) m_pCoverType = new_bytes(maxnums);
    if (m_pSelfCard == NULL) m_pSelfCard = new_bytes(maxnums);
}

void HandTilpets::Init(Tilpet* card, int* cardnums, int maxnums, tagPOINT place, ZGraph* Graph,
                       unsigned char drawtype, int clickspace, unsigned char usertype,
                       CUnPackFile* pack) {
    ZASSERT(card != NULL);
    ZASSERT(cardnums != NULL);
    m_pTilpet = card;
    m_pTilpetNums = cardnums;
    m_byDrawType = drawtype;
    FitArrays(maxnums);
    ClearUpSelect();
    ClearCoverType();
    m_ptPlace = place;
    m_DrawTilpet.Init(Graph, usertype, pack);
    m_iClickSelfSpace = clickspace;
}

void HandTilpets::Release() {
    m_pTilpet = NULL;
    m_pTilpetNums = NULL;
    FreeArrays();
    m_DrawTilpet.Release();
    ZASSERT(m_pTilpet == NULL);
    ZASSERT(m_pTilpetNums == NULL);
    ZASSERT(m_pSelfCard == NULL);
    ZASSERT(m_pCoverType == NULL);
}

void HandTilpets::SetTilpetLP(Tilpet* card, int* cardnums, int maxnums) {
    m_pTilpet = card;
    m_pTilpetNums = cardnums;
    FitArrays(maxnums);
    ClearUpSelect();
    ClearCoverType();
    ZASSERT(m_pTilpet != NULL);
    ZASSERT(m_pTilpetNums != NULL);
}

int HandTilpets::GetTilpetNums() {
    if (m_pTilpetNums == NULL) return 0;
    if (*m_pTilpetNums < 0 || *m_pTilpetNums > m_iMaxNums) *m_pTilpetNums = 0;
    return *m_pTilpetNums;
}

void HandTilpets::SetPlace(long x, long y) { m_ptPlace = {x, y}; }
long HandTilpets::GetPlaceX() const { return m_ptPlace.x; }
long HandTilpets::GetPlaceY() const { return m_ptPlace.y; }
void HandTilpets::SetDrawType(unsigned char drawtype) { m_byDrawType = drawtype; }
unsigned char HandTilpets::GetDrawType() const { return m_byDrawType; }
void HandTilpets::SetClickSelfSpace(int space) { m_iClickSelfSpace = space; }
int HandTilpets::GetClickSelfSpace() const { return m_iClickSelfSpace; }
void HandTilpets::SetDrawUserType(unsigned char usertype) { m_DrawTilpet.SetDrawUserType(usertype); }
unsigned char HandTilpets::GetDrawUserType() const { return m_DrawTilpet.GetUserType(); }

void HandTilpets::SetSelectType(int nums, bool select) {
    ZASSERT(nums >= 0);
    ZASSERT(nums < m_iMaxNums);
    if (m_pSelfCard != NULL && nums >= 0 && nums < m_iMaxNums) m_pSelfCard[nums] = select ? 1 : 0;
}

void HandTilpets::ClearUpSelect() {
    if (m_pSelfCard != NULL && m_iMaxNums > 0)
        std::memset(m_pSelfCard, 0, static_cast<std::size_t>(m_iMaxNums));
}

void HandTilpets::SetCoverType(int nums, unsigned char type) {
    ZASSERT(type >= _TILPET_COVERINGTYPE_NULL && type <= _TILPET_COVERINGTYPE_BLACK);
    if (m_pCoverType != NULL && nums >= 0 && nums < m_iMaxNums) m_pCoverType[nums] = type;
}

void HandTilpets::ClearCoverType() {
    if (m_pCoverType != NULL && m_iMaxNums > 0)
        std::memset(m_pCoverType, 0, static_cast<std::size_t>(m_iMaxNums));
}

int HandTilpets::GetWidth() const {
    switch (m_byDrawType) {
        case _TILPET_DRAWTYPE_SELF: return m_DrawTilpet.GetSelfWidth();
        case _TILPET_DRAWTYPE_VIEW: return m_DrawTilpet.GetViewWidth(true);
        case _TILPET_DRAWTYPE_BACK: return m_DrawTilpet.GetBackWidth(true);
        default: return 0;
    }
}

int HandTilpets::GetHeigth() const {
    switch (m_byDrawType) {
        case _TILPET_DRAWTYPE_SELF: return m_DrawTilpet.GetSelfHeigth();
        case _TILPET_DRAWTYPE_VIEW: return m_DrawTilpet.GetViewHeigth(true);
        case _TILPET_DRAWTYPE_BACK: return m_DrawTilpet.GetBackHeigth(true);
        default: return 0;
    }
}

int HandTilpets::Overlap() const { return overlap(m_DrawTilpet.GetUserType(), m_byDrawType); }

int HandTilpets::GetAllTilpetLength() const {
    int n = count_of(m_pTilpetNums);
    if (n == 0) return 0;
    int size = runs_down(m_DrawTilpet.GetUserType()) ? GetHeigth() : GetWidth();
    return run_length(n, size, Overlap());
}

// The count Draw and MouseMove act on: 1 to 14 tiles, and never more than
// the per-tile arrays hold; anything else reads as 0.
int HandTilpets::CountInRange() const {
    if (m_pTilpet == NULL) return 0;
    int n = count_of(m_pTilpetNums);
    return (n >= 1 && n <= kMaxHandTiles && n <= m_iMaxNums) ? n : 0;
}

// The index of the tile of the local player's standing hand under (x, y).
// Edges hit; the right edge of the run is the last tile, and a raised tile
// does not grow the area.
bool HandTilpets::HitIndex(long x, long y, int& index) const {
    int n = count_of(m_pTilpetNums);
    long w = GetWidth();
    long step = w - Overlap();
    if (n <= 0 || step <= 0) return false;
    long left = m_ptPlace.x;
    long top = m_ptPlace.y;
    long right = left + GetAllTilpetLength();
    if (x < left || x > right || y < top || y > top + GetHeigth()) return false;
    index = x >= right - w ? n - 1 : static_cast<int>((x - left) / step);
    return true;
}

void HandTilpets::Draw() {
    int n = CountInRange();
    if (n == 0) return;
    const unsigned char seat = m_DrawTilpet.GetUserType();
    const unsigned char type = m_byDrawType;
    if (seat >= kSeats || type < _TILPET_DRAWTYPE_SELF || type > _TILPET_DRAWTYPE_BACK) return;
    const long step = (runs_down(seat) ? GetHeigth() : GetWidth()) - Overlap();
    for (int i = 0; i < n; ++i) {
        long x = m_ptPlace.x;
        long y = m_ptPlace.y;
        if (runs_down(seat))
            y += i * step;
        else
            x += i * step;
        if (type == _TILPET_DRAWTYPE_BACK) {
            m_DrawTilpet.DrawBackCard(x, y, true, 255);
        } else if (type == _TILPET_DRAWTYPE_VIEW) {
            // The opponents' laid-down hands run from the array's end.
            Tilpet& card = seat == _TILPET_USERTYPE_DOWN ? m_pTilpet[i] : m_pTilpet[n - 1 - i];
            m_DrawTilpet.DrawViewCard(x, y, card, true, 255);
        } else if (seat != _TILPET_USERTYPE_DOWN) {
            m_DrawTilpet.DrawSelfCard(x, y, m_pTilpet[i], 255);
        } else {
            if (m_pSelfCard != NULL && m_pSelfCard[i]) y -= m_iClickSelfSpace;
            m_DrawTilpet.DrawSelfCard(x, y, m_pTilpet[i], 255);
            unsigned char cover = m_pCoverType != NULL ? m_pCoverType[i] : _TILPET_COVERINGTYPE_NULL;
            if (cover == _TILPET_COVERINGTYPE_YELLOW)
                m_DrawTilpet.DrawYellowCard(x, y, kCoverAlpha);
            else if (cover == _TILPET_COVERINGTYPE_BLACK)
                m_DrawTilpet.DrawBlackCard(x, y, kCoverAlpha);
        }
    }
}

// Every move wipes the selections and covers, the client's too, and leaves
// at most the tile under the pointer raised and covered yellow.
void HandTilpets::MouseMove(long x, long y) {
    if (CountInRange() == 0) return;
    ClearUpSelect();
    ClearCoverType();
    if (m_byDrawType != _TILPET_DRAWTYPE_SELF || m_DrawTilpet.GetUserType() != _TILPET_USERTYPE_DOWN)
        return;
    int index = 0;
    if (!HitIndex(x, y, index)) return;
    if (m_pSelfCard != NULL) m_pSelfCard[index] = 1;
    if (m_pCoverType != NULL) m_pCoverType[index] = _TILPET_COVERINGTYPE_YELLOW;
}

// Unlike Draw, a click is not limited to 14 tiles; it is limited to the
// capacity, the length of the caller's array.
bool HandTilpets::GetClickNums(long x, long y, int& nums) {
    if (m_byDrawType != _TILPET_DRAWTYPE_SELF) return false;
    int n = m_pTilpet != NULL ? count_of(m_pTilpetNums) : 0;
    int index = 0;
    if (n <= 0 || n > m_iMaxNums || m_DrawTilpet.GetUserType() != _TILPET_USERTYPE_DOWN ||
        !HitIndex(x, y, index))
        nums = m_iMaxNums;
    else
        nums = index;
    return nums != m_iMaxNums;
}

bool HandTilpets::GetClickCard(long x, long y, Tilpet& card) {
    if (m_byDrawType != _TILPET_DRAWTYPE_SELF) return false;
    int nums = m_iMaxNums;
    if (GetClickNums(x, y, nums)) card = m_pTilpet[nums];
    return nums != m_iMaxNums;
}

// ---- Discard view ----------------------------------------------------------

OutTilpets::OutTilpets() : m_pTilpet(NULL), m_pTilpetNums(NULL), m_iRowNums(0), m_ptPlace{0, 0} {}

OutTilpets::~OutTilpets() { Release(); }

void OutTilpets::Init(Tilpet* card, int* cardnums, int rownums, tagPOINT place, ZGraph* Graph,
                      unsigned char usertype, CUnPackFile* pack) {
    m_pTilpet = card;
    m_pTilpetNums = cardnums;
    m_iRowNums = rownums;
    m_ptPlace = place;
    m_DrawTilpet.Init(Graph, usertype, pack);
}

void OutTilpets::Release() {
    m_pTilpet = NULL;
    m_pTilpetNums = NULL;
    m_DrawTilpet.Release();
}

void OutTilpets::SetTilpetLP(Tilpet* card, int* cardnums, int rownums) {
    m_pTilpet = card;
    m_pTilpetNums = cardnums;
    m_iRowNums = rownums;
}

int OutTilpets::GetTilpetNums() const { return count_of(m_pTilpetNums); }
void OutTilpets::SetPlace(long x, long y) { m_ptPlace = {x, y}; }
long OutTilpets::GetPlaceX() const { return m_ptPlace.x; }
long OutTilpets::GetPlaceY() const { return m_ptPlace.y; }
void OutTilpets::SetDrawUserType(unsigned char usertype) { m_DrawTilpet.SetDrawUserType(usertype); }
unsigned char OutTilpets::GetDrawUserType() const { return m_DrawTilpet.GetUserType(); }
int OutTilpets::GetWidth() const { return m_DrawTilpet.GetViewWidth(false); }
int OutTilpets::GetHeigth() const { return m_DrawTilpet.GetViewHeigth(false); }

// The distance between neighbouring places along the row.
int OutTilpets::Step() const {
    unsigned char seat = m_DrawTilpet.GetUserType();
    return (runs_down(seat) ? GetHeigth() : GetWidth()) - overlap(seat, _TILPET_DRAWTYPE_VIEW);
}

int OutTilpets::Run(int n) const {
    int o = overlap(m_DrawTilpet.GetUserType(), _TILPET_DRAWTYPE_VIEW);
    return run_length(n, Step() + o, o);
}

int OutTilpets::GetMaxTilpetLength() const { return Run(m_iRowNums); }

int OutTilpets::GetAllTilpetLength() const {
    int n = GetTilpetNums();
    return n == 0 ? 0 : Run(n);
}

// Seats 0 and 3 lay the first discard at the anchor; seats 1 and 2 lay it
// in the last place, so their rows grow toward the anchor.
void OutTilpets::Draw() {
    if (m_pTilpet == NULL) return;
    const int n = GetTilpetNums();
    const unsigned char seat = m_DrawTilpet.GetUserType();
    const long step = Step();
    const bool from_far_end = seat == _TILPET_USERTYPE_RIGHT || seat == _TILPET_USERTYPE_UP;
    if (seat >= kSeats) return;
    const int places = from_far_end ? m_iRowNums : n;
    for (int k = 0; k < places; ++k) {
        int index = from_far_end ? m_iRowNums - 1 - k : k;
        if (index >= n) continue;
        long x = m_ptPlace.x;
        long y = m_ptPlace.y;
        if (runs_down(seat))
            y += k * step;
        else
            x += k * step;
        m_DrawTilpet.DrawViewCard(x, y, m_pTilpet[index], false, 255);
    }
}

// ---- Meld view -------------------------------------------------------------

PlayTilpets::PlayTilpets() : m_pTilpet(NULL), m_pTilpetNums(NULL), m_ptPlace{0, 0}, m_bDrawBack(false) {}

PlayTilpets::~PlayTilpets() { Release(); }

void PlayTilpets::Init(Tilpet* card, int* cardnums, tagPOINT place, ZGraph* Graph,
                       unsigned char usertype, bool drawback, CUnPackFile* pack) {
    m_pTilpet = card;
    m_pTilpetNums = cardnums;
    m_ptPlace = place;
    m_bDrawBack = drawback;
    m_DrawTilpet.Init(Graph, usertype, pack);
}

void PlayTilpets::Release() {
    m_pTilpet = NULL;
    m_pTilpetNums = NULL;
    m_DrawTilpet.Release();
}

void PlayTilpets::SetTilpetLP(Tilpet* card, int* cardnums) {
    m_pTilpet = card;
    m_pTilpetNums = cardnums;
}

int PlayTilpets::GetTilpetNums() const { return count_of(m_pTilpetNums); }
void PlayTilpets::SetPlace(long x, long y) { m_ptPlace = {x, y}; }
long PlayTilpets::GetPlaceX() const { return m_ptPlace.x; }
long PlayTilpets::GetPlaceY() const { return m_ptPlace.y; }
void PlayTilpets::SetDrawType(bool drawback) { m_bDrawBack = drawback; }
bool PlayTilpets::IsDrawBack() const { return m_bDrawBack; }
void PlayTilpets::SetDrawUserType(unsigned char usertype) { m_DrawTilpet.SetDrawUserType(usertype); }
unsigned char PlayTilpets::GetDrawUserType() const { return m_DrawTilpet.GetUserType(); }

int PlayTilpets::GetWidth() const {
    return m_DrawTilpet.GetViewWidth(m_DrawTilpet.GetUserType() == _TILPET_USERTYPE_DOWN);
}

int PlayTilpets::GetHeigth() const {
    return m_DrawTilpet.GetViewHeigth(m_DrawTilpet.GetUserType() == _TILPET_USERTYPE_DOWN);
}

int PlayTilpets::GetAllTilpetLength() const {
    int n = GetTilpetNums();
    if (n == 0) return 0;
    if (n > 3) n = 3;
    unsigned char seat = m_DrawTilpet.GetUserType();
    return run_length(n, runs_down(seat) ? GetHeigth() : GetWidth(), overlap(seat, _TILPET_DRAWTYPE_VIEW));
}

// Places 0 to 2 lie side by side; every later place is the stacked one over
// the middle tile, drawn last so it lies on top. Seats 1 and 2 show the
// meld from its last tile, so tile 0 lies last along the run or on top.
void PlayTilpets::Draw() {
    if (m_pTilpet == NULL) return;
    const int n = GetTilpetNums();
    const unsigned char seat = m_DrawTilpet.GetUserType();
    if (seat >= kSeats) return;
    const bool down = seat == _TILPET_USERTYPE_DOWN;
    const long w = GetWidth();
    const long h = GetHeigth();
    const long o = overlap(seat, _TILPET_DRAWTYPE_VIEW);
    const bool reversed = seat == _TILPET_USERTYPE_RIGHT || seat == _TILPET_USERTYPE_UP;
    for (int p = 0; p < n; ++p) {
        long x = m_ptPlace.x;
        long y = m_ptPlace.y;
        const bool stacked = p >= 3;
        if (runs_down(seat)) {
            y += stacked ? h - 2 * o : p * (h - o);
        } else {
            x += stacked ? w - o : p * (w - o);
            if (stacked) y -= down ? 18 : 9;
        }
        Tilpet& card = m_pTilpet[reversed ? n - 1 - p : p];
        if (m_bDrawBack && !(stacked && down))
            m_DrawTilpet.DrawBackCard(x, y, true, 255);
        else
            m_DrawTilpet.DrawViewCard(x, y, card, down, 255);
    }
}

// ---- Wall view -------------------------------------------------------------

TableTilpets::TableTilpets() : m_pHaveCard(NULL), m_pTilpetNums(NULL), m_ptPlace{0, 0} {}

TableTilpets::~TableTilpets() { Release(); }

void TableTilpets::Init(bool* havecard, int* cardnums, tagPOINT place, ZGraph* Graph,
                        unsigned char usertype, CUnPackFile* pack) {
    m_pHaveCard = havecard;
    m_pTilpetNums = cardnums;
    m_ptPlace = place;
    m_DrawTilpet.Init(Graph, usertype, pack);
}

void TableTilpets::Release() {
    m_pHaveCard = NULL;
    m_pTilpetNums = NULL;
    m_DrawTilpet.Release();
}

void TableTilpets::SetPlace(long x, long y) { m_ptPlace = {x, y}; }
long TableTilpets::GetPlaceX() const { return m_ptPlace.x; }
long TableTilpets::GetPlaceY() const { return m_ptPlace.y; }
void TableTilpets::SetDrawUserType(unsigned char usertype) { m_DrawTilpet.SetDrawUserType(usertype); }
unsigned char TableTilpets::GetDrawUserType() const { return m_DrawTilpet.GetUserType(); }
int TableTilpets::GetWidth() const { return m_DrawTilpet.GetBackWidth(false); }
int TableTilpets::GetHeigth() const { return m_DrawTilpet.GetBackHeigth(false); }

long TableTilpets::GetAllLength() const {
    unsigned char seat = m_DrawTilpet.GetUserType();
    long o = overlap(seat, _TILPET_DRAWTYPE_BACK);
    long n = count_of(m_pTilpetNums);
    return n * ((runs_down(seat) ? GetHeigth() : GetWidth()) - o) + o;
}

// Flag 0 lies at the bottom row's right end and the places run clockwise.
// Each seat draws toward its leftmost or lowest place, which then lies on
// top where wall tiles overlap.
void TableTilpets::Draw() {
    if (m_pHaveCard == NULL) return;
    const unsigned char seat = m_DrawTilpet.GetUserType();
    if (seat >= kSeats) return;
    const int n = count_of(m_pTilpetNums);
    const long o = overlap(seat, _TILPET_DRAWTYPE_BACK);
    const long step = (runs_down(seat) ? GetHeigth() : GetWidth()) - o;
    // The caller's flags are read as bytes: any non-zero byte is a tile.
    const unsigned char* flags = reinterpret_cast<const unsigned char*>(m_pHaveCard);
    const bool backwards = seat == _TILPET_USERTYPE_UP || seat == _TILPET_USERTYPE_LEFT;
    for (int k = 0; k < n; ++k) {
        const int i = backwards ? n - 1 - k : k;
        if (flags[i] == 0) continue;
        long x = m_ptPlace.x;
        long y = m_ptPlace.y;
        switch (seat) {
            case _TILPET_USERTYPE_DOWN: x += (n - 1 - i) * step; break;
            case _TILPET_USERTYPE_RIGHT: y += i * step; break;
            case _TILPET_USERTYPE_UP: x += i * step; break;
            default: y += (n - 1 - i) * step; break;
        }
        m_DrawTilpet.DrawBackCard(x, y, false, 255);
    }
}
