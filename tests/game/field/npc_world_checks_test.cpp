// What the NPC frame reads of the world around an NPC: the player held by a "waterFlow" gimmick
// keeps contacts from firing the NPC's triggers, an NPC's character counts as ready only once its
// build is done, and the keep-models byte keeps an NPC coming into range from being rebuilt.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/field/npc/npc_events.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/map/arrangement/map_object_properties.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint8_t kNoticeTrigger = 100;

class NpcWorldChecksTest : public test::FieldWorldFixture {
protected:
    // An object of the registry carrying a gimmick reference of `type` (up to 8 characters kept).
    void AddGimmickRefObject(const char* name, const char* type) {
        auto* object = varo::CreateObjectInArea<varo::CObject>(7, name, varo::GetRootObject(), 0);
        ASSERT_NE(object, nullptr);
        auto* ref = dynamic_cast<CMapGimmickRef*>(object->FindProperty("CMapGimmickRef"_h, true));
        ASSERT_NE(ref, nullptr);
        std::strncpy(ref->m_typeName, type, sizeof ref->m_typeName);
    }
    // A contact of the player with a fresh notice-type enemy NPC, run through the NPC frame's
    // event pass; whether the notice trigger was queued.
    bool ContactFiresNotice(uint32_t npcId) {
        CNpcData* npc = AddNpcRecord(npcId, 0, kNpcTypeNotice | kNpcTypeEnemyContact, 0);
        if (npc == nullptr) return false;
        npc->position = varo::TVector3(0.0f, 0.0f, 50.0f);  // out of its own sight of the player
        const NpcUpdateContext context = npcs->MakeUpdateContext(0.1f);
        NPC_EVENT_INFO event;
        event.npcId = npcId;
        event.kind = kNpcEventSight;
        event.record = npc;
        event.targetId = context.focusId;
        EXPECT_NE(npcs->PostNpcEvent(event), nullptr);
        TakeQueued();
        npcs->UpdateNpcEvents(context);
        for (const TRIGGER_SCRIPT_ENTRY& entry : TakeQueued()) {
            if (entry.kind == kNoticeTrigger && entry.id == npcId) return true;
        }
        return false;
    }
};

TEST_F(NpcWorldChecksTest, APlayerOnAWaterFlowGimmickFiresNoContactTrigger) {
    AcceptTriggers({kNoticeTrigger, 164});
    AddGimmickRefObject("raft", "waterFlow");
    AddGimmickRefObject("lift", "lift");
    struct Case {
        const char* what;
        uint32_t refObject;  // 0: not held
        bool fires;
    };
    uint32_t id = 0x100;
    for (const Case& c : {Case{"not held by a gimmick", 0, true}, Case{"held by a waterFlow gimmick", "raft"_h, false},
                          Case{"held by another gimmick", "lift"_h, true},
                          Case{"held by a gimmick whose object is gone", "nowhere"_h, true}}) {
        ReleaseMapObjectGimmick(Object(player));
        BindMapObjectToGimmick(Object(player), c.refObject);
        EXPECT_EQ(npcs->MakeUpdateContext(0.1f).focusOnWaterFlow, !c.fires) << c.what;
        EXPECT_EQ(ContactFiresNotice(++id), c.fires) << c.what;
    }
    // Let go by the gimmick: contacts count again.
    BindMapObjectToGimmick(Object(player), "raft"_h);
    ReleaseMapObjectGimmick(Object(player));
    EXPECT_TRUE(ContactFiresNotice(++id));
}

