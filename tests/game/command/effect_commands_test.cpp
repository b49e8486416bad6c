// The effect category through the script dispatch: effects played and held through the effect
// controller, objects moved and turned (an unchanged rotation bumps nothing), fades, ground
// components (one more each call), hold bits, the projected shadow values by argument count,
// definition phases, bullets fired with their optional groups, bullet end checks and the group
// force-end that tells each live bullet once, a command's move point and the battlefield around a
// character; and the general commands that land a definition's hit on a side, play its effect for
// a command and show the party's heal glitter; each with too few arguments and missing objects.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/cmd_bullet.h"
#include "game/battle/hits/btl_hit_effect.h"
#include "game/command/camera/lua_command_effect.h"
#include "game/command/general/lua_command_general.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/battle_cmd_expansion.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/bullets/cmd_eff_instance.h"
#include "game/battle/hits/cmd_target_part.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/collision/col_collection.h"
#include "game/collision/col_info.h"
#include "game/data/game_data_root.h"
#include "game/effect/chr_always_eff.h"
#include "game/effect/put_ground_component.h"
#include "game/effect/shared_effect_params.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Every play makes a plain object and records its request; holds are recorded by handle.
class EffectCmdFakeEffects final : public varo::IEffectController {
public:
    // The old controller is read in the initializer list, before this object installs itself; read
    // afterwards, it would be this object, and the destructor could not put the earlier one back.
    EffectCmdFakeEffects() : m_previous(varo::GetEffectController()) { varo::SetEffectController(this); }
    ~EffectCmdFakeEffects() override { varo::SetEffectController(m_previous); }
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        // The request is recorded before the refusal check, so a refused play still adds an entry.
        // Tests that count requests count attempts, not effects that came to life.
        requests.push_back(request);
        if (refuse) return nullptr;
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "cmd_effect", nullptr, 0);
        if (object == nullptr) return nullptr;
        // The object's search handle is the key, and it is also the number a script gets back from
        // a play. That is why tests turn the returned text into a number and look it up here.
        auto& component = instances[object->GetSearchHandle()];
        component = std::make_unique<varo::CEffectObjComponent>();
        component->SetObject(object);
        // The map keeps ownership and the caller gets a plain pointer, valid until the entry is
        // cleared in TearDown or replaced under the same handle.
        return component.get();
    }
    varo::CObject* GetEffectObject(uint32_t handle) override {
        const auto it = instances.find(handle);
        return it != instances.end() ? it->second->GetObject() : nullptr;
    }
    varo::CEffectObjComponent* GetEffectComponent(uint32_t handle) override {
        const auto it = instances.find(handle);
        return it != instances.end() ? it->second.get() : nullptr;
    }
    // Nothing fades here: the seconds are only stored, and the handle need not name a living
    // effect. A later call for the same handle overwrites the value.
    void SetFadeOut(uint32_t handle, float seconds) override { holds[handle] = seconds; }

    bool refuse = false;
    std::vector<varo::EFFECT_PLAY_PARAM> requests;
    std::map<uint32_t, float> holds;
    // Owns the components but not the objects they point to; those belong to the object system and
    // go when TearDown deletes the root.
    std::map<uint32_t, std::unique_ptr<varo::CEffectObjComponent>> instances;

private:
    varo::IEffectController* m_previous;
};

// Sets up the object system, one target object and a small definition table for each test:
// definition 20 has an effect in phase 2 but no bullet, definition 21 has only bullet 31. Battle
// and world managers are left out, so a test that needs one installs its own and puts the previous
// one back.
class EffectCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes first because tests later create components by the hash of their
        // class name, which works only for registered classes.
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ASSERT_TRUE(varo::InitObjectSystem(256, 64, 64));
        varo::CreateObjectInArea<varo::CObject>(7, "world", nullptr, 0);
        object = varo::CreateObjectInArea<varo::CObject>(7, "cmd_target", nullptr, 0);
        ASSERT_NE(object, nullptr);
        handle = object->GetSearchHandle();
        ASSERT_NE(handle, 0u);
        bullet = {};
        bullet.id = 31;
        bullet.value3 = static_cast<int32_t>("eff_bullet"_h);
        bullet.value8 = static_cast<int32_t>("Shot"_h);
        // The vector gets its final size before addresses into it are handed out. Tests compare
        // and store pointers such as &defines[0], so growing it later would leave those pointers
        // and the table dangling.
        defines.resize(2);
        defines[0] = {};
        defines[0].id = 20;
        defines[0].phases[2].value2 = 77;
        defines[1] = {};
        defines[1].id = 21;
        defines[1].bullet = &bullet;
        auto* table = data.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
        // The tables read the fixture's own storage instead of a copy. Tests rely on this: they
        // change bullet.value3 or defines[0].value4 and expect the next command to see the new
        // value.
        table->m_effectDefines.Init(defines.data(), static_cast<uint32_t>(defines.size()));
        table->m_bullets.Init(&bullet, 1);
        table->MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        // Members are destroyed in reverse order, so defines and bullet go before data. The tables
        // are emptied here so that they do not point at destroyed arrays in between.
        auto* table = data.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
        table->m_effectDefines.Reset();
        table->m_bullets.Reset();
        // Each component holds a pointer to its object, so the components go first, while those
        // objects still exist.
        effects.instances.clear();
        // Deletion is queued, so the flush has to run before the object system is shut down.
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::FlushPendingDeletes();
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
    }
    // The arguments are pasted straight after the command name, so a non-empty string has to start
    // with a comma. The result is the text of all pushed values separated by spaces, such as "true
    // 12".
    std::string Run(const char* command, const std::string& args = "") { return runner.Run(command, args); }
    // Builds the argument text that begins with the target object. With handle 5 and rest ", 1, 2"
    // it gives ", 5, 1, 2".
    std::string Obj(const std::string& rest = "") const { return ", " + std::to_string(handle) + rest; }

    test::PlayDataRootFixture data;
    EffectCmdFakeEffects effects;
    test::LuaCommandRunner runner{funcLuaEffectCommand, "funcLuaEffectCommand"};
    varo::CObject* object = nullptr;
    uint32_t handle = 0;
    CmdEffBulletInfo bullet{};
    std::vector<CmdEffDefineInfo> defines;
};

TEST_F(EffectCommands, EffectsArePlayedAtAPointAndHeld) {
    // Only x and y follow the effect id. The command refuses before it reaches the controller,
    // which the request count of exactly one after the next call confirms.
    EXPECT_EQ(Run("CMND_EFF_PLAY_EFFECT", ", 5, 1, 2"), "false");
    const std::string played = Run("CMND_EFF_PLAY_EFFECT", ", 5, 1, 2, 3");
    ASSERT_EQ(effects.requests.size(), 1u);
    // This reference points into the vector, and the next play may reallocate it. All reads
    // through it therefore come before the second play.
    const varo::EFFECT_PLAY_PARAM& first = effects.requests[0];
    EXPECT_EQ(first.effectId, 5u);
    EXPECT_EQ(first.position.z, 3.0f);
    // With no scale arguments the scale is 1 on each axis, not 0, and the tag is filled with the
    // effect id.
    EXPECT_EQ(first.scale.x, 1.0f);
    EXPECT_EQ(first.tag, 5u);
    EXPECT_NE(played, "0");
    EXPECT_NE(effects.GetEffectObject(static_cast<uint32_t>(std::stoul(played))), nullptr);
    Run("CMND_EFF_PLAY_EFFECT", ", 5, 1, 2, 3, 2, 2, 2");
    // The three numbers after the position are the scale.
    EXPECT_EQ(effects.requests[1].scale.y, 2.0f);
    effects.refuse = true;
    // A play that the controller refuses gives "0", a handle naming nothing, while missing
    // arguments give "false". A script can tell the two apart.
    EXPECT_EQ(Run("CMND_EFF_PLAY_EFFECT", ", 5, 1, 2, 3"), "0");

    EXPECT_EQ(Run("CMND_EFF_HOLD"), "false");
    // Nothing lives under handle 9, yet the hold is passed on and answers "true". Without a second
    // argument the time is 0 seconds.
    EXPECT_EQ(Run("CMND_EFF_HOLD", ", 9"), "true");
    EXPECT_EQ(Run("CMND_EFF_HOLD", ", 10, 1.5"), "true");
    EXPECT_EQ(effects.holds[9], 0.0f);
    EXPECT_EQ(effects.holds[10], 1.5f);
}

