// Funya bursts: due counts over an emission's progress, the settings list, the pools that take a
// battle character's element points (saturating), bits that hand out every point as funya events
// and never divide by an empty target, and the records' life.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/object/property/param_value.h"
#include "game/battle/battle_manager.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/hits/btl_hit_apply.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/funya/funya_bursts.h"
#include "game/system/seam.h"
#include "game/funya/funya_manager.h"
#include "game/world/funya_request_queue.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/game/funya/funya_fixture.h"

namespace vesk {
namespace {

// Every play makes a plain object with an effect component; plays of a refused id make nothing.
class BurstEffects final : public varo::IEffectController {
public:
    BurstEffects() : m_previous(varo::SetEffectController(this)) {}
    ~BurstEffects() override {
        varo::SetEffectController(m_previous);
        for (auto& made : m_made) varo::CObject::Delete(made.first);
    }
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        played.push_back(request.effectId);
        if (request.effectId == refused) return nullptr;
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "bit", nullptr, 0);
        if (object == nullptr) return nullptr;
        object->SetLocalPos(request.position);
        auto component = std::make_unique<varo::CEffectObjComponent>();
        component->SetObject(object);
        m_made.emplace_back(object, std::move(component));
        return m_made.back().second.get();
    }
    std::vector<uint32_t> played;
    uint32_t refused = 0;

private:
    varo::IEffectController* m_previous;
    std::vector<std::pair<varo::CObject*, std::unique_ptr<varo::CEffectObjComponent>>> m_made;
};

constexpr uint32_t BombEffectId(uint32_t element) {
    return 0x7100 + element;
}

class FunyaBurstsTest : public test::FunyaFixture {
protected:
    void SetUp() override {
        FunyaFixture::SetUp();
        SetBurstArea(&alloc);
        // The six bomb effects of the bits, "funya_bomb_01" ... "_06".
        bombs.resize(6);
        for (uint32_t e = 0; e < 6; ++e) {
            const std::string name = "funya_bomb_0" + std::to_string(e + 1);
            bombs[e].id = varo::CalcNameHash(name.c_str());
            bombs[e].phases[0].pos = &place;
            bombs[e].phases[0].value2 = static_cast<int32_t>(BombEffectId(e));
        }
        std::sort(bombs.begin(), bombs.end(), [](const CmdEffDefineInfo& a, const CmdEffDefineInfo& b) { return a.id < b.id; });
        Install(TableOf<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig),
                TableOf<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig)->m_effectDefines, bombs);
        effects = std::make_unique<BurstEffects>();
        ASSERT_TRUE(Bursts().Init());
        battle = std::make_unique<CBattleManager>();
        previousBattle = SetBattleManager(battle.get());
        MAP_OBJECT_DESC info;
        info.name = "bursting";
        chara = battle->AddEnemyChara(world->GetMapObjects().CreateMapObject(info), 0);
        ASSERT_NE(chara, 0u);
        GetFunyaRequestQueue().Clear();
    }
    void TearDown() override {
        Bursts().Term();
        effects.reset();
        TableOf<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig)->ClearLists();
        TableOf<GDSFunyaBurst>(GameDataSlot::FunyaBurst)->ClearLists();
        SetBattleManager(previousBattle);
        battle.reset();
        GetFunyaRequestQueue().Clear();
        SetBurstArea(nullptr);
        FunyaFixture::TearDown();
    }
    static void SetBurstArea(varo::IAllocator* allocator) {
        varo::IAllocator* entries[varo::kAreaCount] = {};
        for (uint8_t i = 0; i < varo::kAreaCount; ++i) entries[i] = varo::GetAllocator(i);
        entries[CFunyaBurstManager::kAreaId] = allocator;
        varo::InstallAllocatorTable(entries);
    }
    CFunyaBurstManager& Bursts() { return funya->GetBursts(); }
    BtlCharaWork& Chara() { return *battle->GetChara(chara); }
    FUNYA_BURST_EMIT Progress(float current) const {
        FUNYA_BURST_EMIT request;
        request.charaHandle = chara;
        request.current = current;
        request.end = 1.0f;
        return request;
    }

    std::unique_ptr<CBattleManager> battle;
    CBattleManager* previousBattle = nullptr;
    uint32_t chara = 0;
    CmdEffPosDef place{};
    std::vector<CmdEffDefineInfo> bombs;
    std::unique_ptr<BurstEffects> effects;
};

