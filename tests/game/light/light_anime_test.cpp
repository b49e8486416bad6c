// The light animation controller's frame rules and the list's per-frame update: key order,
// entries whose controller is gone, paused frames and element writes into the target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/light/light_manager.h"
#include "engine/light/light_params.h"
#include "engine/object/object.h"
#include "game/effect/map_light_lookup.h"
#include "game/light/chara_light_data.h"
#include "game/light/light_anime_ctrl.h"
#include "game/map/lights/light_anime_list.h"
#include "game/map/map_actor_controller.h"

namespace vesk {
namespace {
using varo::operator""_h;

// One animation, frames 0-60 at 30 frames per second, whose value is its frame written to the
// third element of "charaLightDir" (and one name no light has).
class FrameSource final : public ILightAnimeSource {
public:
    bool IsLoaded() const override { return loaded; }
    uint32_t GetAnimeCount() const override { return 1; }
    LIGHT_ANIME_CLIP GetClip(uint32_t) const override { return {0, 60, 30}; }
    const uint32_t* GetAnimeHashes() const override { return &hash; }
    uint32_t Evaluate(uint32_t, float frame, LIGHT_ANIME_VALUE* values, uint32_t capacity) const override {
        if (capacity < 2) return 0;
        values[0] = LIGHT_ANIME_VALUE{"charaLightDir"_h, {frame, 0, 0, 0}, 2};
        values[1] = LIGHT_ANIME_VALUE{"noSuchValue"_h, {1, 0, 0, 0}, 0};
        ++evaluations;
        return 2;
    }
    bool loaded = true;
    uint32_t hash = "glow"_h;
    mutable uint32_t evaluations = 0;
};

TEST(LightAnimeCtrl, FramesLoopStopAndHold) {
    FrameSource source;
    LightAnimeCtrl ctrl;
    ctrl.Init();
    EXPECT_FALSE(ctrl.Play("glow"_h));  // no source yet
    ASSERT_TRUE(ctrl.SetResource(&source));
    EXPECT_FALSE(ctrl.Play("other"_h));
    ASSERT_TRUE(ctrl.Play("glow"_h));
    ctrl.SetFlags(LightAnimeCtrl::kFlagLoop);
    ctrl.Step(2.5f);
    EXPECT_FLOAT_EQ(ctrl.GetFrame(), 15.0f);
    EXPECT_TRUE(ctrl.IsPlaying());
    ctrl.Step(5.0f);  // longer than the whole animation: 15 + 150 wraps back inside it
    EXPECT_FLOAT_EQ(ctrl.GetFrame(), 45.0f);
    EXPECT_TRUE(ctrl.IsPlaying());

    ASSERT_TRUE(ctrl.Start());  // no loop now
    ctrl.Step(2.5f);
    EXPECT_FLOAT_EQ(ctrl.GetFrame(), 60.0f);
    EXPECT_FALSE(ctrl.IsPlaying());
    EXPECT_TRUE(ctrl.IsFinished());

    ASSERT_TRUE(ctrl.Start());
    ctrl.SetFlags(LightAnimeCtrl::kFlagHoldFrame);
    const uint32_t before = source.evaluations;
    ctrl.Step(1.0f);
    EXPECT_FLOAT_EQ(ctrl.GetFrame(), 0.0f);  // held for one step, still evaluated
    EXPECT_EQ(source.evaluations, before + 1);
    EXPECT_FALSE(ctrl.TestFlags(LightAnimeCtrl::kFlagHoldFrame));

    source.loaded = false;
    ctrl.Step(1.0f);
    EXPECT_FALSE(ctrl.IsPlaying());
    EXPECT_FLOAT_EQ(ctrl.GetEndFrame(), 60.0f);
    EXPECT_EQ(ctrl.GetClipEndFrame(0), 60u);
    EXPECT_EQ(ctrl.GetClipEndFrame(1), 0u);  // no such animation
}

// A controller holds its source: the owner's release while it plays leaves the source alive
// (still evaluated); the source is freed when the last holder lets go, and a controller given
// another source lets go of the first.
class OwnedSource final : public ILightAnimeSource {
public:
    bool IsLoaded() const override { return true; }
    uint32_t GetAnimeCount() const override { return 1; }
    LIGHT_ANIME_CLIP GetClip(uint32_t) const override { return {0, 60, 30}; }
    const uint32_t* GetAnimeHashes() const override { return &hash; }
    uint32_t Evaluate(uint32_t, float, LIGHT_ANIME_VALUE*, uint32_t) const override {
        ++evaluations;
        return 0;
    }
    void OnLastRelease() const override { ++freed; }
    uint32_t hash = "glow"_h;
    mutable uint32_t evaluations = 0;
    mutable uint32_t freed = 0;
};

TEST(LightAnimeCtrl, ASourceLivesUntilItsLastHolderLetsGo) {
    OwnedSource first;
    OwnedSource second;
    first.AddRef();  // its owner's
    {
        LightAnimeCtrl ctrl;
        ctrl.Init();
        ASSERT_TRUE(ctrl.SetResource(&first));
        ASSERT_TRUE(ctrl.SetResource(&first));  // the same source again: still one reference
        EXPECT_EQ(first.GetRefCount(), 2u);
        ASSERT_TRUE(ctrl.Play("glow"_h));
        first.Release();  // the owner lets go while it plays
        EXPECT_EQ(first.freed, 0u);
        ctrl.Step(0.5f);
        EXPECT_EQ(first.evaluations, 1u);
        ASSERT_TRUE(ctrl.SetResource(&second));
        EXPECT_EQ(first.freed, 1u);
        EXPECT_EQ(second.GetRefCount(), 1u);
        EXPECT_FALSE(ctrl.SetResource(nullptr));
        EXPECT_EQ(second.freed, 1u);
        ASSERT_TRUE(ctrl.SetResource(&second));
    }  // the controller's end lets go too
    EXPECT_EQ(second.freed, 2u);
    EXPECT_EQ(second.GetRefCount(), 0u);
    second.Release();  // nothing held: no second free
    EXPECT_EQ(second.freed, 2u);
}

// The map-light records the update reaches, each a character light block standing in for a
// map light's data.
CCharaLightData* g_records[3] = {};
uint32_t g_recordCount = 0;
uint32_t CountRecords() {
    return g_recordCount;
}
varo::CProperty* RecordLight(uint32_t record, bool) {
    return record < g_recordCount ? g_records[record] : nullptr;
}

class LightAnimeListUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        for (uint32_t i = 0; i < 3; ++i) g_records[i] = &lights[i];
        g_recordCount = 3;
        SetLightAnimeMapLights({&CountRecords, &RecordLight});
        list.Init();
        ctrl.Init();
        ctrl.SetResource(&source);
    }
    void TearDown() override { SetLightAnimeMapLights({}); }

