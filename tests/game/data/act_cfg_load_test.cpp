// Action sets as their file-load completion fills them: files written in text form and compiled
// with the configuration writer, keyed by their file's base name; a derived set whose base
// arrives later completes on the retry without reading its file again; lookups go on in the base;
// a filter naming another file skips its entry; duplicate variants; list capacities outside the
// 16-bit slots, a script name outside the string table, values that must not leak from one action
// into the next, and a base chain that comes back to itself.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/app/resource_lists.h"
#include "engine/file/res_base.h"
#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/system_config.h"
#include "game/data/battle/act_cfg.h"
#include "game/data/battle/act_condition.h"
#include "game/data/chara/res_action_kinds.h"
#include "tests/support/peek/game/data/battle/act_cfg_peek.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
constexpr uint8_t kLoadArea = 14;
// The bytes stay the test's: the completion must not free them.
constexpr uint8_t kLoadAllocator = kLoadArea | varo::kResNotOwnedBit;
constexpr uint32_t kActIdStand = 1, kActIdWalk = 4, kActIdRun = 7;

class ActCfgLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        varo::ResetSystemConfig();
        InstallGameResourceLists();
        ASSERT_EQ(varo::CreateResourceLists(), 0u);
    }
    void TearDown() override {
        for (CActCfg*& handle : m_handles) ReleaseActCfgRef(handle);
        ReleaseActCfgList();
        varo::ReleaseResourceLists();
        for (const char* name : {"CActCfg", "RES_EA_ACT_DATA", "RES_EASY_ROUTE_DATA"})
            varo::InstallResourceListOps(name, nullptr);
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // A listed set of the file's name, held by the test.
    CActCfg* List(const char* name) {
        CActCfg* set = varo::TResListRegistry<CActCfg>::GetGlobalList().AddWithKey(ActCfgKeyOfPath(name));
        EXPECT_NE(set, nullptr);
        if (set != nullptr) {
            set->AddRef();
            m_handles.push_back(set);
        }
        return set;
    }
    // The file's text form, compiled as the data build compiles it.
    std::vector<uint8_t>& Compile(const cfgw::Writer& w) {
        const std::optional<std::string> text = w.BuildText();
        EXPECT_TRUE(text.has_value());
        m_images.push_back(w.Build());
        return m_images.back();
    }
    static bool Complete(CActCfg* set, std::vector<uint8_t>& image) {
        return CompleteActCfgLoad(set, kLoadAllocator, image.data(), static_cast<uint32_t>(image.size())) &&
               set->IsLoaded();
    }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kLoadArea, varo::kResListAreaId}};
    std::vector<CActCfg*> m_handles;
    std::deque<std::vector<uint8_t>> m_images;  // references to its images stay valid
};

cfgw::Writer BaseFile() {
    cfgw::Writer w;
    w.Entry("ACT_MAX_MOVE_LEVEL").Str("WALK");
    w.Entry("ACT_ATTACK_ANGLE").Float(10.0f).Str("other.cfg.bin");  // meant for another file
    w.Entry("ACT_QUICK_TURN_ROT_SPEED").Float(90.0f).Str("base_act.cfg.bin");  // meant for this one
    w.Entry("ACT_LIST_BEGIN").Int(4);
    w.Entry("SET_ACT_BEGIN").Str("STAND");
    w.Entry("MOT_NAME").Str("base_stand");
    w.Entry("SET_ACT_END");
    w.Entry("SET_ACT_BEGIN").Str("STAND");  // the same key and condition: found first
    w.Entry("MOT_NAME").Str("base_stand_2");
    w.Entry("SET_ACT_END");
    w.Entry("SET_ACT_BEGIN").Str("WALK");
    w.Entry("MOT_NAME").Str("base_walk");
    w.Entry("SET_ACT_END");
    w.Entry("ACT_LIST_END");
    w.Entry("ACT_SEQ_LIST_BEGIN").Int(1);
    w.Entry("ACT_SEQ_BEGIN").Int(7);
    w.Entry("PLAY_ACT").Int(1);
    w.Entry("ACT_SEQ_END");
    w.Entry("ACT_INTERP_LIST_BEGIN").Int(1).Int(0);
    w.Entry("ACT_INTERP_ACT").Str("STAND").Str("WALK").Float(6.0f);
    return w;
}