TEST_F(EffectCommands, ObjectsAreMovedTurnedFadedGroundedAndHeld) {
    EXPECT_EQ(Run("CMND_EFF_SET_POS", Obj(", 1, 2")), "false");
    EXPECT_EQ(Run("CMND_EFF_SET_POS", ", 999, 1, 2, 3"), "false");
    EXPECT_EQ(Run("CMND_EFF_SET_POS", Obj(", 1, 2, 3")), "true");
    EXPECT_EQ(object->GetLocalPos().y, 2.0f);
    EXPECT_EQ(Run("CMND_EFF_SET_ROTATE", Obj(", 0.5, 1, 0")), "true");
    // The script gives only three angles; the command itself sets w to 10, the mark that x, y and
    // z are angles.
    EXPECT_EQ(object->GetLocalRot().w, 10.0f);
    // Taken after the first turn, so the repeated call is compared with a rotation that is already
    // in place. A command that wrote without comparing would raise the number.
    const uint16_t revision = object->m_vecRevision[1];
    EXPECT_EQ(Run("CMND_EFF_SET_ROTATE", Obj(", 0.5, 1, 0")), "true");
    EXPECT_EQ(object->m_vecRevision[1], revision);
    // Yaw is counted from +z towards +x, so the direction (1, 0, 0) is a quarter turn, pi / 2 =
    // 1.5708.
    EXPECT_EQ(Run("CMND_EFF_DIR_VEC_CHANGE_ROT_Y", ", 1, 0, 0"), "1.5708");
    EXPECT_EQ(Run("CMND_EFF_DIR_VEC_CHANGE_ROT_Y", ", 1, 0"), "false");

    // No fade property or hold component yet: false, then served once they exist.
    EXPECT_EQ(Run("CMND_EFF_FADE_OUT_START", Obj(", 0.5")), "false");
    EXPECT_EQ(Run("CMND_EFF_CHR_ALWAY_HOLD", Obj(", 3")), "false");
    // The component is made by class hash with the object as its owner, so the commands can find
    // it among the object's properties. The cast gives null if the hash made another class or
    // nothing, which the asserts below catch.
    auto* fade = dynamic_cast<varo::CEffectObjFadeProperty*>(
        varo::CreateRegisteredObject(object, 0, "CEffectObjFadeProperty"_h));
    auto* always = dynamic_cast<CChrAlwaysEffComponent*>(
        varo::CreateRegisteredObject(object, 0, "CChrAlwaysEffComponent"_h));
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(always, nullptr);
    EXPECT_EQ(Run("CMND_EFF_FADE_OUT_START", Obj(", 0.5")), "true");
    EXPECT_EQ(fade->m_fadeOutTime, 0.5f);
    EXPECT_TRUE(fade->IsStarted());
    // Bit numbers past the range wrap instead of being refused: 67 - 64 = 3, so bit 3 is raised.
    // Bit 4 is checked to show that its neighbour stays down.
    EXPECT_EQ(Run("CMND_EFF_CHR_ALWAY_HOLD", Obj(", 67")), "true");
    EXPECT_TRUE(always->IsHoldRaised(3));
    EXPECT_FALSE(always->IsHoldRaised(4));

    // The command id of an object's command effect parameter, added when it has none.
    EXPECT_EQ(Run("CMND_EFF_GET_CMD_ID_BY_EFF_HDL", ", 999"), "false");
    // The query itself adds the missing parameter, whose command id starts at 0, so the answer is
    // "true 0" and not "false".
    EXPECT_EQ(Run("CMND_EFF_GET_CMD_ID_BY_EFF_HDL", Obj()), "true 0");
    // This has to return the parameter that the query above added. If it made a second one, the
    // next query could still read 0.
    FindOrAddCmdEffParam(object)->m_cmdId = 12;
    EXPECT_EQ(Run("CMND_EFF_GET_CMD_ID_BY_EFF_HDL", Obj()), "true 12");

    // Each call adds a ground component; the ints come as a pair.
    EXPECT_EQ(Run("CMND_EFF_SET_GROUND_PROP"), "false");
    EXPECT_EQ(Run("CMND_EFF_SET_GROUND_PROP", ", 999"), "false");
    EXPECT_EQ(Run("CMND_EFF_SET_GROUND_PROP", Obj()), "true");
    // The numbers are the upward ray limit, the ray limit and the first attribute. With no second
    // attribute given, m_attr1 stays 0.
    EXPECT_EQ(Run("CMND_EFF_SET_GROUND_PROP", Obj(", 2, 4, 9")), "true");
    std::vector<CPutGroundComponent*> grounds;
    // The whole property list is walked because the object carries two components of the same
    // class, and the test has to count them both.
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* ground = dynamic_cast<CPutGroundComponent*>(link)) grounds.push_back(ground);
    }
    ASSERT_EQ(grounds.size(), 2u);
    // The order of the list is not assumed: the component made with arguments is recognised by its
    // upward limit of 2.
    CPutGroundComponent* set = grounds[0]->m_rayUpMax == 2.0f ? grounds[0] : grounds[1];
    EXPECT_EQ(set->m_rayMax, 4.0f);
    EXPECT_EQ(set->m_attr0, 9u);
    EXPECT_EQ(set->m_attr1, 0u);
}

TEST_F(EffectCommands, ProjectedShadowValuesFollowTheArgumentCount) {
    SHARED_EFFECT_PARAMS& block = GetSharedEffectParams();
    // The block is shared by the whole process, so it is copied here and written back at the end.
    // The checks in between are EXPECTs, which do not leave the test early, so a failed one still
    // reaches the restore.
    const SHARED_EFFECT_PARAMS kept = block;
    block = SHARED_EFFECT_PARAMS{};
    EXPECT_EQ(Run("CMND_EFF_PROJ_SET_LSPSM_PARAM", ", 1"), "false");
    // Seven values: P5, P6, P8-P10; P0-P2, P4 and P7 stay.
    EXPECT_EQ(Run("CMND_EFF_PROJ_SET_LSPSM_PARAM", ", 5, 6, 8, 9, 10, 0.5, 0.5"), "true");
    // The array starts at P4, so the index is the P number less 4: P5 is at 1, P6 at 2 and P10 at
    // 6, while the untouched P4 and P7 are at 0 and 3.
    EXPECT_EQ(block.mapTypeValues[1], 5.0f);
    EXPECT_EQ(block.mapTypeValues[2], 6.0f);
    EXPECT_EQ(block.mapTypeValues[6], 10.0f);
    EXPECT_EQ(block.mapTypeValues[0], 0.0f);
    EXPECT_EQ(block.mapTypeValues[3], 0.0f);
    // The last two numbers of the short form, both 0.5, reach neither scale nor offset; those keep
    // the values of a fresh block.
    EXPECT_EQ(block.scale, 1.0f);
    EXPECT_EQ(block.offset, 0.0f);
    // In the ten-value form the seventh to tenth numbers are scale 2, offset 3, P7 = 7 and P4 = 4.
    // The seventh number thus means scale only here, not in the seven-value form above.
    EXPECT_EQ(Run("CMND_EFF_PROJ_SET_LSPSM_PARAM", ", 5, 6, 8, 9, 10, 0, 2, 3, 7, 4"), "true");
    EXPECT_EQ(block.scale, 2.0f);
    EXPECT_EQ(block.offset, 3.0f);
    EXPECT_EQ(block.mapTypeValues[3], 7.0f);
    EXPECT_EQ(block.mapTypeValues[0], 4.0f);
    EXPECT_EQ(block.word3, 0u);
    // The reset needs the field world.
    EXPECT_EQ(Run("CMND_EFF_PROJ_RESET_LSPSM_PARAM"), "false");
    block = kept;
}

