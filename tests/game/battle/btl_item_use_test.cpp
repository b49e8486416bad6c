// Item use: the fixed-heal items against the heal rate, the revival only of a fallen character in
// battle with its event, the whole-party filter over the member records, nothing for a fallen
// character outside battle, and the refusals for stale handles and commands without entries.
#include "game/battle/commands/btl_item_use.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/btl_events.h"
#include "game/battle/hits/btl_reaction.h"
#include "game/battle/btl_services.h"
#include "game/chara/action/chara_action.h"
#include "game/data/battle/battle_cmd.h"
#include "game/save/party/party_status.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint32_t kPotion = 4801;
constexpr uint32_t kFixedPotion = "item_ihh0040"_h;
constexpr uint32_t kPhoenix = 4802;
constexpr uint32_t kPartyPotion = 4803;
constexpr uint32_t kEmpty = 4804;
constexpr uint32_t kElixir = 4805;
constexpr uint32_t kDrain = 4806;

int32_t ItemTestHeal(void* result, const void*) {
    auto& r = *static_cast<BTL_DAMAGE_RESULT*>(result);
    r.hpDamage -= 100;
    r.heal = 1;
    return 1;
}
int32_t ItemTestRevive(void* result, const void*) {
    static_cast<BTL_DAMAGE_RESULT*>(result)->revived = 1;
    return 1;
}
// A heal-marked result that costs HP and MP: 50 HP damage, 8 MP.
int32_t ItemTestDrain(void* result, const void*) {
    auto& r = *static_cast<BTL_DAMAGE_RESULT*>(result);
    r.hpDamage += 50;
    r.mpDamage += 8;
    r.heal = 1;
    return 1;
}
StatusEffectHook ItemTestLookup(uint32_t id) {
    switch (id) {
    case 1: return &ItemTestHeal;
    case 2: return &ItemTestRevive;
    case 3: return &ItemTestDrain;
    default: return nullptr;
    }
}

class BtlItemUseTest : public ::testing::Test {
public:
    void SetUp() override {
        previousLookup = SetBtlSteffLookup(&ItemTestLookup);
        previousTable = GetBtlCharaDataTable();
        SetBtlCharaDataTable(table.get());
        // Commands sorted by id: potion, phoenix (heal + revive), party potion, empty, fixed potion.
        // The elixir's two entries only answer the usability checks (no handler).
        // The drain's one entry costs HP and MP.
        commands = {{}, {}, {}, {}, {}, {}, {}};
        const uint32_t ids[7] = {kPotion, kPhoenix, kPartyPotion, kEmpty, kFixedPotion, kElixir, kDrain};
        const uint16_t first[7] = {0, 1, 3, 0, 4, 5, 7};
        const uint16_t counts[7] = {1, 2, 1, 0, 1, 2, 1};
        for (uint32_t i = 0; i < 7; ++i) {
            commands[i].cmdId = static_cast<int32_t>(ids[i]);
            commands[i].firstSteffIndex = first[i];
            commands[i].steffCount = counts[i];
        }
        steffs.assign(8, BtlCmdSteffRecord{});
        const int32_t steffIds[8] = {1, 1, 2, 1, 1, 1001, 1011, 3};
        const uint8_t filters[8] = {1, 1, 1, 4, 2, 1, 1, 1};
        for (uint32_t i = 0; i < 8; ++i) {
            steffs[i].steffId = steffIds[i];
            steffs[i].byteValue = filters[i];
        }
        GDSBattleCmd& cmdTable = *data.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
        cmdTable.m_commands.Init(commands.data(), 7);
        cmdTable.m_commands.AttachBlock(index, 7);
        cmdTable.m_commands.SortIndexBlock();
        cmdTable.m_steffs.Init(steffs.data(), 8);
        cmdTable.MarkLoaded(nullptr, 0);
        ASSERT_TRUE(manager->CreateLists(7));
        ASSERT_TRUE(manager->Init());
        previousManager = SetBattleManager(manager.get());
        previousWorld = SetScnGameWorld(world.get());
    }
    void TearDown() override {
        SetScnGameWorld(previousWorld);
        SetBattleManager(previousManager);
        SetBtlCharaDataTable(previousTable);
        SetBtlSteffLookup(previousLookup);
    }
    // A battle character over data slot `slot` at `hp` of 1000 with a heal rate of 1.5.
    uint32_t AddChara(uint16_t slot, uint32_t hp) {
        const uint32_t handle = manager->AddEnemyChara(0, 0);
        BtlCharaWork* work = manager->GetChara(handle);
        work->sideFlags = kBtlSideParty;
        work->dataHandle = slot;
        BtlCharaData& d = table->m_slots[slot];
        d.handle = SlotHandle{slot};
        d.maxHp = 1000;
        d.curHp = hp;
        d.totals.healRate = 1.5f;
        return handle;
    }

