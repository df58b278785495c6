// tilpet: which tile sheets of a resource pack the renderer can draw from,
// and why not. Part of libtilpet (the renderer's library).
//
// DrawTilpet loads four sheets from the pack (see <ctilpet.h>); a sheet it
// cannot load, or one not cut in whole cells of its size, leaves its draws
// empty and is named in the log. check_sheets() answers the same questions
// as a value, so that a client refuses a bad pack before it draws, without
// reading the log: it loads each sheet as the renderer does and releases it.
#ifndef TILPET_SHEETS_H
#define TILPET_SHEETS_H

#include <tilpet/export.h>

#include <cstdint>

class ZGraph;
class CUnPackFile;

namespace tilpet {

constexpr int kTileSheets = 4;

enum class SheetFault : std::uint8_t {
    none,
    not_loaded,  // absent from the pack, unreadable, or refused (ZGetError() says why)
    bad_size,    // loaded, but not cut in whole cells of the sheet's tile size
};

struct SheetState {
    SheetFault fault = SheetFault::none;
    int width = 0, height = 0;  // the sheet's size in pixels, when it loaded
    // The line the renderer logs for the fault, UTF-8, e.g. "tile sheet not
    // loaded: ..." or "tile sheet Common/Card/... is 40 x 40 pixels, not
    // whole cells of ..."; empty without a fault. Cut to fit.
    char reason[320] = {};
};

struct SheetCheck {
    SheetState sheets[kTileSheets];  // in the renderer's order (see DrawTilpet)
    int faults = 0;                  // sheets with a fault

    bool ok() const noexcept { return faults == 0; }
};

// The state of every sheet of `pack` loaded through `graph`. A null device
// or pack gives every sheet not_loaded. Nothing is logged; the device holds
// no sheet more afterwards than before.
TILPET_API SheetCheck check_sheets(ZGraph* graph, CUnPackFile* pack) noexcept;

}  // namespace tilpet

#endif  // TILPET_SHEETS_H
