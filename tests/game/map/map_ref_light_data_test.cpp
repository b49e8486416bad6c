// An object that borrows the lighting of the map under it: the map light data found through the
// map actors is bound to its draws only when the light manager's draw filter accepts the light
// that lights them (the actor's light, else the map's own), and the map-light byte of a refused
// draw is cleared. Also the area light at a point, found through the same map actors.
#include <gtest/gtest.h>

#include <utility>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/model/model_object.h"
#include "engine/model/render_event.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/res_texture.h"
#include "game/map/lights/map_light_data.h"
#include "game/world/map/map_events.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/one_map_actors.h"
#include "tests/support/peek/game/map/lights/map_light_data_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

using varo::test::OneMapActors;

class MapRefLightDataTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        for (varo::LIGHT_SLOT& s : m_slots) s.Clear();
        m_lights.Reset(m_slots, varo::CLightManager::kCapacity);
        m_previousLights = varo::SetLightManager(&m_lights);
        m_previousActors = varo::SetMapActorController(&m_actors);
        // The map: its light in slot 0 (the map's own), a second light in slot 1.
        m_map = Make("map");
        CMapLightData* light = FindOrAddMapLightData(m_map);
        ASSERT_NE(light, nullptr);
        m_owner = light;
        AddTwoLights();
        MapLightTexSet textures;
        for (MapLightTexRef& t : textures) t.pack = &m_pack;  // a complete set: the map lights draws
        light->Set(m_mapSlot, textures, MapCubemapBox());
        m_actors.record.owner = m_map;
        m_viewer = Make("viewer");
        m_ref = static_cast<CRefMapLightData*>(varo::CreateRegisteredObject(m_viewer, kArea, "CRefMapLightData"_h));
        ASSERT_NE(m_ref, nullptr);
    }
    void TearDown() override {
        varo::SetMapActorController(m_previousActors);
        varo::SetLightManager(m_previousLights);
        ObjectSystemTest::TearDown();
    }
    void AddTwoLights() {
        m_mapSlot = m_lights.AddLight({m_owner, 0, 0, 1}, 1);
        m_otherSlot = m_lights.AddLight({m_owner, 0, 0, 2}, 1);
    }
    // One frame's lookup and commit, then one draw: its map-light byte.
    uint8_t Draw() {
        m_ref->Lookup();
        m_ref->OnMessage(map_event::kUniBlockPropUpdate, nullptr, 0, nullptr);
        varo::MODEL_RENDER_EVENT event;
        event.context = &m_context;
        m_ref->OnMessage(map_event::kGmdCObjectOnRender, &event, 1, nullptr);
        return event.mapLit;
    }

    varo::LIGHT_SLOT m_slots[varo::CLightManager::kCapacity];
    varo::CLightManager m_lights;
    varo::CLightManager* m_previousLights = nullptr;
    OneMapActors m_actors;
    varo::IMapActorController* m_previousActors = nullptr;
    varo::CResTexture m_pack;
    varo::CDrawContext m_context;
    varo::CObject* m_map = nullptr;
    varo::CObjectLink* m_owner = nullptr;  // the lights' owner
    varo::CObject* m_viewer = nullptr;
    CRefMapLightData* m_ref = nullptr;
    uint16_t m_mapSlot = 0xFFFF;
    uint16_t m_otherSlot = 0xFFFF;
};