    // Stands the character on a new field object; with `acts` the object's body can act.
    MapObject& StandOnObject(uint32_t chara, bool acts) {
        MAP_OBJECT_DESC info;
        info.name = "item_user";
        const uint32_t handle = world->GetMapObjects().CreateMapObject(info);
        MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(handle);
        object.loadState = kMapObjectLoadNone;
        object.flags1 = 0;
        object.components.action = acts ? &action : nullptr;
        manager->GetChara(chara)->objectHandle = handle;
        return object;
    }

    test::PlayDataRootFixture data;
    std::unique_ptr<CScnGameWorld> world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = nullptr;
    CCharaAction action;
    std::vector<BtlCmdRecord> commands;
    std::vector<BtlCmdSteffRecord> steffs;
    uint16_t index[7] = {};
    std::unique_ptr<CBattleManager> manager = std::make_unique<CBattleManager>();
    std::unique_ptr<CBtlCharaDataTable> table = std::make_unique<CBtlCharaDataTable>();
    BtlSteffLookupFn previousLookup = nullptr;
    CBtlCharaDataTable* previousTable = nullptr;
    CBattleManager* previousManager = nullptr;
};

TEST_F(BtlItemUseTest, AFixedHealItemIgnoresTheHealRateInAndOutOfBattle) {
    struct Case {
        const char* name;
        uint32_t item;
        bool inBattle;
        uint32_t hp;
    };
    const Case cases[] = {
        {"fixed, in battle", kFixedPotion, true, 600},
        {"scaled, in battle", kPotion, true, 650},
        {"fixed, from the menu", kFixedPotion, false, 600},
        {"scaled, from the menu", kPotion, false, 650},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t chara = AddChara(3, 500);
        EXPECT_TRUE(UseItemOnChara(1, c.item, c.inBattle ? chara : 0, 3));
        EXPECT_EQ(table->m_slots[3].curHp, c.hp);
        EXPECT_EQ(manager->itemUsed, c.inBattle ? 1 : 0);
        manager->itemUsed = 0;
        manager->DeleteChara(chara);
    }
}

TEST_F(BtlItemUseTest, ARevivalActsOnlyOnAFallenCharacterInBattle) {
    // Not dead: healed, no event.
    const uint32_t alive = AddChara(4, 500);
    StandOnObject(alive, true);
    EXPECT_TRUE(UseItemCmdInBattle(kPhoenix, alive, false));
    EXPECT_EQ(table->m_slots[4].curHp, 650u);
    EXPECT_EQ(manager->m_eventList.GetCount(), 0u);
    // Dead on a body that can act: up and solid again, the revival action carries the item, and
    // the item's command effect event is posted.
    const uint32_t fallen = AddChara(5, 0);
    BtlCharaWork* work = manager->GetChara(fallen);
    work->dead = 1;
    const MapObject& body = StandOnObject(fallen, true);
    EXPECT_TRUE(UseItemCmdInBattle(kPhoenix, fallen, false));
    EXPECT_EQ(work->dead, 0);
    EXPECT_NE(body.flags1 & kMapObjectCollision, 0);
    EXPECT_EQ(manager->m_eventList.GetCount(), 1u);
    const BTL_REACTION_QUEUE& queue = manager->m_reactionQueues[fallen & 0xFFFFu];
    ASSERT_EQ(queue.count, 1u);
    EXPECT_EQ(queue.requests[0].revive, 1);
    EXPECT_EQ(queue.requests[0].cmdHash, kPhoenix);
    // A full request queue drops only the revival action.
    const uint32_t crowded = AddChara(10, 0);
    manager->GetChara(crowded)->dead = 1;
    StandOnObject(crowded, true);
    manager->m_reactionQueues[crowded & 0xFFFFu].count = BTL_REACTION_QUEUE::kCapacity;
    EXPECT_TRUE(UseItemCmdInBattle(kPhoenix, crowded, false));
    EXPECT_EQ(manager->GetChara(crowded)->dead, 0);
    EXPECT_EQ(manager->m_eventList.GetCount(), 2u);
    EXPECT_EQ(manager->m_reactionQueues[crowded & 0xFFFFu].count, BTL_REACTION_QUEUE::kCapacity);
    // A body without an action still gets up and shows the effect, with no action to run.
    const uint32_t still = AddChara(11, 0);
    manager->GetChara(still)->dead = 1;
    const MapObject& statue = StandOnObject(still, false);
    EXPECT_TRUE(UseItemCmdInBattle(kPhoenix, still, false));
    EXPECT_EQ(manager->GetChara(still)->dead, 0);
    EXPECT_NE(statue.flags1 & kMapObjectCollision, 0);
    EXPECT_EQ(manager->m_eventList.GetCount(), 3u);
    EXPECT_EQ(manager->m_reactionQueues[still & 0xFFFFu].count, 0u);
    // Without a field object only the dead flag is cleared.
    const uint32_t bodiless = AddChara(12, 0);
    manager->GetChara(bodiless)->dead = 1;
    manager->GetChara(bodiless)->objectHandle = 0x10009;  // names no object
    EXPECT_TRUE(UseItemCmdInBattle(kPhoenix, bodiless, false));
    EXPECT_EQ(manager->GetChara(bodiless)->dead, 0);
    EXPECT_EQ(manager->m_eventList.GetCount(), 3u);
    EXPECT_EQ(manager->m_reactionQueues[bodiless & 0xFFFFu].count, 0u);
    // Outside battle a fallen character takes nothing at all.
    table->m_slots[6].handle = SlotHandle{6};
    table->m_slots[6].maxHp = 1000;
    EXPECT_TRUE(UseItemOnChara(1, kPhoenix, 0, 6));
    EXPECT_EQ(table->m_slots[6].curHp, 0u);
}