TEST_F(FunyaBurstsTest, DueCountsFollowTheProgress) {
    struct Row {
        uint32_t target;
        float current, start, end;
        uint32_t due;
    } rows[] = {
        {6, 0.0f, 0.0f, 1.0f, 1}, {6, 0.5f, 0.0f, 1.0f, 3}, {6, 1.0f, 0.0f, 1.0f, 6}, {6, 1.5f, 0.0f, 1.0f, 6},
        {1, 0.0f, 0.0f, 1.0f, 1}, {1, 1.0f, 0.0f, 1.0f, 1}, {0, 1.0f, 0.0f, 1.0f, 0},
        {6, 0.0f, 0.5f, 0.5f, 6},  // an empty span: everything at once
    };
    for (const Row& row : rows) {
        FUNYA_BURST_EMIT request;
        request.current = row.current;
        request.start = row.start;
        request.end = row.end;
        EXPECT_EQ(FunyaBurstDueCount(row.target, request), row.due) << row.target << " at " << row.current;
    }
}

TEST_F(FunyaBurstsTest, TheSettingsListIsReadOnceAndANameWithoutItsValuesIsIgnored) {
    const varo::ParamValue values[] = {
        varo::ParamValue::Text("NUM_MAX"),      varo::ParamValue::Int(6),
        varo::ParamValue::Text("POS_RAND_MIN"), varo::ParamValue::Float(2.0f),
        varo::ParamValue::Text("POS_RAND_MAX"), varo::ParamValue::Float(1.0f),
        varo::ParamValue::Text("UNKNOWN"),      varo::ParamValue::Text("SHAPE_CIRCLE_RAD"),
        varo::ParamValue::Int(90),              varo::ParamValue::Text("POS_OFS"),
        varo::ParamValue::Float(4.0f),  // two of its three values missing
    };
    FUNYA_BURST_DATA burst;
    ReadFunyaBurstParams(burst, values, 2);  // too short a list
    EXPECT_EQ(burst.flags, 0u);
    ReadFunyaBurstParams(burst, values, std::size(values));
    EXPECT_EQ(burst.numMax, 6u);
    EXPECT_FLOAT_EQ(burst.posRandMin, 1.0f);  // a reversed pair is swapped
    EXPECT_FLOAT_EQ(burst.posRandRange, 1.0f);
    EXPECT_NEAR(burst.circleArc, 1.5707963f, 1e-5f);
    EXPECT_FLOAT_EQ(burst.posOfs[0], 0.0f);
    EXPECT_EQ(burst.flags, kFunyaBurstParamsRead);
    const varo::ParamValue again[] = {varo::ParamValue::Text("NUM_MAX"), varo::ParamValue::Int(2),
                                      varo::ParamValue::Text("NUM_MAX"), varo::ParamValue::Int(2)};
    ReadFunyaBurstParams(burst, again, std::size(again));
    EXPECT_EQ(burst.numMax, 6u);

    // An offset given as one array value is read element by element, a float array's as floats,
    // and the entries after it stay names.
    const float offset[3] = {0.5f, 1.25f, -2.75f};
    const varo::ParamValue records[3] = {varo::ParamValue::Int(1), varo::ParamValue::Float(2.5f),
                                         varo::ParamValue::Int(-3)};
    for (const varo::ParamValue& packed :
         {varo::ParamValue::Array32(varo::kParamFloat, offset, 3), varo::ParamValue::Values(records, 3)}) {
        const varo::ParamValue list[] = {varo::ParamValue::Text("POS_OFS"), packed, varo::ParamValue::Text("NUM_MAX"),
                                         varo::ParamValue::Float(4.0f)};
        FUNYA_BURST_DATA read;
        ReadFunyaBurstParams(read, list, std::size(list));
        const float* want = packed.m_type == varo::kParamArray ? nullptr : offset;
        EXPECT_FLOAT_EQ(read.posOfs[0], want != nullptr ? want[0] : 1.0f);
        EXPECT_FLOAT_EQ(read.posOfs[1], want != nullptr ? want[1] : 2.5f);
        EXPECT_FLOAT_EQ(read.posOfs[2], want != nullptr ? want[2] : -3.0f);
        EXPECT_EQ(read.numMax, 4u);
    }
}

