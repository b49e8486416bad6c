// An instanced map piece with two levels of detail: the set-up gives its mesh one draw record per
// level (level 0 drawing every instance, each level showing only the parts listed under it), and
// each update sorts the instances into the levels by distance and gives every level its range of
// the rewritten instance matrices.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/file/res_effect_base.h"
#include "engine/file/res_object.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/mesh_slot_buffers.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/object_inline.h"
#include "engine/render/occlusion_raster.h"
#include "engine/script/object_setup_file.h"
#include "game/data/maps/map_placement_config.h"
#include "game/map/arrangement/map_annotate_param.h"
#include "game/world/map/map_config_set.h"
#include "game/world/map/map_events.h"
#include "game/world/map/map_layout_set.h"
#include "tests/engine/config/cfg_test_util.h"
#include "tests/engine/model/skinning_test_support.h"
#include "tests/support/peek/game/map/arrangement/map_annotate_param_peek.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint8_t kLodArea = 7;

class MapLodInstancesTest : public varo::test::MeshRigTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(varo::InitObjectSystem(256, 64, 64));
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    }
    void TearDown() override {
        varo::ResetFrameOcclusion();
        if (m_object != nullptr) varo::CObject::Delete(m_object);
        m_resource.Release();
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
    }

    // A map piece of two one-point parts, "near_part" (level 1, up to 10 units) and "far_part"
    // (level 2, beyond), drawn as three instances at x = 0, 5 and 50. Level 2 may list the far
    // part under another name, which only the model's name hook can tie to it.
    // Without `instanced` the piece is drawn as the model itself; `level2Extra` lists one more
    // part under level 2.
    CMapAnnotateParam* Build(uint32_t level2Name = "far_part"_h, varo::ModelNameHookFn hook = nullptr,
                             bool instanced = true, uint32_t level2Extra = 0) {
        const uint16_t decl = AddDecl({{varo::mesh_semantic::kPosition, 0, 0, 3}});
        for (int i = 0; i < 2; ++i) {
            const float p[3] = {static_cast<float>(i), 0, 0};
            m_prims.push_back(Primitive(AddVertices(p, 12), 1, 12, decl));
        }
        m_nodeNames[0] = "near_part"_h;
        m_nodeNames[1] = "far_part"_h;
        m_data.nodeNameHashes = m_nodeNames;
        MakeModel();  // points the mesh data at the rig's arrays

        m_object = varo::CreateObjectInArea<varo::CModelObject>(kLodArea, "map_piece", nullptr, 0);
        cfgw::Writer w;
        w.Entry("OBJ_BGN").Str("map_piece");
        w.Entry("PROP_INFO_BGN").Str("LodDataParam").Str("");
        w.Entry("PROP_PARAM").Str("MaxLevel").Int(2);
        w.Entry("PROP_PARAM").Str("Lv01_Range").Float(10.0f);
        w.Entry("PROP_PARAM").Str("Lv01_Mesh").Int(static_cast<int32_t>("near_part"_h));
        auto& level2 = w.Entry("PROP_PARAM").Str("Lv02_Mesh").Int(static_cast<int32_t>(level2Name));
        if (level2Extra != 0) level2.Int(static_cast<int32_t>(level2Extra));
        w.Entry("PROP_INFO_END");
        w.Entry("OBJ_END");
        const varo::cfgtest::ExactImage image(w.Build());
        EXPECT_TRUE(varo::BuildObjectResource(&m_resource, image.data(), image.size));
        m_object->m_pResObject = &m_resource;
        varo::gmdCObjModel& model = m_object->GetModel();
        model.SetSkeleton(&m_skeleton);
        EXPECT_TRUE(model.ResetPose(0));
        EXPECT_TRUE(model.BindMeshPart(0, &m_mesh));
        model.SetNameHook(hook, this);

        auto* root = static_cast<CMapAnnotateParam*>(
            varo::CreateRegisteredObject(m_object, kLodArea, "CMapAnnotateParam"_h));
        if (root == nullptr) return nullptr;
        for (int i = 0; i < 3; ++i) m_instances[i].position[0] = i == 0 ? 0.0f : i == 1 ? 5.0f : 50.0f;
        if (instanced) { EXPECT_TRUE(root->SetInstances(m_instances, 3)); }
        if (m_layout != nullptr) {
            void* data[1] = {m_layout};
            root->OnMessage(map_event::kCtrlOnSetMapData, data, 1, nullptr);
        }
        MDL_HANDLE handle{1, 0};
        uint32_t id = m_dataId;
        void* args[5] = {&handle, &id, const_cast<char*>("map_piece"), const_cast<char*>(""), nullptr};
        root->OnMessage(map_event::kCtrlOnCreate, args, 4, nullptr);
        for (int i = 0; i < 8 && root->OnMessage(map_event::kCtrlOnStepToCreate, nullptr, 0, nullptr); ++i) {
        }
        return root;
    }

    uint32_t m_dataId = "map_piece"_h;
    MapLayoutSet* m_layout = nullptr;  // given to the root before its set-up when set
    uint32_t m_nodeNames[2] = {};
    MapInstanceRecord m_instances[3];
    varo::CModelObject* m_object = nullptr;
    varo::CResObject m_resource;
};

