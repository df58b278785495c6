// Hand notation: parser and formatter.
#include <tilpet/notation.h>

#include <tilpet/judgement.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace tilpet::notation {
namespace {

// Turns written hands such as 123m55z into tiles and back, with two parsers over one grammar. The
// reporting path runs from parse_tiles through parse_tile and parse_meld to parse_hand and yields
// an error, a byte offset and a reason, which describe sets beside the quoted text. The quick
// path, hand_from_notation, counts faces straight into a Hand and answers yes or no. Both rest on
// the tables here: a letter's index in kSuitLetters is its color number, so kTopRank must keep the
// same order. Tile values are zero-based: rank 5 is value 4.
constexpr char kSuitLetters[] = "mpszf";
// The highest rank of each color: numbered suits 9, honours 7, flowers 8.
constexpr int kTopRank[] = {9, 9, 9, 7, 8};

int suit_color(unsigned char c) {
    // strchr also finds the terminating null, so without the test a zero byte would come back as
    // color 5, past the end of kTopRank.
    const char* p = c ? std::strchr(kSuitLetters, c) : nullptr;
    return p ? static_cast<int>(p - kSuitLetters) : -1;
}

Tilpet make_tile(int color, int value) {
    Tilpet t;
    t.color = static_cast<unsigned char>(color);
    t.value = static_cast<unsigned char>(value);
    return t;
}

// A byte as a reader should see it in a message.
std::string shown(unsigned char c) {
    char buf[16];
    if (c >= 0x21 && c < 0x7F)
        std::snprintf(buf, sizeof buf, "'%c'", c);
    else
        std::snprintf(buf, sizeof buf, "byte 0x%02X", c);
    return buf;
}

// Drops the tiles read so far, so a failed result never carries half a hand. The caller's Tiles is
// moved in, so anything needed from it must be read beforehand.
Tiles fail(Tiles r, Error e, std::size_t offset, std::string reason) {
    r.error = e;
    r.offset = offset;
    r.reason = std::move(reason);
    r.tiles.clear();
    r.offsets.clear();
    return r;
}

std::string rank_range(int color) {
    return std::string("1-") + std::to_string(kTopRank[color]);
}

}  // namespace

const char* error_name(Error e) {
    switch (e) {
        case Error::none: return "none";
        case Error::empty_hand: return "empty_hand";
        case Error::unknown_letter: return "unknown_letter";
        case Error::rank_out_of_range: return "rank_out_of_range";
        case Error::no_suit_letter: return "no_suit_letter";
        case Error::no_ranks: return "no_ranks";
        case Error::not_one_tile: return "not_one_tile";
        case Error::bad_meld: return "bad_meld";
        case Error::too_many_melds: return "too_many_melds";
        case Error::too_many_concealed: return "too_many_concealed";
        case Error::fifth_copy: return "fifth_copy";
    }
    return "unknown";
}

bool is_face(Tilpet t) {
    // The color test comes first because it guards the index into kTopRank. Honours have top rank
    // 7, so value 6 passes and value 7 does not.
    return t.color <= 4 && t.value < kTopRank[t.color];
}

