"""SeatEnv (reset/step) and TableEnv (agent_iter/last/step) play the table's hands as the shapes promise."""
import sys
import types

import numpy as np
import pytest

import tilpet


def first_legal(mask):
    return int(np.flatnonzero(mask)[0])


def test_seat_env_plays_the_hand_of_its_seed_and_rewards_add_up_to_the_score():
    for seat, seed in [(0, 3), (1, 8), (2, 21), (3, 2**64 - 2)]:
        env = tilpet.SeatEnv(seat=seat, bots=["efficiency", "random", "efficiency"])
        obs, info = env.reset(seed=seed)
        start, total, decisions = info["score"], 0.0, 0
        assert obs.shape == tilpet.OBSERVATION_SHAPES[2] and obs.dtype == np.int16
        terminated = False
        while not terminated:
            t = env.table
            # The seat decides, and sees what the table shows it.
            assert t.to_act == seat and (obs == t.observation_array(seat, layout=2)).all()
            assert list(np.flatnonzero(info["action_mask"])) == sorted(t.legal_action_ids(seat))
            obs, reward, terminated, truncated, info = env.step(first_legal(info["action_mask"]))
            total += reward
            decisions += 1
            assert not truncated
        assert env.table.finished and decisions == env.table.observation(seat).steps
        assert start + total == env.table.result.scores[seat]
        assert not info["action_mask"].any()
        with pytest.raises(tilpet.IllegalActionError, match="reset"):
            env.step(0)


def test_seat_env_with_the_library_bot_at_its_seat_plays_the_library_hand():
    env = tilpet.SeatEnv(seat=2, bots=["efficiency"] * 3, layout=1)
    me = tilpet.Bot("efficiency")
    for seed in (4, 9, 30):
        obs, info = env.reset(seed=seed)
        while not env.table.finished:
            obs, reward, terminated, truncated, info = env.step(me(env.table.observation(2), info["legal_actions"]))
        alone = tilpet.Table()
        tilpet.play_hand(alone, info["seed"], ["efficiency"] * 4)
        assert env.table.events() == alone.events() and obs.shape == (13, 34)


def test_seat_env_seeds_repeat_and_an_illegal_step_changes_nothing():
    a, b = tilpet.SeatEnv(), tilpet.SeatEnv()
    seeds_a = [a.reset(seed=5)[1]["seed"]] + [a.reset()[1]["seed"] for _ in range(3)]
    seeds_b = [b.reset(seed=5)[1]["seed"]] + [b.reset()[1]["seed"] for _ in range(3)]
    assert seeds_a == seeds_b and len(set(seeds_a)) == 4
    obs, info = a.reset(seed=np.uint64(6))
    before = a.table.events()
    illegal = int(np.flatnonzero(info["action_mask"] == 0)[0])
    with pytest.raises(tilpet.IllegalActionError):
        a.step(illegal)
    assert a.table.events() == before
    for bad in (-1, 2**64):
        with pytest.raises(OverflowError, match="seed must be 0 to 2\\*\\*64 - 1"):
            a.reset(seed=bad)
    with pytest.raises(TypeError, match="seed must be an integer or None"):
        a.reset(seed="7")
    with pytest.raises(ValueError, match="three bots"):
        tilpet.SeatEnv(bots=["random"] * 4)


def test_table_env_names_each_seat_to_decide_and_ends_every_agent_once():
    env = tilpet.TableEnv()
    for seed in (2, 17, 40):
        env.reset(seed=seed)
        final, steps = {}, 0
        for agent in env.agent_iter():
            obs, reward, termination, truncation, info = env.last()
            seat = env.possible_agents.index(agent)
            assert set(obs) == {"observation", "action_mask"} and not truncation
            if termination:
                assert agent not in final
                final[agent] = reward
                assert not obs["action_mask"].any()
                env.step(None)
                continue
            t = env.table
            assert t.to_act == seat and (obs["observation"] == t.observation_array(seat, layout=2)).all()
            for other in env.possible_agents:
                if other != agent:
                    assert not env.observe(other)["action_mask"].any()
            env.step(int(np.flatnonzero(obs["action_mask"])[-1]))
            steps += 1
        assert env.agents == [] and set(final) == set(env.possible_agents) and steps == env.table.steps


def test_table_env_rewards_collected_at_each_turn_sum_to_the_score_change():
    env = tilpet.TableEnv(layout=1)
    env.reset(seed=12)
    collected = dict.fromkeys(env.possible_agents, 0.0)
    start = [v.score for v in env.table.observation(0).seats]
    for agent in env.agent_iter():
        obs, reward, termination, truncation, info = env.last()
        collected[agent] += reward
        env.step(None if termination else first_legal(obs["action_mask"]))
    end = env.table.result.scores
    assert [collected[a] for a in env.possible_agents] == [e - s for s, e in zip(start, end)]
    with pytest.raises(ValueError, match="agent must be one of"):
        env.observe("seat_4")


def test_spaces_are_offered_only_when_gymnasium_imports(monkeypatch):
    assert tilpet.SeatEnv().observation_space is None and tilpet.TableEnv().action_space("seat_0") is None
    made = []

    def space(kind):
        return lambda *args, **kwargs: made.append((kind, args, kwargs)) or (kind, args, kwargs)

    spaces = types.SimpleNamespace(Box=space("Box"), Discrete=space("Discrete"), Dict=space("Dict"))
    gymnasium = types.ModuleType("gymnasium")
    gymnasium.spaces = spaces
    monkeypatch.setitem(sys.modules, "gymnasium", gymnasium)
    monkeypatch.setitem(sys.modules, "gymnasium.spaces", spaces)
    env = tilpet.SeatEnv(layout=2)
    assert env.action_space == ("Discrete", (tilpet.ACTION_IDS,), {})
    assert env.observation_space[2]["shape"] == (21, 34) and env.observation_space[2]["dtype"] == np.int16
    multi = tilpet.TableEnv(layout=1).observation_space("seat_3")
    assert multi[0] == "Dict" and multi[1][0]["observation"][2]["shape"] == (13, 34)
