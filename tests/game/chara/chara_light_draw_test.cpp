// The character light's setters, its blend message and its draw query on a draw context (no
// pixels): the block at slot 9, the status texture at slot 7, and a borrowed map light found by
// its map object's search handle (a stale handle binds nothing).
#include <gtest/gtest.h>

#include "engine/model/render_event.h"
#include "engine/object/class_registry.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/render_device.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/uniform_block.h"
#include "game/light/chara_light_data.h"
#include "game/light/chara_light_params.h"
#include "platform/gfx/gfx.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/game/light/chara_light_data_peek.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::AllocatorTableScope;
using varo::test::CustomParamTest;
using varo::test::TestAllocator;

// Answers the light data's "charaLightUpdateUniform" with a status texture.
class StatusTextureSource final : public CProperty {
public:
    StatusTextureSource() { m_receivesMessages = 1; }
    bool OnMessage(uint32_t hash, void* argument, int32_t, const void*) override {
        if (hash != "charaLightUpdateUniform"_h || argument == nullptr) return false;
        *static_cast<void**>(argument) = texture;
        return false;  // others may answer too
    }
    void* texture = nullptr;
};

// Stands for the character's wetness: the buffer its light data binds at pixel slot 19.
class WetBufferSource final : public CProperty, public ICharaWetBufferSource {
public:
    const CUniformBlock* GetCurrentWetBuffer() const override { return buffer; }
    const CUniformBlock* buffer = nullptr;
};

class CharaLightDrawTest : public CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        InstallCharaLightParamCtrl();
        ASSERT_NE(MakeObject("scene"), nullptr);
        m_context.SetFrameAreas(3, 3);
        m_chara = MakeObject("chara");
        ASSERT_NE(m_chara, nullptr);
        m_light = dynamic_cast<CCharaLightData*>(CreateRegisteredObject(m_chara, kArea, "CCharaLightData"_h));
        ASSERT_NE(m_light, nullptr);
    }
    void TearDown() override {
        m_context.ReleaseBindings();
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        SetCharaLightParamCtrl(nullptr);
        CustomParamTest::TearDown();
    }
    bool Draw() {
        MODEL_RENDER_EVENT event;
        event.context = &m_context;
        return m_light->OnMessage("gmdCObjectOnRender"_h, &event, 1, nullptr);
    }
    const float* Block(uint32_t stage, uint32_t slot) const {
        return static_cast<const float*>(m_context.GetUniformBlockSlot(stage, slot)->m_pBuffer);
    }

    TestAllocator m_blockArea;
    TestAllocator m_frameArea;
    AllocatorTableScope m_areas{{{kArea, &m_heap}, {3, &m_frameArea}, {CCharaLightData::kBlockArea, &m_blockArea}}};
    CDrawContext m_context;
    CObject* m_chara = nullptr;
    CCharaLightData* m_light = nullptr;
    alignas(StatusTextureSource) unsigned char m_sourceStorage[sizeof(StatusTextureSource)];
};