TEST_F(MapLodInstancesTest, EachLevelDrawsItsOwnPartsForItsOwnInstances) {
    CMapAnnotateParam* root = Build();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->IsComplete());
    ASSERT_EQ(vesk::MapAnnotateParamPeek::GetLevelCount(*root), 2u);
    varo::MESH_PART_INFO& part = *m_object->GetModel().GetPart(0);
    ASSERT_NE(part.m_pInstanced, nullptr);
    ASSERT_EQ(part.m_instancedCount, 2u);
    ASSERT_EQ(part.m_instanceCount, 3u);
    // Set-up: level 0 draws all three, level 1 none; each level shows only its own part.
    EXPECT_EQ(part.m_pInstanced[0].workingCount, 3u);
    EXPECT_EQ(part.m_pInstanced[1].workingCount, 0u);
    EXPECT_TRUE(varo::IsInstancedBit(part, 0, 0));
    EXPECT_FALSE(varo::IsInstancedBit(part, 0, 1));
    EXPECT_FALSE(varo::IsInstancedBit(part, 1, 0));
    EXPECT_TRUE(varo::IsInstancedBit(part, 1, 1));

    // Seen from the origin: the instances at 0 and 5 are near (level 0), the one at 50 far.
    EXPECT_EQ(root->UpdateLodAndClip(varo::TVector3(0, 0, 0)), 1u);
    EXPECT_EQ(part.m_pInstanced[0].workingStart, 0u);
    EXPECT_EQ(part.m_pInstanced[0].workingCount, 2u);
    EXPECT_EQ(part.m_pInstanced[1].workingStart, 2u);
    EXPECT_EQ(part.m_pInstanced[1].workingCount, 1u);
    EXPECT_EQ(part.m_pInstanceMatrices[2].m[0][3], 50.0f);
    // Seen from x = 50 the order turns round: the far instances come first.
    root->UpdateLodAndClip(varo::TVector3(50, 0, 0));
    EXPECT_EQ(part.m_pInstanced[0].workingCount, 1u);
    EXPECT_EQ(part.m_pInstanced[1].workingStart, 1u);
    EXPECT_EQ(part.m_pInstanced[1].workingCount, 2u);
    EXPECT_EQ(part.m_pInstanceMatrices[0].m[0][3], 50.0f);
    EXPECT_EQ(part.m_pInstanceMatrices[1].m[0][3], 0.0f);
}

