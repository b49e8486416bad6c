// The object-hit property of command objects: the callback vocabulary, the hit an "OnObjHited"
// hands its callback, and what the callbacks tell the object back.
#include "game/battle/commands/cmd_obj_hited_property.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "game/battle/battle_manager.h"
#include "game/battle/hits/btl_hit_info.h"
#include "game/data/battle/battle_cmd.h"
#include "tests/support/play_data_root.h"
#include "tests/engine/object/object_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::ParamValue;

// What the object is told back: each named event and its first argument.
struct HeardEvent {
    uint32_t hash = 0;
    int32_t count = 0;
    ParamValue first;
    ParamValue listed[2];
};

class CEventRecorder : public varo::TAddPropertyCreator<CEventRecorder, varo::CProperty> {
public:
    CEventRecorder() { m_receivesMessages = 1; }
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void*) override {
        if (hash == "OnObjHited"_h) return false;
        HeardEvent e;
        e.hash = hash;
        e.count = count;
        const auto* values = static_cast<const ParamValue*>(argument);
        if (values != nullptr && count > 0) {
            e.first = values[0];
            if (const ParamValue* list = values[0].GetValues()) {
                for (uint32_t i = 0; i < 2 && i < values[0].m_count; ++i) e.listed[i] = list[i];
            }
        }
        heard.push_back(e);
        return true;
    }
    std::vector<HeardEvent> heard;
};

struct CallbackCall {
    int calls = 0;
    varo::CObject* owner = nullptr;
    uint32_t count = 0;
    ParamValue hit[kCmdObjHitValues];
    ParamValue own[4];
};
CallbackCall g_call;

bool RecordCallback(varo::CObject* owner, ParamValue* args, uint32_t count) {
    ++g_call.calls;
    g_call.owner = owner;
    g_call.count = count;
    const ParamValue* hit = args[0].GetValues();
    for (uint32_t i = 0; i < kCmdObjHitValues && hit != nullptr && i < args[0].m_count; ++i) g_call.hit[i] = hit[i];
    const ParamValue* own = args[1].GetValues();
    for (uint32_t i = 0; i < 4 && own != nullptr && i < args[1].m_count; ++i) g_call.own[i] = own[i];
    return true;
}

class CmdObjHitedTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ObjectSystemTest::SetUp();
        g_call = CallbackCall{};
        object = Make("bullet_eff");
        ASSERT_NE(object, nullptr);
        static varo::ClassRegistration s_recorder{"CEventRecorder", &CEventRecorder::Create};
        recorder = dynamic_cast<CEventRecorder*>(varo::CreateFromClassPool(object, kArea, &s_recorder, true, nullptr));
        ASSERT_NE(recorder, nullptr);
        property = FindOrAddCmdObjHitedProperty(object);
        ASSERT_NE(property, nullptr);
    }
    // "OnObjHited" as the command-object code sends it.
    bool Hit(std::vector<ParamValue> values) {
        return object->SendEvent("OnObjHited"_h, values.empty() ? nullptr : values.data(),
                                 static_cast<int32_t>(values.size()));
    }
    varo::CObject* object = nullptr;
    CEventRecorder* recorder = nullptr;
    CBattleCmdObjHitedProperty* property = nullptr;
};

TEST(CmdObjHitVocabulary, EveryNameOfTheVocabularyAndNothingElse) {
    EXPECT_EQ(FindCmdObjHitCallback("CB_CheckHit"_h), &CmdObjHitCheckHit);
    EXPECT_EQ(FindCmdObjHitCallback("CB_CheckHitParam"_h), &CmdObjHitCheckHitParam);
    EXPECT_EQ(FindCmdObjHitCallback("CB_ReflectShot"_h), &CmdObjHitReflectShot);
    EXPECT_EQ(FindCmdObjHitCallback("CB_Party"_h), &CmdObjHitParty);
    EXPECT_EQ(FindCmdObjHitCallback("CB_Bomb"_h), &CmdObjHitBomb);
    EXPECT_EQ(FindCmdObjHitCallback("CB_RepairZeroHit"_h), &CmdObjHitRepairZeroHit);
    const uint32_t unknowns[] = {"CB_CheckHits"_h, "FireBallEnd"_h, 0u, 0xFFFFFFFFu};
    for (const uint32_t unknown : unknowns) {
        EXPECT_EQ(FindCmdObjHitCallback(unknown), nullptr) << unknown;
    }
}