TEST_F(EffectCommands, DefinitionsPhasesAndBulletsWithTheirOptionalGroups) {
    EXPECT_EQ(Run("CMND_EFF_GET_CMD_EFF_DEF_PHASE", ", 20, 2"), "77");
    // Phases run from 0 to 7, so 8 is out of range. It gives "0", just as an unknown definition
    // does, so a script cannot tell these cases from a phase without an effect.
    EXPECT_EQ(Run("CMND_EFF_GET_CMD_EFF_DEF_PHASE", ", 20, 8"), "0");
    EXPECT_EQ(Run("CMND_EFF_GET_CMD_EFF_DEF_PHASE", ", 99, 2"), "0");
    EXPECT_EQ(Run("CMND_EFF_GET_BULLET_DEF", ", 20"), "0");
    // Two numbers are pushed, value8 first and value3 second. They are printed as signed integers,
    // so the expected hashes are cast the same way; a hash with its top bit set comes out
    // negative.
    EXPECT_EQ(Run("CMND_EFF_GET_BULLET_DEF", ", 21"),
              std::to_string(static_cast<int32_t>("Shot"_h)) + " " + std::to_string(static_cast<int32_t>("eff_bullet"_h)));

    EXPECT_EQ(Run("CMND_EFF_PLAY_BULLET_EFFECT", ", 21, 0"), "false");
    // All three required arguments are there, but definition 20 has no bullet, so the answer is
    // the empty handle "0" and not "false".
    EXPECT_EQ(Run("CMND_EFF_PLAY_BULLET_EFFECT", ", 20, 0, 0"), "0");
    // Start (4-6) and scale (7, with 8 and 9 ignored): the bullet's effect plays at the start.
    const std::string fired = Run("CMND_EFF_PLAY_BULLET_EFFECT", ", 21, 0, 0, 1, 2, 3, 2, 5, 5");
    ASSERT_FALSE(effects.requests.empty());
    EXPECT_EQ(effects.requests.back().effectId, "eff_bullet"_h);
    EXPECT_EQ(effects.requests.back().position.y, 2.0f);
    ASSERT_NE(fired, "0");
    // The returned number names the effect's object, and the bullet component sits on that same
    // object. The end checks further down use this handle again.
    varo::CObject* shotObject = effects.GetEffectObject(static_cast<uint32_t>(std::stoul(fired)));
    ASSERT_NE(shotObject, nullptr);
    CCmdBulletComponent* shot = FindCmdBulletComponent(shotObject);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shotObject->GetLocalScale().x, 2.0f);
    // A bullet id that is not in the table gives "false" here, unlike the "0" that the definition
    // form gives for a definition without a bullet.
    EXPECT_EQ(Run("CMND_EFF_PLAY_BULLET_BY_BULLET_DEF_ID", ", 0, 99, 0, 0"), "false");
    EXPECT_NE(Run("CMND_EFF_PLAY_BULLET_BY_BULLET_DEF_ID", ", 0, 31, 0, 0"), "0");
    // The selector picks the variant of an effect that has them; others play as named.
    EXPECT_NE(Run("CMND_EFF_PLAY_BULLET_BY_BULLET_DEF_ID", ", 3, 31, 0, 0"), "0");
    EXPECT_EQ(effects.requests.back().effectId, "eff_bullet"_h);
    const int32_t kept = bullet.value3;
    // The table reads this very record, so changing it is enough to make the next shots use an
    // effect that has variants.
    bullet.value3 = static_cast<int32_t>("ew31010"_h);
    const struct {
        int32_t selector;
        uint32_t effect;
    } variants[] = {{0, "ew31010"_h}, {3, "ew31310"_h}, {5, "ew31510"_h}, {6, "ew31010"_h}, {-1, "ew31010"_h}};
    // The selector replaces the third digit of the name: 3 turns ew31010 into ew31310 and 5 gives
    // ew31510. Selectors 6 and -1 lie outside the range and fall back to the name as written, as 0
    // does.
    for (const auto& v : variants) {
        EXPECT_NE(Run("CMND_EFF_PLAY_BULLET_BY_BULLET_DEF_ID", ", " + std::to_string(v.selector) + ", 31, 0, 0"), "0");
        EXPECT_EQ(effects.requests.back().effectId, v.effect) << v.selector;
    }
    bullet.value3 = kept;

    // End checks: a handle naming nothing counts as ended.
    EXPECT_EQ(Run("CMND_EFF_BULLET_IS_TERMINATE"), "false");
    EXPECT_EQ(Run("CMND_EFF_BULLET_IS_TERMINATE", ", 999"), "true");
    EXPECT_EQ(Run("CMND_EFF_BULLET_IS_TERMINATE", ", " + fired), "false");
    // The direction needs all three components; two are refused even though the bullet exists.
    EXPECT_EQ(Run("CMND_EFF_BULLET_ROTATE_FORWARD", ", " + fired + ", 1, 0"), "false");
    EXPECT_EQ(Run("CMND_EFF_BULLET_ROTATE_FORWARD", ", 999, 1, 0, 0"), "false");
    EXPECT_EQ(Run("CMND_EFF_BULLET_ROTATE_FORWARD", ", " + fired + ", 1, 0, 0"), "true");

    // The group force-end tells live bullets of the group only.
    shot->m_groupId = 4;
    EXPECT_EQ(Run("CMND_EFF_ALL_BREAK_MAGMA_BULLET_EFFECT"), "false");
    EXPECT_EQ(Run("CMND_EFF_ALL_BREAK_MAGMA_BULLET_EFFECT", ", 3"), "true");
    // Group 3 is another group, so the bullet in group 4 keeps flying although the command
    // answered "true". The answer does not say whether a bullet was told to end.
    EXPECT_FALSE(shot->m_ended);
    EXPECT_EQ(Run("CMND_EFF_ALL_BREAK_MAGMA_BULLET_EFFECT", ", 4"), "true");
    EXPECT_EQ(Run("CMND_EFF_BULLET_IS_TERMINATE", ", " + fired), "true");

    // Commands come from the battle: none outside it.
    EXPECT_EQ(Run("CMND_EFF_PLAY_CMD_TRG_NUM", ", 5"), "false");
}

