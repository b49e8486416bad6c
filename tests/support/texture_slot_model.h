// A model object over the custom parameter fixture whose mesh has texture slots (see
// texture_slot_mesh.h), with the global texture list current while the test runs, for the menu
// components that put textures into a model's slots.
#pragma once

#include <string>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/res_mesh.h"
#include "engine/object/object.h"
#include "engine/render/res_texture.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/texture_slot_mesh.h"

namespace varo::test {

class TextureSlotModelTest : public CustomParamTest {
protected:
    using Textures = TResListRegistry<CResTexture>;
    // The model `name` with one texture slot per name (and the named material values); call
    // from the test's SetUp.
    void MakeSlotModel(const char* name, const std::vector<std::string>& textures,
                       const std::vector<assetwriter::MeshMaterialFloat>& floats = {}) {
        CustomParamTest::SetUp();
        m_meshImage = WriteTextureSlotMesh(textures, floats);
        ASSERT_TRUE(m_ownMesh.Setup(kArea | kResNotOwnedBit, m_meshImage.data(), static_cast<uint32_t>(m_meshImage.size())));
        m_model = CreateObjectInArea<CModelObject>(kArea, name, nullptr, 0);
        ASSERT_NE(m_model, nullptr);
        ASSERT_TRUE(m_model->GetModel().AttachMesh(0, &m_ownMesh));
        ASSERT_TRUE(Textures::CreateResourceList(kArea, 4));
        m_previousTextures = Textures::GetCurrentList();
        Textures::RegisterGlobalList();
        Textures::SetCurrentList(&Textures::GetGlobalList());
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        m_ownMesh.Release();
        Textures::ReleaseList();
        Textures::SetCurrentList(m_previousTextures);
        CustomParamTest::TearDown();
    }
    // A loaded pack of 4x4 images under the file name key of `fileName`.
    CResTexture* AddPack(const std::string& fileName, const std::vector<const char*>& names) {
        return AddLoadedTexturePack(fileName, names, kArea);
    }

    std::vector<uint8_t> m_meshImage;
    CResMesh m_ownMesh;
    CModelObject* m_model = nullptr;
    TResList<CResTexture>* m_previousTextures = nullptr;
};

}  // namespace varo::test