// The frame's depth buffer leaves an instance it hides out of the drawn levels: seen through a
// view 20 units wide, the instance at 50 is outside and not written; a map that turns occlusion
// culling off, or a buffer never filled, keeps it.
TEST_F(MapLodInstancesTest, InstancesTheFramesDepthBufferHidesAreNotDrawn) {
    CMapAnnotateParam* root = Build();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->IsComplete());
    varo::MESH_PART_INFO& part = *m_object->GetModel().GetPart(0);
    varo::TMatrix44 view{};
    varo::TMatrix44 projection{};
    for (int i = 0; i < 4; ++i) view.m[i][i] = 1.0f;
    projection.m[0][0] = projection.m[1][1] = projection.m[2][2] = 0.1f;
    projection.m[2][3] = 0.5f;  // the boxes lie at depth 0.4 to 0.6, nearer than the cleared 1
    projection.m[3][3] = 1.0f;
    varo::FillFrameOcclusion(nullptr, view, projection);
    struct Case {
        bool noOcclusion;
        bool filled;
        uint32_t farCount;
    } cases[] = {{false, true, 0}, {true, true, 1}, {false, false, 1}};
    for (const Case& c : cases) {
        root->m_noOcclusionCulling = c.noOcclusion;
        if (!c.filled) varo::ResetFrameOcclusion();
        EXPECT_EQ(root->UpdateLodAndClip(varo::TVector3(0, 0, 0)), 1u);
        EXPECT_EQ(part.m_pInstanced[0].workingCount, 2u);
        EXPECT_EQ(part.m_pInstanced[1].workingCount, c.farCount) << c.noOcclusion << c.filled;
        EXPECT_TRUE(m_object->HasFlag(varo::kObjectDisplay));
    }
}

// Drawn as one model, each part shows at the distances of its levels: the near part, listed at
// both levels, stays shown across the boundary; a part switched off by id is hidden at every
// level on the next update.
TEST_F(MapLodInstancesTest, ASingleModelShowsEachPartAtItsLevels) {
    CMapAnnotateParam* root = Build("far_part"_h, nullptr, false, "near_part"_h);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->IsComplete());
    ASSERT_EQ(vesk::MapAnnotateParamPeek::GetLodCount(*root), 3u);
    varo::MESH_PART_INFO& part = *m_object->GetModel().GetPart(0);
    ASSERT_NE(part.m_pVisibleBits, nullptr);
    auto shown = [&part](uint32_t bit) { return ((part.m_pVisibleBits[bit / 32] >> (bit & 31)) & 1u) != 0; };
    struct Case {
        float x;
        bool nearShown;
        bool farShown;
    } cases[] = {{0.0f, true, false}, {9.9f, true, false}, {10.0f, true, true}, {50.0f, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(root->UpdateLodAndClip(varo::TVector3(c.x, 0, 0)), 1u);
        EXPECT_EQ(shown(0), c.nearShown) << c.x;
        EXPECT_EQ(shown(1), c.farShown) << c.x;
    }
    uint32_t mesh = "near_part"_h;
    uint8_t off = 0;
    void* args[2] = {&mesh, &off};
    EXPECT_TRUE(root->OnMessage(map_event::kOnSetLodMeshVisible, args, 2, nullptr));
    for (const float x : {0.0f, 50.0f}) {
        root->UpdateLodAndClip(varo::TVector3(x, 0, 0));
        EXPECT_FALSE(shown(0)) << x;
    }
}

// The hook answers for part 1 only, and only to the name "far_alias", for this fixture.
bool AcceptFarAlias(const varo::gmdCObjModel&, uint8_t slot, uint16_t part, uint32_t nameHash, void* context) {
    return context != nullptr && slot == 0 && part == 1 && nameHash == "far_alias"_h;
}

TEST_F(MapLodInstancesTest, ANameOnlyTheModelsHookKnowsStillFindsItsPart) {
    struct Case {
        varo::ModelNameHookFn hook;
        uint32_t entries;
    } cases[] = {{nullptr, 1}, {&AcceptFarAlias, 2}};
    for (const Case& c : cases) {
        CMapAnnotateParam* root = Build("far_alias"_h, c.hook);
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(vesk::MapAnnotateParamPeek::GetLodCount(*root), c.entries);
        if (c.entries == 2) {
            // The entry keeps the part's own name, so mesh switches by that name still reach it.
            const MapLodEntry* far = root->GetLod(0)->level == 2 ? root->GetLod(0) : root->GetLod(1);
            EXPECT_EQ(far->id, "far_part"_h);
            EXPECT_EQ(far->bit, 1u);
            EXPECT_EQ(far->level, 2u);
        }
        varo::CObject::Delete(m_object);
        m_object = nullptr;
        m_resource.Release();
        m_prims.clear();
        m_decls.clear();
        m_vertexBytes.clear();
    }
}