// A command's target names a collision set of its object by hash; bullets fired for the command
// aim at that set's index, the chosen target's for the numbered forms, the first target's for
// the turn form.
TEST_F(EffectCommands, CommandBulletsAimAtTheCollisionPartTheirTargetNames) {
    // The battle is a local object behind a global pointer. The previous pointer is put back on
    // the last line, before the local is destroyed, so the global does not outlive what it points
    // to.
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previous = SetBattleManager(battle.get());
    auto* collection = dynamic_cast<CColCollection*>(varo::CreateRegisteredObject(object, 7, "CColCollection"_h));
    ASSERT_NE(collection, nullptr);
    // Both sets contain the same part, so a bullet's result can differ only through the set's
    // name. "head" is at index 0 and "tail" at index 1, the numbers expected below.
    collection->m_ColPartInfo[0].partNameCrc = varo::hash32("bone"_h);
    collection->m_aColGroup[0].groupNameCrc = varo::hash32("head"_h);
    collection->m_aColGroup[0].partNameCrc[0] = {varo::hash32("bone"_h), 0};
    collection->m_aColGroup[1].groupNameCrc = varo::hash32("tail"_h);
    collection->m_aColGroup[1].partNameCrc[0] = {varo::hash32("bone"_h), 0};
    // SetUp counts the sets, so it has to run after the names are filled in; the assert checks
    // that it found both.
    collection->SetUp();
    ASSERT_EQ(collection->m_ColGroupNum, 2u);
    BTL_CMD_OBJ* volume = battle->m_cmdObjList.Add();
    ASSERT_NE(volume, nullptr);
    // A command object is found by its key, the hash of its name, and then leads through model to
    // the engine object and its collision sets. That gives one more way to reach "tail".
    volume->key = "cmd_part_volume"_h;
    volume->model = handle;

    // The resolver over every kind it can reach here; the others name nothing outside their owners.
    const struct {
        BTL_CMD_TARGET target;
        int32_t part;
    } cases[] = {
        {{handle, "tail"_h, kCmdTargetEngineObject, 0}, 1},
        {{handle, "head"_h, kCmdTargetEngineObject, 0}, 0},
        {{handle, "wing"_h, kCmdTargetEngineObject, 0}, -1},
        {{handle, 0, kCmdTargetEngineObject, 0}, -1},
        {{0, "tail"_h, kCmdTargetEngineObject, 0}, -1},
        {{handle, "tail"_h, 7, 0}, -1},
        {{"cmd_part_volume"_h, "tail"_h, kCmdTargetCmdObj, 0}, 1},
        {{"cmd_part_other"_h, "tail"_h, kCmdTargetCmdObj, 0}, -1},
        {{0x30006u, "tail"_h, kCmdTargetBattleChara, 0}, -1},
        {{0x10001u, "tail"_h, kCmdTargetFunyaUnit, 0}, -1},
        {{0x10001u, "tail"_h, kCmdTargetHitable, 0}, -1},
        {{handle, "tail"_h, kCmdTargetMapObject, 0}, -1},
    };
    // Index 0 is a real set, so -1 is the answer for "no part". It comes back for an unknown or
    // zero set name, a zero handle, an unknown kind or a key without a volume.
    for (const auto& c : cases) {
        EXPECT_EQ(ResolveTargetPartIndex(c.target), c.part) << c.target.kind << " " << c.target.sub;
    }

    BTL_CMD_INFO record;
    InitCmdInfo(record);
    // The count has to match the entries written below, because it limits which target numbers a
    // bullet may choose.
    record.targetCount = 3;
    record.targets[0] = {handle, "tail"_h, kCmdTargetEngineObject, 0};
    record.targets[1] = {handle, "head"_h, kCmdTargetEngineObject, 0};
    record.targets[2] = {handle, "wing"_h, kCmdTargetEngineObject, 0};
    const BTL_CMD_INFO* cmd = battle->m_cmdList.AddBtlCmdInfo(record);
    ASSERT_NE(cmd, nullptr);
    // Definition 21 and the command's handle, then two zeros. The optional groups that follow are
    // read by position, so a target number can be given only after start, scale and rotation are
    // all written out.
    const std::string head = ", 21, " + std::to_string(cmd->handle) + ", 0, 0";
    const std::string groups = ", 0, 0, 0, 1, 1, 1, 0, 0, 0, 10";  // start, scale, rotation
    // Target numbers count from 1: 2 picks targets[1], "head", part 0; 3 picks "wing", which the
    // object lacks, so -1. Number 9 is past the three targets and falls back to the first, "tail",
    // part 1. The force-end form has three more numbers, the end position, before the target
    // number.
    const struct {
        const char* command;
        std::string args;
        int32_t part;
    } shots[] = {
        {"CMND_EFF_PLAY_BULLET_EFFECT_PLAYCMDHDL", head, 1},
        {"CMND_EFF_PLAY_BULLET_EFFECT_PLAYCMDHDL", head + groups + ", 2", 0},
        {"CMND_EFF_PLAY_BULLET_EFFECT_PLAYCMDHDL", head + groups + ", 3", -1},
        {"CMND_EFF_PLAY_BULLET_EFFECT_PLAYCMDHDL", head + groups + ", 9", 1},
        {"CMND_EFF_PLAY_BULLET_EFFECT_FORCE_END_POS", head + groups + ", 0, 0, 0, 2", 0},
        {"CMND_EFF_PLAY_BULLET_TURN_USE_EFF", ", 21, " + std::to_string(cmd->handle) + ", 0, 7", 1},
    };
    for (const auto& shot : shots) {
        const std::string fired = Run(shot.command, shot.args);
        // A target without a matching part still fires; only the aimed part becomes -1.
        ASSERT_NE(fired, "0") << shot.command << shot.args;
        const CCmdBulletComponent* bullet =
            FindCmdBulletComponent(effects.GetEffectObject(static_cast<uint32_t>(std::stoul(fired))));
        ASSERT_NE(bullet, nullptr);
        EXPECT_EQ(bullet->m_targetPoint.partId, shot.part) << shot.command << shot.args;
    }

    battle->m_cmdObjList.Remove(volume);
    SetBattleManager(previous);
}

// A battle character reference resolves only while some live battle character has the given id;
// the map handle of a battle character is read through its handle, 0 once it is gone.
TEST_F(EffectCommands, BattleCharaPartsAndMapHandlesGoThroughLiveSlotsOnly) {
    auto battle = std::make_unique<CBattleManager>();
    // The character lists have to exist before an enemy can be added to them.
    ASSERT_TRUE(battle->CreateLists(7));
    CBattleManager* previous = SetBattleManager(battle.get());
    const uint32_t fighter = battle->AddEnemyChara(0x00040009u, 0);
    ASSERT_NE(fighter, 0u);
    // The low 16 bits of a battle character's handle are its slot number, so masking with 0xFFFF
    // gives the index.
    battle->m_charas[fighter & 0xFFFFu].charaId = 77;
    // Starts at a value that is neither expected result, so the checks on it prove that the
    // function wrote to it.
    uint32_t map = 1;
    EXPECT_EQ(GetBattleCharaMapHandle(&map, fighter), 0x00040009u);
    EXPECT_EQ(map, 0x00040009u);
    // Adding 0x10000 keeps the slot but changes the upper half, as in a handle left over from an
    // earlier user of that slot. The lookup compares the whole handle, so it gives 0 and also
    // writes 0.
    EXPECT_EQ(GetBattleCharaMapHandle(&map, fighter + 0x10000u), 0u);
    EXPECT_EQ(map, 0u);
    // The output pointer is optional; with null the result comes only as the return value.
    EXPECT_EQ(GetBattleCharaMapHandle(nullptr, 0), 0u);

    // The reference's object here is no field object, so even a present id finds no part; an id
    // no slot holds, or a reference of another kind, is -1 without looking further.
    int32_t part = 5;
    const BTL_CMD_TARGET ref{fighter, "tail"_h, kCmdTargetBattleChara, 0};
    // No slot holds character id 78, so the search ends with -1, and that is written over the 5 as
    // well.
    EXPECT_EQ(FindBattleCharaPartIndex(&part, 78, ref), -1);
    EXPECT_EQ(part, -1);
    const BTL_CMD_TARGET other{handle, "tail"_h, kCmdTargetEngineObject, 0};
    EXPECT_EQ(FindBattleCharaPartIndex(nullptr, 77, other), -1);
    EXPECT_EQ(FindBattleCharaPartIndex(nullptr, 77, ref), -1);
    SetBattleManager(previous);
    EXPECT_EQ(GetBattleCharaMapHandle(nullptr, fighter), 0u);
}

