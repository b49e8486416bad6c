// The small components of a field character: the colour fade and the mesh timer, the fade handle
// over the dissolve fade, the always-on effect tags and states with their play and prune, the
// effect group preloads, the motion sounds and the character parameter creators.
#include <gtest/gtest.h>

#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/object/property/param_value.h"
#include "engine/object/search_list.h"
#include "engine/sound/sound_manager.h"
#include "game/chara/chara_mot_event.h"
#include "game/chara/chara_param.h"
#include "game/chara/look/chara_color_fade.h"
#include "game/chara/look/chara_effect_always.h"
#include "game/chara/look/chara_effect_load.h"
#include "game/chara/look/chara_fade_component.h"
#include "game/data/effects/eff_chr_always_config.h"
#include "game/data/effects/eff_chr_fade_config.h"
#include "game/data/effects/effect_config.h"
#include "game/data/effects/effect_define_config.h"
#include "game/effect/chr_always_eff.h"
#include "game/effect/eff_fade_inout.h"
#include "game/effect/game_effect_manager.h"
#include "game/field/motion/chara_mot_event_handlers.h"
#include "game/sound/motion_sound_component.h"
#include "game/sound/motion_sound_manager.h"
#include "game/system/seam.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/find_property.h"
#include "tests/support/motion_sound_component_peek.h"
#include "tests/support/peek/engine/effect/effect_obj_component_peek.h"
#include "tests/support/peek/game/chara/look/chara_effect_load_peek.h"
#include "tests/support/peek/game/chara/look/chara_fade_component_peek.h"
#include "tests/support/peek/game/effect/chr_always_eff_peek.h"
#include "tests/support/sound_stub.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Records what the components ask of the effect controller; plays make plain objects.
class RecordingEffects final : public varo::IEffectController {
public:
    RecordingEffects() { m_previous = varo::SetEffectController(this); }
    ~RecordingEffects() override { varo::SetEffectController(m_previous); }
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        plays.push_back(request);
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "always_effect", nullptr, 0);
        if (object == nullptr) return nullptr;
        auto* made = varo::CreateRegisteredObject(object, 7, "CEffectObjComponent"_h);
        handles.push_back(object->GetSearchHandle());
        return dynamic_cast<varo::CEffectObjComponent*>(made);
    }
    varo::CObject* GetEffectObject(uint32_t handle) override { return varo::FindObjectBySearchHandle(handle); }
    varo::CResEffectBase* PreBuildById(uint32_t effectId) override {
        prebuilt.push_back(effectId);
        return nullptr;
    }
    void ReleaseEffectResource(uint32_t effectId) override { released.push_back(effectId); }
    void SetFadeOut(uint32_t handle, float) override { fadedOut.push_back(handle); }

    std::vector<varo::EFFECT_PLAY_PARAM> plays;
    std::vector<uint32_t> handles, prebuilt, released, fadedOut;

private:
    varo::IEffectController* m_previous = nullptr;
};

class CharaComponentsTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        // The root's areas, and the fade objects' area 23 on the same allocator (the root's own
        // scope puts the table back when the fixture ends).
        varo::IAllocator* entries[varo::kAreaCount] = {};
        for (uint8_t id : {3, 6, 7, 8, 10, 14, 15, 19, 23, 36}) entries[id] = &root.alloc;
        varo::InstallAllocatorTable(entries);
        test::FieldWorldFixture::SetUp();
        chara = varo::CreateObjectInArea<varo::CModelObject>(7, "chara_c", nullptr, 0);
        ASSERT_NE(chara, nullptr);
    }
    void TearDown() override {
        GameDataRoot& r = root.Root();
        r.GetTable<GDSEffChrFade>(GameDataSlot::EffChrFade)->ClearLists();
        r.GetTable<GDSEffectConfig>(GameDataSlot::EffectConfig)->m_charas.Clear();
        test::FieldWorldFixture::TearDown();
    }
    template <class T>
    T* Add(varo::CObject* object, const char* name) {
        return dynamic_cast<T*>(varo::CreateRegisteredObject(object, 7, varo::CalcNameHash(name)));
    }
    static void Step(varo::CComponent* component, float dt) {
        component->SetTimes(dt, 1.0f);
        component->UpdatePhase02();
    }
    // The fades "DefaultIn" (in over 1 s, shown half way) and "DefaultOut" (out over 1 s, hidden
    // half way) with their parameter set, in the character fade table.
    void InstallFades() {
        fadeParams = {EffFadeParamRecord{}};
        fadeParams[0].id = 7;
        fades = {EffFadeDefRecord{}, EffFadeDefRecord{}};
        fades[0] = EffFadeDefRecord{"DefaultIn"_h, 0, 0, 1.0f, 0.5f, 0, 1.0f, 0, 0, 7};
        fades[1] = EffFadeDefRecord{"DefaultOut"_h, 0, 1, 1.0f, 0.5f, 0, 1.0f, 0, 0, 7};
        GDSEffChrFade* table = root.Root().GetTable<GDSEffChrFade>(GameDataSlot::EffChrFade);
        table->m_params.Init(fadeParams.data(), static_cast<uint32_t>(fadeParams.size()));
        table->m_params.SortOnce();
        table->m_fades.Init(fades.data(), static_cast<uint32_t>(fades.size()));
        table->m_fades.SortOnce();
        table->MarkLoaded(nullptr, 0);
    }

    varo::CModelObject* chara = nullptr;
    std::vector<EffFadeParamRecord> fadeParams;
    std::vector<EffFadeDefRecord> fades;
};

TEST_F(CharaComponentsTest, AColourFadeTintsHoldsAndFadesBackOnceAndWaitsForAReadyModel) {
    ASSERT_TRUE(CompleteCharaColorFadeClasses() || varo::FindClassRegistration("CColorFadeComponent"_h) != nullptr);
    auto* tint = Add<CColorFadeComponent>(chara, "CColorFadeComponent");
    ASSERT_NE(tint, nullptr);
    varo::gmdCObjModel& model = chara->GetModel();
    model.m_colour = varo::TVector4(0.2f, 0.2f, 0.2f, 1.0f);
    EXPECT_TRUE(tint->IsDone());
    Step(tint, 0.25f);  // a new fade does nothing
    EXPECT_EQ(model.m_colour.x, 0.2f);

    tint->m_dstColor = varo::TVector4(1.0f, 0.6f, 0.2f, 1.0f);
    tint->m_fadeIn.Init(0, 0.5f, -1.0f);  // linear
    tint->m_holdTime = 0.25f;
    tint->m_fadeOut.Init(0, 0.5f, -1.0f);
    tint->m_done = 0;
    Step(tint, 0.25f);  // half way in
    EXPECT_NEAR(model.m_colour.x, 0.6f, 1e-3f);
    EXPECT_NEAR(model.m_colour.y, 0.4f, 1e-3f);
    Step(tint, 0.25f);
    EXPECT_FLOAT_EQ(model.m_colour.x, 1.0f);
    Step(tint, 0.25f);  // held
    EXPECT_FLOAT_EQ(model.m_colour.x, 1.0f);
    Step(tint, 0.25f);  // half way back
    EXPECT_NEAR(model.m_colour.x, 0.6f, 1e-3f);
    Step(tint, 0.25f);
    Step(tint, 0.25f);  // done: the start colour again
    EXPECT_TRUE(tint->IsDone());
    EXPECT_FLOAT_EQ(model.m_colour.x, 0.2f);
    model.m_colour.x = 0.9f;
    Step(tint, 0.25f);
    EXPECT_EQ(model.m_colour.x, 0.9f);  // a finished fade leaves the model alone

    // A new fade started with all times 0: done in its first frame, the colour unchanged.
    auto* instant = Add<CColorFadeComponent>(chara, "CColorFadeComponent");
    ASSERT_NE(instant, nullptr);
    instant->m_dstColor = varo::TVector4(0.0f, 0.0f, 0.0f, 0.0f);
    instant->m_done = 0;
    Step(instant, 0.25f);
    EXPECT_TRUE(instant->IsDone());
    EXPECT_EQ(model.m_colour.x, 0.9f);
}