TEST_F(FunyaBurstsTest, BitsHandOutEveryPointAsEventsAndThePoolFallsAsTheyGo) {
    Chara().elementPoints[0][1] = 7;
    Chara().elementPoints[1][4] = 3;
    FUNYA_BURST_DATA* burst = Bursts().CreateBurstForCmd(Chara(), 0);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(Chara().funyaBurstId, burst->burstId);
    EXPECT_EQ(Bursts().FindBurst(burst->burstId), burst);
    burst->numMax = 6;
    burst->flags |= kFunyaBurstParamsRead;
    TakeFunyaBurstPoints(*burst, &Chara(), 2);
    EXPECT_EQ(burst->poolATotal, 10u);
    EXPECT_EQ(burst->bitsTarget, 6u);
    // The first bit carries 10 / 6 = 1 point.
    Bursts().EmitBits(*burst, Progress(0.0f));
    EXPECT_EQ(burst->bitsDone, 1u);
    EXPECT_EQ(burst->poolATotal, 9u);
    EXPECT_EQ(GetFunyaRequestQueue().GetCount(), 1u);
    Bursts().EmitBits(*burst, Progress(0.5f));
    EXPECT_EQ(burst->bitsDone, 3u);
    Bursts().EmitBits(*burst, Progress(1.0f));
    EXPECT_EQ(burst->bitsDone, 6u);
    EXPECT_EQ(burst->poolATotal, 0u);
    EXPECT_EQ(burst->poolA[1] + burst->poolA[4], 0);
    // 10 from the bits, then at the end the 10 the character still carries.
    EXPECT_EQ(GetFunyaRequestQueue().GetCount(), 20u);
    FUNYA_REQUEST event;
    ASSERT_TRUE(GetFunyaRequestQueue().Pop(&event));
    EXPECT_EQ(event.kind, 13u);
    EXPECT_EQ(event.otherId, chara);
    EXPECT_EQ(GetCmdParamInt(event.params, varo::CalcNameHash("NUM")), 1);
    const int32_t element = GetCmdParamInt(event.params, varo::CalcNameHash("ELEMENT"));
    EXPECT_TRUE(element == 1 || element == 4) << element;
    Bursts().EmitBits(*burst, Progress(1.0f));  // nothing is left to emit
    EXPECT_EQ(burst->bitsDone, 6u);

    // A capped target of 0 emits nothing (and divides by nothing).
    FUNYA_BURST_DATA empty;
    empty.numMax = 0;
    empty.flags = kFunyaBurstParamsRead;
    TakeFunyaBurstPoints(empty, &Chara(), 2);
    EXPECT_EQ(empty.bitsTarget, 0u);
    Bursts().EmitBits(empty, Progress(1.0f));
    EXPECT_EQ(empty.bitsDone, 0u);
    EXPECT_EQ(empty.poolATotal, 10u);

    // The second pool goes one event per point.
    FUNYA_BURST_DATA direct;
    TakeFunyaBurstPoints(direct, &Chara(), 1);
    GetFunyaRequestQueue().Clear();
    Bursts().EmitDirect(direct, Progress(1.0f));
    EXPECT_EQ(direct.directDone, 10u);
    EXPECT_EQ(direct.poolBTotal, 0u);
    EXPECT_EQ(GetFunyaRequestQueue().GetCount(), 10u);
}

