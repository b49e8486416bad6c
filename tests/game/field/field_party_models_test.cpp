// The field party's dress on real characters: weapons shown or faded for the stance, the battle
// mode, and the weapon and accessory objects the members carry.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "game/battle/fighters/btl_add_status_table.h"
#include "game/chara/chara_queries.h"
#include "game/chara/mapobject/map_object_fade.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/field/battle_transition.h"
#include "game/field/party/field_party_dress.h"
#include "game/field/party/field_party_models.h"
#include "game/field/party/field_party_setup.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/game_data_container.h"
#include "game/save/items/item_status.h"
#include "game/save/orb_mission_state.h"
#include "tests/game/field/field_party_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

// A leader (controlled, in slot 0) holding the first sword in its main hand and the bow in its
// off hand; the model list knows the two swords, the bow and the ring.
class FieldPartyModelsTest : public test::FieldPartyFixture {
protected:
    void SetUp() override {
        FieldPartyFixture::SetUp();
        leader = AddMember(0, kPartyCharaRegular, true, true);
        sword = Equip(leader, "sword_a", 0, 0);
        bow = Equip(leader, "bow", 1, 0);
        SetupFieldParty(*world, false);
        body = ObjectOf(leader);
        ASSERT_NE(body, 0u);
        m_models = {{"sword_a"_h, {}, "wp/sword_a.mdl"}, {"sword_b"_h, {}, "wp/sword_b.mdl"},
                    {"bow"_h, {}, "wp/bow.mdl"}, {"ring"_h, {}, "acc/ring.mdl"}};
        GDSCharaModel& models = *root.Root().GetTable<GDSCharaModel>(GameDataSlot::CharaModel);
        models.m_models.Init(m_models.data(), static_cast<uint32_t>(m_models.size()));
        models.m_models.SortOnce();
        models.m_pBasePath = "chr/";
        models.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        root.Root().GetTable<GDSCharaModel>(GameDataSlot::CharaModel)->ClearLists();
        FieldPartyFixture::TearDown();
    }
    // A weapon object held in the leader's pair `i` for `item`.
    uint32_t Hold(uint32_t i, ItemHandle item) {
        const uint32_t handle = AddObject("weapon", varo::TVector3());
        Work(leader).pairs[i] = {handle, CharaHandle{item.value}};
        return handle;
    }
    bool Shown(uint32_t handle) { return (Object(handle).flags0 & kMapObjectShown) != 0; }
    const MapObject* Named(const char* name) {
        return world->GetMapObjects().FindMapObjectById(varo::CalcNameHash(name));
    }

    CharaHandle leader;
    ItemHandle sword;
    ItemHandle bow;
    uint32_t body = 0;
    std::vector<CharaModelRecord> m_models;
};

TEST_F(FieldPartyModelsTest, WeaponsShowForTheStanceAndAKeptWeaponAlways) {
    const uint32_t first = Hold(0, sword);
    const uint32_t second = Hold(1, bow);
    EXPECT_FALSE(ApplyPartyWeaponStance(*world, 777, true, 0, false, false, 0, false));
    ASSERT_TRUE(ApplyPartyWeaponStance(*world, body, true, 0, false, false, 0, false));  // flags 0: the first
    EXPECT_TRUE(Shown(first));
    EXPECT_FALSE(Shown(second));
    ApplyPartyWeaponStance(*world, body, true, 3, false, false, 0, false);
    EXPECT_TRUE(Shown(second));
    ApplyPartyWeaponStance(*world, body, false, 3, false, false, 0, false);
    EXPECT_FALSE(Shown(first));
    Party().m_InfoPermanent.partyList.m_buffer[0].subInfo_isAlwaysDrawWeapon = true;
    ApplyPartyWeaponStance(*world, body, false, 3, false, false, 0, false);
    EXPECT_TRUE(Shown(first));
    ApplyPartyWeaponStance(*world, body, false, 3, false, true, 0, false);
    EXPECT_FALSE(Shown(first));
    HidePartyWeapons(*world);
    EXPECT_FALSE(Shown(first) || Shown(second));
    // The member's drawn state decides when the party's characters are refreshed.
    Party().m_InfoPermanent.partyList.m_buffer[0].subInfo_isAlwaysDrawWeapon = false;
    Object(body).battle.stance = 1;
    RefreshPartyCharas(*world);
    EXPECT_TRUE(Shown(first));
    EXPECT_EQ(GetWeaponBone(0, false), "r_wph1"_h);
    EXPECT_EQ(GetWeaponBone(61, true), "l_wph1"_h);
    EXPECT_EQ(GetWeaponBone(60, true), "l_shl1"_h);
    EXPECT_EQ(GetWeaponFadeTime(1, true), 0u);  // no table: no effect
}

