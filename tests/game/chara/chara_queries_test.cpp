// The motion and party queries on a field world: a model without an animation component answers
// no for every motion question, a party member's object is found by its name only while its
// entry and object live, and the hidden switch changes the first object in slot order whose name
// hash or handle is the key.
#include "game/chara/chara_queries.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/model_object.h"
#include "engine/model/anime/play_anime.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/effect/mot_ev_effect_component.h"
#include "game/model/model_controller.h"
#include "game/save/party/party_status.h"
#include "game/world/party/field_party.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class CharaQueriesTest : public test::FieldWorldFixture {};

TEST_F(CharaQueriesTest, MotionQuestionsWithoutAnAnimationComponentAnswerNo) {
    varo::CObject* plain = varo::CreateObjectInArea<varo::CObject>(7, "plain_model", nullptr, 0);
    for (varo::CObject* model : {plain, static_cast<varo::CObject*>(nullptr)}) {
        EXPECT_FALSE(IsMotionPlayFinished(0x10001u, model));
        EXPECT_FALSE(HasMotionPlay(0x10001u, model));
        EXPECT_FALSE(HasMotion("RUN"_h, model));
        EXPECT_EQ(GetMotionData("RUN"_h, model), nullptr);
    }
}

// A play entry counts only through a handle of its own serial; its end flag is what finished says.
TEST_F(CharaQueriesTest, APlayEntryIsFoundByItsHandleAndFinishesWithItsEndFlag) {
    ASSERT_TRUE(varo::CreatePlayAnimeLists(7, 8, 32));
    varo::CreateAnimationContext(nullptr, &varo::GetPlayAnimeLists().players, nullptr);
    varo::CObject* model = varo::CreateObjectInArea<varo::CModelObject>(7, "anim_model", varo::GetRootObject(), 0);
    varo::gmdCAnimation* animation = varo::FindAnimation(model, true);
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(animation->GetPlayer(), nullptr);
    uint32_t handle = 0;
    ASSERT_NE(animation->GetPlayer()->Play(&handle, "RUN"_h, 0, 0, 0, 0), 0u);
    EXPECT_TRUE(HasMotionPlay(handle, model));
    EXPECT_FALSE(IsMotionPlayFinished(handle, model));
    animation->GetPlayer()->GetEntry(handle)->m_reachedEnd = 1;
    EXPECT_TRUE(IsMotionPlayFinished(handle, model));
    const uint32_t stale = handle + 0x10000u;  // another serial of the same slot
    EXPECT_FALSE(HasMotionPlay(stale, model));
    EXPECT_FALSE(IsMotionPlayFinished(stale, model));
    EXPECT_FALSE(HasMotionPlay(0, model));
    EXPECT_FALSE(HasMotion("RUN"_h, model));  // playing is not loaded: no motion files
    varo::CObject::Delete(model);
    varo::FlushPendingDeletes();
    varo::ReleaseAnimationContext();
    varo::ReleasePlayAnimeLists();
}

TEST_F(CharaQueriesTest, APartyMembersObjectIsFoundByNameWhileItsEntryAndObjectLive) {
    PartyMemberWork& work = root.Data().partyStatus.work.members[2];
    const uint32_t object = AddObject("party_00000042", varo::TVector3());
    work.words[kMemberObjectHandle] = object;
    EXPECT_EQ(FindPartyMemberObject("party_00000042"_h), nullptr);  // the entry is free
    work.handle = CharaHandle::Make(2, 1);
    EXPECT_EQ(FindPartyMemberObject("party_00000042"_h), &Object(object));
    EXPECT_EQ(FindPartyMemberObject("party_00000043"_h), nullptr);
    world->GetMapObjects().DeleteMapObject(object);
    EXPECT_EQ(FindPartyMemberObject("party_00000042"_h), nullptr);  // its handle went stale
    work = PartyMemberWork{};
}

TEST_F(CharaQueriesTest, TheHiddenSwitchChangesTheFirstMatchingObjectOnly) {
    const uint32_t first = AddObject("hide_first", varo::TVector3());
    const uint32_t second = AddObject("hide_second", varo::TVector3());
    // The second object's name hash is the first one's handle: the first in slot order wins.
    Object(second).nameHash = first;
    SetFieldObjectHidden(first, true);
    EXPECT_EQ(Object(first).modelHidden, 1);
    EXPECT_EQ(Object(second).modelHidden, 0);
    SetFieldObjectHidden("hide_first"_h, false);
    EXPECT_EQ(Object(first).modelHidden, 0);
    SetFieldObjectHidden(second, true);  // by handle
    EXPECT_EQ(Object(second).modelHidden, 1);
    SetFieldObjectHidden(0, false);
    SetFieldObjectHidden("nobody"_h, false);
    EXPECT_EQ(Object(second).modelHidden, 1);
}

// The motion-sync cancel reaches the effects of the object's model only for request mode 1.
TEST_F(CharaQueriesTest, TheMotionSyncCancelStopsTheModelsSyncedEffectsForModeOneOnly) {
    ASSERT_TRUE(world->GetModelController().Init(7, 8, 8));
    CModelController* previous = SetModelController(&world->GetModelController());
    const uint32_t handle = AddObject("synced_chara", varo::TVector3());
    MDL_CREATE_INFO info;
    info.name = Object(handle).name;
    info.path = "chr/figure.q7sk";
    info.loadKind = 1;
    info.memoryArea = kMapObjectModelArea;
    Object(handle).model = *world->GetModelController().AddModel(info);
    world->GetModelController().ProcessRequests();
    varo::CObject* model = GetModelObject(Object(handle).model);
    ASSERT_NE(model, nullptr);
    CMotEvEffectComponent* effects = FindOrAddMotEvEffectComponent(model, true);
    ASSERT_NE(effects, nullptr);
    MOTEV_EFFECT_INFO synced;
    synced.effectId = synced.effectNameHash = 7;
    synced.motionSync = 1;
    varo::CObject* effect = varo::CreateObjectInArea<varo::CObject>(7, "sync_fx", varo::GetRootObject(), 0);
    ASSERT_TRUE(effects->AddEffect(synced, effect->GetSearchHandle(), 0.0f));

    EXPECT_FALSE(SendCancelMotSyncPerfect(handle, 0));
    EXPECT_FALSE(SendCancelMotSyncPerfect(handle + 0x10000u, 1));  // a stale handle of the slot
    EXPECT_EQ(effects->GetRecord(0).motionSync, 1);
    EXPECT_TRUE(SendCancelMotSyncPerfect(handle, 1));
    EXPECT_EQ(effects->GetRecord(0).motionSync, 0);

    world->GetMapObjects().Reset();
    world->GetModelController().Term();
    SetModelController(previous);
}

}  // namespace
}  // namespace vesk