// Digits are collected until their suit letter arrives; a space may stand
// between groups but not between the digits and their letter.
Tiles parse_tiles(const char* data, std::size_t size) {
    Tiles r;
    // Holds byte offsets rather than ranks, so that an error found when the letter arrives can
    // still point at the digit itself.
    std::vector<std::size_t> pending;
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c >= '0' && c <= '9') {
            // A 0 is collected like the other digits and refused once its letter is known, so that
            // the message for 0p can suggest 5p.
            pending.push_back(i);
            continue;
        }
        if (c == ' ' || c == '\t') {
            // The offset is that of the first waiting digit: "12 m" is reported at 0, not at the
            // space.
            if (!pending.empty())
                return fail(std::move(r), Error::no_suit_letter, pending.front(),
                            "digits with no suit letter (m, p, s, z or f) after them");
            continue;
        }
        const int color = suit_color(c);
        if (color < 0)
            return fail(std::move(r), Error::unknown_letter, i,
                        "unknown letter " + shown(c) + " (suits are m, p, s, z and f)");
        if (pending.empty())
            return fail(std::move(r), Error::no_ranks, i,
                        std::string("suit letter '") + static_cast<char>(c) +
                            "' with no ranks before it");
        for (std::size_t d : pending) {
            const int rank = data[d] - '0';
            if (rank == 0)
                return fail(std::move(r), Error::rank_out_of_range, d,
                            std::string("rank 0 is out of range: this tile set has no red fives (write 5") +
                                static_cast<char>(c) + ")");
            if (rank > kTopRank[color])
                return fail(std::move(r), Error::rank_out_of_range, d,
                            "rank " + std::to_string(rank) + " is out of range for '" +
                                static_cast<char>(c) + "' (" + rank_range(color) + ")");
            r.tiles.push_back(make_tile(color, rank - 1));
            // Kept in step with tiles: offsets[k] is where tile k was written, which parse_tile
            // and parse_hand use to point at a surplus tile.
            r.offsets.push_back(d);
        }
        pending.clear();
    }
    if (!pending.empty())
        return fail(std::move(r), Error::no_suit_letter, pending.front(),
                    "digits with no suit letter (m, p, s, z or f) after them");
    // Text made up of spaces and tabs ends here too, not just text of length zero.
    if (r.tiles.empty()) return fail(std::move(r), Error::empty_hand, 0, "empty hand: no tile given");
    return r;
}

Tiles parse_tiles(const std::string& text) { return parse_tiles(text.data(), text.size()); }

Tiles parse_tile(const char* data, std::size_t size) {
    Tiles r = parse_tiles(data, size);
    // Only the wording changes; the error stays empty_hand, which parse_meld tests for to give its
    // own message.
    if (r.error == Error::empty_hand) r.reason = "no tile given";
    if (r.ok() && r.tiles.size() != 1) {
        // Both values are read before r is moved into fail. The offset is that of the second tile,
        // so "12m" is reported at 1.
        const std::size_t at = r.offsets[1];
        const std::size_t n = r.tiles.size();
        return fail(std::move(r), Error::not_one_tile, at,
                    "one tile expected, " + std::to_string(n) + " given");
    }
    return r;
}

std::string format_tile(Tilpet t) { return format_tiles(&t, 1); }

std::string format_tiles(const Tilpet* t, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        if (!is_face(t[i])) {
            char buf[16];
            // A tile that is no face is shown as one number, value in the high digits and color in
            // the lowest: value 9 of color 1 prints as [0x91]. parse_tiles does not read this form
            // back.
            std::snprintf(buf, sizeof buf, "[0x%02X]", static_cast<unsigned>(t[i].value << 4 | t[i].color));
            s += buf;
            continue;
        }
        s += static_cast<char>('1' + t[i].value);
        // The letter is held back while the next tile has the same color, so 1m 2m 3m 5z 5z
        // becomes 123m55z. A next tile that is no face ends the run, or the digits before it would
        // be left without a letter.
        const bool run_goes_on = i + 1 < n && is_face(t[i + 1]) && t[i + 1].color == t[i].color;
        if (!run_goes_on) s += kSuitLetters[t[i].color];
    }
    return s;
}

std::string format_tiles(const std::vector<Tilpet>& v) { return format_tiles(v.data(), v.size()); }

namespace {

struct MeldWord {
    const char* word;
    int kind;
};
constexpr MeldWord kMeldWords[] = {
    {"chi", SHOW_TYPE_CHI},
    {"peng", SHOW_TYPE_PENG},
    {"gang", SHOW_TYPE_GANG},
    {"angang", SHOW_TYPE_ANGANG},
};

ParsedMeld meld_fail(Error e, std::size_t offset, std::string reason) {
    ParsedMeld r;
    r.error = e;
    r.offset = offset;
    r.reason = std::move(reason);
    return r;
}

}  // namespace

const char* meld_word(int kind) {
    for (const auto& w : kMeldWords)
        if (w.kind == kind) return w.word;
    return "?";
}

