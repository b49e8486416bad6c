// The controlled member's weapon slots on a hand-built layout (the battle heads-up frames test
// sees them on the sample layouts): the weapon set's bone taken back at the first opening, the
// slots placed at their bones beside the panel, the weapon icons, the charge digits with the
// maximum's fonts, and the focus on the slot the player chose or, without a choice, on the weapon
// in hand.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_render.h"
#include "engine/object/class_registry.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/data/items/item_config.h"
#include "game/data/maps/map_config.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_icon_swap.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/party/chara_status.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_status.h"
#include "game/save/party/party_status.h"
#include "game/save/play_data.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class BattleWeaponSlotsTest : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        table = std::make_unique<CBtlCharaDataTable>();
        previousTable = SetBtlCharaDataTable(table.get());
        manager = std::make_unique<CBattleManager>();
        previousManager = SetBattleManager(manager.get());
        world = std::make_unique<CScnGameWorld>();
        previousWorld = SetScnGameWorld(world.get());
        SetSelectedWeaponSlot(0xFF);

        // A battle map (kind 2) is the world's map.
        map.mapId = "frames_battle_map"_h;
        map.kind = 2;
        GDSMapConfig* maps = data.Root().GetTable<GDSMapConfig>(GameDataSlot::MapConfig);
        maps->m_maps.Init(&map, 1);
        maps->m_maps.AttachBlock(&mapIndex, 1);
        maps->m_maps.SortIndexBlock();
        maps->MarkLoaded(nullptr, 0);
        world->GetMapTables().activeMap = 1;
        world->GetMapTables().entries[1].dataId = map.mapId;

        // The controlled member (party slot 0) with weapons in slots 0 and 1, the second in hand.
        ItemEquipmentRecord record{};
        record.header.itemId = "frames_blade"_h;
        record.header.kind = kItemEquipment;
        record.header.category = 60;
        equipment.push_back(record);
        index.push_back({record.header.itemId, 0, kItemEquipment});
        GDSItemConfig& items = *data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.equipment.Init(equipment.data(), 1);
        items.m_lists.index.Init(index.data(), 1);
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
        data.SetCharaParams({{0x7301, 0x6301, nullptr}});
        data.SetCharaBases({0x6301});
        member = CreateCharaStatus(0, 0x7301, 1);
        ASSERT_TRUE(member);
        weapons[0] = Weapon(99.2f);
        weapons[1] = Weapon(5.0f);
        VS_CHARA_STATUS_P* status = GetCharaStatus(member)->status;
        status->wepon_slotHdl_main[0] = weapons[0];
        status->wepon_slotHdl_main[1] = weapons[1];
        status->wepon_slotHdl_main[2] = ItemHandle{};
        status->equip_hadle[0] = weapons[1];
        BtlCharaData& chara = table->m_slots[20];
        chara.handle = SlotHandle{20};
        chara.maxHp = chara.curHp = 100;
        chara.statusHandle = member;
        FieldPartySlot& slot = world->GetFieldPartySlot(0);
        slot.objectHandle = 0x100;
        slot.battleDataHandle = 20;
        slot.memberKind = kPartyCharaRegular;
        GetPlayData()->m_controlledCharaIndex = 0;

        screen.Reset(kPlayerStatusMenuName);
        BuildPanelLayer();
        for (uint16_t i = 0; i < CMenuPlayerStatus::kWeaponSlotCount; ++i) BuildSlotLayer(i);
    }
    void TearDown() override {
        for (varo::CMenuLayerObject* layer : built) layer->m_model = nullptr, layer->m_pModel = nullptr;
        screen.Reset(0);
        SetSelectedWeaponSlot(0xFF);
        data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists();
        SetScnGameWorld(previousWorld);
        SetBattleManager(previousManager);
        SetBtlCharaDataTable(previousTable);
        varo::test::CustomParamTest::TearDown();
    }
    ItemHandle Weapon(float charge) {
        ITEM_STATUS status{};
        EXPECT_TRUE(RollItemStatus(&status, "frames_blade"_h, 0, nullptr));
        status.powerVal = charge;
        status.powerRate[0] = 100;
        return AddItemToInventory("frames_blade"_h, 1, &status);
    }
    varo::CMenuNamingSetting* Naming(varo::CMenuLayerObject& layer) {
        auto* naming = dynamic_cast<varo::CMenuNamingSetting*>(layer.m_model->FindProperty("CMenuNamingSetting"_h, true));
        EXPECT_NE(naming, nullptr);
        if (naming != nullptr) EXPECT_TRUE(naming->Create(layer.m_model->GetMemHandle(), 16, 32));
        return naming;
    }
    // The large panel: its locator 10 to the right, the weapon set under the root at (1, 2, 0)
    // and the three slot bones under the set, one lower each.
    void BuildPanelLayer() {
        varo::assetwriter::SkeletonSpec spec;
        spec.bones = {{.name = "root"},
                      {.name = "pnl_locator", .parent = 0, .translation = {10, 0, 0}},
                      {.name = "pnl_set", .parent = 0, .translation = {1, 2, 0}},
                      {.name = "pnl_slot0", .parent = 2, .translation = {0, 0, 0}},
                      {.name = "pnl_slot1", .parent = 2, .translation = {0, -1, 0}},
                      {.name = "pnl_slot2", .parent = 2, .translation = {0, -2, 0}}};
        panelImage = varo::assetwriter::WriteSkeleton(spec).Emit(false);
        ASSERT_TRUE(panelSkeleton.Setup(varo::kAreaNotOwned, panelImage.data(), static_cast<uint32_t>(panelImage.size())));
        panel = screen.AddLayerObject(kBattleStatusLayer);
        ASSERT_NE(panel, nullptr);
        panel->m_setupPending = 0;
        panel->m_open = 1;
        varo::CModelObject* model = varo::CreateObjectInArea<varo::CModelObject>(kArea, "pnl_layout", nullptr, 0);
        ASSERT_NE(model, nullptr);
        model->GetModel().SetSkeleton(&panelSkeleton);
        panel->m_model = model;
        panel->m_pModel = &model->GetModel();
        built.push_back(panel);
        varo::CMenuNamingSetting* naming = Naming(*panel);
        ASSERT_TRUE(naming->AddGroup("locator"_h, "pnl_locator", 0, 0));
        ASSERT_TRUE(naming->AddGroup("locator_weapon_set"_h, "pnl_set", 0, 0));
        ASSERT_TRUE(naming->AddGroup("anime_weapon_focus"_h, "pnl_focus%d", 3, 0));
        ASSERT_TRUE(naming->AddGroup("material_weaponslot"_h, "pnl_slot_mat%d", 3, 0));
        naming->Sort();
    }
    void BuildSlotLayer(uint16_t i) {
        varo::CMenuLayerObject* layer = screen.AddLayerObject(CMenuPlayerStatus::kWeaponSlotLayer);
        ASSERT_NE(layer, nullptr);
        layer->m_instance = i;
        layer->m_setupPending = 0;
        varo::CModelObject* model = MakeModel(i == 0 ? "slot_layout0" : i == 1 ? "slot_layout1" : "slot_layout2");
        ASSERT_NE(model, nullptr);
        layer->m_model = model;
        layer->m_pModel = &model->GetModel();
        built.push_back(layer);
        auto* render = dynamic_cast<varo::CMenuRenderComponent*>(varo::CreateRegisteredObject(model, 0, "CMenuRenderComponent"_h));
        ASSERT_NE(render, nullptr);
        render->m_drawPriority = 40;
        icons[i] = dynamic_cast<CMenuIconSwapComponent*>(varo::CreateRegisteredObject(model, 0, "CMenuIconSwapComponent"_h));
        ASSERT_NE(icons[i], nullptr);
        varo::CMenuNamingSetting* naming = Naming(*layer);
        ASSERT_TRUE(naming->AddGroup("burst_locator"_h, "pnl_slot%d", 3, 0));
        ASSERT_TRUE(naming->AddGroup("icon_dummy"_h, "slot_icon", 0, 0));
        ASSERT_TRUE(naming->AddGroup("bone_icon"_h, "slot_icon_node", 0, 0));
        ASSERT_TRUE(naming->AddGroup("mesh_dummyfont"_h, "slot_font%d", 4, 0));
        for (uint32_t d = 1; d <= 4; ++d) {
            const std::string group = "tex_mag_val_digit" + std::to_string(d);
            const std::string slot = "slot_digit" + std::to_string(d);
            ASSERT_TRUE(naming->AddGroup(varo::CalcNameHash(group.c_str()), slot.c_str(), 0, 0));
        }
        naming->Sort();
    }
    // The texture a slot's icon component was asked to show in a texture slot (0: none asked).
    static uint32_t Asked(const CMenuIconSwapComponent& component, const char* textureSlot) {
        for (uint32_t i = 0; i < CMenuIconSwapComponent::kSlotCount; ++i) {
            const CMenuIconSwapComponent::ICON_SWAP_SLOT& slot = component.GetSlot(i);
            if (slot.textureSlot == varo::CalcNameHash(textureSlot)) return slot.kind == CMenuIconSwapComponent::kItemIcon ? slot.a : slot.c;
        }
        return 0;
    }
    uint32_t Priority(uint16_t i) { return screen.FindLayerInstance(CMenuPlayerStatus::kWeaponSlotLayer, i)->GetDrawPriority(); }

    test::PlayDataRootFixture data;
    MAP_DATA_INFO map{};
    uint16_t mapIndex = 0;
    std::vector<ItemEquipmentRecord> equipment;
    std::vector<ItemIndexRecord> index;
    std::unique_ptr<CBtlCharaDataTable> table;
    CBtlCharaDataTable* previousTable = nullptr;
    std::unique_ptr<CBattleManager> manager;
    CBattleManager* previousManager = nullptr;
    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
    CharaHandle member;
    ItemHandle weapons[2];
    std::vector<uint8_t> panelImage;
    varo::CResSkeleton panelSkeleton;
    CMenuPlayerStatus screen;
    varo::CMenuLayerObject* panel = nullptr;
    std::vector<varo::CMenuLayerObject*> built;
    CMenuIconSwapComponent* icons[3] = {};
};