TEST_F(FieldPartyModelsTest, SwitchingAWeaponRehangsItForTheStanceAndMakesTheCurrentOneVisible) {
    const uint32_t first = Hold(0, sword);
    const uint32_t second = Hold(1, bow);
    EXPECT_FALSE(SwitchMemberWeapon(*world, 777));
    for (uint32_t h : {first, second}) Object(h).flags0 = static_cast<uint8_t>(Object(h).flags0 & ~kMapObjectVisible);
    Object(body).battle.stance = 1;
    ASSERT_TRUE(SwitchMemberWeapon(*world, body));
    EXPECT_TRUE(Shown(first));
    EXPECT_NE(Object(first).flags0 & kMapObjectVisible, 0);
    EXPECT_EQ(Object(second).flags0 & kMapObjectVisible, 0);  // the off hand is not the switched one
    // Without a weapon in the main sets there is nothing to switch.
    GetGameDataContainer()->charaStatus.UnequipCharaColumn(leader, 0);
    EXPECT_FALSE(SwitchMemberWeapon(*world, body));
}

TEST_F(FieldPartyModelsTest, AWeaponWithAFadeComponentFadesAndShowsWhenTheFadeEnds) {
    const uint32_t first = Hold(0, sword);
    MapObject& weapon = Object(first);
    AddMapObjectFade(weapon);
    Object(body).charaSize = CHARA_COLLISION_SIZE{1, 0.4f, 1.7f};
    ASSERT_TRUE(ApplyPartyWeaponStance(*world, body, true, 0, false, false, 0x55, false));
    EXPECT_TRUE(IsPartyWeaponFading(*world, body));
    EXPECT_EQ(weapon.fade.effectId, 0x55u);  // the given fade: the weapon has none of its own
    EXPECT_EQ(weapon.fade.height, 1.7f);  // shown at the member's collision height
    EXPECT_NE(weapon.flags0 & kMapObjectWeaponShownNow, 0);
    EXPECT_FALSE(Shown(first));  // until the fade ends
    EndMapObjectFade(weapon);
    EXPECT_TRUE(Shown(first));
    EXPECT_FALSE(IsPartyWeaponFading(*world, body));

    // Hiding with the weapon's own fade-out, at height 0; turning back while it runs restarts it.
    weapon.fade.ownEffects[1] = 0x66;
    ApplyPartyWeaponStance(*world, body, false, 0, false, false, 0x55, false);
    EXPECT_EQ(weapon.fade.effectId, 0x66u);
    EXPECT_EQ(weapon.fade.height, 0.0f);
    ApplyPartyWeaponStance(*world, body, true, 0, false, false, 0x55, false);
    EXPECT_EQ(GetMapObjectFadeDirection(weapon), 1);
    // Cancelled: no fade, the weapon as decided at once.
    ApplyPartyWeaponStance(*world, body, false, 0, false, false, 0, true);
    EXPECT_FALSE(IsMapObjectFading(weapon));
    EXPECT_FALSE(Shown(first));
    // No fade without the component's permission: no-fade, or a member that keeps its weapon.
    ApplyPartyWeaponStance(*world, body, true, 0, true, false, 0, false);
    EXPECT_FALSE(IsMapObjectFading(weapon));
    EXPECT_TRUE(Shown(first));
    Party().m_InfoPermanent.partyList.m_buffer[0].subInfo_isAlwaysDrawWeapon = true;
    ApplyPartyWeaponStance(*world, body, false, 0, false, true, 0, false);
    EXPECT_FALSE(IsMapObjectFading(weapon));
    EXPECT_FALSE(Shown(first));
}