ParsedMeld parse_meld(const char* data, std::size_t size) {
    // The first colon splits the text; a second one would land in the tile part and be refused
    // there as an unknown letter.
    const void* colon_at = std::memchr(data, ':', size);
    if (!colon_at)
        return meld_fail(Error::bad_meld, 0, "a meld is kind:tile, e.g. chi:2m or peng:5z");
    const auto colon = static_cast<std::size_t>(static_cast<const char*>(colon_at) - data);
    const std::string word(data, colon);
    // SHOW_TYPE_NULL doubles as "no word matched", so no entry of kMeldWords may use it. The match
    // is exact, so "Chi" is refused.
    int kind = SHOW_TYPE_NULL;
    for (const auto& w : kMeldWords)
        if (word == w.word) kind = w.kind;
    if (kind == SHOW_TYPE_NULL)
        return meld_fail(Error::bad_meld, 0, "unknown meld kind (chi, peng, gang or angang)");

    const std::size_t at = colon + 1;
    Tiles t = parse_tile(data + at, size - at);
    if (t.error == Error::empty_hand)
        return meld_fail(Error::empty_hand, at, "no tile after \"" + word + ":\" (e.g. " + word + ":5z)");
    // parse_tile counts from the start of the tile part, so at is added to give a position in the
    // whole meld text: "peng:9z" fails at 0 + 5.
    if (!t.ok()) return meld_fail(t.error, at + t.offset, t.reason);
    const Tilpet tile = t.tiles[0];
    if (kind == SHOW_TYPE_CHI && tile.color > 2)
        return meld_fail(Error::bad_meld, at, "a chow is made of a numbered suit (m, p or s)");
    // meld_tiles adds up to 2 to this value, so 6 is the largest start that stays within value 8,
    // rank 9.
    if (kind == SHOW_TYPE_CHI && tile.value > 6)
        return meld_fail(Error::bad_meld, at, "a chow is given by its lowest tile, rank 7 at most");
    ParsedMeld r;
    r.meld.kind = kind;
    r.meld.tile = tile;
    return r;
}

ParsedMeld parse_meld(const std::string& text) { return parse_meld(text.data(), text.size()); }

std::vector<Tilpet> meld_tiles(const Meld& m) {
    std::vector<Tilpet> v;
    // Both kinds of kong yield four tiles, so in parse_hand one more tile of that face anywhere is
    // already a fifth copy.
    const int n = (m.kind == SHOW_TYPE_GANG || m.kind == SHOW_TYPE_ANGANG) ? 4 : 3;
    for (int i = 0; i < n; ++i) {
        Tilpet t = m.tile;
        if (m.kind == SHOW_TYPE_CHI) t.value = static_cast<unsigned char>(m.tile.value + i);
        v.push_back(t);
    }
    return v;
}

std::string format_meld(const Meld& m) { return std::string(meld_word(m.kind)) + ":" + format_tile(m.tile); }

namespace {

ParsedHand hand_fail(Source s, int meld, Error e, std::size_t offset, std::string reason) {
    ParsedHand r;
    r.source = s;
    r.meld = meld;
    r.error = e;
    r.offset = offset;
    r.reason = std::move(reason);
    return r;
}

constexpr int kMaxMelds = 4;
constexpr int kCopies = 4;

}  // namespace