TEST_F(FunyaBurstsTest, PoolsSaturateAndRecordsNeedPointsAndEndWithTheirLife) {
    EXPECT_EQ(Bursts().CreateBurstForCmd(Chara(), 0), nullptr);  // no points
    for (uint32_t e = 0; e < 6; ++e) Chara().elementPoints[0][e] = Chara().elementPoints[1][e] = 200;
    FUNYA_BURST_DATA pools;
    TakeFunyaBurstPoints(pools, &Chara(), 2);
    EXPECT_EQ(pools.poolA[0], 255u);
    EXPECT_EQ(pools.poolATotal, 255u);
    EXPECT_EQ(pools.bitsTarget, 255u);

    FUNYA_BURST_DATA* timed = Bursts().CreateBurstForCmd(Chara(), varo::CalcNameHash("cp00050_skill05_01"));
    ASSERT_NE(timed, nullptr);
    EXPECT_FLOAT_EQ(timed->life, 3.0f);
    const uint32_t timedId = timed->burstId;
    const uint32_t plainId = Bursts().CreateBurstForCmd(Chara(), 0)->burstId;
    EXPECT_NE(plainId, timedId);
    // No command holds them: the plain one goes at once, the timed one when its life runs out,
    // but not while its property still holds it.
    Bursts().Update(1.0f);
    EXPECT_EQ(Bursts().FindBurst(plainId), nullptr);
    ASSERT_NE(Bursts().FindBurst(timedId), nullptr);
    Bursts().Update(1.5f);
    Bursts().FindBurst(timedId)->held = 1;
    Bursts().Update(1.0f);
    ASSERT_NE(Bursts().FindBurst(timedId), nullptr);
    Bursts().Update(0.1f);
    EXPECT_EQ(Bursts().FindBurst(timedId), nullptr);
}

// A command starting with effects makes its character's record through the battle's seam; an
// effect object of the command gets the record's marker, which holds the record each update
// after the command and the record's own life are over. A marker naming no record does nothing.
TEST_F(FunyaBurstsTest, ACommandsEffectObjectCarriesTheMarkerThatKeepsItsRecordAlive) {
    const IFunyaCmdBursts* seam = Seam<IFunyaCmdBursts>::Get();
    ASSERT_NE(seam, nullptr);
    BTL_CMD_INFO& cmd = battle->m_cmds[3];
    cmd.handle = 0x30003;
    cmd.owner = chara;
    seam->OnCmdStarted(Chara(), varo::CalcNameHash("plain_burst_cmd"));
    EXPECT_EQ(Bursts().FindBurstByCmd(cmd.handle), nullptr);  // no element points: no burst
    Chara().elementPoints[0][2] = 4;
    seam->OnCmdStarted(Chara(), varo::CalcNameHash("plain_burst_cmd"));
    FUNYA_BURST_DATA* burst = Bursts().FindBurstByCmd(cmd.handle);
    ASSERT_NE(burst, nullptr);
    const uint32_t id = burst->burstId;
    EXPECT_EQ(Chara().funyaBurstId, id);

    varo::CObject* effect = varo::CreateObjectInArea<varo::CObject>(7, "burst_fx", nullptr, 0);
    ASSERT_NE(effect, nullptr);
    seam->MarkCmdEffect(effect, 0x40004);  // another command's effect: unmarked
    EXPECT_EQ(varo::FindComponent<CFunyaBurstProperty>(effect), nullptr);
    seam->MarkCmdEffect(effect, cmd.handle);
    CFunyaBurstProperty* marker = varo::FindComponent<CFunyaBurstProperty>(effect);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->m_key, id);

    cmd = BTL_CMD_INFO{};  // the command is over and the record has no life of its own
    for (int frame = 0; frame < 3; ++frame) {
        marker->UpdatePhase02();
        Bursts().Update(1.0f / 60.0f);
        ASSERT_NE(Bursts().FindBurst(id), nullptr) << frame;
    }
    CFunyaBurstProperty stray;
    stray.m_key = id + 0x10000;
    stray.UpdatePhase02();  // names no record: nothing
    Bursts().Update(1.0f / 60.0f);  // the marker did not hold it this time
    EXPECT_EQ(Bursts().FindBurst(id), nullptr);
    varo::CObject::Delete(effect);
}