cfgw::Writer DerivedFile() {
    cfgw::Writer w;
    w.Entry("BASE_ACT_CFG").Str("base_act.cfg.bin");
    w.Entry("ACT_LIST_BEGIN").Int(2);
    w.Entry("SET_ACT_BEGIN").Str("WALK");
    w.Entry("MOT_NAME").Str("own_walk");
    w.Entry("CONDITION").Str("FLAG").Str("BATTLE");  // only in battle
    w.Entry("SET_ACT_END");
    w.Entry("ACT_LIST_END");
    return w;
}

TEST_F(ActCfgLoadTest, ADerivedSetArrivingFirstCompletesOnTheRetryAndLooksUpInItsBase) {
    EXPECT_EQ(ActCfgKeyOfPath("common/action/base_act.cfg.bin"), "base_act.cfg.bin"_h);
    EXPECT_EQ(ActCfgKeyOfPath("common\\action\\npc_act.cfg.bin"), "npc_act.cfg.bin"_h);
    EXPECT_EQ(ActCfgKeyOfPath("common/action/"), 0u);
    CActCfg* derived = List("common/action/npc_act.cfg.bin");
    CActCfg* base = List("common/action/base_act.cfg.bin");
    ASSERT_TRUE(derived != nullptr && base != nullptr);
    std::vector<uint8_t>& derivedImage = Compile(DerivedFile());
    std::vector<uint8_t>& baseImage = Compile(BaseFile());

    // The base is listed but not loaded: the derived set reads its records and waits.
    EXPECT_FALSE(Complete(derived, derivedImage));
    EXPECT_TRUE(derived->IsLoaded());
    EXPECT_FALSE(vesk::ActCfgPeek::IsMerged(*derived));
    EXPECT_EQ(derived->GetParams().maxMoveLevel, 3);
    EXPECT_EQ(derived->FindBasicAct(kActIdStand, nullptr), nullptr);  // no base held yet

    ASSERT_TRUE(Complete(base, baseImage));
    EXPECT_EQ(base->GetParams().maxMoveLevel, 2);
    EXPECT_FLOAT_EQ(base->GetParams().attackAngle, base->GetDefaultParams().attackAngle);  // the filter named another file
    EXPECT_FLOAT_EQ(base->GetParams().quickTurnSpeed, 90.0f * 0.017453292f);

    // The retry: only the base is looked at again; the records are not read a second time.
    ASSERT_TRUE(Complete(derived, derivedImage));
    EXPECT_TRUE(vesk::ActCfgPeek::IsMerged(*derived));
    EXPECT_EQ(derived->GetBase(), base);
    EXPECT_EQ(derived->m_actions.GetCount(), 1);
    EXPECT_EQ(derived->CountBasicActs(), 4u);
    EXPECT_EQ(derived->GetParams().maxMoveLevel, 2);  // left at its default: the base's

    // Lookups: the derived set first, then its base; the later of two equal variants first.
    const CBasicActData* stand = derived->FindBasicAct(kActIdStand, nullptr);
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->motions[0].nameHash, "base_stand_2"_h);
    ActCondition state;
    SetDefaultActState(state);
    const CBasicActData* walk = derived->FindBasicAct(kActIdWalk, &state);  // not in battle
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->motions[0].nameHash, "base_walk"_h);
    state.flags[kActFlagBattle] = 2;
    EXPECT_EQ(derived->FindBasicAct(kActIdWalk, &state)->motions[0].nameHash, "own_walk"_h);
    EXPECT_NE(derived->FindSeqAction(7), nullptr);
    const CActInterpData* interp = derived->FindInterp({kActIdStand, "base_stand"_h}, {kActIdWalk, "any"_h});
    ASSERT_NE(interp, nullptr);
    EXPECT_FLOAT_EQ(interp->frames, 6.0f);
    EXPECT_EQ(derived->FindInterp({kActIdWalk, 0}, {kActIdStand, 0}), nullptr);
    EXPECT_EQ(derived->FindKnockBackParam(1), nullptr);

    // No data: the request is over, nothing is read.
    CActCfg* empty = List("empty_act.cfg.bin");
    EXPECT_TRUE(CompleteActCfgLoad(empty, kLoadAllocator, nullptr, 0));
    EXPECT_FALSE(empty->IsLoaded());
    EXPECT_EQ(empty->FindBasicAct(kActIdStand, nullptr), nullptr);
}