TEST_F(CharaComponentsTest, AMeshTimerRunsOutAndFreesItsSlot) {
    auto* timers = Add<CMeshVisbleTimerComponent>(chara, "CMeshVisbleTimerComponent");
    ASSERT_NE(timers, nullptr);
    timers->m_slots[2] = CMeshVisbleTimerComponent::TIMER_SLOT{"cape"_h, 0.0f, 1};
    timers->m_active[2] = 1;
    timers->m_slots[5] = CMeshVisbleTimerComponent::TIMER_SLOT{"hat"_h, 0.5f, 0};
    timers->m_active[5] = 1;
    Step(timers, 0.25f);
    EXPECT_FALSE(timers->IsSlotActive(2));  // 0 seconds: switched at the next update
    EXPECT_EQ(timers->m_slots[2].meshNameCrc, 0u);
    EXPECT_TRUE(timers->IsSlotActive(5));
    EXPECT_FLOAT_EQ(timers->m_slots[5].remaining, 0.25f);
    Step(timers, 0.25f);
    EXPECT_FALSE(timers->IsSlotActive(5));
}

uint32_t g_listenerCalls = 0;
bool g_listenerVisible = true;
void FadeListener(uint32_t, bool visible) {
    ++g_listenerCalls;
    g_listenerVisible = visible;
}

TEST_F(CharaComponentsTest, ACreatedEffectsFadeInStartsAndItsMonitorHoldsTheEffectWhileItRuns) {
    InstallFades();
    auto* effect = Add<varo::CEffectObjComponent>(chara, "CEffectObjComponent");
    auto* monitor = Add<CCharaFadeMonitoringComponent>(chara, "CCharaFadeMonitoringComponent");
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(monitor, nullptr);
    const IEffectCharaFadeStarter* starter = Seam<IEffectCharaFadeStarter>::Get();
    ASSERT_NE(starter, nullptr);
    EXPECT_FALSE(starter->StartFadeIn(chara));  // no fade component yet
    effect->SetHold(5.0f);
    Step(monitor, 0.1f);  // nothing to monitor yet: the effect is left as it is
    EXPECT_FLOAT_EQ(effect->GetHoldTime(), 5.0f);
    // The fade added later is still found: the monitor looks again on each update.
    CCharaFadeComponent* fade = FindOrAddCharaFadeComponent(chara);
    ASSERT_NE(fade, nullptr);
    Step(monitor, 0.1f);
    EXPECT_FLOAT_EQ(effect->GetHoldTime(), 5.0f);  // no fade runs: no hold of its own
    ASSERT_TRUE(starter->StartFadeIn(chara));
    EXPECT_TRUE(fade->IsFadingIn());
    Step(monitor, 0.1f);
    EXPECT_FLOAT_EQ(effect->GetHoldTime(), 0.0f);  // held for this frame
    EXPECT_TRUE(varo::EffectObjComponentPeek::GetHoldFlag(*effect));
}