TEST_F(FunyaBurstsTest, ABombBurstSetsOffAtMostSixBitsOverItsDelayOnce) {
    Chara().elementPoints[0][2] = 9;
    FUNYA_BURST_DATA* burst = Bursts().CreateBurstForCmd(Chara(), varo::CalcNameHash("cp00050_skill05_01"));
    ASSERT_NE(burst, nullptr);
    const float at[3] = {1.0f, 0.0f, 2.0f};
    ASSERT_TRUE(Bursts().StartBombBurst(Chara(), 0, at));
    EXPECT_FALSE(Bursts().StartBombBurst(Chara(), 0, at));  // once per burst
    EXPECT_EQ(burst->bitsTarget, 6u);
    EXPECT_EQ(Bursts().CountBombDelays(), 1u);
    Bursts().Update(0.0f);
    EXPECT_EQ(burst->bitsDone, 1u);
    Bursts().Update(0.3f);
    EXPECT_EQ(burst->bitsDone, 3u);
    Bursts().Update(0.3f);
    EXPECT_EQ(burst->bitsDone, 6u);
    EXPECT_EQ(burst->poolATotal, 0u);
    EXPECT_EQ(GetFunyaRequestQueue().GetCount(), 18u);  // the bits' 9, then the character's 9
    EXPECT_EQ(Bursts().CountBombDelays(), 0u);
}

// A bit counts once its bomb effect shows; one whose effect is not made is tried again by the
// next emission (its points have gone out already). The power table spreads the burst's tension
// over its bits, and a finished emission sends the character's own points out once more.
TEST_F(FunyaBurstsTest, ABitCountsOnlyWhenItsEffectShowsAndThePowerTableSetsItsTension) {
    FunyaBurstPowerRecord powers[5] = {{0, 0.0f}, {1, 1.0f}, {2, 2.0f}, {3, 3.0f}, {4, 8.0f}};
    Install(TableOf<GDSFunyaBurst>(GameDataSlot::FunyaBurst), TableOf<GDSFunyaBurst>(GameDataSlot::FunyaBurst)->m_powers,
            std::vector<FunyaBurstPowerRecord>(std::begin(powers), std::end(powers)));
    Chara().elementPoints[0][3] = 4;
    FUNYA_BURST_DATA* burst = Bursts().CreateBurstForCmd(Chara(), 0);
    ASSERT_NE(burst, nullptr);
    burst->numMax = 2;
    burst->flags |= kFunyaBurstParamsRead;
    TakeFunyaBurstPoints(*burst, &Chara(), 2);
    EXPECT_EQ(burst->bitsTarget, 2u);
    EXPECT_FLOAT_EQ(burst->tensionPerBit, 4.0f);  // power 8 of a 4-point pool over 2 bits

    effects->refused = BombEffectId(3);
    Bursts().EmitBits(*burst, Progress(0.0f));
    EXPECT_EQ(burst->bitsDone, 0u);
    EXPECT_EQ(burst->poolATotal, 2u);  // the bit's 2 points went out as events
    EXPECT_EQ(GetFunyaRequestQueue().GetCount(), 2u);
    effects->refused = 0;
    Bursts().EmitBits(*burst, Progress(0.5f));
    EXPECT_EQ(burst->bitsDone, 1u);
    EXPECT_EQ(effects->played.back(), BombEffectId(3));
    Bursts().EmitBits(*burst, Progress(1.0f));
    EXPECT_EQ(burst->bitsDone, 2u);
    EXPECT_EQ(burst->poolATotal, 0u);
    // 4 from the pool, then the 4 the character still carries, once.
    EXPECT_EQ(GetFunyaRequestQueue().GetCount(), 8u);
    Bursts().EmitBits(*burst, Progress(1.0f));
    EXPECT_EQ(GetFunyaRequestQueue().GetCount(), 8u);
}

