// The game's effect manager: its four lists at start-up, the load list kept by pre-builds and
// releases, the tag of new effect objects, resource groups giving back their references, and
// clear and teardown on what was or was never created.
#include "game/effect/game_effect_manager.h"

#include <gtest/gtest.h>

#include "engine/object/object.h"
#include "game/effect/effect_obj_components.h"
#include "tests/engine/effect/effect_fixture.h"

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
    EXPECT_EQ(Manager().GetReserveList().GetCapacity(), 512);
    EXPECT_EQ(Manager().GetLoadList().GetList().GetCapacity(), 16);  // the effect resource list's
    EXPECT_EQ(Manager().GetWaitPlayList().GetCapacity(), 128);
    EXPECT_EQ(Manager().GetResGroupList().GetCapacity(), 1024);
    EXPECT_EQ(Manager().GetCullingManager().GetList().GetCapacity(), 512);
    EXPECT_EQ(Manager().GetFlag(), 1);
    varo::StopEffectManager();
    EXPECT_FALSE(varo::HasEffectController());
    EXPECT_FALSE(Manager().GetLoadList().GetList().IsCreated());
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
    EXPECT_FALSE(Manager().GetReserveList().IsCreated());
    EXPECT_FALSE(Manager().GetWaitPlayList().IsCreated());
    EXPECT_FALSE(Manager().GetCullingManager().GetList().IsCreated());
}

TEST_F(GameEffectManagerTest, AFailedBaseInitCreatesNothingElse) {
    m_alloc.SetFailing(true);
    EXPECT_FALSE(InitEffectManager(8, 8, 8));
    m_alloc.SetFailing(false);
    EXPECT_FALSE(Manager().GetLoadList().GetList().IsCreated());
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
    const uint32_t counted = Manager().GetObjectCounter();
    EXPECT_EQ(Manager().CreateEffect(p), nullptr);
    EXPECT_EQ(Manager().GetObjectCounter(), counted);  // id 0 does not count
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
TEST_F(GameEffectManagerTest, DeleteByTagQueuesEveryMatchingObjectBelowTheRoot) {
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
    Manager().DeleteByTag(1);
    auto pending = [](const varo::CObject* o) { return (o->GetFlags() & varo::kObjectPendingDelete) != 0; };
    EXPECT_TRUE(pending(field));
    EXPECT_TRUE(pending(nested));
    EXPECT_FALSE(pending(menu));
    EXPECT_FALSE(pending(holder));
    EXPECT_FALSE(pending(varo::GetCurrentObject()));
    Manager().DeleteByTag(0);  // no bit: nothing
    EXPECT_FALSE(pending(menu));
}

// Flag changes by tag reach every object of the tree from the top root whose tag shares a bit
// with the mask or with tag 1; a mask of 0 reaches the field's effects (tag 1) alone.
TEST_F(GameEffectManagerTest, SetFlagsByTagChangesTheMatchingObjectsAndAlwaysTheFieldsEffects) {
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
    Manager().SetFlagsByTag(varo::kObjectEnabled, false, 0);
    EXPECT_FALSE(enabled(field));
    EXPECT_FALSE(enabled(nested));
    EXPECT_TRUE(enabled(menu));
    EXPECT_TRUE(enabled(holder));
    EXPECT_TRUE(enabled(varo::GetRootObject()));
    Manager().SetFlagsByTag(varo::kObjectEnabled, true, 0x8);
    EXPECT_TRUE(enabled(field));
    EXPECT_TRUE(enabled(menu));
    EXPECT_TRUE(enabled(nested));
    Manager().SetFlagsByTag(0, false, 0x8);  // no flag bits: nothing
    EXPECT_TRUE(enabled(menu));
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
    ASSERT_EQ(Manager().GetWaitPlayList().GetCount(), 3);
    EXPECT_TRUE(Manager().IsWaitPlayBusy());
    EXPECT_EQ(Manager().GetWaitPlayList().GetCount(), 2);  // the stale handle went
    first->SetModelReady(true);
    EXPECT_TRUE(Manager().IsWaitPlayBusy());
    EXPECT_EQ(Manager().GetWaitPlayList().GetCount(), 1);
    Manager().ClearWaitPlay();
    EXPECT_EQ(Manager().GetWaitPlayList().GetCount(), 0);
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

}  // namespace
}  // namespace vesk