// Instance records edited after set-up reach the instance buffer with the next effect update of
// the field's frame, once they are marked changed (a new list stored after set-up marks itself);
// hidden instances stay hidden.
TEST_F(MapLodInstancesTest, AChangedPlacementIsWrittenAgainOnTheNextEffectUpdate) {
    CMapAnnotateParam* root = Build();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->IsComplete());
    EXPECT_FALSE(root->IsPlacementChanged());
    varo::MESH_PART_INFO& part = *m_object->GetModel().GetPart(0);
    varo::TVector3 reference(0, 0, 0);
    void* args[1] = {&reference};
    m_instances[1].position[0] = 7.0f;
    root->OnMessage(map_event::kOnUpdateEffectObject, args, 1, nullptr);
    EXPECT_EQ(part.m_pInstanceMatrices[1].m[0][3], 5.0f);  // not marked: left as written

    root->MarkPlacementChanged();
    root->OnMessage(map_event::kOnUpdateEffectObject, args, 1, nullptr);
    EXPECT_EQ(part.m_pInstanceMatrices[1].m[0][3], 7.0f);
    EXPECT_FALSE(root->IsPlacementChanged());

    EXPECT_TRUE(root->SetInstances(m_instances, 3));
    EXPECT_TRUE(root->IsPlacementChanged());
    m_instances[2].position[0] = 60.0f;
    ReapplyDirtyMapPlacement(*root);
    EXPECT_EQ(part.m_pInstanceMatrices[2].m[0][3], 60.0f);
    EXPECT_FALSE(root->IsPlacementChanged());
}

// An effect table holding one resource, whose references the test reads.
class OneEffectResource final : public varo::IEffectController {
public:
    varo::CResEffectBase* FindEffectResource(uint32_t effectId) override {
        return effectId == "ee_torch"_h ? &resource : nullptr;
    }
    varo::CResEffectBase resource;
};

// Effect records apply to a map by their match byte (0: the object's name, 1: the map's data id)
// when their bone is one of the model's; the matrix flag has no say in it.
TEST_F(MapLodInstancesTest, EffectRecordsApplyByTheirMatchByteAndBone) {
    MapConfigSet config;
    MapLayoutSet layout;
    layout.config = &config;
    m_layout = &layout;
    m_dataId = "map_data"_h;
    struct Row {
        uint32_t id;
        uint32_t bone;
        uint8_t match;
        uint8_t matrixFlag;
    };
    const Row rows[] = {
        {"map_piece"_h, "arm"_h, 0, 1},  // by name, with the matrix flag: applies
        {"map_data"_h, "arm"_h, 1, 0},  // by data id: applies
        {"map_piece"_h, "arm"_h, 1, 0},  // asks for the data id but names the object: no
        {"map_piece"_h, "nope"_h, 0, 0},  // not a bone of the model: no
        {"map_data"_h, "arm"_h, 0, 1},  // the data id without its match byte: no
    };
    MapEffectObjectEntry entries[5] = {};
    for (int i = 0; i < 5; ++i) {
        entries[i].names[0] = rows[i].id;
        entries[i].names[1] = rows[i].bone;
        entries[i].names[2] = "ee_torch"_h;
        entries[i].flag = rows[i].match;
        entries[i].value9 = rows[i].matrixFlag;
    }
    MapEffectObjectRecord records[1] = {};
    records[0].entries = entries;
    records[0].entryCount = 5;
    records[0].id = 0;
    config.effectObject.m_objects.Init(records, 1);
    config.effectObject.MarkLoaded(nullptr, 0);
    OneEffectResource effects;
    varo::IEffectController* before = varo::SetEffectController(&effects);
    const uint32_t references = effects.resource.GetRefCount();
    CMapAnnotateParam* root = Build();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->IsComplete());
    EXPECT_EQ(root->GetEffectSlot(0, 0).recordIndex, 0);
    EXPECT_EQ(root->GetEffectSlot(0, 1).recordIndex, 1);
    EXPECT_EQ(root->GetEffectSlot(0, 2).recordIndex, -1);
    // Each filled slot holds its effect's resource until the map goes.
    EXPECT_EQ(effects.resource.GetRefCount(), references + 2);
    varo::CObject::Delete(m_object);
    m_object = nullptr;
    EXPECT_EQ(effects.resource.GetRefCount(), references);
    varo::SetEffectController(before);
    config.effectObject.ClearLists();
    config.effectObject.ClearLoaded();
}