TEST_F(ActCfgLoadTest, HandlesTakeAndDropReferencesOnTheListedSet) {
    CActCfg* listed = List("base_act.cfg.bin");
    ASSERT_NE(listed, nullptr);
    CActCfg* handle = nullptr;
    EXPECT_FALSE(AcquireActCfg(handle, "absent.cfg.bin"_h));
    EXPECT_EQ(handle, nullptr);
    ASSERT_TRUE(RequestActCfg(handle, "common/action/base_act.cfg.bin", kLoadArea));  // listed already
    EXPECT_EQ(handle, listed);
    EXPECT_EQ(listed->GetRefCount(), 2u);
    EXPECT_EQ(GetReadyActCfg(handle), nullptr);  // not loaded
    listed->m_loaded = 1;
    EXPECT_EQ(GetReadyActCfg(handle), listed);
    EXPECT_TRUE(AcquireActCfg(handle, "base_act.cfg.bin"_h));  // the old reference is dropped
    EXPECT_EQ(listed->GetRefCount(), 2u);
    ReleaseActCfgRef(handle);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(listed->GetRefCount(), 1u);
    EXPECT_FALSE(RequestActCfg(handle, "", kLoadArea));
    EXPECT_FALSE(RequestActCfg(handle, "common/action/", kLoadArea));
    listed->m_loaded = 0;
}

TEST_F(ActCfgLoadTest, ABaseChainComingBackToItselfCountsAsNoBase) {
    CActCfg* a = List("loop_a.cfg.bin");
    CActCfg* b = List("loop_b.cfg.bin");
    cfgw::Writer wa, wb;
    wa.Entry("BASE_ACT_CFG").Str("loop_b.cfg.bin");
    wa.Entry("ACT_LIST_BEGIN").Int(1);
    wb.Entry("BASE_ACT_CFG").Str("loop_a.cfg.bin");
    wb.Entry("ACT_LIST_BEGIN").Int(1);
    wb.Entry("SET_ACT_BEGIN").Str("RUN");
    wb.Entry("SET_ACT_END");
    EXPECT_FALSE(Complete(a, Compile(wa)));  // b is not loaded yet
    EXPECT_TRUE(Complete(b, Compile(wb)));  // a leads back to b: no base
    EXPECT_EQ(b->GetBase(), nullptr);
    EXPECT_TRUE(Complete(a, m_images[0]));
    EXPECT_EQ(a->GetBase(), nullptr);
    // Nothing walks in circles: a keeps its own records only.
    EXPECT_EQ(a->CountBasicActs(), 0u);
    EXPECT_EQ(a->FindBasicAct(kActIdRun, nullptr), nullptr);
    EXPECT_NE(b->FindBasicAct(kActIdRun, nullptr), nullptr);
}

