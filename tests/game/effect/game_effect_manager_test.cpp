// The game's effect manager: its four lists at start-up, the load list kept by pre-builds and
// releases, the tag of new effect objects, resource groups giving back their references, and
// clear and teardown on what was or was never created.
#include "game/effect/game_effect_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/file/res_message_queue.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/res_mot_event.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "game/data/effects/effect_define_config.h"
#include "game/data/game_data_root.h"
#include "game/effect/effect_obj_components.h"
#include "game/sound/motion_sound_component.h"
#include "tests/engine/effect/effect_fixture.h"
#include "tests/support/peek/engine/effect/effect_manager_peek.h"
#include "tests/support/peek/game/effect/game_effect_manager_peek.h"

namespace vesk {
namespace {

class GameEffectManagerTest : public varo::test::EffectManagerTestBase {
protected:
    void TearDown() override {
        GetEffectManager().Clear();
        UninstallGameEffectManager();
        EffectManagerTestBase::TearDown();
    }
    CEffectManager& Manager() { return GetEffectManager(); }
};

TEST_F(GameEffectManagerTest, StartUpCreatesTheFourListsAndPublishesTheManager) {
    InstallGameEffectManager();
    ASSERT_TRUE(varo::StartEffectManager(512, 1024, 512));
    EXPECT_EQ(varo::GetEffectController(), &Manager());
    EXPECT_EQ(varo::EffectManagerDefaultPeek::GetReserveList(Manager()).GetCapacity(), 512);
    EXPECT_EQ(vesk::EffectManagerPeek::GetLoadList(Manager()).GetList().GetCapacity(),
              16);  // the effect resource list's
    EXPECT_EQ(vesk::EffectManagerPeek::GetWaitPlayList(Manager()).GetCapacity(), 128);
    EXPECT_EQ(Manager().GetResGroupList().GetCapacity(), 1024);
    EXPECT_EQ(Manager().GetCullingManager().GetList().GetCapacity(), 512);
    EXPECT_EQ(Manager().GetFlag(), 1);
    varo::StopEffectManager();
    EXPECT_FALSE(varo::HasEffectController());
    EXPECT_FALSE(vesk::EffectManagerPeek::GetLoadList(Manager()).GetList().IsCreated());
    EXPECT_FALSE(Manager().GetResGroupList().IsCreated());
    varo::StopEffectManager();  // twice is harmless
}

TEST_F(GameEffectManagerTest, WithoutAResourceListNoListIsCreatedButTheManagerIsPublished) {
    InstallGameEffectManager();
    varo::TResList<varo::CResEffectBase>* previous =
        varo::TResListRegistry<varo::CResEffectBase>::SetCurrentList(nullptr);
    EXPECT_FALSE(varo::StartEffectManager(512, 1024, 512));
    varo::TResListRegistry<varo::CResEffectBase>::SetCurrentList(previous);
    EXPECT_EQ(varo::GetEffectController(), &Manager());
    EXPECT_FALSE(varo::EffectManagerDefaultPeek::GetReserveList(Manager()).IsCreated());
    EXPECT_FALSE(vesk::EffectManagerPeek::GetWaitPlayList(Manager()).IsCreated());
    EXPECT_FALSE(Manager().GetCullingManager().GetList().IsCreated());
}

TEST_F(GameEffectManagerTest, AFailedBaseInitCreatesNothingElse) {
    m_alloc.SetFailing(true);
    EXPECT_FALSE(InitEffectManager(8, 8, 8));
    m_alloc.SetFailing(false);
    EXPECT_FALSE(vesk::EffectManagerPeek::GetLoadList(Manager()).GetList().IsCreated());
    EXPECT_FALSE(Manager().GetResGroupList().IsCreated());
}

TEST_F(GameEffectManagerTest, PreBuildRegistersTheLoadAndTheLastReleaseUnregistersIt) {
    ASSERT_TRUE(InitEffectManager(8, 8, 8));
    m_model.data.m_loaded = false;
    m_model.data.m_pending = true;
    varo::CResEffectBase* res = Manager().PreBuild({0x11, "fx/eb011.q7sk", 1});
    ASSERT_NE(res, nullptr);
    Manager().PreBuild({0x11, "fx/eb011.q7sk", 0});
    EXPECT_TRUE(Manager().QueryLoadState(1, 0x11));
    EXPECT_TRUE(Manager().QueryLoadState(2, 0));  // the first flag stays
    Manager().UpdateResources(0.1f);  // still loading: kept
    EXPECT_TRUE(Manager().QueryLoadState(0, 0));
    Manager().ReleaseEffectResource(0x11);
    EXPECT_TRUE(Manager().QueryLoadState(1, 0x11));  // one reference left
    Manager().ReleaseEffectResource(0);  // id 0: nothing
    EXPECT_EQ(res->GetRefCount(), 1u);
    Manager().ReleaseEffectResource(0x11);
    EXPECT_FALSE(Manager().QueryLoadState(1, 0x11));
    // A finished load leaves the list in the per-frame pass.
    Manager().PreBuild({0x11, "fx/eb011.q7sk", 0});
    m_model.data.m_pending = false;
    m_model.data.m_loaded = true;
    Manager().UpdateResources(0.1f);
    EXPECT_FALSE(Manager().QueryLoadState(0, 0));
}

TEST_F(GameEffectManagerTest, CreateEffectTagsTheObjectAndRefusesIdZero) {
    ASSERT_TRUE(InitEffectManager(8, 8, 8));
    AddModelEffect(0x22, true);
    varo::EFFECT_PLAY_PARAM p;
    varo::InitEffectPlayParam(&p);
    // The counter runs on over the manager's life (an earlier test may have counted).
    const uint32_t counted = varo::EffectManagerDefaultPeek::GetObjectCounter(Manager());
    EXPECT_EQ(Manager().CreateEffect(p), nullptr);
    EXPECT_EQ(varo::EffectManagerDefaultPeek::GetObjectCounter(Manager()), counted);  // id 0 does not count
    p.effectId = 0x22;
    varo::CEffectObjComponent* plain = Manager().CreateEffect(p);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetObject()->GetTag(), 1u);
    p.tag = 0x30;
    varo::CEffectObjComponent* tagged = Manager().CreateEffect(p);
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(tagged->GetObject()->GetTag(), 0x30u);
}

// Tagged objects anywhere below the scene root go, also under an untagged parent; others stay.
TEST_F(GameEffectManagerTest, DeleteByGroupQueuesEveryMatchingObjectBelowTheRoot) {
    ASSERT_TRUE(InitEffectManager(8, 8, 8));
    AddModelEffect(0x22, true);
    varo::EFFECT_PLAY_PARAM p;
    varo::InitEffectPlayParam(&p);
    p.effectId = 0x22;
    varo::CObject* field = Manager().CreateEffect(p)->GetObject();  // tag 1
    p.tag = 0x8;
    varo::CObject* menu = Manager().CreateEffect(p)->GetObject();
    varo::CObject* holder = varo::CreateObjectInArea<varo::CObject>(7, "holder", nullptr, 0);
    p.tag = 0x3;
    p.parent = holder;
    varo::CObject* nested = Manager().CreateEffect(p)->GetObject();
    ASSERT_NE(nested->GetParent(), nullptr);
    Manager().DeleteByGroup(1);
    auto pending = [](const varo::CObject* o) { return (o->GetFlags() & varo::kObjectPendingDelete) != 0; };
    EXPECT_TRUE(pending(field));
    EXPECT_TRUE(pending(nested));
    EXPECT_FALSE(pending(menu));
    EXPECT_FALSE(pending(holder));
    EXPECT_FALSE(pending(varo::GetCurrentObject()));
    Manager().DeleteByGroup(0);  // no bit: nothing
    EXPECT_FALSE(pending(menu));
}

// Flag changes by tag reach every object of the tree from the top root whose tag shares a bit
// with the mask or with tag 1; a mask of 0 reaches the field's effects (tag 1) alone.
TEST_F(GameEffectManagerTest, SetObjectFlagsByGroupChangesTheMatchingObjectsAndAlwaysTheFieldsEffects) {
    ASSERT_TRUE(InitEffectManager(8, 8, 8));
    AddModelEffect(0x24, true);
    varo::EFFECT_PLAY_PARAM p;
    varo::InitEffectPlayParam(&p);
    p.effectId = 0x24;
    varo::CObject* field = Manager().CreateEffect(p)->GetObject();  // tag 1
    p.tag = 0x8;
    varo::CObject* menu = Manager().CreateEffect(p)->GetObject();
    varo::CObject* holder = varo::CreateObjectInArea<varo::CObject>(7, "flag_holder", nullptr, 0);
    p.tag = 0x3;
    p.parent = holder;
    varo::CObject* nested = Manager().CreateEffect(p)->GetObject();
    auto enabled = [](const varo::CObject* o) { return o->HasFlag(varo::kObjectEnabled); };
    Manager().SetObjectFlagsByGroup({varo::kObjectEnabled, 0, 0});
    EXPECT_FALSE(enabled(field));
    EXPECT_FALSE(enabled(nested));
    EXPECT_TRUE(enabled(menu));
    EXPECT_TRUE(enabled(holder));
    EXPECT_TRUE(enabled(varo::GetRootObject()));
    Manager().SetObjectFlagsByGroup({varo::kObjectEnabled, 1, 0x8});
    EXPECT_TRUE(enabled(field));
    EXPECT_TRUE(enabled(menu));
    EXPECT_TRUE(enabled(nested));
    Manager().SetObjectFlagsByGroup({0, 0, 0x8});  // no flag bits: nothing
    EXPECT_TRUE(enabled(menu));

    // The walk climbs several levels at once from a deep last child to the next branch.
    varo::CObject* deep = holder;
    for (const char* name : {"walk_a", "walk_b", "walk_c"}) deep = varo::CreateObjectInArea<varo::CObject>(7, name, deep, 0);
    varo::CObject* after = varo::CreateObjectInArea<varo::CObject>(7, "walk_after", nullptr, 0);
    deep->SetTag(0x20);
    after->SetTag(0x20);
    Manager().SetObjectFlagsByGroup({varo::kObjectEnabled, 0, 0x20});
    EXPECT_FALSE(enabled(deep));
    EXPECT_FALSE(enabled(after));
    EXPECT_TRUE(enabled(holder));
}

// Four long spines whose every step also has a sibling with a child of its own: the walk's lanes
// all go down at once and keep more lists than they have room for, so the lists that find no room
// are walked on the spot. Whatever the shape, exactly the objects whose tag matches change.
TEST_F(GameEffectManagerTest, SetObjectFlagsByGroupReachesEveryObjectOfADeepWideTree) {
    constexpr int kSpineLength = 80;
    varo::CObject* holder = varo::CreateObjectInArea<varo::CObject>(7, "flagwalk_holder", nullptr, 0);
    std::vector<varo::CObject*> all;
    auto make = [&](const char* name, varo::CObject* parent) {
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, name, parent, 0);
        // Tags 0, 0x1 (always reached), 0x4 (the mask) and 0x10 (never) in turn.
        object->SetTag(std::array<uint32_t, 4>{0, 0x1, 0x4, 0x10}[all.size() % 4]);
        all.push_back(object);
        return object;
    };
    std::vector<varo::CObject*> spines;
    for (int i = 0; i < 4; ++i) spines.push_back(make("flagwalk_top", holder));
    for (int step = 0; step < kSpineLength; ++step) {
        for (varo::CObject*& spine : spines) {
            varo::CObject* down = make("flagwalk_spine", spine);
            make("flagwalk_twig_leaf", make("flagwalk_twig", spine));
            spine = down;
        }
    }
    auto reached = [](const varo::CObject* o) { return (o->GetTag() & 0x5u) != 0; };
    for (bool set : {false, true}) {
        Manager().SetObjectFlagsByGroup({varo::kObjectEnable2, static_cast<uint8_t>(set ? 1 : 0), 0x4});
        for (size_t i = 0; i < all.size(); ++i) {
            const bool expected = reached(all[i]) ? set : true;  // new objects carry the bit
            ASSERT_EQ(all[i]->HasFlag(varo::kObjectEnable2), expected) << "object " << i << (set ? " set" : " clear");
        }
    }
}