TEST_F(CharaLightDrawTest, TheSettersWriteTheirRowsOnly) {
    const CHARA_LIGHT_PARAM before = m_light->m_params;
    TVector4 rows[9];
    for (int i = 0; i < 9; ++i) rows[i] = TVector4(float(i), float(i) + 0.5f, float(i) + 0.25f, 99.0f);
    m_light->SetProbeRows(rows);
    EXPECT_EQ(m_light->m_params.ambientProbe[4].y, 4.5f);
    EXPECT_EQ(m_light->m_params.ambientProbe[4].w, before.ambientProbe[4].w);  // w is not a probe value
    float packed[27];
    for (int i = 0; i < 27; ++i) packed[i] = float(i) * 0.1f;
    m_light->SetProbeRowsPacked(packed);
    EXPECT_FLOAT_EQ(m_light->m_params.ambientProbe[8].z, 2.6f);
    EXPECT_FLOAT_EQ(m_light->m_params.ambientProbe[1].x, 0.3f);
    m_light->ResetProbeRows();
    EXPECT_EQ(m_light->m_params.ambientProbe[0].x, 1.0f);
    EXPECT_EQ(m_light->m_params.ambientProbe[8].z, 0.0f);

    CHARA_STATUS_PARAMS status;
    status.color = TVector3(0.1f, 0.2f, 0.3f);
    status.rimColor[3] = 4.0f;
    status.powInOutDis[2] = 5.0f;
    status.uvCenter[1] = 6.0f;
    status.uvSclMove[0] = 7.0f;
    status.hitColor[1] = 8.0f;
    status.hitParam[1] = 9.0f;
    m_light->SetStatusParams(status);
    const CHARA_LIGHT_PARAM& p = m_light->m_params;
    EXPECT_EQ(p.charaStatusColor.z, 0.3f);
    EXPECT_EQ(p.charaStatusRimColor.w, 4.0f);
    EXPECT_EQ(p.charaStatusTexOut, 5.0f);
    EXPECT_EQ(p.charaStatusUvCenter.y, 6.0f);
    EXPECT_EQ(p.charaStatusUvSclMove.x, 7.0f);
    EXPECT_EQ(p.charaStatusHitColor.y, 8.0f);
    EXPECT_EQ(p.charaStatusHitParam.y, 9.0f);
    EXPECT_EQ(p.charaStatusHitParam.z, before.charaStatusHitParam.z);

    m_light->SetWetParams(TVector4(1, 2, 3, 4), TVector3(5, 6, 7), TVector3(8, 9, 10));
    EXPECT_EQ(p.wetParam.w, 4.0f);
    EXPECT_EQ(p.wetDiffuseColor.z, 7.0f);
    EXPECT_EQ(p.wetSpecularColor.x, 8.0f);
    EXPECT_EQ(p.charaGrTParam.x, before.charaGrTParam.x);
}

TEST_F(CharaLightDrawTest, TheBlendMessageBlendsFromTheBaseTowardsTheTarget) {
    CHARA_LIGHT_PARAM target = m_light->m_params;
    target.charaAmbient = TVector4(0.0f, 0.0f, 0.0f, 10.0f);
    float t = 0.5f;
    void* args[2] = {&target, &t};
    ASSERT_TRUE(m_light->OnMessage("updateCharaLightParams"_h, args, 2, nullptr));
    EXPECT_FLOAT_EQ(m_light->m_params.charaAmbient.x, 0.5f);
    EXPECT_FLOAT_EQ(m_light->m_params.charaAmbient.w, 30.0f);
    EXPECT_FALSE(m_light->OnMessage("updateCharaLightParams"_h, args, 1, nullptr));
    EXPECT_FALSE(m_light->OnMessage("someOtherEvent"_h, nullptr, 0, nullptr));
}

TEST_F(CharaLightDrawTest, TheDrawQueryBindsTheBlockAndTheStatusTexture) {
    // Made in the fixture's storage: the object it joins destroys it (and frees nothing).
    auto* source = ::new (static_cast<void*>(m_sourceStorage)) StatusTextureSource();
    m_chara->PushProperty(source);
    static const char kTexture = 0;
    source->texture = const_cast<char*>(&kTexture);
    m_light->m_params.charaAmbient = TVector4(0.5f, 0.5f, 0.5f, 50.0f);
    m_light->m_ambientRate = TVector4(0.5f, 1.0f, 1.0f, 1.0f);
    ASSERT_TRUE(m_chara->SendEvent("uniBlockPropUpdate"_h));
    ASSERT_TRUE(Draw());
    for (uint32_t stage : {CDrawContext::kStageVertex, CDrawContext::kStagePixel}) {
        ASSERT_NE(Block(stage, 9), nullptr);
        EXPECT_FLOAT_EQ(Block(stage, 9)[0], 0.25f);  // the uploaded ambient, scaled
        EXPECT_FLOAT_EQ(Block(stage, 9)[1], 0.5f);
    }
    EXPECT_EQ(m_context.GetResourceSlot(CDrawContext::kStagePixel, 7)->holder,
              static_cast<const void*>(&kTexture));
    for (uint32_t i = sampler_state::kAddressU; i <= sampler_state::kAddressW; ++i)
        EXPECT_EQ(m_context.GetSamplerState(7, i), 1u);
    // No texture at the next upload: the pipeline's default view, so the last character's status
    // texture does not stay bound. The global textures follow the environment cube map pack,
    // which this test never stores: slots 9 and 10 are cleared.
    source->texture = nullptr;
    m_context.ReleaseBindings();
    m_context.SetPixelTexture(9, GetRenderPipeline().GetDefaultTextureView(), nullptr);
    m_chara->SendEvent("uniBlockPropUpdate"_h);
    ASSERT_TRUE(Draw());
    EXPECT_EQ(m_context.GetResourceSlot(CDrawContext::kStagePixel, 7)->holder,
              GetRenderPipeline().GetDefaultTextureView());
    EXPECT_EQ(GetRenderPipeline().GetGlobalTexture(0), nullptr);
    EXPECT_EQ(m_context.GetResourceSlot(CDrawContext::kStagePixel, 9)->holder, nullptr);
    EXPECT_EQ(m_context.GetResourceSlot(CDrawContext::kStagePixel, 10)->holder, nullptr);
}