TEST_F(CharaComponentsTest, AFadeRunsOnItsOwnFadeObjectAndLeavesTheCharactersVisibleState) {
    InstallFades();
    CCharaFadeComponent* fade = FindOrAddCharaFadeComponent(chara);
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->IsVisible());
    EXPECT_FALSE(fade->IsFading());
    EXPECT_FALSE(fade->StartCharaFade("NoSuchFade"_h, 0.0f));  // no record: nothing changes
    EXPECT_FALSE(fade->IsPending());

    // Argument 0 and no own name: "DefaultIn". The character is hidden until the switch point.
    ASSERT_TRUE(fade->FadeIn(0, 0.0f));
    const uint32_t fadeObject = vesk::CharaFadeComponentPeek::GetFadeObjectHandle(*fade);
    varo::CObject* carrier = varo::FindObjectBySearchHandle(fadeObject);
    ASSERT_NE(carrier, nullptr);
    char expected[32];
    std::snprintf(expected, sizeof expected, "charaFade_%08x", chara->GetNameCrc().value);
    EXPECT_STREQ(carrier->GetName(), expected);
    EXPECT_EQ(carrier->GetParent(), chara);
    EXPECT_TRUE(fade->IsFadingIn());
    EXPECT_TRUE(fade->IsFading());
    EXPECT_FALSE(chara->HasFlag(varo::kObjectDisplay));
    CEffFadeInOutComponent* dissolve = FindOrAddEffFadeInOut(carrier, false, 0);
    ASSERT_NE(dissolve, nullptr);
    Step(dissolve, 0.5f);  // the switch point
    EXPECT_TRUE(chara->HasFlag(varo::kObjectDisplay));
    Step(fade, 0.5f);
    EXPECT_TRUE(fade->IsPending());
    Step(dissolve, 0.5f);  // the end
    Step(fade, 0.5f);
    EXPECT_FALSE(fade->IsPending());
    EXPECT_TRUE(fade->IsVisible());

    // A second fade reuses the fade object; its object going mid-fade settles the state and tells
    // the listener once.
    fade->SetListener(&FadeListener);
    g_listenerCalls = 0;
    ASSERT_TRUE(fade->FadeOut(0, 0.0f));
    EXPECT_EQ(vesk::CharaFadeComponentPeek::GetFadeObjectHandle(*fade), fadeObject);
    EXPECT_TRUE(fade->IsFadingOut());
    varo::CObject::Delete(carrier);
    Step(fade, 0.5f);
    Step(fade, 0.5f);
    EXPECT_EQ(g_listenerCalls, 1u);
    EXPECT_FALSE(g_listenerVisible);
    EXPECT_FALSE(fade->IsVisible());
    EXPECT_FALSE(fade->IsFading());

    // The names of another character whose id collides go on to the next free number.
    std::snprintf(expected, sizeof expected, "charaFade_%08x", chara->GetNameCrc().value);
    varo::CreateObjectInArea<varo::CObject>(7, expected, nullptr, 0);
    ASSERT_TRUE(fade->FadeIn(0, 0.0f));
    std::snprintf(expected, sizeof expected, "charaFade_%08x", chara->GetNameCrc().value + 1);
    EXPECT_STREQ(
        varo::FindObjectBySearchHandle(vesk::CharaFadeComponentPeek::GetFadeObjectHandle(*fade))->GetName(),
        expected);
    fade->SetVisibleNow(false);
    EXPECT_FALSE(fade->IsFading());
    EXPECT_FALSE(fade->IsVisible());
}