TEST_F(GameEffectManagerTest, ResourceGroupEntriesGiveBackTheirReferences) {
    ASSERT_TRUE(InitEffectManager(8, 8, 8));
    varo::CResEffectBase* res = Manager().PreBuild({0x33, "fx/eb033.q7sk", 0});
    ASSERT_NE(res, nullptr);
    Manager().PreBuild({0x33, "fx/eb033.q7sk", 0});
    Manager().PreBuild({0x33, "fx/eb033.q7sk", 0});
    ASSERT_EQ(res->GetRefCount(), 3u);
    CEffectManager::ResGroupList& groups = Manager().GetResGroupList();
    ASSERT_NE(groups.CopyInsert({0x900, 0x33, 2}), nullptr);
    ASSERT_NE(groups.CopyInsert({0x901, 0x33, 0}), nullptr);  // count 0 releases nothing
    ASSERT_NE(groups.CopyInsert({0x902, 0, 5}), nullptr);  // id 0 releases nothing
    groups.RemoveByKey(0x901);
    groups.RemoveByKey(0x902);
    EXPECT_EQ(res->GetRefCount(), 3u);
    groups.RemoveByKey(0x900);
    EXPECT_EQ(res->GetRefCount(), 1u);
    ASSERT_NE(groups.CopyInsert({0x903, 0x33, 1}), nullptr);
    Manager().Clear();  // releasing the list gives back what its entries hold
    EXPECT_EQ(res->GetRefCount(), 0u);
}