// An effect table that plays every request on a plain object of its own (so the instance has a
// search handle; the objects go with the root object) and keeps the components.
class PlayingEffects final : public varo::IEffectController {
public:
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM&) override {
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(kLodArea, "effect", nullptr, 0);
        if (object == nullptr || object->GetSearchHandle() == 0) return nullptr;
        components.push_back(std::make_unique<varo::CEffectObjComponent>());
        components.back()->SetObject(object);
        return components.back().get();
    }
    std::vector<std::unique_ptr<varo::CEffectObjComponent>> components;
};

// The field hides the map's effect objects by their draw flag ("OnSetDrawEffectObject": a mask,
// its on byte, then identifiers) and they keep playing; the event commands' draw switch
// ("OnSetDrawMapEffect": the show byte first) hides the slot, so its effect is let go.
TEST_F(MapLodInstancesTest, TheFieldsFlagEventKeepsEffectsPlayingAndTheDrawSwitchLetsThemGo) {
    MapConfigSet config;
    MapLayoutSet layout;
    layout.config = &config;
    m_layout = &layout;
    MapEffectObjectEntry entry = {};
    entry.names[0] = "map_piece"_h;
    entry.names[1] = "arm"_h;
    entry.names[2] = "ee_torch"_h;  // radius 0: always inside, continuous
    MapEffectObjectRecord records[1] = {};
    records[0].entries = &entry;
    records[0].entryCount = 1;
    config.effectObject.m_objects.Init(records, 1);
    config.effectObject.MarkLoaded(nullptr, 0);
    PlayingEffects effects;
    varo::IEffectController* before = varo::SetEffectController(&effects);
    CMapAnnotateParam* root = Build();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetEffectSlot(0, 0).recordIndex, 0);
    varo::TVector3 reference(0, 0, 0);
    void* update[1] = {&reference};
    root->OnMessage(map_event::kOnUpdateEffectObject, update, 1, nullptr);
    MapEffectState& state = root->GetEffectState(0);
    ASSERT_NE(state.effect, nullptr);
    varo::CObject* shown = state.effect->GetObject();
    ASSERT_TRUE(shown->HasFlag(varo::kObjectDisplay));

    uint32_t mask = varo::kObjectDisplay;
    uint8_t on = 0;
    void* flags[2] = {&mask, &on};
    root->OnMessage(map_event::kOnSetDrawEffectObject, flags, 2, nullptr);
    EXPECT_FALSE(shown->HasFlag(varo::kObjectDisplay));
    EXPECT_EQ(root->GetEffectSlot(0, 0).hidden, 0);
    root->OnMessage(map_event::kOnUpdateEffectObject, update, 1, nullptr);
    EXPECT_EQ(state.effect != nullptr ? state.effect->GetObject() : nullptr, shown);  // still playing
    on = 1;
    root->OnMessage(map_event::kOnSetDrawEffectObject, flags, 2, nullptr);
    EXPECT_TRUE(shown->HasFlag(varo::kObjectDisplay));

    uint8_t show = 0;
    void* draw[1] = {&show};
    root->OnMessage(map_event::kOnSetDrawMapEffect, draw, 1, nullptr);
    EXPECT_EQ(root->GetEffectSlot(0, 0).hidden, 1);
    EXPECT_FALSE(shown->HasFlag(varo::kObjectDisplay));
    root->OnMessage(map_event::kOnUpdateEffectObject, update, 1, nullptr);
    EXPECT_EQ(state.effect, nullptr);
    varo::CObject::Delete(m_object);
    m_object = nullptr;
    varo::SetEffectController(before);
    config.effectObject.ClearLists();
    config.effectObject.ClearLoaded();
}

}  // namespace
}  // namespace vesk
