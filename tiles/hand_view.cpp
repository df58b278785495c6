// The hand view HandTilpets: one player's concealed tiles as a single run;
// for the local player's standing hand it also raises and covers the tile
// under the pointer and turns a click into a tile.
#include "view_support.h"

#include <cstddef>
#include <cstring>
#include <new>

using namespace tilpet;

namespace {

// Draws a hand from the caller's tile array and turns pointer positions into tile indexes. The
// tiles and their count belong to the caller; the object owns two byte arrays, one flag for raised
// tiles and one cover type per tile, both sized by m_iMaxNums. MouseMove and the setters write
// these arrays, and Draw reads them for the local standing hand. Init or SetTilpetLP must attach
// the tiles first. Hit testing and drawing share the same sizes and overlap, so a change to the
// layout affects both.
constexpr int kMaxHandTiles = 14;
constexpr unsigned char kCoverAlpha = 102;

// Gives NULL for a size of zero or less and also when memory runs out, so each user of the arrays
// tests for NULL. The bytes are not initialised; callers must fill or clear them.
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

// The copy points at the same caller's tiles and count as the source but gets its own flag and
// cover arrays, so marking a tile in one does not mark it in the other.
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
    // Without this test, self-assignment would free the very arrays that are about to be copied.
    if (this == &other) return *this;
    FreeArrays();
    m_pTilpetNums = other.m_pTilpetNums;
    m_pTilpet = other.m_pTilpet;
    m_iMaxNums = other.m_iMaxNums;
    m_iClickSelfSpace = other.m_iClickSelfSpace;
    m_ptPlace = other.m_ptPlace;
    m_byDrawType = other.m_byDrawType;
    m_DrawTilpet = other.m_DrawTilpet;
    // Must come after m_iMaxNums is set, since that value sizes the new arrays and the copy.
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
    // Ownership has moved, so the source must forget the arrays or its destructor would free them
    // a second time.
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

// Expects both of this object's arrays to be NULL on entry, or they would leak. If an allocation
// fails, the copy goes on without that array.
void HandTilpets::CopyArrays(const HandTilpets& other) {
    if (other.m_pCoverType != NULL && (m_pCoverType = new_bytes(m_iMaxNums)) != NULL)
        std::memcpy(m_pCoverType, other.m_pCoverType, static_cast<std::size_t>(m_iMaxNums));
    if (other.m_pSelfCard != NULL && (m_pSelfCard = new_bytes(m_iMaxNums)) != NULL)
        std::memcpy(m_pSelfCard, other.m_pSelfCard, static_cast<std::size_t>(m_iMaxNums));
}

void HandTilpets::FreeArrays() {
    delete[] m_pCoverType;
    delete[] m_pSelfCard;
    // Resetting to NULL lets this run again without harm, as when the destructor follows an
    // explicit Release.
    m_pCoverType = NULL;
    m_pSelfCard = NULL;
}

// Keeps per-tile arrays of the same capacity and replaces those of another,
// so no clear or store can run past an array's end.
void HandTilpets::FitArrays(int maxnums) {
    // The comparison needs the old capacity, so it comes before the assignment.
    if (maxnums != m_iMaxNums) FreeArrays();
    m_iMaxNums = maxnums;
    // Also allocates when the capacity is unchanged but the array is absent, as after Release or a
    // move.
    if (m_pCoverType == NULL) m_pCoverType = new_bytes(maxnums);
    if (m_pSelfCard == NULL) m_pSelfCard = new_bytes(maxnums);
}

void HandTilpets::Init(Tilpet* card, int* cardnums, int maxnums, tagPOINT place, ZGraph* Graph,
                       unsigned char drawtype, int clickspace, unsigned char usertype,
                       CUnPackFile* pack) {
    TILPET_ASSERT(card != NULL);
    TILPET_ASSERT(cardnums != NULL);
    m_pTilpet = card;
    m_pTilpetNums = cardnums;
    m_byDrawType = drawtype;
    // The arrays must fit the new capacity before the two clears, which write m_iMaxNums bytes and
    // give fresh arrays their first contents.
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
    TILPET_ASSERT(m_pTilpet == NULL);
    TILPET_ASSERT(m_pTilpetNums == NULL);
    TILPET_ASSERT(m_pSelfCard == NULL);
    TILPET_ASSERT(m_pCoverType == NULL);
}

// Switches to other tiles while keeping place, draw type and seat. The marks are cleared because
// they belong to positions in the former hand.
void HandTilpets::SetTilpetLP(Tilpet* card, int* cardnums, int maxnums) {
    m_pTilpet = card;
    m_pTilpetNums = cardnums;
    FitArrays(maxnums);
    ClearUpSelect();
    ClearCoverType();
    TILPET_ASSERT(m_pTilpet != NULL);
    TILPET_ASSERT(m_pTilpetNums != NULL);
}

int HandTilpets::GetTilpetNums() {
    if (m_pTilpetNums == NULL) return 0;
    // Writes to the caller's counter: with a capacity of 14, a count of 15 is set to 0, so merely
    // asking for the number can empty the hand.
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
    TILPET_ASSERT(nums >= 0);
    TILPET_ASSERT(nums < m_iMaxNums);
    // Repeats the asserted range as a plain condition, so an index outside the arrays writes
    // nothing whatever the assert does.
    if (m_pSelfCard != NULL && nums >= 0 && nums < m_iMaxNums) m_pSelfCard[nums] = select ? 1 : 0;
}

void HandTilpets::ClearUpSelect() {
    if (m_pSelfCard != NULL && m_iMaxNums > 0)
        std::memset(m_pSelfCard, 0, static_cast<std::size_t>(m_iMaxNums));
}

void HandTilpets::SetCoverType(int nums, unsigned char type) {
    TILPET_ASSERT(type >= _TILPET_COVERINGTYPE_NULL && type <= _TILPET_COVERINGTYPE_BLACK);
    // An index out of range is ignored without an assert, unlike in SetSelectType.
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
    // A hand that runs down the screen is measured by tile height, the others by width.
    int size = runs_down(m_DrawTilpet.GetUserType()) ? GetHeigth() : GetWidth();
    return run_length(n, size, Overlap());
}

// The count Draw and MouseMove act on: 1 to 14 tiles, and never more than
// the per-tile arrays hold; anything else reads as 0.
int HandTilpets::CountInRange() const {
    if (m_pTilpet == NULL) return 0;
    int n = count_of(m_pTilpetNums);
    // A count of 15 with a capacity of 20 reads as 0, so Draw shows nothing rather than the first
    // 14 tiles.
    return (n >= 1 && n <= kMaxHandTiles && n <= m_iMaxNums) ? n : 0;
}

// The index of the tile of the local player's standing hand under (x, y).
// Edges hit; the right edge of the run is the last tile, and a raised tile
// does not grow the area.
bool HandTilpets::HitIndex(long x, long y, int& index) const {
    int n = count_of(m_pTilpetNums);
    long w = GetWidth();
    // Measures by width alone, which suits the local player's hand; both callers check the seat
    // and draw type first.
    long step = w - Overlap();
    // A step of zero would divide by zero below.
    if (n <= 0 || step <= 0) return false;
    long left = m_ptPlace.x;
    long top = m_ptPlace.y;
    long right = shifted(left, GetAllTilpetLength());
    if (x < left || x > right || y < top || y > shifted(top, GetHeigth())) return false;
    // With left 100, right 212, three tiles 40 wide and a step of 36, x = 138 gives 38 / 36 = 1,
    // so an overlapped strip counts for the later tile. At x = 212 the division would give 3, one
    // past the end, hence the separate case for the last tile.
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
            y = shifted(y, i * step);
        else
            x = shifted(x, i * step);
        if (type == _TILPET_DRAWTYPE_BACK) {
            m_DrawTilpet.DrawBackCard(x, y, true, 255);
        } else if (type == _TILPET_DRAWTYPE_VIEW) {
            // The opponents' laid-down hands run from the array's end.
            Tilpet& card = seat == _TILPET_USERTYPE_DOWN ? m_pTilpet[i] : m_pTilpet[n - 1 - i];
            // With 13 tiles at another seat, i = 0 draws tile 12 and i = 12 draws tile 0.
            m_DrawTilpet.DrawViewCard(x, y, card, true, 255);
        } else if (seat != _TILPET_USERTYPE_DOWN) {
            m_DrawTilpet.DrawSelfCard(x, y, m_pTilpet[i], 255);
        } else {
            // Changes y before both draws, so the cover rises with its tile. Widening before the
            // negation keeps even the lowest int from overflowing.
            if (m_pSelfCard != NULL && m_pSelfCard[i]) y = shifted(y, -static_cast<long long>(m_iClickSelfSpace));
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
    // Tested after the clears, so other seats and draw types lose their marks too.
    if (m_byDrawType != _TILPET_DRAWTYPE_SELF || m_DrawTilpet.GetUserType() != _TILPET_USERTYPE_DOWN)
        return;
    int index = 0;
    if (!HitIndex(x, y, index)) return;
    // The index is below the count, which CountInRange has held to the capacity, so both writes
    // stay inside the arrays.
    if (m_pSelfCard != NULL) m_pSelfCard[index] = 1;
    if (m_pCoverType != NULL) m_pCoverType[index] = _TILPET_COVERINGTYPE_YELLOW;
}

// Unlike Draw, a click is not limited to 14 tiles; it is limited to the
// capacity, the length of the caller's array.
bool HandTilpets::GetClickNums(long x, long y, int& nums) {
    // Here nums is left untouched. Past this point a miss sets it to m_iMaxNums, which cannot be a
    // tile's index because a hit is always below the count.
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
    // Starts at the value that means a miss. On a miss card keeps its old contents, and the tile
    // array is read only after a hit, which requires a non-NULL pointer.
    int nums = m_iMaxNums;
    if (GetClickNums(x, y, nums)) card = m_pTilpet[nums];
    return nums != m_iMaxNums;
}
