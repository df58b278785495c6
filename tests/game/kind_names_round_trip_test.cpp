// The kinds table: each win kind, kong kind and chow shape has one name of
// each sort, no two kinds share one, and every lookup finds the kind again.
#include <tilpet/game.h>
#include <tilpet/kinds.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace tilpet;

TEST(kind_names, every_win_kind_name_is_its_own) {
    std::set<std::string> tokens, records, displays;
    std::set<unsigned> bits;
    for (const WinKindName& k : kWinKindNames) {
        EXPECT_TRUE(tokens.insert(k.token).second) << k.token;
        EXPECT_TRUE(displays.insert(k.display).second) << k.display;
        EXPECT_TRUE(bits.insert(k.answer_bit).second) << k.token;
        if (k.record) {
            EXPECT_TRUE(records.insert(k.record).second) << k.record;
        }
        // A token is a word of a log: no space; a display name is no token.
        EXPECT_EQ(std::string(k.token).find(' '), std::string::npos) << k.token;
    }
    EXPECT_EQ(bits.size(), 8u);
    // The six kinds of the rule object's lists have its names; the two
    // special hands it judges apart have none.
    EXPECT_EQ(records.size(), 6u);
}

TEST(kind_names, each_lookup_finds_the_kind_again) {
    for (int i = 0; i < kWinKindCount; ++i) {
        const WinKindName& k = kWinKindNames[i];
        EXPECT_EQ(win_kind_at(i), &k);
        EXPECT_EQ(win_kind_named(k.token), &k);
        EXPECT_EQ(win_kind_of_answer(k.answer_bit), &k);
        if (k.rule != HU_TYPE_NULL) {
            EXPECT_EQ(win_kind_of(k.rule), &k);
        }
        // The table engine writes bit i of a result with the kind's token.
        EXPECT_STREQ(game::win_bit_name(i), k.token);
    }
    EXPECT_EQ(win_kind_at(kWinKindCount), nullptr);
    EXPECT_EQ(win_kind_named("all pungs"), nullptr);  // a display name is no token
    EXPECT_EQ(win_kind_of(HU_TYPE_NULL), nullptr);
    EXPECT_EQ(win_kind_of_answer(kWinFourSets | kWinAllPungs), nullptr);  // one bit at a time
    EXPECT_STREQ(game::win_bit_name(8), "none");
}

// The names as the outputs have always written them.
TEST(kind_names, win_kinds_keep_the_names_the_outputs_write) {
    struct Expected {
        HU_TYPE rule;
        const char* token;
        const char* record;
        const char* display;
    };
    const Expected cases[] = {
        {HU_TYPE_NORMAL, "normal", "normal", "four sets"},
        {HU_TYPE_PENGPENGHU, "all_pungs", "pengpenghu", "all pungs"},
        {HU_TYPE_JIANGJIANGHU, "all_258", "jiangjianghu", "all 2-5-8"},
        {HU_TYPE_QINGYISE, "one_suit", "qingyise", "one suit"},
        {HU_TYPE_QUANQIUREN, "single_wait", "quanqiuren", "asked everyone"},
        {HU_TYPE_7DOUBLE, "seven_pairs", "7double", "seven pairs"},
    };
    for (const Expected& e : cases) {
        const WinKindName* k = win_kind_of(e.rule);
        ASSERT_NE(k, nullptr) << e.token;
        EXPECT_STREQ(k->token, e.token);
        EXPECT_STREQ(k->record, e.record);
        EXPECT_STREQ(k->display, e.display);
        EXPECT_STREQ(win_record_name(e.rule), e.record);
        EXPECT_STREQ(game::win_kind_name(e.rule), e.token);
    }
    EXPECT_STREQ(win_record_name(HU_TYPE_NULL), "none");
    EXPECT_STREQ(win_record_name(static_cast<HU_TYPE>(3)), "unknown");
    EXPECT_STREQ(win_kind_named("thirteen_orphans")->display, "thirteen orphans");
    EXPECT_EQ(win_kind_named("knitted")->answer_bit, kWinKnitted);
}

TEST(kind_names, kong_kinds_and_chow_shapes) {
    const char* tokens[] = {"none", "discard", "drawn", "hand", "add_drawn", "add_hand"};
    std::set<std::string> displays;
    for (int g = GANG_TYPE_NULL; g <= GANG_TYPE_ADD_HAND; ++g) {
        const KongKindName* k = kong_kind_of(static_cast<GANG_TYPE>(g));
        ASSERT_NE(k, nullptr) << g;
        EXPECT_STREQ(k->token, tokens[g]);
        EXPECT_STREQ(kong_token(static_cast<GANG_TYPE>(g)), tokens[g]);
        EXPECT_TRUE(displays.insert(k->display).second) << k->display;
    }
    EXPECT_STREQ(kong_token(static_cast<GANG_TYPE>(6)), "unknown");
    // Each shape's lowest tile lies where the offered tile leaves room.
    EXPECT_EQ(kChowShapeNames[0].bit, EAT_TYPE_LOW);
    EXPECT_EQ(kChowShapeNames[0].low, 0);
    EXPECT_EQ(kChowShapeNames[1].bit, EAT_TYPE_MIDDLE);
    EXPECT_EQ(kChowShapeNames[1].low, -1);
    EXPECT_EQ(kChowShapeNames[2].bit, EAT_TYPE_HIGH);
    EXPECT_EQ(kChowShapeNames[2].low, -2);
}

}  // namespace