TEST_F(BtlItemUseTest, APartyItemHealsEveryCurrentMemberFoundInTheMemberRecords) {
    CGDDPartyStatus& party = data.Data().partyStatus;
    const uint32_t a = AddChara(7, 100);
    const uint32_t b = AddChara(8, 100);
    const uint32_t outsider = AddChara(9, 100);
    party.work.members[2] = PartyMemberWork{};
    party.work.members[2].handle = CharaHandle{11u};
    party.work.members[2].battleCharaHandle = a;
    party.work.members[5] = PartyMemberWork{};
    party.work.members[5].handle = CharaHandle{12u};
    party.work.members[5].battleCharaHandle = b;
    party.m_Collection.Clear();
    party.m_Collection.handles[0] = CharaHandle{12u};
    party.m_Collection.handles[1] = CharaHandle{11u};
    party.m_Collection.handles[2] = CharaHandle{13u};  // no member record: skipped
    party.m_Collection.count = 3;
    EXPECT_TRUE(UseItemCmdInBattle(kPartyPotion, outsider, false));
    EXPECT_EQ(table->m_slots[7].curHp, 250u);
    EXPECT_EQ(table->m_slots[8].curHp, 250u);
    EXPECT_EQ(table->m_slots[9].curHp, 100u);
}

TEST_F(BtlItemUseTest, StaleHandlesAndCommandsWithoutEntriesAreRefused) {
    const uint32_t chara = AddChara(3, 500);
    EXPECT_FALSE(UseItemCmdInBattle(kPotion, 0, false));
    EXPECT_FALSE(UseItemCmdInBattle(kPotion, chara + 0x10000u, false));
    EXPECT_FALSE(UseItemCmdInBattle(kEmpty, chara, false));
    EXPECT_FALSE(UseItemOnChara(1, 999999, 0, 3));
    EXPECT_EQ(table->m_slots[3].curHp, 500u);
    SetBattleManager(nullptr);
    EXPECT_FALSE(UseItemCmdInBattle(kPotion, chara, false));
}