// The wait list: a gone effect and a ready one leave it when it is asked; an effect still on its
// way keeps it busy until the list is emptied.
TEST_F(GameEffectManagerTest, TheWaitListIsBusyWhileARegisteredEffectIsNotReady) {
    ASSERT_TRUE(InitEffectManager(8, 8, 8));
    EXPECT_FALSE(Manager().IsWaitPlayBusy());
    AddModelEffect(0x22, true);
    varo::EFFECT_PLAY_PARAM p;
    varo::InitEffectPlayParam(&p);
    p.effectId = 0x22;
    varo::CEffectObjComponent* first = Manager().CreateEffect(p);
    varo::CEffectObjComponent* second = Manager().CreateEffect(p);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Manager().RegisterWaitPlay(first->GetObject()->GetSearchHandle());
    Manager().RegisterWaitPlay(second->GetObject()->GetSearchHandle());
    Manager().RegisterWaitPlay(0x7FFF1234u);  // no such effect
    ASSERT_EQ(vesk::EffectManagerPeek::GetWaitPlayList(Manager()).GetCount(), 3);
    EXPECT_TRUE(Manager().IsWaitPlayBusy());
    EXPECT_EQ(vesk::EffectManagerPeek::GetWaitPlayList(Manager()).GetCount(), 2);  // the stale handle went
    first->SetModelReady(true);
    EXPECT_TRUE(Manager().IsWaitPlayBusy());
    EXPECT_EQ(vesk::EffectManagerPeek::GetWaitPlayList(Manager()).GetCount(), 1);
    Manager().ClearWaitPlay();
    EXPECT_EQ(vesk::EffectManagerPeek::GetWaitPlayList(Manager()).GetCount(), 0);
    EXPECT_FALSE(Manager().IsWaitPlayBusy());
    Manager().Clear();
    Manager().RegisterWaitPlay(1);  // no list: ignored
    EXPECT_FALSE(Manager().IsWaitPlayBusy());
}

