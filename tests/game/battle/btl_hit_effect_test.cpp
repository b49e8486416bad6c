// The effects a shown hit plays from its command's command-effect record: the record's hit phase,
// then the default spark only when the record asks for it (the skill spark for a skill's record),
// the keep-reaction rule, the record's effect for heals in place of the small heal glitter, and
// once more on the target for a status the player's side added.
#include "game/battle/hits/btl_hit_effect.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/game_data_root.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

uint32_t g_startedCount = 0;
// Every effect by name starts (handle 1 + the count so far).
uint32_t StartEveryEffect(uint32_t, const float (&)[3]) {
    return ++g_startedCount;
}

class BtlHitEffectRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousPlayer = SetBtlEffectPlayer(&StartEveryEffect);
        records.resize(2);
        for (CmdEffDefineInfo& r : records) r = CmdEffDefineInfo{};
        records[0].id = "rec_shows_default"_h;
        records[0].phases[kCmdEffHitPhase].value2 = static_cast<int32_t>("eb_own_spark"_h.value);
        records[0].flag6 = 1;
        records[1].id = "rec_quiet"_h;
        records[1].phases[kCmdEffHitPhase].value2 = static_cast<int32_t>("eb00100"_h.value);
        if (records[1].id < records[0].id) std::swap(records[0], records[1]);  // sorted by key
        GDSCmdEffConfig& table = *data.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
        table.m_effectDefines.Init(records.data(), static_cast<uint32_t>(records.size()));
        table.MarkLoaded(nullptr, 0);
        attacker.inUse = 0x10001;
        attacker.sideFlags = kBtlSideControlled;
        target.inUse = 0x10002;
        target.sideFlags = kBtlSideStandard;
        result.hpDamage = 30;
        context.result = &result;
        context.attacker = &attacker;
        context.target = &target;
        GetBtlEffectLog() = BTL_EFFECT_LOG{};
    }
    void TearDown() override {
        GDSCmdEffConfig& table = *data.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
        table.m_effectDefines.Clear();
        table.ClearLoaded();
        SetBtlEffectPlayer(previousPlayer);
    }
    uint32_t Count(uint32_t name) const {
        const BTL_EFFECT_LOG& log = GetBtlEffectLog();
        uint32_t n = 0;
        for (uint32_t i = 0; i < log.count; ++i) n += log.names[i] == name ? 1 : 0;
        return n;
    }
    void Play() {
        GetBtlEffectLog() = BTL_EFFECT_LOG{};
        PlayBtlHitEffect(context, nullptr);
    }

    test::PlayDataRootFixture data;
    BtlEffectPlayFn previousPlayer = nullptr;
    std::vector<CmdEffDefineInfo> records;
    BtlCharaWork attacker{};
    BtlCharaWork target{};
    BTL_DAMAGE_RESULT result;
    BTL_HIT_EFFECT_CONTEXT context;
};

TEST_F(BtlHitEffectRecordTest, TheRecordsHitPhaseAndTheDefaultSparkOnlyWhenTheRecordAsks) {
    context.cmdHash = "rec_shows_default"_h;
    Play();
    EXPECT_EQ(Count("eb_own_spark"_h), 1u);
    EXPECT_EQ(Count("default_hit"_h), 1u);
    EXPECT_EQ(Count("no_define_hit"_h), 0u);

    records[records[0].id == "rec_shows_default"_h ? 0 : 1].flag3 = 1;  // a skill's record
    Play();
    EXPECT_EQ(Count("default_skill_hit"_h), 1u);
    EXPECT_EQ(Count("default_hit"_h), 0u);
    attacker.sideFlags = kBtlSideStandard;  // an enemy's blow keeps the enemy spark
    Play();
    EXPECT_EQ(Count("default_enemy_hit"_h), 1u);
    attacker.sideFlags = kBtlSideControlled;

    context.cmdHash = "rec_quiet"_h;
    Play();
    EXPECT_EQ(Count("eb00100"_h), 1u);
    EXPECT_EQ(Count("default_hit"_h) + Count("default_skill_hit"_h), 0u);

    // Scaled with keep-reaction: the record's effect did not start, so the default follows.
    BtlHitParam block;
    block.scaleEnabled = 1;
    block.keepReaction = 1;
    context.block = &block;
    Play();
    EXPECT_EQ(Count("default_hit"_h), 1u);
    context.block = nullptr;

    context.cmdHash = "no_record_cmd"_h;  // no record: the undefined hit, always followed
    Play();
    EXPECT_EQ(Count("no_define_hit"_h), 1u);
    EXPECT_EQ(Count("default_hit"_h), 1u);
}

TEST_F(BtlHitEffectRecordTest, HealsPlayTheRecordAndAddedStatusesPlayItOnceMore) {
    result.hpDamage = -20;
    result.heal = 1;
    context.cmdHash = "rec_quiet"_h;
    Play();
    EXPECT_EQ(Count("eb00100"_h), 1u);  // the heal is the record's effect (not shown as a blow)
    EXPECT_EQ(Count("default_heal_small"_h), 0u);
    EXPECT_EQ(Count("no_define_hit"_h) + Count("default_hit"_h), 0u);
    context.cmdHash = "no_record_cmd"_h;
    Play();
    EXPECT_EQ(Count("default_heal_small"_h), 1u);
    EXPECT_EQ(Count("no_define_hit"_h) + Count("default_hit"_h), 0u);  // a heal sparks no blow

    result = BTL_DAMAGE_RESULT{};
    result.hpDamage = 10;
    result.addStatusId = 7;
    context.cmdHash = "rec_quiet"_h;
    Play();
    EXPECT_EQ(Count("eb00100"_h), 2u);  // at the contact and on the target
    attacker.sideFlags = kBtlSideStandard;  // an enemy's status shows it once
    Play();
    EXPECT_EQ(Count("eb00100"_h), 1u);
}

}  // namespace
}  // namespace vesk