// A removable status (id 20) for the battle-ready mode's end.
const AddStatusRecord* FindStanceStatus(uint32_t id) {
    static AddStatusParam row = [] {
        AddStatusParam r{};
        r.value1 = 20;
        r.value6 = 100.0f;
        return r;
    }();
    static const AddStatusRecord record{3, kAddStatusGroupRemovable, &row, 1};
    return id == record.id ? &record : nullptr;
}

TEST_F(FieldPartyModelsTest, TheBattleModeReachesTheMembersBattleCharactersAndFaces) {
    const CharaHandle scared = AddMember(1, kPartyCharaRegular, true, false);
    Party().m_InfoPermanent.partyList.m_buffer[1].subInfo_isScared = true;
    SetupFieldParty(*world, false);
    BtlCharaWork& lead = *Battle().GetChara(Work(leader).battleCharaHandle);
    BtlCharaWork& other = *Battle().GetChara(Work(scared).battleCharaHandle);
    Battle().orbMarks.kindMarkB = 1;
    lead.charaId = "cp00030"_h;
    OrbMissionState& orbs = GetOrbMissionState();
    const uint32_t keptLeader = orbs.leaderId;
    EXPECT_TRUE(SetPartyBattleMode(*world, true, true, 2, 9));
    EXPECT_EQ(orbs.leaderId, static_cast<uint32_t>("cp00030"_h));  // the controlled member's character
    orbs.leaderId = keptLeader;
    EXPECT_EQ(lead.battleMode, 1);
    EXPECT_EQ(other.battleMode, 0);  // a scared member keeps its stance
    EXPECT_EQ(Object(body).facial.expression, "SERIOUS"_h);
    EXPECT_EQ(Object(body).messages[0].value, (2u << 8) | 1u);
    EXPECT_EQ(Object(body).messages[0].argument, 9u);
    EXPECT_EQ(Battle().orbMarks.kindMarkB, 0);  // a new battle's marks
    EXPECT_EQ(Battle().orbMarks.running, 1);
    // The phase status's battle word: the battle in progress, 1 without an encounter.
    CGDDPhaseStatus& phase = GetGameDataContainer()->phaseStatus;
    EXPECT_EQ(phase.m_battleWord, 1u);
    GetGameDataContainer()->partyStatus.work.battle.encounterId = 0x77;
    EXPECT_TRUE(SetPartyBattleMode(*world, true, false, 0, 0));
    EXPECT_EQ(phase.m_battleWord, 0x77u);
    GetGameDataContainer()->partyStatus.work.battle.encounterId = 0;

    // Off: everyone, a battle of the labyrinth floor counted down, the finished byte cleared, the
    // members' removable statuses ended.
    auto statuses = std::make_unique<BtlAddStatusTable>();
    statuses->SetSource({&FindStanceStatus, nullptr});
    BtlAddStatusTable* previousStatuses = SetBtlAddStatusTable(statuses.get());
    BtlCharaData* leadData = Data().GetBtlCharaData(lead.dataHandle);
    ASSERT_NE(leadData, nullptr);
    leadData->addStatusSlot = statuses->AllocChara(lead.dataHandle);
    BTL_ADD_STATUS_REQ request;
    request.addStatusId = 3;
    ASSERT_TRUE(statuses->AddStatus(leadData->addStatusSlot, request, true));
    RandomDungeonFloor floor;
    floor.battleCount = 1;
    GetRandomDungeonState().floor = &floor;
    other.battleMode = 1;
    Battle().orbMarks.running = 1;
    EXPECT_TRUE(SetPartyBattleMode(*world, false, false, 0, 0));
    EXPECT_EQ(lead.battleMode, 0);
    EXPECT_EQ(other.battleMode, 0);
    EXPECT_EQ(floor.battleCount, 0);
    EXPECT_EQ(Battle().orbMarks.running, 0);
    EXPECT_EQ(phase.m_battleWord, 0u);
    EXPECT_FALSE(statuses->HasStatusEntry(leadData->addStatusSlot, 3));
    SetBtlAddStatusTable(previousStatuses);
    EXPECT_TRUE(SetPartyBattleMode(*world, false, false, 0, 0));
    EXPECT_EQ(floor.battleCount, 0);  // not below 0
    GetRandomDungeonState().floor = nullptr;
    EXPECT_EQ(Object(body).facial.expression, "SERIOUS"_h);  // no face asked for
}