// Effect objects get the game's companion component; the culling property enters an object into
// the culling list only with a mode and when it is not a pre-built effect, and a full list
// ignores it.
TEST_F(GameEffectManagerTest, NewEffectsCarryTheCompanionAndCullingPropertiesEnterTheList) {
    using varo::operator""_h;
    ASSERT_TRUE(InitEffectManager(8, 8, 2));
    AddModelEffect(0x33, true);
    varo::EFFECT_PLAY_PARAM p;
    varo::InitEffectPlayParam(&p);
    p.effectId = 0x33;
    varo::CEffectObjComponent* played = Manager().CreateEffect(p);
    ASSERT_NE(played, nullptr);
    varo::CObject* object = played->GetObject();
    EXPECT_NE(dynamic_cast<CGameEffectObjComponent*>(object->FindProperty("CGameEffectObjComponent"_h)), nullptr);
    auto* light = dynamic_cast<CEffectLightData*>(varo::CreateRegisteredObject(object, 23, "CEffectLightData"_h));
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->m_useDistortion);
    EXPECT_EQ(light->m_useEffBeam, 0u);
    EXPECT_FALSE(light->m_useMapEff);

    auto* culling =
        dynamic_cast<CEffectCullingProperty*>(varo::CreateRegisteredObject(object, 23, "CEffectCullingProperty"_h));
    ASSERT_NE(culling, nullptr);
    EXPECT_EQ(Manager().GetCullingManager().GetList().GetCount(), 0u);  // mode 0: not culled
    culling->CULLING_MODE = 1;
    object->SetTag(CEffectCullingProperty::kPreBuiltTag | 1);
    culling->Register();
    EXPECT_EQ(Manager().GetCullingManager().GetList().GetCount(), 0u);  // pre-built effects stay out
    object->SetTag(1);
    for (int i = 0; i < 3; ++i) culling->Register();
    EXPECT_EQ(Manager().GetCullingManager().GetList().GetCount(), 2u);  // the third finds the list full
}

