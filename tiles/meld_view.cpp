// The meld view PlayTilpets: one meld, three tiles side by side and any
// further tile stacked over the middle one.
#include "view_support.h"

using namespace tilpet;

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
            y = shifted(y, stacked ? h - 2 * o : p * (h - o));
        } else {
            x = shifted(x, stacked ? w - o : p * (w - o));
            if (stacked) y = shifted(y, down ? -18 : -9);
        }
        Tilpet& card = m_pTilpet[reversed ? n - 1 - p : p];
        if (m_bDrawBack && !(stacked && down))
            m_DrawTilpet.DrawBackCard(x, y, true, 255);
        else
            m_DrawTilpet.DrawViewCard(x, y, card, down, 255);
    }
}