// Follows one object's command parameter through the attach commands: each takes over the hits,
// and unless told otherwise also adds a volume to the next free entry of m_attached.
TEST_F(EffectCommands, AttachedHitVolumesTakeTheCommandsHitsAndFollowTheirObject) {
    // Outside a battle there is no command to take from.
    EXPECT_EQ(Run("CMND_EFF_ATTACH_CMD_OBJ", Obj()), "false");
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previous = SetBattleManager(battle.get());
    BTL_CMD_INFO record;
    InitCmdInfo(record);
    record.cmdId = 50;
    record.owner = 0;
    record.effectDefine = &defines[1];
    BTL_CMD_INFO* cmd = battle->m_cmdList.AddBtlCmdInfo(record);
    ASSERT_NE(cmd, nullptr);
    // A sphere of radius 2 that stands 1 ahead (+z) of the object, for command 50.
    AvoidAreaRecord area{};
    // The record is looked up by command id: despite its name, this field holds the plain number
    // 50 that matches record.cmdId above.
    area.nameHash = 50;
    area.value4 = 1;
    area.values5to7[0] = 2.0f;
    area.values8to10[2] = 1.0f;
    auto* expansion = data.Root().GetTable<GDSBattleCmdExpansion>(GameDataSlot::BattleCmdExpansion);
    // The table points at the local record. Clearing flag11 or setting it later therefore takes
    // effect at once, and the table has to be reset before this function returns.
    expansion->m_avoidAreas.Init(&area, 1);
    expansion->MarkLoaded(nullptr, 0);
    object->SetLocalPos({4.0f, 0.0f, 0.0f});
    const std::string cmdArg = ", " + std::to_string(cmd->handle);

    EXPECT_EQ(Run("CMND_EFF_ATTACH_CMD_OBJ", Obj()), "false");
    EXPECT_EQ(Run("CMND_EFF_ATTACH_CMD_OBJ", ", 999" + cmdArg), "false");
    // The trailing false means "take the hits but attach no volume": the parameter now carries
    // command id 50, while its first attached entry is still empty.
    EXPECT_EQ(Run("CMND_EFF_ATTACH_CMD_OBJ", Obj(cmdArg + ", false")), "true");
    CBattleCmdEffParam* param = FindOrAddCmdEffParam(object);
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->m_cmdId, 50u);
    EXPECT_EQ(param->m_attached[0].handle, 0u);
    EXPECT_EQ(Run("CMND_EFF_ATTACH_CMD_OBJ", Obj(cmdArg)), "true");
    const BTL_CMD_OBJ* volume = battle->m_cmdObjList.Get(param->m_attached[0].handle);
    ASSERT_NE(volume, nullptr);
    // The key is the hash of a name built from the object's handle and the entry's index; handle
    // 12 and entry 0 give "cmdObj_12_0". The index keeps the keys of one object's volumes apart.
    EXPECT_EQ(volume->key, varo::CalcNameHash(("cmdObj_" + std::to_string(handle) + "_0").c_str()));
    EXPECT_EQ(volume->model, handle);
    EXPECT_EQ(volume->offsetZ, 1.0f);
    EXPECT_EQ(param->m_attached[0].attached, 1);

    // The avoid-area form places the volume at the given point; a full set of 32 takes no more.
    EXPECT_EQ(Run("CMND_EFF_SET_AVOID_AREA_COL", Obj(", 50, 1, 2, 3")), "true");
    EXPECT_NE(param->m_attached[1].handle, 0u);
    // Entries 0 and 1 are taken by the two calls above, so this loop fills the remaining 30 of the
    // 32.
    for (uint32_t i = 2; i < CBattleCmdEffParam::kAttachedCount; ++i) {
        EXPECT_EQ(Run("CMND_EFF_SET_AVOID_AREA_COL", Obj(", 50, 1, 2, 3")), "true");
    }
    const uint32_t count = battle->m_cmdObjList.GetCount();
    // With no free entry the command still answers "true", so only the unchanged volume count
    // shows that nothing was added.
    EXPECT_EQ(Run("CMND_EFF_SET_AVOID_AREA_COL", Obj(", 50, 1, 2, 3")), "true");
    EXPECT_EQ(battle->m_cmdObjList.GetCount(), count);
    // Without an enabled record (id 0, an unknown id, a switched-off record) the volume takes the
    // shape of the object's own first collision part, where the object stands, with no offset; an
    // object without a collision part gets none.
    varo::CObject* shaped = varo::CreateObjectInArea<varo::CObject>(7, "shaped", nullptr, 0);
    ASSERT_NE(shaped, nullptr);
    const std::string shapedObj = ", " + std::to_string(shaped->GetSearchHandle());
    shaped->SetLocalPos({-3.0f, 1.0f, 2.0f});
    // Gives the second object the command's hits without a volume, so that its first attached
    // entry is still free for the calls below.
    EXPECT_EQ(Run("CMND_EFF_ATTACH_CMD_OBJ", shapedObj + cmdArg + ", false"), "true");
    uint32_t before = battle->m_cmdObjList.GetCount();
    EXPECT_EQ(Run("CMND_EFF_SET_AVOID_AREA_COL", shapedObj + ", 0, 0, 0, 0"), "true");
    EXPECT_EQ(battle->m_cmdObjList.GetCount(), before);
    auto* collection = dynamic_cast<CColCollection*>(shaped->FindProperty("CColCollection"_h, true));
    ASSERT_NE(collection, nullptr);
    // The part is written in directly, without SetUp, so the count has to be set by hand for the
    // command to see it.
    collection->m_ColPartNum = 1;
    collection->m_ColPartInfo[0].shapeType = kColCapsule;
    const float capsule[4] = {0.5f, 0.0f, 2.0f, 0.0f};
    for (int i = 0; i < 4; ++i) collection->m_ColPartInfo[0].params[i] = capsule[i];
    ASSERT_TRUE(battle->m_colList.Create(7, 16));  // so that the volumes' shapes are registered
    // Switches record 50 off. The three ids then stand for the three ways to have no usable
    // record: 0 means none asked for, 50 is switched off and 77 does not exist.
    area.flag11 = 1;
    for (const char* id : {", 0", ", 50", ", 77"}) {
        SCOPED_TRACE(id);
        before = battle->m_cmdObjList.GetCount();
        EXPECT_EQ(Run("CMND_EFF_SET_AVOID_AREA_COL", shapedObj + id + ", 0, 0, 0"), "true");
        EXPECT_EQ(battle->m_cmdObjList.GetCount(), before + 1);
    }
    area.flag11 = 0;
    const CBattleCmdEffParam* shapedParam = FindOrAddCmdEffParam(shaped);
    // Entry 0 was filled by the first pass of the loop, the one with id 0. Its zero offset
    // contrasts with the 1 ahead that record 50 gave the other object.
    const BTL_CMD_OBJ* own = battle->m_cmdObjList.Get(shapedParam->m_attached[0].handle);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->model, shaped->GetSearchHandle());
    EXPECT_EQ(own->offsetZ, 0.0f);
    EXPECT_EQ(own->offsetYaw, 0.0f);
    // The shape is kept apart from the volume, in the battle's collision list, and is found
    // through the volume's hitColKey.
    const COL_INFO* ownShape = battle->m_colList.FindEntry(own->hitColKey);
    ASSERT_NE(ownShape, nullptr);
    EXPECT_EQ(ownShape->shapeKind, kColCapsule);
    EXPECT_EQ(ownShape->params[2], 2.0f);

    // No record for another id: nothing attached, the hits still taken.
    EXPECT_EQ(Run("CMND_EFF_ATTACH_BULLET_CMD_OBJ_BY_BULLET_DEF_ID", Obj(cmdArg + ", 99")), "false");
    EXPECT_EQ(Run("CMND_EFF_ATTACH_BULLET_CMD_OBJ_BY_BULLET_DEF_ID", Obj(cmdArg + ", 31")), "true");
    // The same address, not an equal copy: the parameter refers to the table's record.
    EXPECT_EQ(param->record, &bullet);

    // The hits of a definition for a battle character, without attaching.
    battle->m_charas[6].inUse = 0x30000u | 6;
    EXPECT_EQ(Run("CMND_EFF_ATTACH_CMD_OBJ_BY_CHARA_ID", Obj(", 21, 196614")), "false");
    EXPECT_EQ(Run("CMND_EFF_ATTACH_CMD_OBJ_BY_CHARA_ID", Obj(", 21, 5, 0")), "false");
    EXPECT_EQ(Run("CMND_EFF_ATTACH_CMD_OBJ_BY_CHARA_ID", Obj(", 99, 196614, 0")), "false");
    EXPECT_EQ(Run("CMND_EFF_ATTACH_CMD_OBJ_BY_CHARA_ID", Obj(", 21, 196614, 0, false")), "true");
    EXPECT_EQ(param->m_owner, 0x30006u);
    // With no running command behind it, the parameter takes the definition's id, 21, in place of
    // the command id 50 it had before.
    EXPECT_EQ(param->m_cmdId, 21u);
    EXPECT_EQ(Run("CMND_EFF_ATTACH_BULLET_CMD_OBJ_BY_BTL_CHARA_ID", Obj(", 20, 196614")), "false");

    // Drops the table's pointer to the local record before that record goes out of scope.
    expansion->m_avoidAreas.Reset();
    SetBattleManager(previous);
}