// Effects by id and by group from the effect configuration: the path from the table's base path
// and the file name, the definition's three animation ids on the resource, groups in order.
TEST_F(GameEffectManagerTest, EffectsArePreBuiltByIdAndByGroupFromTheEffectConfiguration) {
    using varo::operator""_h;
    ASSERT_TRUE(InitEffectManager(8, 8, 8));
    EXPECT_EQ(Manager().PreBuildById(0x44), nullptr);  // no table yet
    auto root = std::make_unique<GameDataRoot>();
    GDSEffectConfig effects;
    root->m_slots[static_cast<uint32_t>(GameDataSlot::EffectConfig)] = &effects;
    SetGameDataRoot(root.get());
    EffectDefineRecord records[2] = {};
    records[0].id = 0x44;
    records[0].fileName = "eb044.q7sk";
    records[0].values[0] = static_cast<int32_t>("start"_h);
    records[0].values[1] = static_cast<int32_t>("loop"_h);
    records[0].values[2] = static_cast<int32_t>("end"_h);
    records[1].id = 0x45;
    records[1].fileName = "eb045.q7sk";
    effects.m_files.Init(records, 2);
    uint32_t members[3] = {0x45, 0x99, 0x44};  // 0x99 has no definition
    EffectGroupRecord groups[1] = {};
    groups[0].id = 0x700;
    groups[0].data = EffectValueList{members, 3, 3};
    effects.m_groups.Init(groups, 1);
    effects.m_pEffectPath = "fx/";
    effects.MarkLoaded(nullptr, 0);

    EXPECT_EQ(Manager().PreBuildById(0), nullptr);
    EXPECT_EQ(Manager().PreBuildById(0x99), nullptr);
    varo::CResEffectBase* res = Manager().PreBuildById(0x44);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->GetStageMotion(0), "start"_h);
    EXPECT_EQ(res->GetStageMotion(1), "loop"_h);
    EXPECT_EQ(res->GetStageMotion(2), "end"_h);
    EXPECT_EQ(res->GetRefCount(), 1u);
    EXPECT_TRUE(Manager().QueryLoadState(1, 0x44));
    EXPECT_FALSE(Manager().QueryLoadState(2, 0));  // by id: not watched
    ASSERT_FALSE(m_model.requests.empty());
    EXPECT_NE(m_model.requests.back().find("eb044"), std::string::npos) << m_model.requests.back();

    EXPECT_FALSE(Manager().PreBuildGroup(0x701));
    EXPECT_TRUE(Manager().PreBuildGroup(0x700));
    EXPECT_EQ(res->GetRefCount(), 2u);
    varo::CResEffectBase* other = Manager().FindEffectResource(0x45);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetRefCount(), 1u);
    Manager().ReleaseGroup(0x700);
    Manager().ReleaseGroup(0x701);  // no such group: nothing
    EXPECT_EQ(res->GetRefCount(), 1u);
    EXPECT_EQ(other->GetRefCount(), 0u);
    Manager().ReleaseEffectResourceTimes(0x44, 3);  // never below 0
    EXPECT_EQ(res->GetRefCount(), 0u);
    Manager().Clear();
    SetGameDataRoot(nullptr);
    effects.ClearLists();
    effects.ClearLoaded();
}