// The file lists one source's records among another's: each key's records are all looked at,
// the any-target record included, and a motion key goes before the action key.
TEST_F(ActCfgLoadTest, InterpolationFindsEveryRecordOfTheSourceKeyWhereverTheFileListsIt) {
    cfgw::Writer w;
    w.Entry("ACT_INTERP_LIST_BEGIN").Int(5).Int(0);
    w.Entry("ACT_INTERP_ACT").Str("RUN").Str("WALK").Float(2.0f);
    w.Entry("ACT_INTERP_ACT").Str("STAND").Str("WALK").Float(3.0f);
    w.Entry("ACT_INTERP_ACT").Str("RUN").Str("").Float(4.0f);  // any target
    w.Entry("ACT_INTERP_ACT").Str("STAND").Str("RUN").Float(5.0f);
    w.Entry("ACT_INTERP_MOT").Str("run_motion").Str("stand_motion").Float(6.0f);
    CActCfg set("interp.cfg.bin"_h);
    std::vector<uint8_t> image = w.Build();
    ASSERT_TRUE(set.Load(kLoadArea, image.data(), static_cast<uint32_t>(image.size())));
    const struct {
        CActCfg::InterpKey from, to;
        float frames;
    } cases[] = {
        {{kActIdRun, 0}, {kActIdWalk, 0}, 2.0f},
        {{kActIdRun, 0}, {kActIdStand, 0}, 4.0f},  // past STAND's records to the any-target one
        {{kActIdStand, 0}, {kActIdRun, 0}, 5.0f},
        {{kActIdRun, "run_motion"_h}, {kActIdStand, "stand_motion"_h}, 6.0f},
        {{kActIdRun, "run_motion"_h}, {kActIdWalk, "walk_motion"_h}, 2.0f},  // no motion record: the action's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        const CActInterpData* found = set.FindInterp(c.from, c.to);
        ASSERT_NE(found, nullptr);
        EXPECT_FLOAT_EQ(found->frames, c.frames);
    }
    EXPECT_EQ(set.FindInterp({kActIdStand, 0}, {kActIdStand, 0}), nullptr);
    set.Release();
}

TEST_F(ActCfgLoadTest, CapacitiesOutsideTheSlotsMakeNoList) {
    const struct {
        const char* tag;
        int32_t capacity;
        bool made;
    } cases[] = {
        {"ACT_SEQ_LIST_BEGIN", 0xFFFE, true},   {"ACT_SEQ_LIST_BEGIN", 0xFFFF, false},
        {"ACT_SEQ_LIST_BEGIN", 0x10000, false}, {"ACT_SEQ_LIST_BEGIN", -3, false},
        {"ACT_SEQ_LIST_BEGIN", 0, false},       {"ACT_KNOCK_BACK_PARAM_BEGIN", 0x102, true},  // low 8 bits: 2
        {"ACT_KNOCK_BACK_PARAM_BEGIN", 0x100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.capacity));
        cfgw::Writer w;
        w.Entry(c.tag).Int(c.capacity);
        CActCfg set("capacity.cfg.bin"_h);
        std::vector<uint8_t> image = w.Build();
        ASSERT_TRUE(set.Load(kLoadArea, image.data(), static_cast<uint32_t>(image.size())));
        const bool made = std::string(c.tag) == "ACT_SEQ_LIST_BEGIN" ? set.m_sequences.IsCreated() : set.m_knockBacks.IsCreated();
        EXPECT_EQ(made, c.made);
        set.Release();
    }
}

TEST_F(ActCfgLoadTest, AListBeginWithoutItsCountLeavesTheListAndItsActionsStanding) {
    for (const bool actionAfter : {false, true}) {
        SCOPED_TRACE(actionAfter ? "an action after it" : "nothing after it");
        cfgw::Writer w;
        w.Entry("ACT_LIST_BEGIN").Int(4);
        w.Entry("SET_ACT_BEGIN").Str("STAND");
        w.Entry("SET_ACT_END");
        w.Entry("ACT_LIST_BEGIN");  // no count: changes nothing
        if (actionAfter) {
            w.Entry("SET_ACT_BEGIN").Str("WALK");
            w.Entry("SET_ACT_END");
        }
        CActCfg set("standing.cfg.bin"_h);
        std::vector<uint8_t> image = w.Build();
        ASSERT_TRUE(set.Load(kLoadArea, image.data(), static_cast<uint32_t>(image.size())));
        EXPECT_EQ(set.CountBasicActs(), actionAfter ? 2u : 1u);
        EXPECT_NE(set.FindBasicAct(kActIdStand, nullptr), nullptr);
        EXPECT_EQ(set.FindBasicAct(kActIdWalk, nullptr) != nullptr, actionAfter);
        set.Release();
    }
}

