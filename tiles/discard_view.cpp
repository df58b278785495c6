// The discard view OutTilpets: one row of a seat's discards, face up and
// small.
#include "view_support.h"

using namespace tilpet;

// Draws a row of tiles that stays in the caller's memory: the view holds pointers to the tiles and
// their count, plus a row capacity and an anchor point. Init or SetTilpetLP attaches the tiles,
// and Draw asks for the count again on each call, so new discards need no notice. Spacing and
// lengths all derive from the seat held by m_DrawTilpet.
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

// Detaches from the caller's tiles without freeing them. Draw then returns at once, because the
// tile pointer is NULL.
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
    // Step() has the overlap already taken off, so adding it back gives run_length a tile's full
    // extent along the row.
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
    // With 10 places and 3 discards, a row filled from the far end walks all 10: k = 0 to 6 give
    // indexes 9 to 3, which hold no discard and are skipped, and k = 7, 8, 9 draw tiles 2, 1, 0.
    // The other rows walk just the discards.
    const int places = from_far_end ? m_iRowNums : n;
    for (int k = 0; k < places; ++k) {
        int index = from_far_end ? m_iRowNums - 1 - k : k;
        if (index >= n) continue;
        long x = m_ptPlace.x;
        long y = m_ptPlace.y;
        if (runs_down(seat))
            y = shifted(y, k * step);
        else
            x = shifted(x, k * step);
        m_DrawTilpet.DrawViewCard(x, y, m_pTilpet[index], false, 255);
    }
}
