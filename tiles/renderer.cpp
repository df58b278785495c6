// The tile renderer DrawTilpet: loads the four sprite sheets of one seat and
// blits single tiles cut from them onto the device's back screen.
#include "view_support.h"

#include "zgraph.h"

#include <cstdio>
#include <cstring>

#include <tilpet/sheets.h>

#include <cstdio>

using namespace tilpet;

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

constexpr int kSheets = kTileSheets;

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

// The cells each sheet is cut in: nine columns of w x h, `rows` rows.
struct Grid {
    int w, h, rows;
};
constexpr Grid kSheetGrid[kSheets] = {{43, 70, 5}, {43, 70, 5}, {28, 40, 10}, {37, 29, 10}};

// Whether a sheet of w x h pixels is cut in whole cells and holds every
// cell its grid addresses.
bool fits_grid(int sheet, int w, int h) {
    const Grid& g = kSheetGrid[sheet];
    return w % g.w == 0 && h % g.h == 0 && w >= 9 * g.w && h >= g.rows * g.h;
}

// Sheet `sheet` loaded through `graph` from `pack`, or null, with its state
// in `state`: a sheet that does not load, or does not fit its grid (and is
// released again), has the fault and the sentence saying why.
// The size a sheet's header declares, judged before its pixels are
// decoded: a sheet of the wrong size costs no more than its header.
struct SizeSeen {
    int sheet;
    long w = 0, h = 0;
    bool refused = false;
};

bool sheet_size_fits(long w, long h, void* context) {
    SizeSeen& seen = *static_cast<SizeSeen*>(context);
    seen.w = w;
    seen.h = h;
    seen.refused = !fits_grid(seen.sheet, static_cast<int>(w), static_cast<int>(h));
    return !seen.refused;
}

ZSprite* load_sheet(ZGraph* graph, CUnPackFile* pack, int sheet, SheetState& state) {
    state = SheetState{};
    SizeSeen seen{sheet};
    const ZSizeCheck check{sheet_size_fits, &seen, "not whole cells of its tiles"};
    ZSprite* sprite = graph->Load(kSheetPath[sheet], 1, pack, &check);
    if (sprite == NULL && seen.refused) {
        const Grid& g = kSheetGrid[sheet];
        state.fault = SheetFault::bad_size;
        state.width = static_cast<int>(seen.w);
        state.height = static_cast<int>(seen.h);
        char name[160];
        std::snprintf(name, sizeof name, "%s", ZGetError());
        if (char* end = std::strstr(name, " is ")) *end = '\0';  // the message begins with the sheet's name
        std::snprintf(state.reason, sizeof state.reason,
                      "tile sheet %s is %d x %d pixels, not whole cells of %d x %d holding 9 x %d of them", name,
                      state.width, state.height, g.w, g.h, g.rows);
        return NULL;
    }
    if (sprite == NULL) {
        state.fault = SheetFault::not_loaded;
        std::snprintf(state.reason, sizeof state.reason, "tile sheet not loaded: %s", ZGetError());
        return NULL;
    }
    state.width = sprite->GetWidth();
    state.height = sprite->GetHeight();
    if (!fits_grid(sheet, state.width, state.height)) {
        const Grid& g = kSheetGrid[sheet];
        state.fault = SheetFault::bad_size;
        std::snprintf(state.reason, sizeof state.reason,
                      "tile sheet %s is %d x %d pixels, not whole cells of %d x %d holding 9 x %d of them",
                      sprite->GetName(), state.width, state.height, g.w, g.h, g.rows);
        graph->ReleaseZSprite(sprite);
    }
    return sprite;
}