TEST_F(CmdObjHitedTest, TheHitReachesTheCallbackWithItsOwnArguments) {
    EXPECT_EQ(FindOrAddCmdObjHitedProperty(object), property);
    EXPECT_FALSE(varo::IsClassCreatorPending(varo::FindClassRegistration("CBattleCmdObjHitedProperty"_h)));
    // Without a callback the event is taken and nothing runs.
    EXPECT_TRUE(Hit({ParamValue::UInt(7), ParamValue::UInt(9), ParamValue::Int(1)}));
    EXPECT_EQ(g_call.calls, 0);
    EXPECT_EQ(property->m_hitPair.hitId, 0u);

    property->m_callback = &RecordCallback;
    const ParamValue own[4] = {ParamValue::Int(11), ParamValue::Float(0.5f), ParamValue::Int(0), ParamValue::Int(3)};
    SetHitedArgs(*property, own);
    EXPECT_TRUE(Hit({ParamValue::UInt("cmd_a"_h), ParamValue::UInt(0x00030004u), ParamValue::Int(0),
                     ParamValue::UInt(0x55u), ParamValue::Float(1.0f), ParamValue::Float(2.0f),
                     ParamValue::Float(3.0f)}));
    ASSERT_EQ(g_call.calls, 1);
    EXPECT_EQ(g_call.owner, object);
    EXPECT_EQ(g_call.count, 2u);
    EXPECT_EQ(property->m_hitPair.hitId, "cmd_a"_h);
    EXPECT_EQ(property->m_hitPair.hitter, 0x00030004u);
    EXPECT_EQ(g_call.hit[0].GetPointer(), &property->m_hitPair);
    EXPECT_EQ(g_call.hit[1].GetInt(), 0);  // struck, not finished
    EXPECT_EQ(g_call.hit[2].GetInt(), 0x55);
    EXPECT_FLOAT_EQ(g_call.hit[5].GetFloat(), 3.0f);
    EXPECT_EQ(g_call.own[0].GetInt(), 11);
    EXPECT_FLOAT_EQ(g_call.own[1].GetFloat(), 0.5f);

    // A finishing hit carries no command or position; an event without values keeps the pair.
    EXPECT_TRUE(Hit({ParamValue::UInt(5), ParamValue::UInt(6), ParamValue::Int(1)}));
    EXPECT_EQ(g_call.hit[1].GetInt(), 1);
    EXPECT_EQ(g_call.hit[2].GetInt(), 0);
    EXPECT_FLOAT_EQ(g_call.hit[3].GetFloat(), 0.0f);
    EXPECT_TRUE(Hit({}));
    EXPECT_EQ(g_call.calls, 3);
    EXPECT_EQ(property->m_hitPair.hitId, 5u);
    EXPECT_EQ(g_call.hit[1].GetInt(), 0);
    // Other names are not the property's.
    EXPECT_FALSE(property->OnMessage("OnEffHited"_h, nullptr, 0, nullptr));
}

