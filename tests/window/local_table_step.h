// One decision at the play window's local table: seat 0's by a bot of the
// test's own, another seat's by the table's bots.
#ifndef TILPET_TEST_WINDOW_LOCAL_TABLE_STEP_H
#define TILPET_TEST_WINDOW_LOCAL_TABLE_STEP_H

#include "table_source.h"

#include <tilpet/bots.h>

#include <gtest/gtest.h>

#include <string>

namespace windowtest {

inline ::testing::AssertionResult step(tilpet::window::LocalTable& table, tilpet::game::Bot& me) {
    namespace tg = tilpet::game;
    if (table.local_decides()) {
        tg::Action legal[tg::kMaxActions];
        const int n = table.legal_actions(legal);
        const tg::StepError err = table.take(me.act(table.view().obs, legal, n));
        if (err != tg::StepError::Ok) return ::testing::AssertionFailure() << "refused: " << tg::describe(err);
        return ::testing::AssertionSuccess();
    }
    tg::Action taken;
    std::string error;
    if (!table.others_act(taken, error)) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

}  // namespace windowtest

#endif  // TILPET_TEST_WINDOW_LOCAL_TABLE_STEP_H