TEST_F(BattleWeaponSlotsTest, TheSlotsStandBesideThePanelShowTheirWeaponsChargesAndTheChosenFocus) {
    // The first opening takes the slots' draw priority and moves the weapon set back by twice
    // the locator's place, once.
    screen.OpenPanels();
    EXPECT_EQ(screen.weaponLayoutDone, 1u);
    EXPECT_EQ(screen.weaponBaseDrawPriority, 40);
    varo::gmdCObjModel& model = *panel->m_pModel;
    const uint16_t set = model.FindBoneIndex("pnl_set"_h);
    EXPECT_FLOAT_EQ(model.GetLocalPose()[set].translation.x, 1.0f - 20.0f);
    EXPECT_FLOAT_EQ(model.GetLocalPose()[set].translation.y, 2.0f);
    screen.OpenPanels();
    EXPECT_FLOAT_EQ(model.GetLocalPose()[set].translation.x, -19.0f);

    // Each slot stands at its bone plus the panel's locator.
    screen.UpdateBurstGauge();
    ASSERT_EQ(screen.burstState, kBurstUpdating);
    for (uint16_t i = 0; i < 3; ++i) {
        const varo::TVector3& at = screen.FindLayerInstance(CMenuPlayerStatus::kWeaponSlotLayer, i)->GetModelObject()->GetLocalPos();
        EXPECT_FLOAT_EQ(at.x, -19.0f + 10.0f) << i;
        EXPECT_FLOAT_EQ(at.y, 2.0f - static_cast<float>(i)) << i;
    }

    // The weapons' icons; the empty slot asks for none. No choice: the weapon in hand (slot 1)
    // is drawn one step above the others.
    EXPECT_EQ(Asked(*icons[0], "slot_icon"), "frames_blade"_h);
    EXPECT_EQ(Asked(*icons[1], "slot_icon"), "frames_blade"_h);
    EXPECT_EQ(Asked(*icons[2], "slot_icon"), 0u);
    EXPECT_EQ(Priority(0), 40u);
    EXPECT_EQ(Priority(1), 41u);
    EXPECT_EQ(Priority(2), 40u);

    // 99.2 shows as 100 in the maximum's fonts with its sign after three digits; 5 as one digit
    // and the sign in the normal fonts.
    EXPECT_EQ(screen.weaponSlots[0].charge, 100u);
    EXPECT_EQ(screen.weaponSlots[1].charge, 5u);
    EXPECT_EQ(Asked(*icons[0], "slot_digit1"), "wp_max_fnt01"_h);
    EXPECT_EQ(Asked(*icons[0], "slot_digit2"), "wp_max_fnt00"_h);
    EXPECT_EQ(Asked(*icons[0], "slot_digit3"), "wp_max_fnt00"_h);
    EXPECT_EQ(Asked(*icons[0], "slot_digit4"), "wp_max_fnt_par"_h);
    EXPECT_EQ(Asked(*icons[1], "slot_digit1"), "wp_01_fnt05"_h);
    EXPECT_EQ(Asked(*icons[1], "slot_digit2"), "wp_01_fnt_par"_h);
    EXPECT_EQ(Asked(*icons[1], "slot_digit3"), 0u);

    // The player's choice wins over the weapon in hand when the slots are set up again; a choice
    // of an empty slot falls back to the weapon in hand.
    SetSelectedWeaponSlot(0);
    ASSERT_TRUE(screen.SetupWeaponSlots());
    EXPECT_EQ(Priority(0), 41u);
    EXPECT_EQ(Priority(1), 40u);
    SetSelectedWeaponSlot(2);
    ASSERT_TRUE(screen.SetupWeaponSlots());
    EXPECT_EQ(Priority(1), 41u);
    EXPECT_EQ(Priority(2), 40u);
}

}  // namespace
}  // namespace vesk