TEST_F(CmdObjHitedTest, TheCallbacksTellTheObjectWhetherTheHitCounts) {
    // A struck object is not hit yet; a finished one is told, with the pair or the hitter.
    property->m_callback = FindCmdObjHitCallback("CB_CheckHit"_h);
    Hit({ParamValue::UInt(1), ParamValue::UInt(2), ParamValue::Int(0)});
    EXPECT_TRUE(recorder->heard.empty());
    Hit({ParamValue::UInt(1), ParamValue::UInt(2), ParamValue::Int(1)});
    ASSERT_EQ(recorder->heard.size(), 1u);
    EXPECT_EQ(recorder->heard[0].hash, "OnEffHited"_h);
    EXPECT_EQ(recorder->heard[0].count, 1);
    EXPECT_EQ(recorder->heard[0].first.m_type, varo::kParamPointer);
    EXPECT_EQ(recorder->heard[0].first.GetPointer(), &property->m_hitPair);

    property->m_callback = FindCmdObjHitCallback("CB_CheckHitParam"_h);
    Hit({ParamValue::UInt(1), ParamValue::UInt(0x00010002u), ParamValue::Int(1)});
    ASSERT_EQ(recorder->heard.size(), 2u);
    EXPECT_EQ(recorder->heard[1].hash, "OnEffHited"_h);
    EXPECT_EQ(recorder->heard[1].first.m_type, varo::kParamArray);
    EXPECT_EQ(recorder->heard[1].first.m_count, 2u);
    EXPECT_EQ(recorder->heard[1].listed[0].m_type, varo::kParamUInt);
    EXPECT_EQ(recorder->heard[1].listed[0].GetInt(), 0x00010002);
    EXPECT_EQ(recorder->heard[1].listed[1].GetInt(), 0);

    // Struck by someone who is not a party fighter (here: no battle at all): failed.
    property->m_callback = FindCmdObjHitCallback("CB_Party"_h);
    Hit({ParamValue::UInt(1), ParamValue::UInt(0x00010002u), ParamValue::Int(1)});
    ASSERT_EQ(recorder->heard.size(), 3u);
    EXPECT_EQ(recorder->heard[2].hash, "OnEffHitedFailed"_h);

    // A reflected shot needs its definition: without one nothing is fired or told.
    property->m_callback = FindCmdObjHitCallback("CB_ReflectShot"_h);
    Hit({ParamValue::UInt(1), ParamValue::UInt(2), ParamValue::Int(0)});
    EXPECT_EQ(recorder->heard.size(), 3u);

    // A bomb hit by a command that no table knows is told nothing; the repair hit is told with the
    // pair whoever hits (without a battle no MP is given back), a struck one not at all.
    property->m_callback = FindCmdObjHitCallback("CB_Bomb"_h);
    Hit({ParamValue::UInt("cmd_a"_h), ParamValue::UInt(2), ParamValue::Int(1)});
    EXPECT_EQ(recorder->heard.size(), 3u);
    property->m_callback = FindCmdObjHitCallback("CB_RepairZeroHit"_h);
    Hit({ParamValue::UInt("dodiv02_061"_h), ParamValue::UInt(2), ParamValue::Int(0)});
    EXPECT_EQ(recorder->heard.size(), 3u);
    Hit({ParamValue::UInt("dodiv02_061"_h), ParamValue::UInt(2), ParamValue::Int(1)});
    ASSERT_EQ(recorder->heard.size(), 4u);
    EXPECT_EQ(recorder->heard[3].hash, "OnEffHited"_h);
    EXPECT_EQ(recorder->heard[3].first.GetPointer(), &property->m_hitPair);
}