// A created effect: the fade-out time it lacks, its motion-event component, the map-light flag
// on its light data now or once its reserved play starts.
TEST_F(GameEffectManagerTest, CreatedEffectsGetTheirFadeTimeMotionEventsAndMapLight) {
    using varo::operator""_h;
    ASSERT_TRUE(InitEffectManager(8, 8, 8));
    AddModelEffect(0x22, true);
    varo::EFFECT_PLAY_PARAM p;
    varo::InitEffectPlayParam(&p);
    p.effectId = 0x22;
    p.flagB = 1;
    varo::CObject* object = Manager().CreateEffect(p)->GetObject();
    auto* fade = varo::FindComponent<varo::CEffectObjFadeProperty>(object);
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->m_fadeOutTime, 0.2f);
    EXPECT_NE(object->FindProperty("CCharaMotEvent"_h), nullptr);
    auto* light = varo::FindComponent<CEffectLightData>(object);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->m_mapLightFlag, 1);

    // A reserved play keeps the flag on its companion and applies it when it starts.
    AddModelEffect(0x23, false);
    p.effectId = 0x23;
    varo::CEffectObjComponent* reserved = Manager().CreateEffect(p);
    ASSERT_NE(reserved, nullptr);
    varo::CObject* waiting = reserved->GetObject();
    EXPECT_EQ(varo::FindComponent<CEffectLightData>(waiting), nullptr);
    auto* game = varo::FindComponent<CGameEffectObjComponent>(waiting);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->m_mapLight, 1);
    EXPECT_TRUE(waiting->SendEvent("MsgReservePlay"_h));
    ASSERT_NE(varo::FindComponent<CEffectLightData>(waiting), nullptr);
    EXPECT_EQ(varo::FindComponent<CEffectLightData>(waiting)->m_mapLightFlag, 1);

    // A fade time given by the effect's data stays.
    fade->m_fadeOutTime = 1.5f;
    Manager().SetEffectMapLight(object, 0);
    EXPECT_EQ(light->m_mapLightFlag, 0);
    EXPECT_FLOAT_EQ(fade->m_fadeOutTime, 1.5f);
}

TEST_F(GameEffectManagerTest, StopEffectSoundsNeedsTheEffectAndItsMotionSounds) {
    ASSERT_TRUE(InitEffectManager(8, 8, 8));
    AddModelEffect(0x24, true);
    varo::EFFECT_PLAY_PARAM p;
    varo::InitEffectPlayParam(&p);
    p.effectId = 0x24;
    varo::CObject* object = Manager().CreateEffect(p)->GetObject();
    const uint32_t handle = object->GetSearchHandle();
    EXPECT_FALSE(Manager().StopEffectSounds({0, 0.5f}));  // no such effect
    EXPECT_FALSE(Manager().StopEffectSounds({handle, 0.5f}));  // no motion sound record: no component
    ASSERT_NE(FindOrAddMotionSoundComponent(object, 0), nullptr);
    EXPECT_TRUE(Manager().StopEffectSounds({handle, 0.5f}));
}

// Logs the named test event with its owner's name.
class TagEventLog final : public varo::CProperty {
public:
    TagEventLog() { m_receivesMessages = 1; }
    bool OnMessage(uint32_t hash, void*, int32_t count, const void*) override {
        if (hash == 0x5150u && s_log != nullptr) s_log->push_back(std::string(GetObject()->GetName()) + ":" + std::to_string(count));
        return true;
    }
    static inline std::vector<std::string>* s_log = nullptr;
};