// A bit's hit is the element's command with the bursting command's hit block: its attacker
// power scaled by the bit's tension (the squad rate is 1 outside a squad), its level kept.
TEST_F(FunyaBurstsTest, ABitsHitTakesTheBurstingCommandsPowerScaledByTheBitsTension) {
    BtlCmdRecord bomb{};
    bomb.cmdId = static_cast<int32_t>(varo::CalcNameHash("funya_bomb_04"));
    uint16_t index = 0;
    GDSBattleCmd* cmds = TableOf<GDSBattleCmd>(GameDataSlot::BattleCmd);
    cmds->m_commands.Init(&bomb, 1);
    cmds->m_commands.AttachBlock(&index, 1);
    cmds->m_commands.SortIndexBlock();
    cmds->MarkLoaded(nullptr, 0);
    BTL_CMD_INFO record;
    record.cmdId = 77;
    record.owner = chara;
    record.hitParam.physPower = 50;
    record.hitParam.level = 9;
    const BTL_CMD_INFO* cmd = battle->m_cmdList.AddBtlCmdInfo(record);
    ASSERT_NE(cmd, nullptr);
    Chara().elementPoints[0][3] = 2;
    FUNYA_BURST_DATA* burst = Bursts().CreateBurstForCmd(Chara(), 0);
    ASSERT_NE(burst, nullptr);
    burst->numMax = 1;
    burst->flags |= kFunyaBurstParamsRead;
    TakeFunyaBurstPoints(*burst, &Chara(), 2);
    burst->tensionPerBit = 2.5f;
    FUNYA_BURST_EMIT request = Progress(1.0f);
    request.cmdHandle = cmd->handle;
    Bursts().EmitBits(*burst, request);
    EXPECT_EQ(burst->bitsDone, 1u);
    const BTL_CMD_OBJ* hit = battle->m_cmdObjList.First();
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->hitParam.physPower, 125u);
    EXPECT_EQ(hit->hitParam.level, 9u);
    ASSERT_NE(hit->hitParam.cmd, nullptr);
    EXPECT_EQ(hit->hitParam.cmd->cmdId, bomb.cmdId);
    cmds->m_commands.Clear();
    cmds->ClearLoaded();
}

// Each shape keeps its bits where it says: a shell between the radii, its upper half, a plain
// height, and a circle's arc of the given width (a quarter arc stays ahead of the origin).
TEST_F(FunyaBurstsTest, TheShapesPlaceBitsInTheirShellHalfHeightAndArc) {
    FUNYA_BURST_EMIT request;
    auto shaped = [](const char* shape, float arcDegrees) {
        FUNYA_BURST_DATA burst;
        burst.shape = varo::CalcNameHash(shape);
        burst.posRandMin = 1.3f;
        burst.posRandRange = 0.5f;
        burst.circleWidth = 2.0f;
        burst.circleArc = arcDegrees * 0.017453292f;
        return burst;
    };
    const FUNYA_BURST_DATA sphere = shaped("SPHERE", 360.0f), half = shaped("HALF_SPHERE", 360.0f);
    const FUNYA_BURST_DATA height = shaped("Y_RANDOM", 360.0f), full = shaped("CIRCLE", 360.0f);
    const FUNYA_BURST_DATA quarter = shaped("CIRCLE", 90.0f);
    bool halfDown = false, fullBehind = false, quarterBehind = false, sphereDown = false;
    for (int i = 0; i < 200; ++i) {
        const varo::TVector3 s = RandomFunyaBurstOffset(sphere, request, 1.0f);
        const float d = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
        EXPECT_GE(d, 1.3f - 1e-4f);
        EXPECT_LE(d, 1.8f + 1e-4f);
        sphereDown = sphereDown || s.y < 0.0f;
        halfDown = halfDown || RandomFunyaBurstOffset(half, request, 1.0f).y < 0.0f;
        const varo::TVector3 y = RandomFunyaBurstOffset(height, request, 1.0f);
        EXPECT_TRUE(y.x == 0.0f && y.z == 0.0f && y.y >= 1.3f && y.y <= 1.8f);
        const varo::TVector3 c = RandomFunyaBurstOffset(full, request, 1.0f);
        EXPECT_NEAR(c.x * c.x + c.z * c.z, 4.0f, 1e-3f);
        fullBehind = fullBehind || c.z < 0.0f;
        const varo::TVector3 q = RandomFunyaBurstOffset(quarter, request, 1.0f);
        quarterBehind = quarterBehind || q.z < 2.0f * 0.7071f - 1e-3f;
    }
    EXPECT_TRUE(sphereDown);
    EXPECT_FALSE(halfDown);
    EXPECT_TRUE(fullBehind);
    EXPECT_FALSE(quarterBehind);
}