// The repair hit gives its hitter, when it is a battle fighter, a "regene_mp" hit on itself of the
// callback's first argument; another finishing hit, or a hitter no battle knows, gives none.
TEST_F(CmdObjHitedTest, TheRepairHitGivesItsFighterMpBack) {
    auto manager = std::make_unique<CBattleManager>();
    ASSERT_TRUE(manager->CreateLists(7));
    CBattleManager* previous = SetBattleManager(manager.get());
    const uint32_t fighter = manager->AddEnemyChara(0x00040009u, 0);
    ASSERT_NE(fighter, 0u);
    property->m_callback = FindCmdObjHitCallback("CB_RepairZeroHit"_h);
    const ParamValue own[4] = {ParamValue::Float(12.5f), ParamValue::Int(0), ParamValue::Int(0), ParamValue::Int(0)};
    SetHitedArgs(*property, own);
    struct Case {
        uint32_t hitId;
        uint32_t hitter;
        uint32_t hits;
    };
    const Case cases[] = {{"dodiv02_061"_h, fighter, 1}, {"cmd_a"_h, fighter, 0}, {"dodiv02_061"_h, fighter + 1, 0}};
    for (const Case& c : cases) {
        manager->m_hitManager.m_exeList.Clear();
        Hit({ParamValue::UInt(c.hitId), ParamValue::UInt(c.hitter), ParamValue::Int(1)});
        EXPECT_EQ(manager->m_hitManager.m_exeList.GetCount(), c.hits) << c.hitId << " " << c.hitter;
        for (const BTL_HIT_INFO_EXE& hit : manager->m_hitManager.m_exeList) {
            EXPECT_EQ(hit.cmdId, "regene_mp"_h);
            EXPECT_EQ(hit.attacker, fighter);
            EXPECT_EQ(hit.targetId, fighter);
            EXPECT_FLOAT_EQ(hit.hitParam.healRateOverride, 12.5f);
        }
    }
    EXPECT_EQ(recorder->heard.size(), 3u);  // each finishing hit is told
    SetBattleManager(previous);
}

// A bomb finished by a known command is told whether the strike counts by the command's
// sub-record: flag 1 makes it a failed hit, any other value a hit; a command without a
// sub-record, or none at all, tells it nothing.
// The game data's root over the whole test (its areas, area 7 among them, hold the objects too).
class CmdObjHitedDataTest : public CmdObjHitedTest {
protected:
    test::PlayDataRootFixture data;
};

TEST_F(CmdObjHitedDataTest, ABombsStrikeCountsByItsCommandsSubRecordFlag) {
    std::vector<BtlCmdRecord> commands(3);
    commands[0].cmdId = 77;
    commands[1].cmdId = 78;
    commands[2].cmdId = 79;
    std::vector<BtlChargeRecord> charges(2);
    charges[0] = BtlChargeRecord{77, 0, 0, 0};
    charges[1] = BtlChargeRecord{78, 0, 0, 1};
    GDSBattleCmd& table = *data.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    uint16_t commandIndex[3];
    table.m_commands.Init(commands.data(), 3);
    table.m_commands.AttachBlock(commandIndex, 1);
    table.m_commands.SortIndexBlock();
    uint16_t chargeIndex[2];
    table.m_charges.Init(charges.data(), 2);
    table.m_charges.AttachBlock(chargeIndex, 1);
    table.m_charges.SortIndexBlock();
    table.MarkLoaded(nullptr, 0);

    property->m_callback = FindCmdObjHitCallback("CB_Bomb"_h);
    struct Case {
        uint32_t cmdId;
        int32_t finished;
        uint32_t told;  // 0: nothing
    };
    const Case cases[] = {
        {77, 1, "OnEffHited"_h}, {78, 1, "OnEffHitedFailed"_h}, {79, 1, 0}, {80, 1, 0}, {78, 0, 0},
    };
    for (const Case& c : cases) {
        recorder->heard.clear();
        Hit({ParamValue::UInt(c.cmdId), ParamValue::UInt(0x00010002u), ParamValue::Int(c.finished)});
        if (c.told == 0) {
            EXPECT_TRUE(recorder->heard.empty()) << c.cmdId;
            continue;
        }
        ASSERT_EQ(recorder->heard.size(), 1u) << c.cmdId;
        EXPECT_EQ(recorder->heard[0].hash, c.told) << c.cmdId;
        EXPECT_EQ(recorder->heard[0].listed[0].GetInt(), 0x00010002) << "the hitter";
    }
}

}  // namespace
}  // namespace vesk
