// The observation writer on stacked hands: a concealed kong's tiles, a
// replacement draw and another seat's hand never reach a seat that may not
// see them; a claimed meld names the tile it was claimed with; the end of a
// hand reveals everything. Cases the played hands of the Python tests reach
// only by chance.
#include "protocol.h"
#include "stacked.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using namespace tilpet::game;
using tilpet::server::Json;
using tilpet::server::SeatHolder;
using tilpet::server::TableFacts;

// Keeps the id, holders and scores that message() lends to TableFacts by address, so the fixture
// must outlive each call that reads those facts. The scores start at zero.
struct Fixture {
    std::string id = "t1";
    std::array<SeatHolder, kSeats> holders;
    std::array<int, kSeats> scores{};

    // Builds what one viewer would be sent and parses it back, so the tests check the written JSON
    // and not the structs behind it. claimed_tiles() gets the full event list even when the
    // message carries only a tail, because a claim may come before from_event.
    Json message(const Table& t, Seat seat, int from_event) {
        TableFacts f;
        f.table = &id;
        f.holders = &holders;
        f.match_scores = &scores;
        tilpet::server::claimed_tiles(t.events(), t.event_count(), f);
        Observation obs;
        t.observation(seat, obs);
        Action legal[kMaxActions];
        // A viewer with no seat has no actions to offer; n is then 0 and the legal array stays
        // unfilled.
        const int n = seat >= 0 ? t.legal_actions(seat, legal) : 0;
        // The pointer moves forward by from_event and the count shrinks by the same amount, so
        // both must change together or the writer would read past the last event.
        return Json::parse(tilpet::server::observation_message(obs, f, legal, n, t.events() + from_event,
                                                               t.event_count() - from_event, -1));
    }
};

// Seat 0 deals with four 5m; seat 1 can pung the 9s seat 0 lets go.
const stacked::Deal kKongDeal{{"5m5m5m5m1p2p3p4s5s6s7z7z9s", "9s9s1m2m3m4p5p6p7p8p9p1z2z",
                               "1s1s2s2s3s3s4m4m6m6m7m7m8m", "2p2p3p3p4p4p5p5p6p6p7p7p8p"},
                              "1z",
                              "2z"};

TEST(MessagesHide, AConcealedKongAndItsReplacementAreTheOwnersAlone) {
    Table t;
    stacked::deal(t, kKongDeal);
    // Counted before the kong, so that events[0] in the messages below is the kong itself and
    // events[1] the replacement draw.
    const int before = t.event_count();
    ASSERT_TRUE(stacked::take(t, ActionKind::ConcealedKong));
    Fixture fx;
    const Json own = fx.message(t, 0, before);
    EXPECT_EQ(own["seats"][0]["melds"][0]["tiles"], Json::array({"5m", "5m", "5m", "5m"}));
    EXPECT_EQ(own["events"][0]["kind"], "concealed_kong");
    EXPECT_EQ(own["events"][0]["tile"], "5m");
    EXPECT_EQ(own["events"][1]["kind"], "draw");
    EXPECT_EQ(own["events"][1]["tile"], "2z");
    EXPECT_EQ(own["drawn"], "2z");
    for (Seat viewer : {1, 2, 3, kNoSeat}) {
        SCOPED_TRACE(viewer);
        const Json other = fx.message(t, viewer, before);
        const Json& meld = other["seats"][0]["melds"][0];
        EXPECT_EQ(meld["kind"], "concealed_kong");
        // The meld still shows that it has four tiles; each is null in place of a name.
        EXPECT_EQ(meld["tiles"], Json::array({nullptr, nullptr, nullptr, nullptr}));
        EXPECT_TRUE(meld["claimed"].is_null());
        EXPECT_FALSE(other["events"][0].contains("tile"));
        EXPECT_EQ(other["events"][1]["kind"], "draw");
        EXPECT_EQ(other["events"][1]["from_back"], true);
        EXPECT_FALSE(other["events"][1].contains("tile"));
        // 13 dealt tiles and the first draw make 14; the kong takes 4 away and the replacement
        // adds 1, which gives 11.
        EXPECT_EQ(other["seats"][0]["concealed_count"], 11);
        // What the viewer is told of seat 0 (its own hand aside).
        const std::string text = other["seats"][0].dump() + other["events"].dump() + other["offer"].dump();
        EXPECT_EQ(text.find("5m"), std::string::npos) << "a hidden tile in " << text;
        // Seat 1 was dealt a 2z of its own, so a search of the whole message would find that one
        // and fail for viewer 1.
        EXPECT_EQ(text.find("2z"), std::string::npos) << "the replacement in " << text;
    }
    EXPECT_FALSE(fx.message(t, kNoSeat, before).contains("concealed"));
}