    FrameSource source;
    LightAnimeCtrl ctrl;
    LightAnimeList list;
    CCharaLightData lights[3];
};

TEST_F(LightAnimeListUpdate, AMapLightEntryWritesOnlyTheNamedElementOfItsRecord) {
    const uint32_t entry = list.Add(&ctrl, 0, false);
    ASSERT_TRUE(list.Play(entry, "glow"_h));
    EXPECT_FALSE(list.Play(0, "glow"_h));
    list.Update(0.0f);  // paused: nothing moves, nothing is written
    EXPECT_FLOAT_EQ(ctrl.GetFrame(), 0.0f);
    EXPECT_EQ(list.Get(entry)->target, nullptr);

    lights[1].m_params.charaLightDir = varo::TVector3(1.0f, 2.0f, 3.0f);
    list.Update(0.5f);
    // Three records: key 0 drives record 1, and only its third component.
    EXPECT_EQ(list.Get(entry)->target, &lights[1]);
    EXPECT_FLOAT_EQ(lights[1].m_params.charaLightDir.x, 1.0f);
    EXPECT_FLOAT_EQ(lights[1].m_params.charaLightDir.y, 2.0f);
    EXPECT_FLOAT_EQ(lights[1].m_params.charaLightDir.z, 15.0f);

    g_recordCount = 1;  // one record: key 0 is record 0
    LightAnimeCtrl second;
    second.Init();
    second.SetResource(&source);
    const uint32_t other = list.Add(&second, 0, false);
    list.Play(other, 0);  // hash 0: the current animation again
    list.Update(1.0f);
    EXPECT_EQ(list.Get(other)->target, &lights[0]);
    EXPECT_FLOAT_EQ(lights[0].m_params.charaLightDir.z, 30.0f);
}

TEST_F(LightAnimeListUpdate, EntriesWithoutAControllerGoAndAllMapLightsFollowEveryRecord) {
    const uint32_t all = list.AddAllMapLights(&ctrl, 5);
    ASSERT_TRUE(list.Play(all, "glow"_h));
    // A character light entry with key 0 and no controller: it goes at the update, although a
    // removal by key 0 would leave it.
    const uint32_t chara = list.AddLoop(&ctrl, 0);
    list.Get(chara)->controller = nullptr;
    list.Update(0.5f);
    EXPECT_EQ(list.Get(chara), nullptr);
    ASSERT_NE(list.Get(all), nullptr);
    for (const CCharaLightData& light : lights) EXPECT_FLOAT_EQ(light.m_params.charaLightDir.z, 15.0f);
    EXPECT_FLOAT_EQ(ctrl.GetFrame(), 15.0f);  // stepped once for all records

    list.Get(all)->controller = nullptr;
    list.Update(0.5f);
    EXPECT_EQ(list.GetCount(), 0u);
}

