// The army battle's heads-up screen over the program's frames: made with the sample mission's
// battle, waiting through the briefing, running (its type chart opened) once the fight starts, a
// unit skill's recast running down with the fight, the enemy troops on the minimap, hidden while
// an army event plays and back after it, and gone with the battle (its minimap marks too). An army
// briefing map made during the fight draws the battle's troops among its icons on its own frames.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_icon_draw.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "game/army/army_battle_hud.h"
#include "game/army/army_battle_manager.h"
#include "game/data/menus/menu_tables.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/map/menu_map.h"
#include "game/world/scene_state_trg.h"
#include "tests/support/army_mission_frames.h"
#include "tests/support/peek/game/army/army_battle_hud_peek.h"
#include "tests/support/program_fixture.h"
#include "tools/cfgwriter/writer.h"

namespace varo::test {
namespace {

using varo::operator""_h;

class ArmyHudFrames : public ProgramFrames {
public:
    ArmyHudFrames() : ProgramFrames(ProgramRest::kField) {}
};

// The enemy troop marks in the info window's minimap as its frames' components start (phase 0x2):
// the fight files them each frame as one-shot marks, which the minimap frees once it has drawn
// them (phase 0x4), so they are counted before it draws.
class ArmyMinimapMarkProbe final : public TComponent<ArmyMinimapMarkProbe> {
public:
    static CComponentType* StaticComponentType() {
        static CComponentType s_type("ZArmyMinimapMarkProbe", kPhase02);
        return &s_type;
    }
    void UpdatePhase02() override {
        const vesk::MinimapMarkTable* minimap = vesk::GetFieldMinimap();
        m_enemyMarks = m_marks = 0;
        if (minimap == nullptr) return;
        m_marks = minimap->count;
        for (const vesk::ARMY_MAP_MARK& mark : minimap->marks)
            m_enemyMarks += mark.used != 0 && (mark.iconHash == "mm_army_enemy"_h || mark.iconHash == "mm_army_enemy_leader"_h);
    }
    uint32_t m_enemyMarks = 0;
    uint32_t m_marks = 0;
};

// Whether one of the screen's enemy icons follows the unit.
bool HasEnemyIcon(const vesk::CMenuArmyBattle& hud, uint32_t unit) {
    for (uint32_t i = 0; i < vesk::CMenuArmyBattle::kEnemyIcons; ++i)
        if (hud.GetEnemyIcon(i).unit == unit) return true;
    return false;
}

TEST_F(ArmyHudFrames, TheScreenComesWithTheBattleRunsWithTheFightStepsAsideForEventsAndLeavesWithIt) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CArmyBattleData* data = EnterSampleMissionScene(*field);
    ASSERT_NE(data, nullptr);
    vesk::CMenuArmyBattle* hud = vesk::FindArmyBattleHud();
    ASSERT_NE(hud, nullptr);
    Frames(3);
    // The briefing still runs: nothing of the fight's panels, the type chart closed.
    EXPECT_LE(hud->GetHudState(), vesk::CMenuArmyBattle::kHudBriefing);
    EXPECT_FALSE(vesk::MenuArmyBattlePeek::IsTypeChartOpened(*hud));

    vesk::ARMY_BTL_UNIT& playerUnit = data->unitTable.units[0];
    playerUnit.handle = vesk::ArmySlotHandle::Make(1, 0).value;
    playerUnit.sideFlags = 0x01;
    playerUnit.hp = playerUnit.maxHp = 100.0f;
    ASSERT_TRUE(StartMissionFight(*data, playerUnit.handle));
    ASSERT_TRUE(RunUntil([&] { return hud->GetHudState() == vesk::CMenuArmyBattle::kHudRunning; }, "the screen runs"));
    EXPECT_TRUE(vesk::MenuArmyBattlePeek::IsTypeChartOpened(*hud));

    // A unit skill's recast runs down with the fight's frames, never below 0.
    playerUnit.skill = 1;
    playerUnit.skillState.recastTotal = 10.0f;
    playerUnit.skillState.recastLeft = 0.02f;
    Frames(3);
    EXPECT_EQ(playerUnit.skillState.recastLeft, 0.0f);
    playerUnit.skillState.recastLeft = 5.0f;
    Frames(1);
    EXPECT_LT(playerUnit.skillState.recastLeft, 5.0f);
    EXPECT_GT(playerUnit.skillState.recastLeft, 4.0f);
    playerUnit.skill = 0;
    playerUnit.skillState = vesk::ARMY_UNIT_SKILL_STATE{};