TEST(MessagesHide, AClaimedMeldNamesItsTileAndTheEndRevealsEveryHand) {
    Table t;
    stacked::deal(t, kKongDeal);
    ASSERT_EQ(t.step(stacked::act(0, ActionKind::Discard, "9s")), StepError::Ok);
    ASSERT_TRUE(stacked::take(t, ActionKind::Pung));
    Fixture fx;
    for (Seat viewer : {0, 2, kNoSeat}) {
        const Json seen = fx.message(t, viewer, 0);
        const Json& meld = seen["seats"][1]["melds"][0];
        EXPECT_EQ(meld["kind"], "pung");
        EXPECT_EQ(meld["claimed"], "9s");
        EXPECT_EQ(meld["from"], 0);
    }
    const Json river = fx.message(t, 2, 0)["seats"][0]["river"];
    ASSERT_EQ(river.size(), 1u);
    EXPECT_EQ(river[0]["claimed"], true);
    // Seat 1's other tiles reach no one else before the end.
    const std::string others = fx.message(t, 2, 0).dump();
    // Seat 2 holds neither a 1z nor a 2z, so here the whole message can be searched, its own hand
    // included.
    EXPECT_EQ(others.find("1z"), std::string::npos);
    EXPECT_EQ(others.find("2z"), std::string::npos);

    // Plays the hand out, passing wherever a pass is legal and otherwise taking the first legal
    // action.
    while (!t.finished()) {
        Action legal[kMaxActions];
        const int n = t.legal_actions(t.to_act(), legal);
        Action pick = legal[0];
        for (int i = 0; i < n; ++i)
            if (legal[i].kind == ActionKind::Pass) pick = legal[i];
        ASSERT_EQ(t.step(pick), StepError::Ok);
    }
    // The facts are gathered again because the event list has grown since the last message.
    TableFacts f;
    f.table = &fx.id;
    f.holders = &fx.holders;
    f.match_scores = &fx.scores;
    tilpet::server::claimed_tiles(t.events(), t.event_count(), f);
    const Json end = Json::parse(tilpet::server::hand_end_message(t, f, fx.scores, -1));
    // Sixteen hex digits and the terminating null; a seed of 255 reads 00000000000000ff.
    char seed[17];
    std::snprintf(seed, sizeof seed, "%016llx", static_cast<unsigned long long>(t.seed()));
    EXPECT_EQ(end["seed"], seed);
    for (Seat s = 0; s < kSeats; ++s) {
        const Json& hand = end["hands"][s];
        EXPECT_EQ(static_cast<int>(hand["concealed"].size()), t.seat(s).record.HandCardNums);
        // A hidden tile would be null, so a string in each place means the tile is named.
        for (const Json& tile : hand["concealed"]) EXPECT_TRUE(tile.is_string());
    }
    EXPECT_EQ(end["hands"][1]["melds"][0]["claimed"], "9s");
    int total = 0;
    for (int s = 0; s < kSeats; ++s) total += end["points"]["total"][s].get<int>();
    // Whatever one seat gains the others lose, so the four totals cancel out however the hand
    // ended.
    EXPECT_EQ(total, 0);
}

}  // namespace
