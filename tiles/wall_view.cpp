// The wall view TableTilpets: one row of a seat's wall, a face-down tile at
// every place whose flag is set.
#include "view_support.h"

using namespace tilpet;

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
            case _TILPET_USERTYPE_DOWN: x = shifted(x, (n - 1 - i) * step); break;
            case _TILPET_USERTYPE_RIGHT: y = shifted(y, i * step); break;
            case _TILPET_USERTYPE_UP: x = shifted(x, i * step); break;
            default: y = shifted(y, (n - 1 - i) * step); break;
        }
        m_DrawTilpet.DrawBackCard(x, y, false, 255);
    }
}