// The weapon refresh of a member found by its object's name: a weapon object without a drawn
// model (or hidden) puts the member's weapons away at once; a disabled member, a member without
// weapon objects, a weapon whose item left the inventory, or no such member gives false.
TEST_F(FieldPartyModelsTest, AMembersUndrawnWeaponPutsItsWeaponsBackAwayUnlessTheMemberIsDisabled) {
    const uint32_t first = Hold(0, sword);
    const uint32_t bodyName = Object(body).nameHash;
    EXPECT_FALSE(RefreshPartyMemberWeapons("nobody"_h));
    EXPECT_FALSE(RefreshPartyMemberWeapons(0));
    Object(first).flags0 = static_cast<uint8_t>(Object(first).flags0 | kMapObjectWeaponShownNow | kMapObjectShown);
    Party().m_InfoPermanent.partyList.m_buffer[0].isDisable = true;
    EXPECT_FALSE(RefreshPartyMemberWeapons(bodyName));
    EXPECT_NE(Object(first).flags0 & kMapObjectWeaponShownNow, 0);
    Party().m_InfoPermanent.partyList.m_buffer[0].isDisable = false;
    ASSERT_TRUE(RefreshPartyMemberWeapons(bodyName));  // the weapon has no model: not drawn
    EXPECT_EQ(Object(first).flags0 & (kMapObjectWeaponShownNow | kMapObjectShown), 0);
    // An item no longer in the inventory is passed over; without another weapon nothing is done.
    ASSERT_TRUE(root.Data().inventoryStatus.RemoveItem(sword, 1));
    EXPECT_FALSE(RefreshPartyMemberWeapons(bodyName));
    Work(leader).pairs[0] = {};
    EXPECT_FALSE(RefreshPartyMemberWeapons(bodyName));
}

// Wet (status 2) slows a member by the battle's wet jump-height factor; dry, without a battle
// character or for a member not in the party it is 1.
TEST_F(FieldPartyModelsTest, AWetMembersSpeedScaleIsTheBattlesWetFactor) {
    static const AddStatusRecord* (*const findWet)(uint32_t) = [](uint32_t id) -> const AddStatusRecord* {
        static AddStatusParam row = [] {
            AddStatusParam r{};
            r.value1 = kPartySpeedScaleStatus;
            r.value4 = 60.0f;
            return r;
        }();
        static const AddStatusRecord record{"wet"_h, 0, &row, 1};
        return id == record.id ? &record : nullptr;
    };
    auto statuses = std::make_unique<BtlAddStatusTable>();
    statuses->SetSource({findWet, nullptr});
    BtlAddStatusTable* previousStatuses = SetBtlAddStatusTable(statuses.get());
    BtlCharaWork& lead = *Battle().GetChara(Work(leader).battleCharaHandle);
    BtlCharaData* leadData = Data().GetBtlCharaData(lead.dataHandle);
    ASSERT_NE(leadData, nullptr);
    ASSERT_NE(statuses->AllocChara(0), 0u);  // another record first: the member's is its data's own
    leadData->addStatusSlot = statuses->AllocChara(lead.dataHandle);
    ASSERT_NE(leadData->addStatusSlot, lead.inUse);
    EXPECT_FLOAT_EQ(GetPartyMemberSpeedScale(leader), 1.0f);
    BTL_ADD_STATUS_REQ request;
    request.addStatusId = "wet"_h;
    ASSERT_TRUE(statuses->AddStatus(leadData->addStatusSlot, request, true));
    GetBattleGlobalParam().wetstateJumpHeigntRate = 0.25f;
    EXPECT_FLOAT_EQ(GetPartyMemberSpeedScale(leader), 0.25f);
    EXPECT_FLOAT_EQ(GetPartyMemberSpeedScale(CharaHandle{}), 1.0f);
    EXPECT_FLOAT_EQ(GetPartyMemberSpeedScale(CharaHandle::Make(40, 1)), 1.0f);
    const uint32_t battleChara = Work(leader).battleCharaHandle;
    Work(leader).battleCharaHandle = 0;
    EXPECT_FLOAT_EQ(GetPartyMemberSpeedScale(leader), 1.0f);
    Work(leader).battleCharaHandle = battleChara;
    SetBattleGlobalParamDefaults();
    SetBtlAddStatusTable(previousStatuses);
}