// Three field objects stand in a plane, two of them linked to battle characters, so the target
// choice can be checked by geometry alone. None has a model, which also covers the refusals of the
// queries that need one.
TEST_F(EffectCommands, SceneCharactersTheirBattleCharactersAndTheTargetAhead) {
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previousBattle = SetBattleManager(battle.get());
    // Creates a field object and then looks it up again to write its position directly. It returns
    // the handle, which the battle characters below use to point at their field object.
    const auto place = [&](const char* name, float x, float z) {
        MAP_OBJECT_DESC desc;
        desc.name = name;
        const uint32_t h = world->GetMapObjects().CreateMapObject(desc);
        MapObject* o = world->GetMapObjects().FindMapObjectByHandle(h);
        if (o != nullptr) o->position = {x, 0.0f, z};
        return h;
    };
    const uint32_t base = place("base", 0.0f, 0.0f);
    const uint32_t ahead = place("ahead", 1.0f, 5.0f);
    const uint32_t aside = place("aside", 5.0f, 0.0f);
    ASSERT_NE(aside, 0u);
    // The low half of each handle repeats its slot, 6 and 7, because lookups take the slot from
    // there and then compare the whole value with inUse.
    constexpr uint32_t kAhead = 0x30000u | 6, kAside = 0x40000u | 7;
    battle->m_charas[6].inUse = kAhead;
    battle->m_charas[6].objectHandle = ahead;
    battle->m_charas[7].inUse = kAside;
    battle->m_charas[7].objectHandle = aside;

    EXPECT_EQ(Run("CMND_GET_SCN_CHARA_BTL_HDL", ", " + std::to_string(ahead)), "true " + std::to_string(kAhead));
    EXPECT_EQ(Run("CMND_GET_SCN_CHARA_BTL_HDL", ", " + std::to_string(base)), "false");
    EXPECT_EQ(Run("CMND_GET_SCN_CHARA_BTL_HDL"), "false");
    // Field objects without a model give no engine object, rotation or position.
    EXPECT_EQ(Run("CMND_GET_SCN_CHARA_OBJ_HDL", ", " + std::to_string(ahead)), "false");
    EXPECT_EQ(Run("CMND_GET_TARGET_CHARA_POS", ", " + std::to_string(ahead)), "false");

    BTL_CMD_INFO record;
    InitCmdInfo(record);
    record.targetCount = 2;
    // The answer counts from 1 in this order, so "1" below means the object aside and "2" the
    // object ahead.
    record.targets[0] = {kAside, 0, 1, 0};
    record.targets[1] = {kAhead, 0, 1, 0};
    const BTL_CMD_INFO* cmd = battle->m_cmdList.AddBtlCmdInfo(record);
    ASSERT_NE(cmd, nullptr);
    const std::string call = ", " + std::to_string(cmd->handle) + ", " + std::to_string(base);
    EXPECT_EQ(Run("CMND_EFF_PLAY_CMD_TRG_NUM", ", " + std::to_string(cmd->handle)), "2");
    // Facing +z the second target is ahead; turned a quarter (w 10: angles) the first is.
    EXPECT_EQ(Run("CMND_EFF_CHOICE_TRG_IDX", call), "2");
    // Now facing +x, the object aside is straight ahead and the other about 79 degrees off. The
    // three zeros before the rotation are the position.
    EXPECT_EQ(Run("CMND_EFF_CHOICE_TRG_IDX", call + ", 0, 0, 0, 0, 1.5708, 0, 10"), "1");
    // From a point beside both, straight along +z: the one ahead of that point.
    EXPECT_EQ(Run("CMND_EFF_CHOICE_TRG_IDX", call + ", 5, 0, -5"), "1");
    EXPECT_EQ(Run("CMND_EFF_CHOICE_TRG_IDX", ", 999, " + std::to_string(base)), "false");
    record.targetCount = 0;
    const BTL_CMD_INFO* empty = battle->m_cmdList.AddBtlCmdInfo(record);
    ASSERT_NE(empty, nullptr);
    // A command without targets still gives number 1, while an unknown command gives "false".
    EXPECT_EQ(Run("CMND_EFF_CHOICE_TRG_IDX", ", " + std::to_string(empty->handle) + ", " + std::to_string(base)),
              "1");

    // No charge instance: no part, counted as cancelled, nothing to end; part 4 is none.
    const std::string chara = ", " + std::to_string(ahead);
    EXPECT_EQ(Run("CMND_EFF_GET_CHARGE_EFFECT", chara), "0");
    EXPECT_EQ(Run("CMND_EFF_GET_CHARGE_EFFECT", chara + ", 4"), "0");
    EXPECT_EQ(Run("CMND_EFF_IS_CANCEL_CHARGE_EFFECT", chara), "true");
    // Handle 0 gives the number 0, neither "true" nor "false".
    EXPECT_EQ(Run("CMND_EFF_IS_CANCEL_CHARGE_EFFECT", ", 0"), "0");
    EXPECT_EQ(Run("CMND_EFF_TERMINATE_CHARGE_EFFECT", chara), "true");
    EXPECT_EQ(Run("CMND_EFF_TERMINATE_CHARGE_EFFECT"), "false");
    // Placement queries refuse a phase of 8 and push false for characters without models.
    EXPECT_EQ(Run("CMND_EFF_GET_CMD_POS_INFO", ", 20, 8" + std::string(", ") + std::to_string(kAhead) + ", " +
                                                   std::to_string(kAside)),
              "false");
    EXPECT_EQ(Run("CMND_EFF_GET_CMD_POS_INFO", ", 20, 2, " + std::to_string(kAhead) + ", " + std::to_string(kAside)),
              "false");
    EXPECT_EQ(Run("CMND_EFF_GET_CMD_ROT_INFO_BY_SCN_CHARA", ", 20, 2, 999, " + std::to_string(aside)), "false");

    EXPECT_EQ(Run("CMND_EFF_GET_CMD_POS_KIND_BY_DEF_ID", ", 3"), "false");
    EXPECT_EQ(Run("CMND_EFF_GET_CMD_POS_KIND_BY_DEF_ID", ", 3, " + std::to_string(ahead)), "false");
    EXPECT_EQ(Run("CMND_EFF_GET_ATTACH_EFF_POS_AND_BONE", ", 20, 2, " + std::to_string(ahead) + ", " +
                                                              std::to_string(aside) + ", \"fx\""),
              "false");
    EXPECT_EQ(Run("CMND_EFF_GET_ATTACH_EFF_POS_AND_BONE", ", 20, 2, " + std::to_string(ahead) + ", " +
                                                              std::to_string(aside) + ", \"fx\", 0"),
              "false");
    // The repair effect takes three arguments: four refuse before anything plays.
    const size_t plays = effects.requests.size();
    EXPECT_EQ(Run("CMND_EFF_ACT_WEARABLE_REPAIR_PHASE", ", 1, 5, " + std::to_string(kAhead) + ", 0"), "false");
    EXPECT_EQ(Run("CMND_EFF_ACT_WEARABLE_REPAIR_PHASE", ", 8, 5, " + std::to_string(kAhead)), "false");
    EXPECT_EQ(Run("CMND_EFF_ACT_WEARABLE_REPAIR_PHASE", ", 1, 5, " + std::to_string(kAhead)), "false");
    EXPECT_EQ(effects.requests.size(), plays);

    SetBattleManager(previousBattle);
    SetScnGameWorld(previousWorld);
}