// Usable when any entry would act: the elixir helps a character low on either HP or MP.
TEST_F(BtlItemUseTest, AnItemIsUsableWhenAnyOfItsEntriesWouldAct) {
    struct Case {
        const char* name;
        uint32_t hp;
        float mp;
        bool usable;
    };
    const Case cases[] = {
        {"low HP", 500, 200.0f, true},
        {"low MP", 1000, 50.0f, true},
        {"full", 1000, 200.0f, false},
        {"fallen", 0, 50.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t chara = AddChara(3, c.hp);
        table->m_slots[3].maxMp = 200;
        table->m_slots[3].curMp = c.mp;
        EXPECT_EQ(CanUseItemOnChara(*manager, kElixir, chara), c.usable);
        manager->DeleteChara(chara);
    }
    EXPECT_FALSE(CanUseItemOnChara(*manager, kElixir, 0));
}

// Only fallen AI party members get up, with 1 HP times their heal rate; the controlled member and
// enemies stay down.
TEST_F(BtlItemUseTest, TheFallenAiPartyMembersGetUpWithOneHp) {
    struct Case {
        const char* name;
        uint32_t side;
        uint8_t dead;
        uint8_t dying;
        uint8_t revived;
        bool acts = true;  // its body has an action to take the recovery
    };
    const Case cases[] = {
        {"dead member", kBtlSideParty, 1, 0, 1},
        {"dying role-1 member", kBtlSidePartyRole1, 0, 1, 1},
        {"controlled member", kBtlSideControlled, 1, 0, 0},
        {"enemy", kBtlSideStandard, 1, 0, 0},
        {"member whose body cannot act", kBtlSideParty, 1, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t chara = AddChara(3, 0);
        BtlCharaWork* work = manager->GetChara(chara);
        work->sideFlags = c.side;
        work->dead = c.dead;
        work->dying = c.dying;
        StandOnObject(chara, c.acts);
        ReviveFallenParty(*manager);
        EXPECT_EQ(work->dead == 0 && c.dead != 0, c.revived != 0 && c.dead != 0);
        EXPECT_EQ(table->m_slots[3].curHp, c.revived != 0 ? 1u : 0u);
        EXPECT_EQ(manager->m_reactionQueues[chara & 0xFFFFu].count, c.revived != 0 && c.acts ? 1u : 0u);
        manager->m_reactionQueues[chara & 0xFFFFu].count = 0;
        manager->DeleteChara(chara);
    }
}

TEST_F(BtlItemUseTest, AnItemsCommandKindIsItsBattleCommandsCategory) {
    commands[1].category = 3;
    EXPECT_EQ(GetItemCmdKind(kPhoenix), 3u);
    EXPECT_EQ(GetItemCmdKind(kPotion), 0u);
    EXPECT_EQ(GetItemCmdKind(9999), 0u);  // no command record
    EXPECT_EQ(GetItemCmdKind(0), 0u);
}

TEST_F(BtlItemUseTest, RecoveringThePartyFillsEveryMemberWithABattleCharacter) {
    CGDDPartyStatus& party = data.Data().partyStatus;
    const uint32_t member = AddChara(7, 100);
    const uint32_t stranger = AddChara(8, 100);
    table->m_slots[7].maxMp = 50;
    party.work.members[0] = PartyMemberWork{};
    party.work.members[0].handle = CharaHandle{21u};
    party.work.members[0].battleCharaHandle = member;
    party.work.members[1] = PartyMemberWork{};
    party.work.members[1].handle = CharaHandle{22u};
    party.work.members[1].battleCharaHandle = stranger + 0x10000u;  // stale
    RecoverParty(*manager);
    EXPECT_EQ(table->m_slots[7].curHp, 1000u);
    EXPECT_EQ(table->m_slots[7].curMp, 50.0f);
    EXPECT_EQ(table->m_slots[8].curHp, 100u);
}

// A cost marked as a heal: HP never drops in either form; MP drops only outside battle, and not
// below 0.
TEST_F(BtlItemUseTest, ACostLowersOnlyThePartyMembersMpAndNeverItsHp) {
    const uint32_t chara = AddChara(3, 500);
    BtlCharaData& d = table->m_slots[3];
    d.maxMp = 100;
    d.curMp = 20.0f;
    EXPECT_TRUE(UseItemOnChara(1, kDrain, chara, 3));  // in battle
    EXPECT_EQ(d.curHp, 500u);
    EXPECT_FLOAT_EQ(d.curMp, 20.0f);
    EXPECT_TRUE(UseItemOnChara(1, kDrain, 0, 3));  // from the menu
    EXPECT_EQ(d.curHp, 500u);
    EXPECT_FLOAT_EQ(d.curMp, 12.0f);
    d.curMp = 5.0f;
    EXPECT_TRUE(UseItemOnChara(1, kDrain, 0, 3));
    EXPECT_FLOAT_EQ(d.curMp, 0.0f);
}

TEST(BtlItemHealBonus, TheBonusScalesHpAndMpAndTruncates) {
    BTL_DAMAGE_RESULT result;
    result.hpDamage = -100;
    result.mpDamage = -7;
    ApplyItemHealBonus(result, 20.0f);
    EXPECT_EQ(result.hpDamage, -120);
    EXPECT_EQ(result.mpDamage, -8);
    ApplyItemHealBonus(result, 0.0f);
    EXPECT_EQ(result.hpDamage, -120);
    ApplyItemHealBonus(result, -10.0f);  // a negative bonus leaves the heal as it is
    EXPECT_EQ(result.hpDamage, -120);
    result.hpDamage = -7;
    ApplyItemHealBonus(result, 25.0f);  // 8.75 truncated
    EXPECT_EQ(result.hpDamage, -8);
    result.hpDamage = -700;
    result.mpDamage = -330;
    ApplyItemHealBonus(result, 30.0f);  // whole results stay exact: 1.3 in single precision lies below it
    EXPECT_EQ(result.hpDamage, -910);
    EXPECT_EQ(result.mpDamage, -429);
}

}  // namespace
}  // namespace vesk
