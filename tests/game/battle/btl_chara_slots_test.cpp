// The slot accessors: every reader answers 0 for a slot whose data handle is 0, out of range or
// stale, and writers leave the data alone then; heals are at least 1, raw damage stops at 0 and
// waits while the no-damage flag is set, the experience rate is 1 when nothing more is needed.
#include "game/battle/fighters/btl_chara_slots.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"

namespace vesk {
namespace {

class BtlCharaSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        table = std::make_unique<CBtlCharaDataTable>();
        previous = SetBtlCharaDataTable(table.get());
        BtlCharaData& data = table->m_slots[5];
        data.handle = SlotHandle{5};
        data.maxHp = 200;
        data.curHp = 100;
        data.maxMp = 40;
        data.curMp = 10.0f;
        data.level = 7;
        data.curExp = 30;
        data.nextExp = 0;
        data.dodiv[1].cmdId = 1;
        data.dodiv[1].maxCharges = 3;
        chara.dataHandle = 5;
    }
    void TearDown() override {
        GetBattleFlagWord() = 0;
        SetBtlCharaDataTable(previous);
    }
    BtlCharaData& Data() { return table->m_slots[5]; }

    std::unique_ptr<CBtlCharaDataTable> table;
    CBtlCharaDataTable* previous = nullptr;
    BtlCharaWork chara;
};

TEST_F(BtlCharaSlotsTest, ReadersAnswerTheDataAndZeroForAnInvalidHandle) {
    EXPECT_EQ(GetBtlCharaMaxHp(chara), 200u);
    EXPECT_FLOAT_EQ(GetBtlCharaHpRate(chara), 0.5f);
    EXPECT_FLOAT_EQ(GetBtlCharaMpRate(chara), 0.25f);
    EXPECT_FLOAT_EQ(GetBtlCharaExpRate(chara), 1.0f);  // nothing more to the next level
    EXPECT_EQ(GetBtlCharaLevel(chara), 7);
    EXPECT_FALSE(IsPassive3000Active(chara));
    Data().passive3000Timer = 2.5f;
    EXPECT_FLOAT_EQ(GetPassive3000Timer(chara), 2.5f);
    EXPECT_TRUE(IsPassive3000Active(chara));
    EXPECT_EQ(GetAiTuningByteA(chara), 0xFF);  // unset
    Data().aiTuning.bytes[0] = 4;
    Data().aiTuning.bytes[1] = 9;
    EXPECT_EQ(GetAiTuningByteA(chara), 4);
    EXPECT_EQ(GetAiTuningByteB(chara), 9);
    EXPECT_EQ(SetDodivChargesOf(chara, 1, 9), 3u);
    EXPECT_EQ(GetDodivCharges(chara, 1), 3u);
    chara.cmdFlags = 0x20;
    EXPECT_EQ(GetBtlCharaCmdFlags(chara), 0x20u);  // the slot's own, whatever its data
    table->m_slots[6].handle = SlotHandle{6};  // max HP 0
    BtlCharaWork empty;
    empty.dataHandle = 6;
    EXPECT_EQ(GetBtlCharaHpRate(empty), 0.0f);
    for (const uint32_t handle : {0u, 256u, 300u, 7u}) {  // 7: a slot that does not repeat its number
        SCOPED_TRACE(handle);
        BtlCharaWork bad;
        bad.dataHandle = handle;
        EXPECT_EQ(GetBtlCharaDataOf(bad), nullptr);
        EXPECT_EQ(GetBtlCharaHp(bad), 0u);
        EXPECT_EQ(GetBtlCharaMaxMp(bad), 0u);
        EXPECT_EQ(GetBtlCharaHpRate(bad), 0.0f);
        EXPECT_EQ(GetBtlCharaExpRate(bad), 0.0f);
        EXPECT_EQ(GetSkillSlotOf(bad, 0), nullptr);
        EXPECT_EQ(SetDodivChargesOf(bad, 1, 2), 0u);
        EXPECT_EQ(HealBtlChara(bad, 10.0f, true), 0u);
        EXPECT_EQ(GetPassive3000Timer(bad), 0.0f);
        EXPECT_EQ(GetAiTuningByteB(bad), 0);
    }
}

TEST_F(BtlCharaSlotsTest, HealsAreAtLeastOneAndRawDamageStopsAtZero) {
    Data().totals.healRate = 0.5f;
    EXPECT_EQ(HealBtlChara(chara, 1.0f, false), 1u);
    EXPECT_EQ(Data().curHp, 101u);
    EXPECT_EQ(HealBtlChara(chara, 9.0f, false), 4u);
    EXPECT_EQ(HealBtlChara(chara, 9.9f, true), 9u);
    EXPECT_EQ(HealBtlChara(chara, 0.0f, true), 0u);
    EXPECT_EQ(Data().curHp, 114u);
    AddHpRawOf(chara, 500);
    EXPECT_EQ(Data().curHp, 200u);  // within the maximum
    GetBattleFlagWord() = kBattleFlagNoDamage;
    DamageHpRawOf(chara, 50);
    EXPECT_EQ(Data().curHp, 200u);
    GetBattleFlagWord() = 0;
    DamageHpRawOf(chara, 500);
    EXPECT_EQ(Data().curHp, 0u);
    ConsumeMpOf(chara, -5.0f);  // a negative amount does nothing
    EXPECT_EQ(Data().curMp, 10.0f);
    ClearBtlCharaMp(chara);
    EXPECT_EQ(Data().curMp, 0.0f);
}

// The slot-only state: a dead character is down or dead without any data; the absorb range is off
// until enabled and never counts while blocked or without a field object; a reset clears the
// absorb time and keeps the range.
TEST_F(BtlCharaSlotsTest, SlotStateNeedsNoDataAndTheAbsorbRangeNeedsAFieldObject) {
    BtlCharaWork none;
    EXPECT_FALSE(IsBtlCharaDownOrDead(none));
    none.dead = 1;
    EXPECT_TRUE(IsBtlCharaDownOrDead(none));
    chara.funyaAbsorbRange = 5.0f;
    chara.funyaAbsorbHeight = 3.0f;
    SetFunyaAbsorbEnabled(chara, true);
    AddFunyaAbsorbTime(chara, 0.5f);
    AddFunyaAbsorbTime(chara, 0.25f);
    EXPECT_FLOAT_EQ(chara.funyaAbsorbTime, 0.75f);
    const float point[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_FALSE(IsInFunyaAbsorbRange(chara, point));  // no field object
    chara.funyaAbsorbValue = 2.0f;
    ResetFunyaAbsorb(chara);
    EXPECT_EQ(chara.funyaAbsorbReset, 1);
    EXPECT_EQ(chara.funyaAbsorbTime, 0.0f);
    EXPECT_EQ(chara.funyaAbsorbValue, 0.0f);
    EXPECT_EQ(chara.funyaAbsorbRange, 5.0f);
    EXPECT_FALSE(ShowBtlCharaPopup(chara, 7, 1));  // no field object to show it over
    EXPECT_EQ(chara.popupHandle, 0u);
    EndBtlCharaPopup(chara);
}

}  // namespace
}  // namespace vesk