    // The mission's enemy units got their icons when they were placed.
    uint32_t placedEnemies = 0;
    for (const vesk::ARMY_BTL_UNIT& unit : data->unitTable.units) {
        if (unit.handle == 0 || (unit.sideFlags & 0x04u) == 0) continue;
        ++placedEnemies;
        EXPECT_TRUE(HasEnemyIcon(*hud, unit.handle)) << std::hex << unit.handle;
    }
    EXPECT_GT(placedEnemies, 0u);
    // The fight's frames mark the enemy troops on the minimap.
    CObject* probeOwner = CreateObjectInArea<CObject>(23, "army_minimap_probe", nullptr, 0);
    ASSERT_NE(probeOwner, nullptr);
    auto* probe = AddUnlistedProperty<ArmyMinimapMarkProbe>(probeOwner, "ZArmyMinimapMarkProbe");
    ASSERT_NE(probe, nullptr);
    Frames(2);
    EXPECT_GT(probe->m_enemyMarks, 0u);
    // Each frame puts its marks in place of the last frame's: they never pile up.
    const uint32_t marks = probe->m_marks;
    Frames(4);
    EXPECT_EQ(probe->m_marks, marks);
    CObject::Delete(probeOwner);

    // A briefing map made now draws the enemy troops on its own running frames.
    {
        cfgw::Writer t;
        t.Entry("MENU_MINIMAP_ICON_LIST_BEG").Int(2);
        for (const char* icon : {"mm_army_enemy", "mm_army_enemy_leader"}) {
            t.Entry("MENU_MINIMAP_ICON").Int(static_cast<int32_t>(CalcNameHash(icon)))
                .Int(static_cast<int32_t>(CalcNameHash(icon))).Int(0).Int(0).Int(0).Int(0).Str("").Float(16).Float(16)
                .Int(0).Int(5);
        }
        t.Entry("MENU_MINIMAP_ICON_LIST_END");
        std::vector<uint8_t> image = t.Build();
        vesk::GDSMinimapTypeConfig types;
        ASSERT_TRUE(vesk::GDSMinimapTypeConfig::GetLoadCallback()(12, &types, image.data(), static_cast<uint32_t>(image.size())));
        CObject* object = CreateObjectInArea<CObject>(kAreaMenuObj, "pf_army_briefing_title", nullptr, 0);
        ASSERT_NE(object, nullptr);
        auto* map = dynamic_cast<vesk::CMenuMap*>(CreateRegisteredObject(object, kAreaMenuObj, "CMenuMap"_h));
        ASSERT_NE(map, nullptr);
        CMenuIconDraw drawer;
        map->SetIconTypes(&types);
        map->SetIconDrawer(&drawer);
        map->SetGroup("army_briefing_in_mission"_h);
        map->m_active = true;
        map->m_mapState = vesk::CMenuMap::kStateSetup;
        const auto enemyIcons = [&drawer] {
            uint32_t n = 0;
            for (uint32_t i = 0; i < drawer.GetIconCount(); ++i)
                n += drawer.GetIcon(i).textureEntry == "mm_army_enemy"_h || drawer.GetIcon(i).textureEntry == "mm_army_enemy_leader"_h;
            return n;
        };
        EXPECT_TRUE(RunUntil([&] { return map->m_mapState == vesk::CMenuMap::kStateRunning && enemyIcons() > 0; },
                             "the briefing map's troop marks"));
        map->SetIconDrawer(nullptr);
        CObject::Delete(object);
        Frames(1);
        types.Release();
    }

    // The fight's frames keep the markers: an enemy unit's bar and icon are freed once the unit
    // is gone.
    vesk::ARMY_BTL_UNIT& enemy = data->unitTable.units[20];
    enemy.handle = vesk::ArmySlotHandle::Make(7, 20).value;
    enemy.sideFlags = 0x04;
    enemy.hp = enemy.maxHp = 50.0f;
    vesk::AddArmyUnitHpBar(enemy.handle);
    vesk::AddArmySoldierIcon(enemy.handle);
    EXPECT_EQ(hud->GetEnemyBar(0).target.handle, enemy.handle);
    const uint32_t enemyHandle = enemy.handle;
    EXPECT_TRUE(HasEnemyIcon(*hud, enemyHandle));
    Frames(2);
    EXPECT_TRUE(HasEnemyIcon(*hud, enemyHandle));
    enemy = vesk::ARMY_BTL_UNIT{};
    Frames(2);
    EXPECT_FALSE(HasEnemyIcon(*hud, enemyHandle));

    // An army event hides the screen; the fight's return shows it again.
    ASSERT_TRUE(vesk::GetScnStateTrg().RequestEvent("ev_army_hud"_h));
    ASSERT_TRUE(RunUntil([&] { return hud->GetHudState() == vesk::CMenuArmyBattle::kHudHidden; }, "the event's hide"));
    ASSERT_TRUE(RunUntil(
        [&] { return data->currentState == vesk::kArmyStateMain && hud->GetHudState() == vesk::CMenuArmyBattle::kHudRunning; },
        "the fight again"));

    ASSERT_TRUE(LeaveSampleMissionFight(*field, *data, playerUnit));
    EXPECT_EQ(vesk::FindArmyBattleHud(), nullptr);
    if (const vesk::MinimapMarkTable* after = vesk::GetFieldMinimap()) {
        for (const vesk::ARMY_MAP_MARK& mark : after->marks)
            EXPECT_FALSE(mark.used != 0 && (mark.iconHash == "mm_army_enemy"_h || mark.iconHash == "mm_army_enemy_leader"_h))
                << "the battle's marks leave with it";
    }
}

}  // namespace
}  // namespace varo::test