// Builds an instance from three played effects and reaches it as a script does: from the field
// object to the battle character standing on it, and from there through chargeEffectInstance.
TEST_F(EffectCommands, ChargeEffectsArePartsOfTheCharactersInstance) {
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previousBattle = SetBattleManager(battle.get());
    // The instance manager is global, so it has to be set up before an instance can start and is
    // shut down again at the end of the test.
    ASSERT_TRUE(GetCmdEffectInstanceManager().Init(7, 0, 7, 4));
    MAP_OBJECT_DESC desc;
    desc.name = "charger";
    const uint32_t field = world->GetMapObjects().CreateMapObject(desc);
    battle->m_charas[6].inUse = 0x30000u | 6;
    battle->m_charas[6].objectHandle = field;
    uint32_t parts[3] = {};
    // The parts are real effects from the fake controller, so their components can be asked for
    // their stage after a release.
    for (uint32_t& part : parts) part = static_cast<uint32_t>(std::stoul(Run("CMND_EFF_PLAY_EFFECT", ", 5, 0, 0, 0")));
    const uint32_t instance = StartCmdEffectInstanceKind3(CMD_EFF_INSTANCE_START{}, parts, 0);
    ASSERT_NE(instance, 0u);
    battle->m_charas[6].chargeEffectInstance = instance;
    const std::string chara = ", " + std::to_string(field);

    // Without a part number the first part is returned.
    EXPECT_EQ(Run("CMND_EFF_GET_CHARGE_EFFECT", chara), std::to_string(parts[0]));
    EXPECT_EQ(Run("CMND_EFF_GET_CHARGE_EFFECT", chara + ", 2"), std::to_string(parts[2]));
    EXPECT_EQ(Run("CMND_EFF_GET_CHARGE_EFFECT", chara + ", 3"), "0");  // no held effect
    EXPECT_EQ(Run("CMND_EFF_IS_CANCEL_CHARGE_EFFECT", chara), "false");
    // Without the fade flag one part is released: it plays its end motion; the instance lives on.
    EXPECT_EQ(Run("CMND_EFF_TERMINATE_CHARGE_EFFECT", chara + ", false, 1"), "true");
    EXPECT_EQ(effects.GetEffectComponent(parts[1])->GetCurrentStage(), 2);
    // Releasing part 1 must leave part 0 in its starting stage.
    EXPECT_EQ(effects.GetEffectComponent(parts[0])->GetCurrentStage(), 0);
    EXPECT_EQ(FindCmdEffectInstance(instance)->released[1], 1);
    // A part number past the three changes nothing; with the fade flag all parts are cancelled.
    EXPECT_EQ(Run("CMND_EFF_TERMINATE_CHARGE_EFFECT", chara + ", false, 7"), "true");
    // Part 2 is still unreleased here, so the 1 seen after the next call comes from the fade flag
    // alone.
    EXPECT_EQ(FindCmdEffectInstance(instance)->released[2], 0);
    EXPECT_EQ(Run("CMND_EFF_TERMINATE_CHARGE_EFFECT", chara + ", true"), "true");
    EXPECT_EQ(FindCmdEffectInstance(instance)->released[2], 1);
    EXPECT_EQ(Run("CMND_EFF_IS_CANCEL_CHARGE_EFFECT", chara), "true");

    // Ends the instances while the battle and the effects they name still exist; the effects go
    // only in TearDown.
    TermCmdEffectInstances();
    SetBattleManager(previousBattle);
    SetScnGameWorld(previousWorld);
}

