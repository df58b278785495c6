// The fan-aware bot of the Official rules: of the discards that leave a
// ready hand it keeps one whose waits reach 8 fans, where the most
// efficient discard would leave waits below 8; it always takes a win.
#include <tilpet/bots.h>
#include <tilpet/game.h>

#include "hands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tilpet::game;

// The dealer's first turn: 13 concealed tiles and the drawn one, nothing
// else in sight, seat and prevalent wind East.
struct Turn {
    Observation obs;
    std::vector<Action> legal;
};

Turn first_turn(const std::string& concealed, const std::string& drawn) {
    Turn t;
    t.obs.seat = 0;
    t.obs.dealer = 0;
    t.obs.phase = Phase::Turn;
    t.obs.to_act = 0;
    t.obs.rules = RuleSet::Official;
    const std::vector<Tilpet> tiles = th::tiles(concealed);
    for (std::size_t i = 0; i < tiles.size(); ++i) t.obs.record.HandCard[i] = tiles[i];
    t.obs.record.HandCardNums = static_cast<int>(tiles.size());
    t.obs.has_drawn = true;
    t.obs.drawn = th::tile(drawn);
    std::vector<Tilpet> all = tiles;
    all.push_back(t.obs.drawn);
    for (Tilpet x : all) {
        bool listed = false;
        for (const Action& a : t.legal) listed = listed || a.tile == x;
        if (!listed) t.legal.push_back(Action{ActionKind::Discard, 0, x, ChowShape::None});
    }
    return t;
}

TEST(fan_bot, keeps_the_ready_hand_whose_waits_reach_eight) {
    // 333m 4m 555m 66m 78s 444z, drawn 4z. Letting 4m go waits on 6s or 9s
    // with three concealed pungs: Three Concealed Pungs 16, Concealed Hand
    // 2, Pung of Terminals or Honors 1, One Voided Suit 1 = 20. Letting 6m
    // go waits on the same tiles, but reads 333m 456m 55m: Two Concealed
    // Pungs 2, Concealed Hand 2, Pung of Terminals or Honors 1, One Voided
    // Suit 1 = 6, no win.
    Turn t = first_turn("333455566m78s44z", "4z");
    auto bot = make_fan_bot();
    bot->reset(1);
    const Action a = bot->act(t.obs, t.legal.data(), static_cast<int>(t.legal.size()));
    EXPECT_EQ(a.kind, ActionKind::Discard);
    EXPECT_EQ(a.tile, th::tile("4m"));
}

TEST(fan_bot, takes_a_win_when_one_is_offered) {
    Turn t = first_turn("123456789m23p55s", "1p");
    t.legal.insert(t.legal.begin(), Action{ActionKind::SelfDrawnWin, 0, th::tile("1p"), ChowShape::None});
    auto bot = make_fan_bot();
    const Action a = bot->act(t.obs, t.legal.data(), static_cast<int>(t.legal.size()));
    EXPECT_EQ(a.kind, ActionKind::SelfDrawnWin);
}

TEST(fan_bot, is_known_by_name) {
    EXPECT_NE(make_bot("fans"), nullptr);
    bool listed = false;
    for (const std::string& n : bot_names()) listed = listed || n == "fans";
    EXPECT_TRUE(listed);
}

}  // namespace