TEST_F(CharaLightDrawTest, ABorrowedMapLightBindsFirstAndAGoneMapObjectBindsNothing) {
    CObject* map = MakeObject("map_block");
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->GetSearchHandle(), 0u);
    ASSERT_NE(CreateRegisteredObject(map, kArea, "CMapLightData"_h), nullptr);
    m_light->m_isRefMapLight = true;
    m_light->BindMapLight(map);
    EXPECT_EQ(vesk::CharaLightDataPeek::GetMapLightInUse(*m_light), nullptr);  // taken up by the next upload
    m_chara->SendEvent("uniBlockPropUpdate"_h);
    ASSERT_NE(vesk::CharaLightDataPeek::GetMapLightInUse(*m_light), nullptr);
    ASSERT_TRUE(Draw());
    EXPECT_NE(Block(CDrawContext::kStagePixel, 12), nullptr);  // the map light's own box block
    EXPECT_NE(Block(CDrawContext::kStagePixel, 9), nullptr);

    // The map object goes: its handle is stale and the draw gets nothing.
    CObject::Delete(map);
    FlushPendingDeletes();
    m_context.ReleaseBindings();
    EXPECT_FALSE(Draw());
    EXPECT_EQ(Block(CDrawContext::kStagePixel, 9), nullptr);
    // A map object without a map light clears the reference.
    m_light->BindMapLight(MakeObject("plain"));
    m_chara->SendEvent("uniBlockPropUpdate"_h);
    EXPECT_EQ(vesk::CharaLightDataPeek::GetMapLightInUse(*m_light), nullptr);
    EXPECT_FALSE(Draw());
    m_light->m_isRefMapLight = false;
    m_chara->SendEvent("uniBlockPropUpdate"_h);
    EXPECT_TRUE(Draw());
}

TEST_F(CharaLightDrawTest, TheDrawQueryBindsTheWetnessBufferAtPixelSlot19) {
    plat::gfx::Device device;
    plat::gfx::Factory* factory = nullptr;
    plat::gfx::CreateFactory(&factory);
    SetRenderDeviceObjects({&device, device.GetImmediateContext(), factory});
    {
        // A context of its own, gone before the device that made its blocks.
        CDrawContext context;
        context.SetFrameAreas(3, 3);
        const auto draw = [&] {
            MODEL_RENDER_EVENT event;
            event.context = &context;
            return m_light->OnMessage("gmdCObjectOnRender"_h, &event, 1, nullptr);
        };
        CUniformBlock profile;
        ASSERT_TRUE(profile.Create(kArea, 64, CUniformBlock::kKindShaderResource, nullptr, 4));
        // Made in the test's storage: removing it from the object destroys it (and frees nothing).
        alignas(WetBufferSource) unsigned char storage[sizeof(WetBufferSource)];
        WetBufferSource& source = *::new (static_cast<void*>(storage)) WetBufferSource();
        m_chara->PushProperty(&source);
        ASSERT_TRUE(draw());
        EXPECT_EQ(context.GetResourceSlot(CDrawContext::kStagePixel, 19)->view, nullptr);  // no buffer yet
        source.buffer = &profile;
        ASSERT_TRUE(draw());
        const CDrawContext::ResourceSlot* slot = context.GetResourceSlot(CDrawContext::kStagePixel, 19);
        EXPECT_EQ(slot->view, profile.GetShaderResourceView());
        EXPECT_EQ(slot->elementCount, 64u);
        EXPECT_EQ(slot->elementSize, 4u);
        context.ReleaseBindings();
        m_chara->RemoveProperty(&source);
        profile.Release();
    }
    SetRenderDeviceObjects({});
    factory->Release();
}

}  // namespace
}  // namespace vesk
