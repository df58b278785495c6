// tilpet.fans: the Chinese Official fans of a hand won on a tile
// (<tilpet/fans.h>), with the context of the win.
#include "bindings.h"
#include "judge_bindings.h"

#include <tilpet/fans.h>
#include <tilpet/notation.h>

#include <pybind11/stl.h>

#include <tuple>
#include <vector>

namespace tilpet::python {

namespace {

// Checks the range while the value is still an int. Narrowed first, 256 would turn into 0 and pass
// as East.
std::uint8_t wind_argument(int wind, const char* name) {
    if (wind < 0 || wind > 3) throw py::value_error(std::string(name) + " is 0-3 (East, South, West, North), not " +
                                                    std::to_string(wind));
    return static_cast<std::uint8_t>(wind);
}

}  // namespace

// The context of the win is keyword-only in Python, since a row of bare booleans would be easy to
// put in the wrong order.
void bind_fans(py::module_& m) {
    m.def(
        "fans",
        [](py::handle hand, py::handle win, bool self_drawn, bool last_copy, bool last_of_wall, bool kong_replacement,
           bool robbing_kong, int seat_wind, int prevalent_wind) {
            const HandValue h = hand_argument(hand);
            const Tilpet w = tile_argument(win, "win");
            const std::string tile = notation::format_tile(w);
            HandValue::parse(h.notation(), meld_texts(h.melds), &tile);  // refuses a fifth copy
            // The hand is counted without the winning tile, because count_fans takes that tile
            // separately. The flag and the empty tile say that there is none in this hand.
            const tilpet::Hand before = notation::to_counts(notation::Hand{h.concealed, h.melds, false, Tilpet{}}, false);
            // Exactly 13 - 3 x melds is asked for, so with two melds 7 tiles. A hand that is too
            // short is valid notation and has to be caught here.
            if (before.concealed() != 13 - 3 * before.melds())
                throw py::value_error("fans needs " + std::to_string(13 - 3 * before.melds()) +
                                      " concealed tiles before the winning one with " +
                                      std::to_string(before.melds()) + " melds; the hand holds " +
                                      std::to_string(before.concealed()));
            tilpet::WinContext c;
            c.self_drawn = self_drawn;
            c.last_copy = last_copy;
            c.last_of_wall = last_of_wall;
            c.kong_replacement = kong_replacement;
            c.robbing_kong = robbing_kong;
            c.seat_wind = wind_argument(seat_wind, "seat_wind");
            c.prevalent_wind = wind_argument(prevalent_wind, "prevalent_wind");
            // Declared outside the block below so that the result outlives the stretch without the
            // interpreter lock.
            tilpet::Fans f;
            {
                // Other Python threads can run while the fans are counted. Until the closing brace
                // takes the lock back, only the plain C++ values `before`, `w`, `c` and `f` may be
                // used, no py:: object.
                py::gil_scoped_release release;
                f = tilpet::count_fans(before, w, c);
            }
            std::vector<std::tuple<std::string, std::string, int, int>> list;
            // The value is that of the fan counted once and `count` says how often it occurs; the
            // two are not multiplied here.
            for (const tilpet::FanCount& fc : f)
                list.emplace_back(tilpet::fan_name(fc.fan), tilpet::fan_name_zh(fc.fan), tilpet::fan_value(fc.fan),
                                  fc.count);
            py::dict out;
            out["complete"] = f.complete;
            out["wins"] = f.wins();
            out["total"] = f.total;
            out["without_flowers"] = f.without_flowers;
            out["fans"] = list;
            return out;
        },
        py::arg("hand"), py::arg("win"), py::kw_only(), py::arg("self_drawn") = false, py::arg("last_copy") = false,
        py::arg("last_of_wall") = false, py::arg("kong_replacement") = false, py::arg("robbing_kong") = false,
        py::arg("seat_wind") = 0, py::arg("prevalent_wind") = 0,
        "The Chinese Official fans of `hand` (13 - 3 x melds concealed tiles, melds, flowers) won on `win`.\n\n"
        "Returns {'complete', 'wins' (8 fans or more without flowers), 'total', 'without_flowers', 'fans': "
        "[(name, chinese, value, count), ...]}; the winds are 0-3 (East, South, West, North).");
}

}  // namespace tilpet::python