TEST_F(ActCfgLoadTest, AScriptNameOutsideTheStringTableIsNone) {
    const struct {
        const char* what;
        cfgw::Knobs knobs;
        bool named;
    } cases[] = {
        {"inside the table", {}, true},
        {"past the table", [] { cfgw::Knobs k; k.stringOffsetBias = 4096; return k; }(), false},
        {"no end inside the table", [] { cfgw::Knobs k; k.unterminatedStrings = true; return k; }(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cfgw::Writer w;
        w.Entry("ACT_SCRIPT_INFO_LIST_BEGIN").Int(1);
        w.Entry("SET_SCRIPT_NAME").Int(5).Str("script_name");
        std::vector<uint8_t> image = w.Build(c.knobs);
        CActCfg set("script.cfg.bin"_h);
        set.Load(kLoadArea, image.data(), static_cast<uint32_t>(image.size()));
        const CScriptAction* script = set.FindScriptAction(5);
        if (script != nullptr) {
            EXPECT_EQ(script->string != nullptr, c.named);
            if (c.named) { EXPECT_STREQ(script->string, "script_name"); }
        } else {
            EXPECT_FALSE(c.named);
        }
        set.Release();
    }
}

TEST_F(ActCfgLoadTest, AnActionStartsWithoutTheValuesOfTheOneBefore) {
    cfgw::Writer w;
    w.Entry("ACT_LIST_BEGIN").Int(3);
    w.Entry("SET_ACT_BEGIN").Str("STAND");
    w.Entry("ACT_JUMP_RATE").Float(2.0f);
    w.Entry("ACT_MOVE_ACCEL").Float(0.0f).Float(1.0f).Float(0.5f);
    w.Entry("MESH_SWITCH").Str("m1").Int(1);
    w.Entry("MESH_SWITCH").Str("m2");
    w.Entry("SET_ACT_END");
    w.Entry("SET_ACT_BEGIN").Str("WALK");
    w.Entry("MESH_SWITCH").Str("m3").Int(1);
    w.Entry("MESH_SWITCH").Str("m4").Int(1);
    w.Entry("SET_ACT_END");
    w.Entry("SET_ACT_BEGIN").Str("RUN");
    w.Entry("SET_ACT_END");
    std::vector<uint8_t>& image = Compile(w);
    CActCfg set("fresh.cfg.bin"_h);
    ASSERT_TRUE(set.Load(kLoadArea, image.data(), static_cast<uint32_t>(image.size())));
    const CBasicActData* stand = set.m_actions.FindByKey(uint32_t{kActIdStand});
    const CBasicActData* walk = set.m_actions.FindByKey(uint32_t{kActIdWalk});
    const CBasicActData* run = set.m_actions.FindByKey(uint32_t{kActIdRun});
    ASSERT_TRUE(stand != nullptr && walk != nullptr && run != nullptr);
    EXPECT_EQ(stand->jumpRateSet, 1u);
    EXPECT_EQ(stand->accelSet, 1u);
    EXPECT_EQ(stand->meshSwitchCount, 2u);
    // The second action keeps its own two switches (not closed by the first's count).
    ASSERT_EQ(walk->meshSwitchCount, 2u);
    EXPECT_EQ(walk->meshSwitches[0].nameHash, "m3"_h);
    EXPECT_EQ(walk->jumpRateSet, 0u);
    EXPECT_EQ(walk->accelSet, 0u);
    EXPECT_EQ(run->meshSwitchCount, 0u);
    EXPECT_EQ(run->lookAt, CBasicActData::kNoLookAt);
    EXPECT_EQ(run->condition.comboNum, -1);
    set.Release();
}

}  // namespace
}  // namespace vesk