// An enemy figure that sights the leader asks its generator whether it may engage with the
// leader's own level (its battle data's): a party well above the enemy is left alone.
TEST_F(NpcWorldChecksTest, ASightedEnemyEngagesUnlessTheLeaderOutlevelsIt) {
    EnemyGenerateManager generator;
    EnemyGenerateManager* previousGenerator = SetEnemyGenerateManager(&generator);
    auto table = std::make_unique<CBtlCharaDataTable>();
    CBtlCharaDataTable* previousTable = GetBtlCharaDataTable();
    SetBtlCharaDataTable(table.get());
    ASSERT_NE(generator.AddGenerateGroup(7, kGenerateGroupField), nullptr);
    GENERATE_CHARA_INFO* slot = generator.AddGenerateChara(0x70, 7);
    ASSERT_NE(slot, nullptr);
    slot->level = 20;
    EXPECT_EQ(npcs->MakeUpdateContext(0.1f).focusLevel, -1);  // no battle data: no level check
    world->GetFieldPartySlot(0).battleDataHandle = 5;
    table->m_slots[5].handle = SlotHandle{5};
    CNpcData* npc = AddNpcRecord(0x70, 0, kNpcTypeEnemyContact, 0);
    ASSERT_NE(npc, nullptr);
    npc->position = varo::TVector3(0.0f, 0.0f, 50.0f);
    struct Case {
        uint8_t leaderLevel;
        uint8_t engages;
    };
    for (const Case c : {Case{24, 0}, Case{23, 1}}) {
        table->m_slots[5].level = c.leaderLevel;
        generator.FindChara(0x70)->active = 0;
        const NpcUpdateContext context = npcs->MakeUpdateContext(0.1f);
        EXPECT_EQ(context.focusLevel, c.leaderLevel);
        NPC_EVENT_INFO event;
        event.npcId = 0x70;
        event.kind = kNpcEventSight;
        event.record = npc;
        event.targetId = context.focusId;
        ASSERT_NE(npcs->PostNpcEvent(event), nullptr);
        npcs->UpdateNpcEvents(context);
        EXPECT_EQ(generator.FindChara(0x70)->active, c.engages) << int(c.leaderLevel);
    }
    world->GetFieldPartySlot(0).battleDataHandle = 0;
    generator.Reset();
    SetBtlCharaDataTable(previousTable);
    SetEnemyGenerateManager(previousGenerator);
}

TEST_F(NpcWorldChecksTest, AGimmickTypeNameMatchesAsFarAsItsEightCharactersHoldIt) {
    CMapGimmickRef ref;
    struct Case {
        const char* stored;
        const char* asked;
        bool match;
    };
    for (const Case& c : {Case{"waterFlow", "waterFlow", true}, Case{"lift", "lift", true}, Case{"lift", "lifts", false},
                          Case{"waterFlow", "waterFl", false}, Case{"", "", false}, Case{"waterFlow", "waterFlox", true}}) {
        std::memset(ref.m_typeName, 0, sizeof ref.m_typeName);
        std::strncpy(ref.m_typeName, c.stored, sizeof ref.m_typeName);
        EXPECT_EQ(IsGimmickRefType(ref, c.asked), c.match) << c.stored << " / " << c.asked;
    }
}

TEST_F(NpcWorldChecksTest, AnNpcCharacterIsReadyOnlyOnceItsBuildIsDone) {
    const uint32_t character = AddObject("npc_chara", varo::TVector3(0.0f, 0.0f, 0.0f));
    CNpcData* npc = AddNpcRecord(0x21, 0, kNpcTypeEnemyContact, character);
    ASSERT_NE(npc, nullptr);
    MapObject& record = Object(character);
    struct Case {
        const char* what;
        int32_t state;
        float ratio;
        bool ready;
    };
    for (const Case& c : {Case{"built", kMapObjectLoadReady, 1.0f, true},
                          Case{"ready state, build half done", kMapObjectLoadReady, 0.5f, false},
                          Case{"still loading", kMapObjectLoadBuilding, 1.0f, false},
                          Case{"not built", kMapObjectLoadNone, 1.0f, false}}) {
        record.loadState = c.state;
        record.readyRatio = c.ratio;
        EXPECT_EQ(IsNpcObjectReady(*npc), c.ready) << c.what;
    }
    npc->mapObjectHandle = 0;
    EXPECT_FALSE(IsNpcObjectReady(*npc));
    ResetMapObject(record);
    EXPECT_EQ(record.readyRatio, 0.0f);
}

TEST_F(NpcWorldChecksTest, TheKeepModelsByteKeepsAnNpcComingIntoRangeAsItIs) {
    const uint32_t character = AddObject("npc_kept", varo::TVector3(0.0f, 0.0f, 0.0f));
    CNpcData* npc = AddNpcRecord(0x31, 0, 0, character);
    ASSERT_NE(npc, nullptr);
    npc->position = varo::TVector3(0.0f, 0.0f, 50.0f);
    auto appear = [&] {
        NPC_EVENT_INFO event;
        event.npcId = npc->npcId;
        event.kind = kNpcEventAppear;
        event.record = npc;
        ASSERT_NE(npcs->PostNpcEvent(event), nullptr);
        npcs->UpdateNpcEvents(npcs->MakeUpdateContext(0.1f));
    };
    npcs->hiddenMark = 1;
    appear();
    EXPECT_EQ(npc->flags & kNpcShown, 0u);
    EXPECT_EQ(npcs->GetEvents().GetCount(), 0u);  // handled all the same
    npcs->hiddenMark = 0;
    appear();
    EXPECT_NE(npc->flags & kNpcShown, 0u);
}

}  // namespace
}  // namespace vesk