// Each text is parsed before anything is counted, so a misspelt tile is reported ahead of a hand
// that is too large. Source and the meld index name the text that the offset belongs to, and a
// failure returns a fresh ParsedHand without the parts already read.
ParsedHand parse_hand(const std::string& concealed, const std::vector<std::string>& melds,
                      const std::string* new_tile) {
    const Tiles hand = parse_tiles(concealed);
    if (!hand.ok()) return hand_fail(Source::hand, 0, hand.error, hand.offset, hand.reason);

    ParsedHand r;
    for (std::size_t i = 0; i < melds.size(); ++i) {
        const ParsedMeld m = parse_meld(melds[i]);
        if (!m.ok()) return hand_fail(Source::meld, static_cast<int>(i), m.error, m.offset, m.reason);
        r.hand.melds.push_back(m.meld);
    }
    if (new_tile) {
        const Tiles t = parse_tile(new_tile->data(), new_tile->size());
        if (!t.ok()) return hand_fail(Source::new_tile, 0, t.error, t.offset, t.reason);
        r.hand.has_new = true;
        r.hand.new_tile = t.tiles[0];
    }
    if (melds.size() > static_cast<std::size_t>(kMaxMelds))
        return hand_fail(Source::meld, kMaxMelds, Error::too_many_melds, 0,
                         "at most four melds, " + std::to_string(melds.size()) + " given");

    const int nmelds = static_cast<int>(melds.size());
    // Must follow the check for more than four melds: five would give 13 - 15 = -2, which as a
    // size_t is huge and would switch the limit off. Four melds leave room for one concealed tile.
    const std::size_t limit = static_cast<std::size_t>(13 - 3 * nmelds);
    if (hand.tiles.size() > limit) {
        // Flowers are set aside in the answers, but the record holds them
        // among its tiles: the limit counts them, and the message says so.
        const auto flowers = std::count_if(hand.tiles.begin(), hand.tiles.end(),
                                           [](Tilpet t) { return t.color == 4; });  // color 4: flowers
        std::string why = std::to_string(hand.tiles.size()) +
                          (flowers ? " tiles (" + std::to_string(flowers) + " of them flowers, counted here)"
                                   : std::string(" concealed tiles")) +
                          "; with " +
                          std::to_string(nmelds) + (nmelds == 1 ? " meld" : " melds") +
                          " a hand holds at most " + std::to_string(limit) + " (13 - 3 x melds)";
        // Exactly one tile too many, such as 14 without melds, suggests a drawn tile written into
        // the hand. The hint is left out when a new tile was given or flowers take up part of the
        // count.
        if (!new_tile && !flowers && hand.tiles.size() == limit + 1) why += "; give the drawn tile with --new";
        // Tiles 0 to limit - 1 fit, so offsets[limit] is the first one past the limit.
        return hand_fail(Source::hand, 0, Error::too_many_concealed, hand.offsets[limit], why);
    }

    // Copies of each face: melds first, then the concealed tiles in the
    // order written, then the new tile, so that the tile reported is the
    // first one past four.
    std::array<std::array<int, 16>, 16> copies{};
    // Each call adds a copy as well as testing, so it must run once per tile. Parsed tiles have
    // color at most 4 and value at most 8, well inside the 16 by 16 table.
    auto fifth = [&](Tilpet t) { return ++copies[t.color][t.value] > kCopies; };
    const std::string five = "a fifth copy of ";
    for (int i = 0; i < nmelds; ++i)
        for (Tilpet t : meld_tiles(r.hand.melds[static_cast<std::size_t>(i)]))
            if (fifth(t)) {
                // parse_meld accepted this text, so the colon is there and the offset falls on the
                // start of the tile.
                const std::size_t at = melds[static_cast<std::size_t>(i)].find(':') + 1;
                return hand_fail(Source::meld, i, Error::fifth_copy, at, five + format_tile(t));
            }
    // With peng:5z and a hand of 55z the meld makes three copies, the first 5 the fourth and the
    // second 5 the fifth, so offset 1 is reported.
    for (std::size_t i = 0; i < hand.tiles.size(); ++i)
        if (fifth(hand.tiles[i]))
            return hand_fail(Source::hand, 0, Error::fifth_copy, hand.offsets[i],
                             five + format_tile(hand.tiles[i]) + " (melds counted)");
    if (new_tile && fifth(r.hand.new_tile))
        return hand_fail(Source::new_tile, 0, Error::fifth_copy, 0,
                         five + format_tile(r.hand.new_tile) + " (the hand and melds hold four)");

    r.hand.concealed = hand.tiles;
    return r;
}