TEST_F(EffectCommands, ACommandsMovePointAndTheBattlefieldAroundACharacter) {
    EXPECT_EQ(Run("CMND_EFF_GET_CMD_MOVE_POINT", ", 1"), "false") << "no battle";
    EXPECT_EQ(Run("CMND_GET_BATTLEFIELD_CENTER_POS", ", 1"), "false") << "no battle";
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previousBattle = SetBattleManager(battle.get());
    auto enemies = std::make_unique<EnemyGenerateManager>();
    EnemyGenerateManager* previousEnemies = SetEnemyGenerateManager(enemies.get());
    EXPECT_EQ(Run("CMND_EFF_GET_CMD_MOVE_POINT"), "false");
    // A command handle of 0 names no command and is refused like a missing argument.
    EXPECT_EQ(Run("CMND_EFF_GET_CMD_MOVE_POINT", ", 0"), "false");
    BTL_CMD_INFO record;
    InitCmdInfo(record);
    BTL_CMD_INFO* cmd = battle->m_cmdList.AddBtlCmdInfo(record);
    ASSERT_NE(cmd, nullptr);
    // The list returns its own entry, so writing to it changes what the command reads. The middle
    // value is left alone and is printed as 0.
    cmd->movePoint[0] = 1.5f;
    cmd->movePoint[2] = -2.0f;
    EXPECT_EQ(Run("CMND_EFF_GET_CMD_MOVE_POINT", ", " + std::to_string(cmd->handle)), "true 1.5 0 -2");

    // The battlefield is the territory of the generate group of the character on the object.
    constexpr uint32_t kFieldChara = 0x50000u | 4, kFieldObject = 0x70003u, kFieldSlot = 61;
    const std::string field = ", " + std::to_string(kFieldObject);
    EXPECT_EQ(Run("CMND_GET_BATTLEFIELD_CENTER_POS"), "false");
    EXPECT_EQ(Run("CMND_GET_BATTLEFIELD_CENTER_POS", ", 0"), "false");
    EXPECT_EQ(Run("CMND_GET_BATTLEFIELD_CENTER_POS", field), "false") << "no character on it";
    battle->m_charas[4].inUse = kFieldChara;
    battle->m_charas[4].objectHandle = kFieldObject;
    battle->m_charas[4].generateId = kFieldSlot;
    EXPECT_EQ(Run("CMND_GET_BATTLEFIELD_CENTER_POS", field), "false") << "no generate record";
    // The lookup runs from object to character 4, then by its generateId 61 to the generate
    // record, then to group 12 and its areaB. Until now the chain broke at the record, hence the
    // "false" above.
    GENERATE_GROUP_INFO* group = enemies->AddGenerateGroup(12, kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(enemies->AddGenerateChara(kFieldSlot, 12), nullptr);
    group->areaB.x = 4.0f;
    group->areaB.z = 8.0f;
    group->areaB.a = 0.0f;
    EXPECT_EQ(Run("CMND_GET_BATTLEFIELD_CENTER_POS", field), "true 4 0 8 25") << "no radius: 25";
    // A radius above 0 is passed through as it is; the default of 25 stands in only for 0.
    group->areaB.a = 12.0f;
    EXPECT_EQ(Run("CMND_GET_BATTLEFIELD_CENTER_POS", field), "true 4 0 8 12");

    SetEnemyGenerateManager(previousEnemies);
    SetBattleManager(previousBattle);
}

// The general category's commands over a running command's definition: a hit on a whole side at
// once, and one of the definition's effects played for the command with its hit data.
TEST_F(EffectCommands, ADefinitionsHitLandsOnASideAndItsEffectCarriesTheCommand) {
    // These commands belong to the general category, which has its own dispatch function, so the
    // fixture's runner cannot reach them.
    test::LuaCommandRunner general{funcLuaCommand, "funcLuaCommand"};
    EXPECT_EQ(general.Run("CMND_REGIST_HIT_INFO_EXEC", ", 20, 1"), "false") << "no battle";
    EXPECT_EQ(general.Run("CMND_BTL_CMD_OBJ_PLAY_EFFECT", ", 2, 20, 1"), "false") << "no battle";
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previousBattle = SetBattleManager(battle.get());
    ASSERT_TRUE(battle->m_hitManager.Init(battle.get()));
    constexpr uint32_t kOwner = 0x10000u | 1, kEnemy = 0x20000u | 2, kSummon = 0x30000u | 3;
    battle->m_charas[1].inUse = kOwner;
    // The summon's temporary flag differs from the owner's party flag, yet both are hit as one
    // side below; the enemy's standard flag is the opposing side.
    battle->m_charas[1].sideFlags = kBtlSideParty;
    battle->m_charas[2].inUse = kEnemy;
    battle->m_charas[2].sideFlags = kBtlSideStandard;
    battle->m_charas[3].inUse = kSummon;
    battle->m_charas[3].sideFlags = kBtlSideTemp;
    BTL_CMD_INFO record;
    InitCmdInfo(record);
    record.cmdId = 64;
    record.owner = kOwner;
    record.targets[0] = BTL_CMD_TARGET{handle, 0, kCmdTargetEngineObject, 0};
    BTL_CMD_INFO* cmd = battle->m_cmdList.AddBtlCmdInfo(record);
    ASSERT_NE(cmd, nullptr);
    const std::string command = ", " + std::to_string(cmd->handle);
    EXPECT_EQ(general.Run("CMND_REGIST_HIT_INFO_EXEC", ", 20, 4242"), "false") << "no such command";
    EXPECT_EQ(general.Run("CMND_REGIST_HIT_INFO_EXEC", ", 99" + command), "false") << "no such definition";
    EXPECT_EQ(general.Run("CMND_REGIST_HIT_INFO_EXEC", ", 20"), "false") << "one argument";
    struct Case {
        int32_t kind;
        std::vector<uint32_t> targets;
    };
    // Kind 4 hits the owner's own side, the owner included, kind 5 the other side, and kind 1
    // nobody. All three answer "true", even when no hit is registered.
    for (const Case& c : {Case{4, {kOwner, kSummon}}, Case{5, {kEnemy}}, Case{1, {}}}) {
        defines[0].value4 = c.kind;
        // Emptied for each case, as hits from the previous kind would otherwise still be in the
        // list.
        battle->m_hitManager.Clear();
        EXPECT_EQ(general.Run("CMND_REGIST_HIT_INFO_EXEC", ", 20" + command), "true") << c.kind;
        std::vector<uint32_t> hit;
        for (const BTL_HIT_INFO_EXE& entry : battle->m_hitManager.m_exeList) {
            hit.push_back(entry.targetId);
            EXPECT_EQ(entry.cmdId, 64u);
            EXPECT_EQ(entry.attacker, kOwner);
        }
        // The order counts too: hits are expected in slot order, 1 before 3.
        EXPECT_EQ(hit, c.targets) << c.kind;
    }
    // The command was added without a definition; landing the hit also stores definition 20 in it.
    EXPECT_EQ(cmd->effectDefine, &defines[0]);

    // Effect 2 of definition 20 plays; an effect number past the eight plays nothing.
    CmdEffPosDef place{};
    // Gives phase 2 a place to play at. It is a local, so the pointer is cleared again before the
    // test ends.
    defines[0].phases[2].pos = &place;
    EXPECT_EQ(general.Run("CMND_BTL_CMD_OBJ_PLAY_EFFECT", ", 2, 99" + command), "false") << "no such definition";
    EXPECT_EQ(general.Run("CMND_BTL_CMD_OBJ_PLAY_EFFECT", ", 2, 20, 4242"), "false") << "no such command";
    EXPECT_EQ(general.Run("CMND_BTL_CMD_OBJ_PLAY_EFFECT", ", 2, 20"), "false") << "two arguments";
    // Number 8 is past the last effect, 7. The answer is "true" all the same, and the empty
    // request list is what shows that nothing played.
    EXPECT_EQ(general.Run("CMND_BTL_CMD_OBJ_PLAY_EFFECT", ", 8, 20" + command), "true");
    EXPECT_TRUE(effects.requests.empty());
    // Set to a value other than 0 so that its copy in the effect's cmdByte can be recognised.
    cmd->byteValue = 3;
    EXPECT_EQ(general.Run("CMND_BTL_CMD_OBJ_PLAY_EFFECT", ", 2, 20" + command), "true");
    ASSERT_EQ(effects.requests.size(), 1u);
    EXPECT_EQ(effects.requests[0].effectId, 77u);
    // The command remembers the handle of what it played: effect number 2 is kept at index 4 of
    // phaseEffect, not at 2.
    varo::CObject* effect = effects.GetEffectObject(cmd->phaseEffect[4]);
    ASSERT_NE(effect, nullptr);
    auto* param = dynamic_cast<CBattleCmdEffParam*>(effect->FindProperty("CBattleCmdEffParam"_h, false));
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->m_cmdHandle, cmd->handle);
    EXPECT_EQ(param->m_cmdId, 64u);
    EXPECT_EQ(param->m_owner, kOwner);
    EXPECT_EQ(param->m_cmdDefine, &defines[0]);
    // The effect takes over the command's first target, the fixture's object.
    EXPECT_EQ(param->m_target.handle, handle);
    EXPECT_EQ(param->cmdByte, 3u);
    defines[0].phases[2].pos = nullptr;
    defines[0].value4 = 0;
    SetBattleManager(previousBattle);
}

// The heal glitter plays at each party member that stands in the field, in the field as in a
// battle.
TEST_F(EffectCommands, TheHealGlitterPlaysAtEveryPartyMemberInTheField) {
    test::LuaCommandRunner general{funcLuaCommand, "funcLuaCommand"};
    // With no world there is nobody to play at, and the command still answers "true".
    EXPECT_EQ(general.Run("CMND_RUN_HEAL_EFFECT_TO_ALL_PARTY"), "true") << "no field";
    auto world = std::make_unique<CScnGameWorld>();
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    MAP_OBJECT_DESC desc;
    desc.name = "healed";
    const uint32_t field = world->GetMapObjects().CreateMapObject(desc);
    world->GetMapObjects().FindMapObjectByHandle(field)->position = {3.0f, 0.0f, 4.0f};
    PartyMemberWork* members = data.Data().partyStatus.work.members;
    // A member has to have both a character handle and an object handle to glitter. The second
    // member below has only the first and is passed over.
    members[0].handle = CharaHandle{0x1001};
    members[0].words[kMemberObjectHandle] = field;
    members[1].handle = CharaHandle{0x1002};  // not in the field
    // The log is shared and its serial number only counts on, so the test compares with the value
    // before the call instead of a fixed number.
    const uint32_t before = GetBtlEffectLog().serial;
    EXPECT_EQ(general.Run("CMND_RUN_HEAL_EFFECT_TO_ALL_PARTY"), "true");
    // Exactly one more entry for two members, which shows that the one outside the field added
    // none.
    EXPECT_EQ(GetBtlEffectLog().serial, before + 1);
    EXPECT_TRUE(BtlEffectLogHas("default_heal_small"_h));
    members[0] = PartyMemberWork{};
    members[1] = PartyMemberWork{};
    SetScnGameWorld(previousWorld);
}

}  // namespace
}  // namespace vesk
