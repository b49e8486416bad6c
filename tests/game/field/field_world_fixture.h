// A field world for the field's target, check-area and party tests: the play-data root (test
// allocator behind areas 3, 6, 7 and 14), the object system, a menu controller with the
// "talk_icon" screen open, an installed world whose general trigger runner records what is
// queued, and common trigger rows that take every kind the tests fire. The controlled member is
// a live field object in party slot 0.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "game/data/events/trigger_config.h"
#include "game/data/maps/map_config.h"
#include "game/field/npc/npc_controller.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/talk_icon_menu.h"
#include "game/save/play_data.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/trigger_scripts.h"
#include "tests/support/built_model.h"
#include "tests/support/peek/game/world/trigger_scripts_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk::test {

class FieldWorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ASSERT_TRUE(varo::InitObjectSystem(64, 64, 64));
        varo::CreateObjectInArea<varo::CObject>(7, "world", nullptr, 0);
        ASSERT_TRUE(CreateMenuController(7, 7, 8, 8));
        ASSERT_TRUE(OpenMenuScreen(varo::ConstCrc32("talk_icon"), 0));
        GetTalkIconMenu()->Clear();
        world = std::make_unique<CScnGameWorld>();
        SetScnGameWorld(world.get());
        ASSERT_TRUE(world->GetGeneralTriggerRunner().Init(0));
        player = AddObject("player", varo::TVector3(0.0f, 0.0f, 0.0f));
        world->GetFieldPartySlot(0).objectHandle = player;
        root.Data().playData.m_controlledCharaIndex = 0;
        npcs = std::make_unique<CCharaNpcController>();
        ASSERT_TRUE(npcs->InitNpcController());
        previousNpcs = SetNpcController(npcs.get());
    }
    void TearDown() override {
        if (modelsRunning) {
            world->GetMapObjects().Reset();
            world->GetModelController().Term();
            SetModelController(previousModels);
        }
        SetNpcController(previousNpcs);
        npcs.reset();
        SetScnGameWorld(nullptr);
        world.reset();
        DestroyMenuController();
        if (varo::CObject* r = varo::GetRootObject()) varo::CObject::Delete(r);
        varo::FlushPendingDeletes();
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
    }

    // A live field object at `position`; its handle.
    uint32_t AddObject(const char* name, const varo::TVector3& position, float yaw = 0.0f) {
        MAP_OBJECT_DESC info;
        info.name = name;
        const uint32_t handle = world->GetMapObjects().CreateMapObject(info);
        MapObject* object = world->GetMapObjects().FindMapObjectByHandle(handle);
        object->position = position;
        object->rotation.y = yaw;
        return handle;
    }
    MapObject& Object(uint32_t handle) { return *world->GetMapObjects().FindMapObjectByHandle(handle); }
    // The object's model built (the world's model list started on first use).
    void BuildModel(uint32_t handle, const char* path = "obj/field_fixture_body.q7sk") {
        if (!modelsRunning) {
            ASSERT_TRUE(world->GetModelController().Init(7, 8, 8));
            previousModels = SetModelController(&world->GetModelController());
            modelsRunning = true;
        }
        BuildFieldObjectModel(*world, Object(handle), path);
        ASSERT_NE(GetModelObject(Object(handle).model), nullptr);
    }
    // The manager's tables (made on first use).
    MapObjectTables& Tables() { return *world->GetMapObjects().GetTables(); }

    // The world shows map `id`, whose map record has `kind` (0 makes it read as 1).
    void SetWorldMap(uint32_t id, uint8_t kind) {
        maps.assign(1, MAP_DATA_INFO{});
        maps[0].mapId = id;
        maps[0].kind = kind;
        mapIndex.assign(1, 0);
        GDSMapConfig* table = root.Root().GetTable<GDSMapConfig>(GameDataSlot::MapConfig);
        table->m_maps.Init(maps.data(), 1);
        table->m_maps.AttachBlock(mapIndex.data(), 1);
        table->m_maps.SortIndexBlock();
        table->MarkLoaded(nullptr, 0);
        MapTables& tables = world->GetMapTables();
        tables.activeMap = 1;
        tables.entries[1].dataId = id;
    }

    // An NPC record in the installed controller; the record, or null when the list is full.
    CNpcData* AddNpcRecord(uint32_t id, uint8_t talkFlag, uint32_t type, uint32_t objectHandle) {
        NpcCreateInfo info;
        info.npcId = id;
        info.npcType = type;
        info.source.mode = kNpcSourcePlacement;
        CNpcData* npc = npcs->AddNpcData(info);
        if (npc == nullptr) return nullptr;
        npc->conditionMet = talkFlag;
        npc->mapObjectHandle = objectHandle;
        return npc;
    }

    // Common trigger rows that take (kind, any id, any argument) for each kind.
    void AcceptTriggers(const std::vector<uint8_t>& kinds) {
        rows.clear();
        for (uint8_t kind : kinds) rows.push_back(TriggerRow{kind, 0, 1, 0, 0, 0, nullptr});
        GDSTriggerConfig* table = root.Root().GetTable<GDSTriggerConfig>(GameDataSlot::CommonTriggerConfig);
        table->m_rows.Init(rows.data(), static_cast<uint32_t>(rows.size()));
        table->MarkLoaded(nullptr, 0);
    }
    // The entries queued since the last call, oldest first; the ring is emptied.
    std::vector<TRIGGER_SCRIPT_ENTRY> TakeQueued() {
        CTriggerScriptRunner& runner = world->GetGeneralTriggerRunner();
        std::vector<TRIGGER_SCRIPT_ENTRY> out;
        for (uint32_t i = 0; i < vesk::TriggerScriptRunnerPeek::GetRingCount(runner); ++i)
            out.push_back(runner.GetRingEntry(i));
        runner.ClearQueues();
        return out;
    }

    std::vector<TriggerRow> rows;  // these outlive the root that points at them
    std::vector<MAP_DATA_INFO> maps;
    std::vector<uint16_t> mapIndex;
    PlayDataRootFixture root;
    std::unique_ptr<CScnGameWorld> world;
    std::unique_ptr<CCharaNpcController> npcs;  // the NPC controller of the tests, installed
    CCharaNpcController* previousNpcs = nullptr;
    uint32_t player = 0;
    CModelController* previousModels = nullptr;
    bool modelsRunning = false;
};

}  // namespace vesk::test