// Bytes a terminal would not show are replaced one for one, so that
// positions still line up, and a long text is cut to the part around the
// fault.
std::string quote(std::string_view text, std::size_t offset) {
    std::string shown(text);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    if (shown.size() <= kQuoteLimit) return "\"" + shown + "\"";
    const std::size_t half = kQuoteLimit / 2;
    // The window starts half a limit before the fault, but never so late that it would run past
    // the end, so the cut keeps its full length. The text is longer than the limit here, so the
    // subtraction from its size cannot wrap.
    const std::size_t from = offset > half ? std::min(offset - half, shown.size() - kQuoteLimit) : 0;
    std::string cut = shown.substr(from, kQuoteLimit);
    if (from > 0) cut = "..." + cut;
    if (from + kQuoteLimit < shown.size()) cut += "...";
    return "\"" + cut + "\" (" + std::to_string(shown.size()) + " bytes)";
}

std::string describe(const ParsedHand& p, const std::string& concealed,
                     const std::vector<std::string>& melds, const std::string* new_tile) {
    std::string text;
    std::string what;
    switch (p.source) {
        case Source::hand:
            what = "hand";
            text = concealed;
            break;
        case Source::new_tile:
            what = "new tile";
            text = new_tile ? *new_tile : std::string();
            break;
        case Source::meld:
            // Melds are numbered from 1 for the reader. too_many_melds carries index 4, so it
            // reads as meld 5 and quotes the first one too many.
            what = "meld " + std::to_string(p.meld + 1);
            if (static_cast<std::size_t>(p.meld) < melds.size()) text = melds[static_cast<std::size_t>(p.meld)];
            break;
    }
    // With no tile given there is no useful position to name. Otherwise the offset is shown
    // counting from 1, in the full text even where quote has cut it.
    if (p.error == Error::empty_hand)
        return what + " " + quote(text, p.offset) + ": " + p.reason;
    return what + " " + quote(text, p.offset) + ", position " + std::to_string(p.offset + 1) + ": " + p.reason;
}

std::string format_faces(TileSet faces) {
    Tilpet tiles[kFaces];
    std::size_t n = 0;
    for (int f : faces) tiles[n++] = tile_of(f);
    return format_tiles(tiles, n);
}

std::string format_hand(const tilpet::Hand& hand) {
    std::vector<Tilpet> tiles;
    // Walking by face puts the copies of a face together, so the text follows face order and not
    // the order in which the tiles were added.
    for (int f = 0; f < kFaces; ++f)
        for (int c = 0; c < hand.count(f); ++c) tiles.push_back(tile_of(f));
    return format_tiles(tiles);
}

tilpet::Hand to_counts(const Hand& hand, bool with_new) {
    tilpet::Hand h;
    for (const Meld& m : hand.melds) h.add_meld(m);
    for (Tilpet t : hand.concealed) h.add(t);
    // The new tile goes in only when it is both asked for and present, so with_new = false gives
    // the hand before the draw.
    if (with_new && hand.has_new) h.add(hand.new_tile);
    return h;
}

// The new tile is not part of the record; judge takes it as a separate argument. A hand from
// parse_hand already meets the limits of 13 tiles and 4 melds, so hand_record cuts nothing from
// it.
_UserTilpetData to_record(const Hand& hand) noexcept {
    return hand_record(hand.concealed.data(), static_cast<int>(hand.concealed.size()), hand.melds.data(),
                       static_cast<int>(hand.melds.size()));
}

}  // namespace tilpet::notation