TEST_F(FieldPartyModelsTest, WeaponObjectsHangOnTheHandsOnlyWhereWeaponsAreShown) {
    EXPECT_FALSE(SetupPartyWeaponModels(*world));
    char name[32];
    std::snprintf(name, sizeof name, "party_%08x_w%u", leader.value, sword.value);
    const MapObject* main = Named(name);
    ASSERT_NE(main, nullptr);
    EXPECT_STREQ(main->modelFile, "chr/wp/sword_a.mdl");
    EXPECT_EQ(main->attachParent, body);
    EXPECT_EQ(main->attachBone, "r_wph1"_h);
    std::snprintf(name, sizeof name, "party_%08x_w%u", leader.value, bow.value);
    const MapObject* off = Named(name);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->attachBone, "l_wph1"_h);
    EXPECT_EQ(Work(leader).pairs[0].value, main->handle);
    EXPECT_EQ(Work(leader).pairs[0].other.value, sword.value);
    EXPECT_TRUE(IsPartyWeaponLoading(*world));
    const uint32_t mainHandle = main->handle;
    SetupPartyWeaponModels(*world);  // nothing new
    EXPECT_EQ(Work(leader).pairs[0].value, mainHandle);

    // Loads cancelled: nothing loads and nothing shows.
    CancelMemberWeaponLoads(*world, leader);
    EXPECT_FALSE(IsPartyWeaponLoading(*world));
    EXPECT_EQ(Object(mainHandle).flags0 & (kMapObjectShown | kMapObjectWeaponShownNow), 0);

    // The bow leaves the off hand: its object goes.
    root.Data().charaStatus.UnequipCharaColumn(leader, 1, 0);
    SetupPartyWeaponModels(*world);
    EXPECT_EQ(Named(name), nullptr);
    // On a map of kind 6 no weapon objects exist.
    SetWorldMap("d06"_h, 6);
    SetupPartyWeaponModels(*world);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(mainHandle), nullptr);
    for (const PartyMemberWork::Pair& pair : Work(leader).pairs) EXPECT_FALSE(pair.other);

    // Released by member: the slots cleared and the member's object unloaded for a new build.
    SetWorldMap("t02"_h, 2);
    SetupPartyWeaponModels(*world);
    Object(body).loadState = kMapObjectLoadReady;
    ReleaseAllPartyWeapons(*world);
    for (const PartyMemberWork::Pair& pair : Work(leader).pairs) EXPECT_FALSE(pair.other);
    EXPECT_EQ(Object(body).loadState, kMapObjectLoadRequested);
}

TEST_F(FieldPartyModelsTest, AnAccessoryObjectFollowsTheAccessoryWorn) {
    Party().m_InfoPermanent.partyList.m_buffer[0].attach_nullCRC = varo::hash32("acc_point"_h);
    SetupPartyAccessoryModels(*world);
    EXPECT_EQ(Work(leader).words[kMemberAccessoryObject], 0u);  // accessory 0: no object
    Equip(leader, "ring", 2);
    Object(body).loadState = kMapObjectLoadReady;
    SetupPartyAccessoryModels(*world);
    char name[32];
    std::snprintf(name, sizeof name, "party_%08x_a%u", leader.value, static_cast<uint32_t>("ring"_h));
    const MapObject* ring = Named(name);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(Work(leader).words[kMemberAccessoryObject], ring->handle);
    EXPECT_EQ(Work(leader).words[kMemberAccessoryId], "ring"_h);
    EXPECT_STREQ(ring->modelFile, "chr/acc/ring.mdl");
    EXPECT_EQ(ring->kind, 2u);
    EXPECT_EQ(ring->attachParent, body);
    EXPECT_EQ(ring->attachBone, "acc_point"_h);
    EXPECT_EQ(ring->loadState, kMapObjectLoadRequested);
    const uint32_t ringHandle = ring->handle;
    // Unchanged: the same object; taken off: the object goes.
    SetupPartyAccessoryModels(*world);
    EXPECT_EQ(Work(leader).words[kMemberAccessoryObject], ringHandle);
    root.Data().charaStatus.UnequipCharaColumn(leader, 2, 0);
    SetupPartyAccessoryModels(*world);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(ringHandle), nullptr);
    EXPECT_EQ(Work(leader).words[kMemberAccessoryId], 0u);
}