TEST_F(MapRefLightDataTest, ADrawIsLitOnlyWhenTheFilterAcceptsItsLight) {
    struct Case {
        const char* what;
        uint16_t actorSlot;  // 0xFFFF: the actor names none, the map's own light lights it
        void (*change)(varo::CLightManager&, uint16_t mapSlot, uint16_t otherSlot);
        uint8_t lit;
    };
    const Case cases[] = {
        {"the map's own light", 0xFFFF, nullptr, 1},
        {"the actor's light", 1, nullptr, 1},
        {"the actor's light switched off", 1,
         [](varo::CLightManager& m, uint16_t, uint16_t other) { m.GetLight(other)->m_enabled = 0; }, 0},
        {"the map's light on its way out", 0xFFFF, [](varo::CLightManager& m, uint16_t own, uint16_t) { m.RemoveLight(own); }, 0},
        {"the actor's light gone", 1,
         [](varo::CLightManager& m, uint16_t, uint16_t other) {
             m.RemoveLight(other);
             m.Update();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_actors.slot = c.actorSlot == 1 ? m_otherSlot : c.actorSlot;
        if (c.change != nullptr) c.change(m_lights, m_mapSlot, m_otherSlot);
        EXPECT_EQ(Draw(), c.lit);
        // Back to two live lights for the next case.
        for (varo::LIGHT_SLOT& s : m_slots) s.Clear();
        m_lights.Reset(m_slots, varo::CLightManager::kCapacity);
        AddTwoLights();
    }
}

TEST_F(MapRefLightDataTest, TheAreaLightAtAPointGivesItsNegatedDirection) {
    varo::CLightData area;
    area.m_params.mapLight.lightDir = varo::TVector3(0.6f, -0.8f, 0.0f);
    const uint16_t slot = m_lights.AddLight({&area, 0, varo::CLightData::GetLightDataTypeHash(), 3}, 1);
    varo::TVector3 out(9.0f, 9.0f, 9.0f);
    m_actors.slot = slot;
    ASSERT_TRUE(varo::FindAreaLightData(&out, varo::TVector3(1.0f, 0.0f, 1.0f), 30.0f));
    EXPECT_FLOAT_EQ(out.x, -0.6f);
    EXPECT_FLOAT_EQ(out.y, 0.8f);
    out = varo::TVector3(9.0f, 9.0f, 9.0f);
    m_actors.slot = m_mapSlot;  // a slot whose owner is no light data
    EXPECT_FALSE(varo::FindAreaLightData(&out, varo::TVector3(), 30.0f));
    m_actors.slot = 0xFFFF;  // no area light there
    EXPECT_FALSE(varo::FindAreaLightData(&out, varo::TVector3(), 30.0f));
    EXPECT_EQ(out.x, 9.0f);
}

TEST_F(MapRefLightDataTest, WithoutALightManagerNothingIsLitByTheMap) {
    varo::SetLightManager(nullptr);
    EXPECT_EQ(Draw(), 0);
}

// The map's own light data lights a draw only when each of the five texture positions has a
// reference of either set; the second set fills the position the first leaves empty.
TEST_F(MapRefLightDataTest, TheMapLightsADrawOnlyWithAllFiveTexturePositions) {
    CMapLightData* light = FindMapLightData(m_map);
    ASSERT_NE(light, nullptr);
    auto draw = [&] {
        varo::MODEL_RENDER_EVENT event;
        event.context = &m_context;
        light->OnMessage(map_event::kGmdCObjectOnRender, &event, 1, nullptr);
        return event.mapLit;
    };
    EXPECT_EQ(draw(), 1);
    MapLightTexSet four;
    for (uint32_t i = 0; i < 4; ++i) four[i].pack = &m_pack;
    light->Set(m_mapSlot, four, MapCubemapBox());
    EXPECT_EQ(draw(), 0);
    MapLightTexSet fifth;
    fifth[4].pack = &m_pack;
    light->SetTexturesB(fifth);
    EXPECT_EQ(draw(), 1);
    light->ClearTexturesB();
    EXPECT_EQ(draw(), 0);
}

// A cubemap box whose volume squared is below 1e-4 takes the smallest scale on every axis.
TEST_F(MapRefLightDataTest, ACubemapBoxTooSmallTakesTheSmallestScale) {
    CMapLightData* light = FindMapLightData(m_map);
    ASSERT_NE(light, nullptr);
    constexpr float kTiny = 1.1920929e-7f;
    struct Case {
        varo::TVector3 scale;
        float expectX;
    };
    const Case cases[] = {
        {{0.01f, 0.01f, 0.01f}, kTiny},  // volume 1e-6
        {{0.1f, 0.1f, 0.1f}, kTiny},  // volume 1e-3, squared 1e-6
        {{10.0f, 0.001f, 10.0f}, 10.0f},  // volume 0.1
        {{1.0f, 1.0f, 1.0f}, 1.0f},
    };
    MapLightTexSet textures;
    for (const Case& c : cases) {
        MapCubemapBox box;
        box.scale = c.scale;
        light->Set(m_mapSlot, textures, box);
        EXPECT_FLOAT_EQ(light->GetCubemapBox().scale.x, c.expectX) << c.scale.x;
        if (c.expectX == kTiny) { EXPECT_FLOAT_EQ(light->GetCubemapBox().scale.y, kTiny); }
        else EXPECT_FLOAT_EQ(light->GetCubemapBox().scale.y, c.scale.y);
    }
}

// A fading map model switches to dithered techniques only below alpha 0.998, decided at commit.
TEST_F(MapRefLightDataTest, AMapModelDithersOnlyBelowTheAlphaLimit) {
    varo::CModelObject* figure = varo::CreateObjectInArea<varo::CModelObject>(kArea, "fading_map", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    auto* control = dynamic_cast<CMapRsCtrlFromMaterial*>(
        varo::CreateRegisteredObject(figure, kArea, "CMapRsCtrlFromMaterial"_h));
    ASSERT_NE(control, nullptr);
    const std::pair<float, bool> cases[] = {{1.0f, false}, {0.998f, false}, {0.9979f, true}, {0.0f, true}};
    for (const auto& [alpha, dithers] : cases) {
        figure->GetModel().m_alpha = alpha;
        control->OnMessage(map_event::kUniBlockPropUpdate, nullptr, 0, nullptr);
        EXPECT_EQ(vesk::MapRsCtrlFromMaterialPeek::IsDitherOn(*control), dithers) << alpha;
    }
}

}  // namespace
}  // namespace vesk