namespace tilpet::notation {
namespace {

// What a byte of the notation is: a rank 1-9 (as itself), a suit letter
// (kLetter + its color), a space between groups, or anything else (0). The
// digit 0 is anything else too: no tile has rank 0, so a text holding it is
// refused whatever follows.
constexpr std::uint8_t kSpace = 10;
// Lies above the other kinds, which end at kSpace = 10, so one comparison picks out the letters
// and subtracting it gives the color.
constexpr std::uint8_t kLetter = 16;
constexpr std::array<std::uint8_t, 256> kByteKind = [] {
    std::array<std::uint8_t, 256> kind{};
    for (int d = 1; d <= 9; ++d) kind['0' + d] = static_cast<std::uint8_t>(d);
    kind[' '] = kind['\t'] = kSpace;
    for (int c = 0; c < 5; ++c) kind[static_cast<unsigned char>(kSuitLetters[c])] = static_cast<std::uint8_t>(kLetter + c);
    return kind;
}();
constexpr int kFirstFace[] = {0, 9, 18, kHonourFace};  // of colors 0-3

// The tiles of a run counted by face, flowers apart: true for what
// parse_tiles accepts, as long as it holds at most `room` tiles (room <= 13).
// Digits wait for their letter as in parse_tiles; a space may stand only
// between groups.
bool count_run(std::string_view text, int room, FaceCounts& faces, std::uint8_t (&flowers)[kFlowerFaces]) noexcept {
    std::uint8_t pending[13];
    int waiting = 0, tiles = 0;
    for (const char byte : text) {
        const unsigned kind = kByteKind[static_cast<unsigned char>(byte)];
        // The kind is unsigned, so 0 wraps to a huge number and this one comparison accepts just 1
        // to 9; a space gives 10 - 1 = 9 and fails.
        if (kind - 1 < 9) {
            // Tested before the write, and counting both finished and waiting tiles: this keeps
            // pending within its 13 entries as long as room is at most 13. With a room of 1, "12m"
            // is refused at the 2.
            if (tiles + waiting >= room) return false;
            pending[waiting++] = static_cast<std::uint8_t>(kind);
        } else if (kind >= kLetter) {
            const unsigned color = kind - kLetter;
            if (waiting == 0) return false;
            std::uint8_t* row = color < 4 ? faces.data() + kFirstFace[color] : flowers;
            for (int i = 0; i < waiting; ++i) {
                if (pending[i] > kTopRank[color]) return false;
                // Counts rise as each group ends, so a refusal further on leaves faces and flowers
                // partly filled; hand_from_notation then gives them up without calling hand_of.
                ++row[pending[i] - 1];
            }
            tiles += waiting;
            waiting = 0;
        } else if (kind != kSpace || waiting > 0) {
            // Reached by a space while digits wait for their letter, and by a byte of kind 0
            // anywhere.
            return false;
        }
    }
    // Digits left without a letter and text without a tile are both refused, matching
    // no_suit_letter and empty_hand in parse_tiles.
    return waiting == 0 && tiles > 0;
}

// The hand of the counted tiles, or false (out untouched) for a fifth copy.
bool hand_of(const FaceCounts& faces, const std::uint8_t (&flowers)[kFlowerFaces], tilpet::Hand& out) noexcept {
    // Flowers are checked before hand_from_counts may write to out; a fifth flower found later
    // would leave a changed hand behind a false result.
    for (std::uint8_t n : flowers)
        if (n > kCopies) return false;
    if (!hand_from_counts(faces, out)) return false;
    // FaceCounts has no place for flowers, so they are added singly once the other faces are in.
    for (int v = 0; v < kFlowerFaces; ++v)
        for (int n = 0; n < flowers[v]; ++n) out.add(make_tile(4, v));
    return true;
}

}  // namespace

bool hand_from_notation(std::string_view text, tilpet::Hand& out) noexcept {
    FaceCounts faces{};
    std::uint8_t flowers[kFlowerFaces] = {};
    return count_run(text, 13, faces, flowers) && hand_of(faces, flowers, out);
}

bool hand_from_notation(std::string_view text, std::string_view new_tile, tilpet::Hand& out) noexcept {
    FaceCounts faces{};
    std::uint8_t flowers[kFlowerFaces] = {};
    // Both texts are counted into the same arrays, so a fifth copy is caught across them: 5555z
    // with a new 5z is refused. The separate rooms of 13 and 1 also mean that a fourteenth tile
    // can come only from new_tile.
    return count_run(text, 13, faces, flowers) && count_run(new_tile, 1, faces, flowers) &&
           hand_of(faces, flowers, out);
}

}  // namespace tilpet::notation