TEST_F(CharaComponentsTest, AlwaysEffectTagsAndStatesAreAssertedEachFrame) {
    CChrAlwaysEffComponent* effects = AddChrAlwaysEffComponent(chara);
    ASSERT_NE(effects, nullptr);
    CCharaEffectAlwaysProperty* tags = FindOrAddCharaEffectAlwaysProperty(chara);
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(FindOrAddCharaEffectAlwaysProperty(chara), tags);
    for (uint32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(tags->GetTag(slot), -1);
    EXPECT_FALSE(tags->SetTag(4, 3));
    EXPECT_TRUE(tags->SetTag(0, 70));  // modulo 64: bit 6
    EXPECT_TRUE(tags->SetTag(1, -5));  // negative: asserts nothing
    Step(tags, 0.1f);

    struct Case {
        int32_t state, tag;
        bool active;
    } cases[] = {
        {-1, -1, true},  {-1, 6, true},   {-1, 5, false}, {5, -1, false},
        {-1, 70, true},   // a row's tag is taken modulo 64, as the set ones are: bit 6
        {-1, 69, false},
        {200, -1, false},  // a state outside the 128 bits never holds
        {-7, -1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(effects->IsStateActive(c.state, c.tag), c.active) << c.state << " " << c.tag;
    effects->RaiseCondition(5);
    EXPECT_TRUE(effects->IsStateActive(5, -1));
    EXPECT_TRUE(effects->IsStateActive(5, 6));
    EXPECT_EQ(effects->ToggleTag(6), 6);
    EXPECT_FALSE(effects->IsStateActive(-1, 6));

    // The frame clears the tags; the property asserts its tag again; Detach ends that.
    Step(effects, 0.1f);
    EXPECT_FALSE(effects->IsStateActive(-1, 6));
    Step(tags, 0.1f);
    EXPECT_TRUE(effects->IsStateActive(-1, 6));
    tags->ClearTags();
    Step(effects, 0.1f);
    Step(tags, 0.1f);
    EXPECT_FALSE(effects->IsStateActive(-1, 6));

    // The battle's one-frame tag by handle; the motion event's slot tag.
    EXPECT_FALSE(SetAlwaysEffTagByHandle(chara->GetSearchHandle(), -1));
    EXPECT_TRUE(SetAlwaysEffTagByHandle(chara->GetSearchHandle(), 3));
    EXPECT_TRUE(effects->IsStateActive(-1, 3));
    EXPECT_FALSE(SetAlwaysEffTagByHandle(0x7FFFFFFFu, 3));
    const varo::ParamValue params[2] = {varo::ParamValue::Int(2), varo::ParamValue::Int(9)};
    varo::ParamValue list = varo::ParamValue::Values(params, 2);
    EXPECT_TRUE(OnMotEventRegistAlwaysEffState(chara, &list, 1));
    EXPECT_EQ(tags->GetTag(2), 9);
    const varo::ParamValue far[2] = {varo::ParamValue::Int(4), varo::ParamValue::Int(9)};
    list = varo::ParamValue::Values(far, 2);
    EXPECT_FALSE(OnMotEventRegistAlwaysEffState(chara, &list, 1));
}

TEST_F(CharaComponentsTest, AlwaysEffectsPlayOnlyWhileEnabled) {
    RecordingEffects recorder;
    CChrAlwaysEffComponent* effects = AddChrAlwaysEffComponent(chara);
    ASSERT_NE(effects, nullptr);
    // An entry whose position kind is the character itself.
    CmdEffPosKindItem item{};
    item.anchorKind = 6;
    CmdEffPosKindDef position{};
    position.id = 41;
    position.items.m_pRecords = &item;
    position.items.m_count = 1;
    EffChrAlwaysEntry entry{};
    entry.posKind = &position;
    entry.effectId = 0x3301;
    entry.mode = 16;
    entry.value17 = 0.0f;
    entry.values4to6[0] = static_cast<int32_t>("loop"_h);
    chara->SetLocalPos(varo::TVector3(1.0f, 2.0f, 3.0f));

    effects->SetPlayEnabled(false);
    EXPECT_EQ(effects->PlayDefinition(&entry), nullptr);
    EXPECT_TRUE(recorder.plays.empty());
    effects->SetPlayEnabled(true);
    EffChrAlwaysEntry none{};
    EXPECT_EQ(effects->PlayDefinition(&none), nullptr);  // no position kind: nothing plays
    varo::CObject* played = effects->PlayDefinition(&entry);
    ASSERT_NE(played, nullptr);
    ASSERT_EQ(recorder.plays.size(), 1u);
    EXPECT_EQ(recorder.plays[0].effectId, 0x3301u);
    EXPECT_EQ(recorder.plays[0].flagA, 16u | 5u);
    EXPECT_EQ(recorder.plays[0].stages[1].motionHash, "loop"_h);  // the entry's first motion: track 1

    varo::CObject::Delete(played);
}

// A set's two rows of slot 3: one unconditional, one on status bit 5. The conditional row wins the
// slot while its bit is raised every frame; when the bit is not raised again its effect goes and
// the unconditional one comes back. Effects whose objects are gone leave the list.
TEST_F(CharaComponentsTest, AlwaysEffectsStartAndStopWithTheirRowsConditions) {
    RecordingEffects recorder;
    CChrAlwaysEffComponent* effects = AddChrAlwaysEffComponent(chara);
    ASSERT_NE(effects, nullptr);
    CmdEffPosKindItem item{};
    item.anchorKind = 6;
    CmdEffPosKindDef position{};
    position.items.m_pRecords = &item;
    position.items.m_count = 1;
    EffChrAlwaysEntry rows[2] = {};
    for (EffChrAlwaysEntry& row : rows) {
        row.posKind = &position;
        row.value3 = 3;  // the slot
        row.value10 = -1;
        row.value17 = -1.0f;  // held while the row holds
    }
    rows[0].slot = -1;
    rows[0].effectId = 0x3301;
    rows[1].slot = 5;
    rows[1].effectId = 0x3302;
    rows[1].flag18 = 1;  // fades out when it goes
    EffChrAlwaysDefine set{};
    set.entries.Init(rows, 2);

    EXPECT_FALSE(effects->Setup(nullptr, nullptr));
    ASSERT_TRUE(effects->Setup(&set, nullptr));
    ASSERT_EQ(recorder.plays.size(), 1u);
    EXPECT_EQ(recorder.plays[0].effectId, 0x3301u);
    ASSERT_EQ(effects->GetEffectCount(), 1u);

    effects->RaiseCondition(5);
    Step(effects, 0.1f);
    ASSERT_EQ(recorder.plays.size(), 2u);
    EXPECT_EQ(recorder.plays[1].effectId, 0x3302u);
    ASSERT_EQ(effects->GetEffectCount(), 1u);
    EXPECT_EQ(vesk::ChrAlwaysEffComponentPeek::GetEffects(*effects).begin()->effectId, 0x3302u);
    EXPECT_EQ(recorder.fadedOut, std::vector<uint32_t>{recorder.handles[0]});  // cut, no fade flag
    effects->RaiseCondition(5);
    Step(effects, 0.1f);  // unchanged: nothing is set up again
    EXPECT_EQ(recorder.plays.size(), 2u);

    Step(effects, 0.1f);  // bit 5 not raised again
    ASSERT_EQ(recorder.plays.size(), 3u);
    EXPECT_EQ(recorder.plays[2].effectId, 0x3301u);
    ASSERT_EQ(effects->GetEffectCount(), 1u);
    varo::CObject* faded = recorder.GetEffectObject(recorder.handles[1]);
    ASSERT_NE(faded, nullptr);
    ASSERT_NE(test::FindFirstProperty<varo::CEffectObjFadeProperty>(faded), nullptr);
    EXPECT_TRUE(test::FindFirstProperty<varo::CEffectObjFadeProperty>(faded)->IsStarted());

    varo::CObject::Delete(recorder.GetEffectObject(recorder.handles[2]));
    Step(effects, 0.1f);
    EXPECT_EQ(effects->GetEffectCount(), 0u);  // its object is gone

    // Set up again: the effects of the set held so far go (the set lives on this test's stack).
    Step(effects, 0.1f);  // nothing changed: the unconditional row is not set up again
    ASSERT_TRUE(effects->Setup(&set, nullptr));
    ASSERT_EQ(effects->GetEffectCount(), 1u);
    EXPECT_FALSE(effects->Setup(nullptr, nullptr));
    EXPECT_EQ(effects->GetEffectCount(), 0u);
    for (uint32_t handle : recorder.handles) {
        if (varo::CObject* object = recorder.GetEffectObject(handle)) varo::CObject::Delete(object);
    }
}

TEST_F(CharaComponentsTest, EffectGroupsPreloadByMaskAndAreGivenBackOnce) {
    RecordingEffects recorder;
    uint32_t ids0[] = {11, 12};
    uint32_t ids1[] = {21};
    uint32_t ids2[] = {31};
    EffectCharaMotion motions[3] = {{{ids0, 2, 2}, 0}, {{ids1, 1, 1}, 1}, {{ids2, 1, 1}, 2}};
    std::vector<EffectCharaRecord> charas = {EffectCharaRecord{motions, 3, 500, 0, 0}};
    GDSEffectConfig* table = root.Root().GetTable<GDSEffectConfig>(GameDataSlot::EffectConfig);
    table->m_charas.Init(charas.data(), 1);
    table->m_charas.SortOnce();
    table->MarkLoaded(nullptr, 0);
    EXPECT_TRUE(HasCharaEffectDef(500));
    EXPECT_FALSE(HasCharaEffectDef(0));
    EXPECT_EQ(GetCharaEffectDefName(500), nullptr);  // no name: no effect event file
    char path[16];
    EXPECT_FALSE(MakeCharaEffectEventPath(path, sizeof path, "a_rather_long_model_name"));  // truncated
    EXPECT_STREQ(path, "");

    struct Mask {
        uint32_t kind, mask;
    } masks[] = {{0x1, 3}, {0x400, 1}, {0x800, 7}, {0x100000 | 0x8000, 5}};
    for (const Mask& m : masks) EXPECT_EQ(GetCharaEffectGroupMask(m.kind), m.mask) << m.kind;

    auto* preload = AddCharaEffectLoadProperty(chara);
    ASSERT_NE(preload, nullptr);
    preload->Load(500, 5);  // groups 0 and 2, never 1
    EXPECT_EQ(recorder.prebuilt, (std::vector<uint32_t>{11, 12, 31}));
    preload->Load(500, 5);  // loading again gives the first load back first
    EXPECT_EQ(recorder.released, (std::vector<uint32_t>{11, 12, 31}));
    preload->Release();
    EXPECT_EQ(recorder.released.size(), 6u);
    EXPECT_EQ(vesk::CharaEffectLoadPropertyPeek::GetDefinitionId(*preload), 0u);
    EXPECT_EQ(preload->GetGroupMask(), 0u);
    preload->Load(999, 7);  // no such definition: nothing loads
    EXPECT_EQ(recorder.prebuilt.size(), 6u);
}

TEST_F(CharaComponentsTest, MotionSoundsBindTheirSetsBankAndMute) {
    CMotionSoundComponent* sounds = FindOrAddMotionSoundComponent(chara, 7);
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(FindOrAddMotionSoundComponent(chara, 7), sounds);
    EXPECT_EQ(vesk::MotionSoundComponentPeek::GetMotionListHead(*sounds), CMotionSoundComponent::kNoListKey);
    EXPECT_EQ(test::CountPlayingSoundSlots(*sounds), 0u);
    EXPECT_FALSE(vesk::MotionSoundComponentPeek::IsMuted(*sounds));
    MotionSoundModel set{"#/sound/", "chr_se", "chr_se"_h, 0, nullptr, 0};
    EXPECT_FALSE(sounds->BindSoundSet(&set, "#/sound/chr_se"));  // no sound manager: the set is kept, no bank held
    EXPECT_EQ(sounds->GetSoundSet(), &set);
    EXPECT_FALSE(sounds->HoldsSoundBank("#/sound/chr_se"_h));
    varo::CObject* weapon = varo::CreateObjectInArea<varo::CObject>(7, "weapon_c", chara, 0);
    CMotionSoundComponent* child = FindOrAddMotionSoundComponent(weapon, 7);
    ASSERT_NE(child, nullptr);
    MuteMotionSounds(chara);
    EXPECT_TRUE(vesk::MotionSoundComponentPeek::IsMuted(*sounds));
    EXPECT_TRUE(vesk::MotionSoundComponentPeek::IsMuted(*child));
}

// A motion's sounds start at their bone; a follow sound is not restarted under the guard and
// ends soon after its motion, while a sound that does not follow plays on.
TEST_F(CharaComponentsTest, MotionSoundsFollowTheirMotionAndEndSoonAfterIt) {
    varo::test::PlayingSound sound(7);
    ASSERT_TRUE(sound.ok);
    varo::CSoundManager& manager = varo::GetSoundManager();
    manager.Stop(sound.handle);
    manager.Update(0.0f);
    ASSERT_TRUE(CreateMotionSoundList(8));
    varo::CObject* prop = varo::CreateObjectInArea<varo::CObject>(7, "prop_c", nullptr, 0);
    CMotionSoundComponent* sounds = FindOrAddMotionSoundComponent(prop, 7);
    ASSERT_NE(sounds, nullptr);
    MotionSoundEntry cues[2] = {{static_cast<int32_t>("se_follow"_h), 0, 1}, {static_cast<int32_t>("se_once"_h), 0, 0}};
    MotionSoundMotion motions[1] = {{static_cast<int32_t>("walk"_h), 0, 0, cues, 2}};
    MotionSoundModel set{"#/sound/", "prop", "prop"_h, 0, motions, 1};
    sounds->BindSoundSet(&set, "#/sound/prop");
    uint32_t motion = "walk"_h;
    uint16_t layer = 0;
    float start = 0.0f;
    uint8_t guard = 1;
    void* args[4] = {&motion, &layer, &start, &guard};
    EXPECT_TRUE(sounds->OnMessage("gmdCObjectOnMotion"_h, args, 4, nullptr));
    EXPECT_EQ(test::CountPlayingSoundSlots(*sounds), 2u);
    sounds->OnMessage("gmdCObjectOnMotion"_h, args, 4, nullptr);
    EXPECT_EQ(test::CountPlayingSoundSlots(*sounds), 3u);  // only the sound that does not follow again
    manager.Update(0.0f);
    EXPECT_TRUE(sounds->IsMotionSoundPlaying("se_follow"_h));

    void* exit[1] = {&layer};
    sounds->OnMessage("gmdCObjectExitMotion"_h, exit, 1, nullptr);
    const float frame = 1.0f / 60.0f;
    Step(sounds, frame);
    EXPECT_EQ(test::CountPlayingSoundSlots(*sounds), 2u);  // the follow sound's slot is free
    for (int i = 0; i < 8; ++i) {  // well past 0.06 s
        manager.Update(frame);
        Step(sounds, frame);
    }
    EXPECT_FALSE(sounds->IsMotionSoundPlaying("se_follow"_h));
    EXPECT_TRUE(sounds->IsMotionSoundPlaying("se_once"_h));  // its timer is renewed each frame
    StopOwnedSounds(sounds, 0.0f);
    manager.Update(frame);
    manager.Update(frame);
    EXPECT_FALSE(sounds->IsMotionSoundPlaying("se_once"_h));
    varo::CObject::Delete(prop);
    ReleaseMotionSoundList();
}

// The components' current motions live in the one shared list: each keeps a run of entries
// (one per layer) under its model, a full list leaves a motion unrecorded, and detaching gives
// the component's entries back without touching another component's.
TEST_F(CharaComponentsTest, MotionsAreRecordedPerLayerInTheSharedList) {
    ASSERT_TRUE(CreateMotionSoundList(3));
    CMostionSoundManager::MotionList& list = GetMotionSoundManager().GetList();
    varo::CObject* a = varo::CreateObjectInArea<varo::CObject>(7, "a_c", nullptr, 0);
    varo::CObject* b = varo::CreateObjectInArea<varo::CObject>(7, "b_c", nullptr, 0);
    CMotionSoundComponent* first = FindOrAddMotionSoundComponent(a, 7);
    CMotionSoundComponent* second = FindOrAddMotionSoundComponent(b, 7);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto start = [](CMotionSoundComponent* c, uint32_t motion, uint16_t layer) {
        float time = 0.0f;
        uint8_t guard = 0;
        void* args[4] = {&motion, &layer, &time, &guard};
        c->OnMessage("gmdCObjectOnMotion"_h, args, 4, nullptr);
    };
    start(first, "walk"_h, 0);
    start(second, "idle"_h, 0);
    start(first, "wave"_h, 1);
    start(first, "run"_h, 0);  // the layer's entry is reused
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(vesk::MotionSoundComponentPeek::GetMotionListCount(*first), 2u);
    EXPECT_EQ(first->GetLayerMotion(0), "run"_h);
    EXPECT_EQ(first->GetLayerMotion(1), "wave"_h);
    EXPECT_EQ(second->GetLayerMotion(0), "idle"_h);
    start(second, "sit"_h, 2);  // the list is full: not recorded
    EXPECT_EQ(second->GetLayerMotion(2), 0u);
    EXPECT_EQ(vesk::MotionSoundComponentPeek::GetMotionListCount(*second), 1u);
    uint16_t layer = 1;
    void* exit[1] = {&layer};
    first->OnMessage("gmdCObjectExitMotion"_h, exit, 1, nullptr);
    EXPECT_EQ(first->GetLayerMotion(1), 0u);
    varo::CObject::Delete(a);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(second->GetLayerMotion(0), "idle"_h);
    varo::CObject::Delete(b);
    EXPECT_EQ(list.GetCount(), 0u);
    ReleaseMotionSoundList();
}

TEST_F(CharaComponentsTest, CharacterParametersAreMadeByTheRegistryOrTheirOwnCreator) {
    CCharaParam* param = AddCharaParam(chara);
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(FindCharaParam(chara), param);
    EXPECT_FLOAT_EQ(param->m_width, 1.2f);
    EXPECT_FLOAT_EQ(param->m_depth, 2.0f);
    EXPECT_EQ(AddCharaParam(nullptr), nullptr);
    CAmryBattleCharaParam* army = AddAmryBattleCharaParam(chara);
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(test::FindFirstProperty<CAmryBattleCharaParam>(chara), army);
    EXPECT_EQ(army->m_handle, 0u);
    EXPECT_EQ(army->m_userValue, 0u);
}

}  // namespace
}  // namespace vesk
