// The language texture swap of menu models: made by its class name, it expands the language tag
// of its pack path, waits for the pack, puts the wanted texture (or the pack's placeholder of the
// same name) over the model's placeholder texture, holding the pack while the model draws it, and
// removes itself; a missing pack leaves the placeholder alone.
#include "game/menu/menu_localize_texture_swap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/model_requests.h"
#include "engine/model/res_mesh.h"
#include "engine/render/res_texture.h"
#include "game/data/text_queries.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/texture_slot_model.h"
#include "tools/assetwriter/mesh_writer.h"
#include "tools/texpack/texture_pack_writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
using Textures = varo::TResListRegistry<varo::CResTexture>;

class LocalizeTextureSwapTest : public varo::test::TextureSlotModelTest {
protected:
    // Two materials, each sampling a texture of its own: the placeholder and another one.
    void SetUp() override { MakeSlotModel("title_logo", {"tex_dummy", "tex_other"}); }
    CMenuLocalizeTextureSwap* MakeSwap(const char* path, uint32_t swap, uint32_t dummy) {
        auto* made = dynamic_cast<CMenuLocalizeTextureSwap*>(
            varo::CreateRegisteredObject(m_model, kArea, "CMenuLocalizeTextureSwap"_h));
        if (made == nullptr) return nullptr;
        made->m_pTexturePath = path;
        made->m_swapTextureName = swap;
        made->m_dummyTextureName = dummy;
        return made;
    }
    // Its steps until it has removed itself (at most eight frames); the frames it took.
    int RunUntilGone() {
        for (int frame = 1; frame <= 8; ++frame) {
            auto* swap = FindSwap();
            if (swap == nullptr) return frame - 1;
            swap->UpdatePhase02();
        }
        return -1;
    }
    CMenuLocalizeTextureSwap* FindSwap() {
        return dynamic_cast<CMenuLocalizeTextureSwap*>(m_model->FindProperty("CMenuLocalizeTextureSwap"_h, false));
    }
    const varo::CTextureView* Drawn(uint32_t primitive) const {
        return m_model->GetModel().FindMaterialTextureOverride(0, primitive);
    }

};

// The path's language tag names the pack; its wanted texture goes over the placeholder's
// material only, the pack held by the model's entry after the component has gone; with the
// wanted texture missing, the pack's texture of the placeholder's name stands in.
TEST_F(LocalizeTextureSwapTest, TheLanguagesPackReplacesThePlaceholderAndTheComponentGoes) {
    const std::string file = std::string("logo_") + GetLanguageSuffix() + ".q7tx";
    varo::CResTexture* pack = AddPack(file, {"logo_a", "tex_dummy"});
    ASSERT_NE(pack, nullptr);
    CMenuLocalizeTextureSwap* swap = MakeSwap("#/menu/title/logo_<LG>.q7tx", "logo_a"_h, "tex_dummy"_h);
    ASSERT_NE(swap, nullptr);
    EXPECT_EQ(swap->GetStep(), CMenuLocalizeTextureSwap::kStepLoad);
    EXPECT_EQ(RunUntilGone(), 4);  // load, wait, apply, remove
    EXPECT_EQ(Drawn(0), pack->GetTexture(pack->FindTextureIndex("logo_a"_h)));
    EXPECT_EQ(Drawn(1), nullptr);
    EXPECT_EQ(pack->GetRefCount(), 1u);  // the model's entry

    swap = MakeSwap("#/menu/title/logo_<LG>.q7tx", "logo_missing"_h, "tex_dummy"_h);
    ASSERT_NE(swap, nullptr);
    EXPECT_EQ(RunUntilGone(), 4);
    EXPECT_EQ(Drawn(0), pack->GetTexture(pack->FindTextureIndex("tex_dummy"_h)));
    EXPECT_EQ(pack->GetRefCount(), 1u);  // the entry replaced, not added
    m_model->GetModel().ClearMaterialTextureOverrides();
    EXPECT_EQ(pack->GetRefCount(), 0u);
}

// Without names, every pack texture named like a model texture replaces it; a pack the file
// system never gives (no loader here) and an empty path change nothing, and the component goes.
TEST_F(LocalizeTextureSwapTest, WithoutNamesEveryTextureOfTheModelsNameIsReplacedAndAMissingPackChangesNothing) {
    varo::CResTexture* pack = AddPack("names.q7tx", {"tex_other", "tex_unused"});
    ASSERT_NE(pack, nullptr);
    ASSERT_NE(MakeSwap("names.q7tx", 0, 0), nullptr);
    EXPECT_EQ(RunUntilGone(), 4);
    EXPECT_EQ(Drawn(0), nullptr);
    EXPECT_EQ(Drawn(1), pack->GetTexture(pack->FindTextureIndex("tex_other"_h)));
    m_model->GetModel().ClearMaterialTextureOverrides();

    for (const char* path : {"#/menu/title/absent_<LG>.q7tx", ""}) {
        ASSERT_NE(MakeSwap(path, "logo_a"_h, "tex_dummy"_h), nullptr);
        EXPECT_EQ(RunUntilGone(), 4) << path;
        EXPECT_EQ(Drawn(0), nullptr) << path;
        EXPECT_EQ(Drawn(1), nullptr) << path;
    }
}

}  // namespace
}  // namespace vesk