// Events by tag: children before their parent, only matching objects.
TEST_F(GameEffectManagerTest, SendEventByGroupReachesTaggedObjectsChildrenFirst) {
    ASSERT_TRUE(InitEffectManager(8, 8, 8));
    std::vector<std::string> log;
    TagEventLog::s_log = &log;
    varo::CObject* parent = varo::CreateObjectInArea<varo::CObject>(7, "parent", nullptr, 0);
    varo::CObject* child = varo::CreateObjectInArea<varo::CObject>(7, "child", parent, 0);
    varo::CObject* other = varo::CreateObjectInArea<varo::CObject>(7, "other", nullptr, 0);
    for (varo::CObject* o : {parent, child, other}) ASSERT_NE(varo::AddUnlistedProperty<TagEventLog>(o, "TagEventLog"), nullptr);
    parent->SetTag(0x4);
    child->SetTag(0x6);
    other->SetTag(0x1);
    Manager().SendEventByGroup(0x4, 0x5150u, nullptr, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"child:2", "parent:2"}));
    log.clear();
    Manager().SendEventByGroup(0, 0x5150u, nullptr, 0);
    EXPECT_TRUE(log.empty());
    TagEventLog::s_log = nullptr;
}

// Follows another object's step scale; its particles are asked to follow their source's step
// scale until the request is accepted.
TEST_F(GameEffectManagerTest, AnEffectFollowsTheReferencedObjectsStepScale) {
    using varo::operator""_h;
    struct Requests final : varo::CParticleControllerBase {
        varo::CObject* GetParticleSetObject(uint32_t) override { return particles; }
        bool ApplyParticleCommand(const varo::PARTICLE_PARAM_REQUEST& request) override {
            kinds.push_back(request.kind);
            return accept;
        }
        varo::CObject* particles = nullptr;
        bool accept = false;
        std::vector<uint32_t> kinds;
    } requests;
    varo::IParticleController* previous = varo::SetParticleController(&requests);
    varo::CObject* owner = varo::CreateObjectInArea<varo::CObject>(7, "ref_owner", nullptr, 0);
    varo::CObject* ref = varo::CreateObjectInArea<varo::CObject>(7, "ref_source", nullptr, 0);
    auto* follow = dynamic_cast<CRefStepScaleComponent*>(varo::CreateRegisteredObject(owner, 7, "CRefStepScaleComponent"_h));
    ASSERT_NE(follow, nullptr);
    follow->UpdatePhase02();  // no reference yet: nothing
    EXPECT_EQ(owner->GetStepScale(), 1.0f);
    follow->SetRefObject(ref->GetSearchHandle());
    ref->SetStepScale(0.25f);
    follow->UpdatePhase02();
    EXPECT_EQ(owner->GetStepScale(), 0.25f);
    EXPECT_TRUE(requests.kinds.empty());  // no particles: nothing asked
    requests.particles = ref;
    follow->UpdatePhase02();
    follow->UpdatePhase02();  // refused: asked again
    requests.accept = true;
    follow->UpdatePhase02();
    follow->UpdatePhase02();  // accepted: not again
    EXPECT_EQ(requests.kinds, (std::vector<uint32_t>{6, 6, 6}));
    EXPECT_TRUE(follow->m_particleRequestAccepted);
    varo::SetParticleController(previous);
}

// A motion-event file given to an effect's animation queues the pre-build of its effects until
// it is ready; the event without its list handle queues nothing.
TEST_F(GameEffectManagerTest, AMotionEventFileOfAnEffectQueuesThePreBuildOfItsEffects) {
    using varo::operator""_h;
    const uint32_t caps[4] = {4, 4, 4, 4};
    ASSERT_TRUE(varo::GetShareObjAnimeListManager().Init(7, 3, caps, 4, 4));
    ASSERT_TRUE(varo::GetResMessageQueue().Create(4, 7));
    varo::CResMotEvent events;  // not loaded: the call waits in the queue
    varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "eff_motev", nullptr, 0);
    ASSERT_NE(object->FindProperty("CGameEffectObjComponent"_h, true), nullptr);
    varo::gmdCAnimation* animation = varo::FindAnimation(object, true);
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(object->SendEvent("AddResMotEvent"_h));  // no handle: nothing
    EXPECT_EQ(varo::GetResMessageQueue().GetUsedCount(), 0u);
    ASSERT_TRUE(animation->AddMotionEventResource(&events));
    EXPECT_EQ(varo::GetResMessageQueue().GetUsedCount(), 1u);
    varo::CObject::Delete(object);
    varo::FlushPendingDeletes();
    varo::GetResMessageQueue().Destroy();
    varo::GetShareObjAnimeListManager().Term();
}

}  // namespace
}  // namespace vesk