// A sphere's bits are drawn again while one falls within 1.6 of a bit already out.
TEST_F(FunyaBurstsTest, BitsOfASphereKeepApartFromTheBitsAlreadyOut) {
    Chara().elementPoints[0][2] = 6;
    FUNYA_BURST_DATA* burst = Bursts().CreateBurstForCmd(Chara(), 0);
    ASSERT_NE(burst, nullptr);
    burst->shape = varo::CalcNameHash("SPHERE");
    burst->posRandMin = 3.5f;
    burst->posRandRange = 0.5f;
    burst->numMax = 6;
    burst->flags |= kFunyaBurstParamsRead;
    TakeFunyaBurstPoints(*burst, &Chara(), 2);
    for (float progress : {0.0f, 0.4f, 0.8f, 1.0f}) Bursts().EmitBits(*burst, Progress(progress));
    ASSERT_EQ(burst->bitsDone, 6u);
    for (uint32_t a = 0; a < 6; ++a) {
        for (uint32_t b = a + 1; b < 6; ++b) {
            float d2 = 0.0f;
            for (uint32_t k = 0; k < 3; ++k) d2 += (burst->bitPos[a][k] - burst->bitPos[b][k]) * (burst->bitPos[a][k] - burst->bitPos[b][k]);
            EXPECT_GT(d2, 2.56f) << a << " " << b;
        }
    }
}

// The bomber's landed blow on a battle character sets its burst off where it struck, through the
// battle's hit application; a blow of anyone else does not.
TEST_F(FunyaBurstsTest, TheBombersLandedBlowSetsOffItsBurstAtTheHit) {
    MAP_OBJECT_DESC info;
    info.name = "bomber";
    const uint32_t bomber = battle->AddEnemyChara(world->GetMapObjects().CreateMapObject(info), 0);
    ASSERT_NE(bomber, 0u);
    auto table = std::make_unique<CBtlCharaDataTable>();
    CBtlCharaDataTable* previousTable = GetBtlCharaDataTable();
    SetBtlCharaDataTable(table.get());
    for (uint16_t slot : {1, 2}) {
        BtlCharaData& data = table->m_slots[slot];
        data.handle = SlotHandle{slot};
        data.level = 1;
        data.maxHp = data.curHp = 1000;
        battle->GetChara(slot == 1 ? bomber : chara)->dataHandle = slot;
    }
    BtlCharaWork& work = *battle->GetChara(bomber);
    work.elementPoints[0][0] = 3;
    FUNYA_BURST_DATA* burst = Bursts().CreateBurstForCmd(work, 0);
    ASSERT_NE(burst, nullptr);
    // A plain damage entry, so the blow counts as landed.
    BtlSteffLookupFn previousLookup = SetBtlSteffLookup([](uint32_t id) -> StatusEffectHook {
        return id == 1000 ? &BtlStEffHpDamage : nullptr;
    });
    BtlCmdSteffRecord entry{};
    entry.steffId = 1000;
    entry.params[1].f = 1.0f;
    entry.params[1].type = 2;
    BTL_HIT_INFO_EXE hit;
    hit.hitParam.steffs = &entry;
    hit.hitParam.steffCount = 1;
    hit.hitParam.physPower = 10;
    hit.hitParam.level = 1;
    hit.attacker = bomber;
    hit.targetId = chara;
    hit.targetKind = kHitTargetChara;
    hit.contactPoint[0] = 4.0f;
    ApplyBtlHitEvent(hit, battle.get());
    EXPECT_EQ(burst->flags & kFunyaBurstBombStarted, 0u);  // not the bomber
    work.charaId = varo::CalcNameHash("para_cp00020");
    ApplyBtlHitEvent(hit, battle.get());
    EXPECT_NE(burst->flags & kFunyaBurstBombStarted, 0u);
    EXPECT_FLOAT_EQ(burst->origin[0], 4.0f);
    EXPECT_EQ(Bursts().CountBombDelays(), 1u);
    SetBtlCharaDataTable(previousTable);
    SetBtlSteffLookup(previousLookup);
}