// A light set lights a character: its current values go to the model's character light, names
// the light lacks skipped; a model without a character light takes nothing.
TEST_F(LightAnimeListUpdate, ALightSetLightsTheCharacterLightOfAModel) {
    ASSERT_TRUE(ctrl.Play("glow"_h));
    ctrl.Step(1.0f);
    varo::CObject model(0x80, "leader", nullptr, 0);  // owned by no allocator
    EXPECT_FALSE(ApplyCharaLightSet(model, ctrl));
    model.PushProperty(&lights[2]);
    lights[2].m_params.charaLightDir = varo::TVector3(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(ApplyCharaLightSet(model, ctrl));
    EXPECT_FLOAT_EQ(lights[2].m_params.charaLightDir.x, 1.0f);
    EXPECT_FLOAT_EQ(lights[2].m_params.charaLightDir.z, 30.0f);
    model.RemoveProperty(&lights[2]);
}

// A map light's slot is the id the map actor controller's kind-4 query answers: the slot its
// light registered under its name. An unknown name, another kind or no controller gives none, and
// a query that finds nothing leaves the result block as it was.
TEST(MapLightLookup, ANameFindsItsRegisteredSlotThroughTheActorQuery) {
    varo::InitLightManager();
    varo::CLightManager* lights = varo::GetLightManager();
    ASSERT_NE(lights, nullptr);
    lights->AddLight({nullptr, 3, 0, "light_a"_h}, 1);
    const varo::LightIndex b = lights->AddLight({nullptr, 3, 0, "light_b"_h}, 1);
    ASSERT_NE(b, varo::kLightIndexNone);
    varo::IMapActorController* const previous = varo::SetMapActorController(nullptr);
    EXPECT_EQ(QueryMapActorId(nullptr, "light_b"_h), 0xFFFF);  // nobody to ask
    varo::SetMapActorController(&GetMapActorControllerInstance());
    EXPECT_EQ(QueryMapActorId(nullptr, "light_b"_h), b);
    EXPECT_EQ(QueryMapActorId(nullptr, "light_c"_h), 0xFFFF);
    EXPECT_EQ(QueryMapActorId(nullptr, 0), 0xFFFF);
    varo::MapActorResult result;
    result.mapId = 7;
    EXPECT_FALSE(GetMapActorControllerInstance().QueryActor(&result, "light_b"_h, 7, 0));
    EXPECT_FALSE(
        GetMapActorControllerInstance().QueryActor(&result, "light_c"_h, varo::kMapActorKindLight, 0));
    EXPECT_EQ(result.mapId, 7u);
    EXPECT_EQ(result.lightSlot, 0xFFFF);
    ASSERT_TRUE(
        GetMapActorControllerInstance().QueryActor(&result, "light_b"_h, varo::kMapActorKindLight, 0));
    EXPECT_EQ(result.lightSlot, b);
    EXPECT_EQ(result.mapId, 0u);  // the whole block is the answer's
    varo::SetMapActorController(previous);
    varo::InitLightManager();
}

// Four-float rows differ by value: one lane is enough, -0 equals 0, a NaN lane always differs.
TEST(MapLightLookup, FourFloatsDifferWhenAnyLaneDiffersByValue) {
    const float nan = std::nanf("");
    struct Case {
        varo::TVector4 a, b;
        bool differ;
    } const cases[] = {
        {{1, 2, 3, 4}, {1, 2, 3, 4}, false},
        {{1, 2, 3, 4}, {1, 2, 3, 5}, true},
        {{1, 2, 3, 4}, {0, 2, 3, 4}, true},
        {{0.0f, 2, 3, 4}, {-0.0f, 2, 3, 4}, false},
        {{1, nan, 3, 4}, {1, nan, 3, 4}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vec4NotEqual(c.a, c.b), c.differ) << c.a.x << " " << c.a.y << " " << c.a.w;
        EXPECT_EQ(Vec4NotEqual(c.b, c.a), c.differ);
    }
}

// Light blocks: the map-light rows compare as floats, the rest (ints, bools) as bytes.
TEST(MapLightLookup, LightBlocksDifferByMapRowValuesAndByTheirOtherFields) {
    varo::LIGHT_PARAMS a;
    varo::LIGHT_PARAMS b;
    std::memcpy(&b, &a, sizeof b);
    EXPECT_FALSE(LightParamsDiffer(a, b));
    b.mapLight.lightColor.x = -0.0f;
    a.mapLight.lightColor.x = 0.0f;
    EXPECT_FALSE(LightParamsDiffer(a, b));  // the same value
    b.mapLight.powerVelocityWindow.w = 1.0f;  // the last row
    EXPECT_TRUE(LightParamsDiffer(a, b));
    b.mapLight.powerVelocityWindow.w = a.mapLight.powerVelocityWindow.w;
    b.bloom0_DownSampling = 3;
    EXPECT_TRUE(LightParamsDiffer(a, b));
    b.bloom0_DownSampling = a.bloom0_DownSampling;
    b.enableDoF = !a.enableDoF;
    EXPECT_TRUE(LightParamsDiffer(a, b));
}

}  // namespace
}  // namespace vesk