TEST_F(FieldPartyModelsTest, TheEquipmentModelBitAndTheRefreshMarksFollowTheMembers) {
    RefreshPartyEquipModels(*world);
    EXPECT_NE(Work(leader).flags & kMemberEquipModel, 0u);  // the sword has a model
    root.Data().charaStatus.UnequipCharaColumn(leader, 0, 0);
    RefreshPartyEquipModels(*world);
    EXPECT_EQ(Work(leader).flags & kMemberEquipModel, 0u);
    MarkPartyMembersDirty(*world);
    EXPECT_NE(Work(leader).word, 0u);
    // A refresh of the battle records keeps the damage taken.
    BtlCharaData& data = *Data().GetBtlCharaData(Work(leader).battleDataId);
    data.curHp = 40;
    RefreshPartyBattleRecords(*world);
    EXPECT_EQ(data.curHp, 40u);
    EXPECT_EQ(data.maxHp, 100u);
}

// The front three of the party order with a battle data slot start their main-hand weapons at
// the start charge (kept to the maximum); a fourth member keeps its charge.
TEST_F(FieldPartyModelsTest, TheFrontMembersWeaponsStartAtTheirStartCharge) {
    const CharaHandle second = AddMember(1, kPartyCharaRegular, true, false);
    const CharaHandle fourth = AddMember(3, kPartyCharaRegular, true, false);
    const ItemHandle secondSword = Equip(second, "sword_b", 0, 0);
    const ItemHandle fourthSword = Equip(fourth, "sword_a", 0, 0);
    SetupFieldParty(*world, false);
    auto charge = [&](ItemHandle h) -> ITEM_STATUS& {
        return root.Data().inventoryStatus.GetEquipmentRecordOfHandle(h)->status;
    };
    struct Case {
        ItemHandle item;
        uint32_t start;
        uint32_t maximum;
        float expected;
    };
    const Case cases[] = {{sword, 30, 20, 20.0f}, {secondSword, 0, 20, 0.0f}, {fourthSword, 5, 20, 7.0f}};
    for (const Case& c : cases) {
        charge(c.item).powerRate[4] = c.start;
        charge(c.item).powerRate[0] = c.maximum;
        charge(c.item).powerVal = 7.0f;
    }
    ResetFrontPartyWeaponGauges();
    for (const Case& c : cases) EXPECT_FLOAT_EQ(charge(c.item).powerVal, c.expected) << c.start;
    // A member without a valid battle data slot keeps its charge.
    Work(leader).battleDataId = 0;
    charge(sword).powerVal = 7.0f;
    ResetFrontPartyWeaponGauges();
    EXPECT_FLOAT_EQ(charge(sword).powerVal, 7.0f);
}

// The party counts as changed while a present member's battle character stands for an object
// that is still loading.
TEST_F(FieldPartyModelsTest, ThePartyIsChangedWhileAMembersBattleCharacterStillLoads) {
    ASSERT_NE(Battle().GetChara(Work(leader).battleCharaHandle), nullptr);
    for (int32_t state : {kMapObjectLoadRequested, kMapObjectLoadBuilding, kMapObjectLoadStaging}) {
        Object(body).loadState = state;
        EXPECT_TRUE(IsFieldPartyChanged(*world)) << state;
    }
    Object(body).loadState = kMapObjectLoadReady;
    EXPECT_FALSE(IsFieldPartyChanged(*world));
    Object(body).loadState = kMapObjectLoadBuilding;
    Party().m_InfoPermanent.partyList.m_buffer[0].isMain = false;  // left the party
    EXPECT_FALSE(IsFieldPartyChanged(*world));
    Party().m_InfoPermanent.partyList.m_buffer[0].isMain = true;
    SetBattleManager(nullptr);
    EXPECT_FALSE(IsFieldPartyChanged(*world));
    SetBattleManager(m_battle.get());
}

}  // namespace
}  // namespace vesk