// A burst motion event on the command's effect object reads the settings once, takes the
// character's points by its kind and emits what its progress has made due from the object's
// place plus the offset (turned by its frame); an object naming no record, or an event of two values, does nothing.
TEST_F(FunyaBurstsTest, AMotionEventEmitsFromTheEffectObjectByItsProgress) {
    BTL_CMD_INFO& cmd = battle->m_cmds[3];
    cmd.handle = 0x30003;
    cmd.owner = chara;
    Chara().elementPoints[0][5] = 3;
    Chara().elementPoints[1][0] = 2;
    const IFunyaCmdBursts* seam = Seam<IFunyaCmdBursts>::Get();
    ASSERT_NE(seam, nullptr);
    seam->OnCmdStarted(Chara(), 0);
    FUNYA_BURST_DATA* burst = Bursts().FindBurstByCmd(cmd.handle);
    ASSERT_NE(burst, nullptr);
    varo::CObject* effect = varo::CreateObjectInArea<varo::CObject>(7, "burst_fx", nullptr, 0);
    ASSERT_NE(effect, nullptr);
    // (No matrix cache here: the object's frame is the identity.)
    const varo::ParamValue settings[] = {
        varo::ParamValue::Text("NUM_MAX"), varo::ParamValue::Int(4), varo::ParamValue::Text("POS_RAND_SHAPE"),
        varo::ParamValue::Text("Y_RANDOM"), varo::ParamValue::Text("POS_OFS"), varo::ParamValue::Float(0.0f),
        varo::ParamValue::Float(1.0f), varo::ParamValue::Float(0.0f),
    };
    const float half[3] = {0.5f, 0.0f, 1.0f};
    EXPECT_FALSE(OnFunyaBurstEvent(effect, settings, std::size(settings), half, 0));  // not marked yet
    seam->MarkCmdEffect(effect, cmd.handle);
    EXPECT_FALSE(OnFunyaBurstEvent(effect, settings, 2, half, 0));
    ASSERT_TRUE(OnFunyaBurstEvent(effect, settings, std::size(settings), half, 0));
    EXPECT_EQ(burst->numMax, 4u);
    EXPECT_EQ(burst->bitsTarget, 4u);  // 5 points in the first pool, at most 4 bits
    EXPECT_EQ(burst->bitsDone, 2u);  // 1 + 0.5 x 3, truncated
    EXPECT_FLOAT_EQ(burst->origin[0], 0.0f);
    EXPECT_FLOAT_EQ(burst->origin[1], 1.0f);  // the offset's height
    EXPECT_FLOAT_EQ(burst->origin[2], 0.0f);
    const float end[3] = {1.0f, 0.0f, 1.0f};
    ASSERT_TRUE(OnFunyaBurstEvent(effect, settings, std::size(settings), end, 1));
    EXPECT_EQ(burst->bitsDone, 4u);
    EXPECT_EQ(burst->poolATotal, 0u);
    EXPECT_EQ(effects->played.size(), 4u);
    // A plain height keeps every bit straight above its base.
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(burst->bitPos[i][0], 0.0f);
        EXPECT_FLOAT_EQ(burst->bitPos[i][2], 0.0f);
        EXPECT_GT(burst->bitPos[i][1], 0.9f);
    }
    varo::CObject::Delete(effect);
}

}  // namespace
}  // namespace vesk