// The renderer's load: a sheet it cannot use is named in the log.
ZSprite* load_sheet(ZGraph* graph, CUnPackFile* pack, int sheet) {
    SheetState state;
    ZSprite* sprite = load_sheet(graph, pack, sheet, state);
    if (state.fault != SheetFault::none) ZLogUtf8("%s", state.reason);
    return sprite;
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

// Whether the device this renderer loaded its sheets through is still
// there: a device destroyed first leaves its sprites as shells that name
// no device, so the renderer then never touches m_pGraph. Reads only the
// renderer's own sheets, which the blit reads anyway.
bool DrawTilpet::DeviceHeld() const {
    for (int i = 0; i < kSheets; ++i)
        if (m_pTilpetPic[i] != NULL && m_pTilpetPic[i]->GetDevice() != m_pGraph) return false;
    return true;
}

// A copy loads its own sheet, through the source's device and pack, for
// every entry the source holds, so no sheet ever has two owners. The
// device (once gone, see DeviceHeld) and the pack (see ZGraph::Load) are
// checked before either is used.
void DrawTilpet::CopyFrom(const DrawTilpet& other) {
    m_byUserType = other.m_byUserType;
    if (other.m_pGraph == NULL || !other.DeviceHeld()) return;
    m_pGraph = other.m_pGraph;
    m_pPack = other.m_pPack;
    for (int i = 0; i < kSheets; ++i) {
        if (other.m_pTilpetPic[i] == NULL) continue;
        m_pTilpetPic[i] = load_sheet(m_pGraph, m_pPack, i);
        TILPET_ASSERT(m_pTilpetPic[i] != NULL);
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
        m_pTilpetPic[i] = load_sheet(m_pGraph, m_pPack, i);
        TILPET_ASSERT(m_pTilpetPic[i] != NULL);
    }
}

// Sheets stay loaded across a second Init on the same device; on another
// device they are released through the one that loaded them first, so a
// sheet is never handed to a device that does not own it.
void DrawTilpet::Init(ZGraph* Graph, unsigned char usertype, CUnPackFile* pack) {
    TILPET_ASSERT(Graph != NULL);
    // A device at the address of one destroyed under this renderer is
    // another device: the sheets of the old one are let go.
    if (Graph != m_pGraph || !DeviceHeld()) Release();
    m_pGraph = Graph;
    m_byUserType = usertype;
    m_pPack = pack;
    if (m_pGraph != NULL) LoadSheets();
}

// A sheet whose device is gone (that device has reported it) is an empty
// shell the renderer now owns, and deletes without touching the device.
void DrawTilpet::Release() {
    for (int i = 0; i < kSheets; ++i) {
        ZSprite*& sheet = m_pTilpetPic[i];
        if (sheet != NULL && sheet->GetDevice() == NULL)
            delete sheet;
        else if (sheet != NULL && m_pGraph != NULL && sheet->GetDevice() == m_pGraph)
            m_pGraph->ReleaseZSprite(sheet);
        sheet = NULL;
    }
    m_pGraph = NULL;
    m_pPack = NULL;
}

void DrawTilpet::SetDrawUserType(unsigned char usertype) {
    TILPET_ASSERT(usertype >= _TILPET_USERTYPE_DOWN && usertype <= _TILPET_USERTYPE_LEFT);
    m_byUserType = usertype;
}

unsigned char DrawTilpet::GetUserType() const { return m_byUserType; }

// One blit of a sheet's rectangle onto the back screen: the covers always
// blend, a tile blends only when it is not opaque.
void DrawTilpet::Blit(long x, long y, int sheet, long l, long t, long r, long b,
                      unsigned char alpha, bool cover) {
    ZSprite* src = m_pTilpetPic[sheet];
    if (m_pGraph == NULL || src == NULL || src->GetDevice() != m_pGraph) return;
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

SheetCheck tilpet::check_sheets(ZGraph* graph, CUnPackFile* pack) noexcept {
    SheetCheck check;
    for (int i = 0; i < kSheets; ++i) {
        SheetState& state = check.sheets[i];
        if (graph == NULL) {
            state.fault = SheetFault::not_loaded;
            std::snprintf(state.reason, sizeof state.reason, "tile sheet not loaded: no device");
        } else if (ZSprite* sheet = load_sheet(graph, pack, i, state)) {
            graph->ReleaseZSprite(sheet);
        }
        if (state.fault != SheetFault::none) ++check.faults;
    }
    return check;
}
