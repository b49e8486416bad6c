// Layer models, clips and the text object pool (see menu_layer_parts.h).
#include "engine/menu/menu_layer_parts.h"

#include <cmath>

#include "engine/menu/menu_object.h"
#include "engine/model/model.h"

namespace varo {

namespace menu_layer_parts_detail {
CMenuTextObject g_menuTexts[kMenuTextCapacity];
uint32_t g_menuTextCount = 0;

MenuTextHandle MakeMenuTextHandle(uint32_t index) {
    return (static_cast<uint32_t>(g_menuTexts[index].serial) << 16) | (index + 1);
}
}  // namespace menu_layer_parts_detail

bool IsMenuLayerModelReady(const CMenuLayerObject& layer) {
    const gmdCObjModel* model = layer.m_pModel;
    return model != nullptr && !model->IsBusy() && model->GetBoneCount() != 0 && model->IsPoseReady();
}

uint16_t FindMenuLayerBone(const CMenuLayerObject& layer, uint32_t boneHash) {
    return layer.m_pModel != nullptr ? layer.m_pModel->FindBoneIndex(boneHash) : 0xFFFF;
}

BONE_POSE* GetMenuLayerBonePose(CMenuLayerObject& layer, uint16_t bone) {
    gmdCObjModel* model = layer.m_pModel;
    if (model == nullptr || bone >= model->GetBoneCount() || model->GetLocalPose() == nullptr) return nullptr;
    return &model->GetLocalPose()[bone];
}

bool GetMenuLayerBoneRect(CMenuLayerObject& layer, uint16_t bone, MENU_CLIP_RECT* out) {
    const BONE_POSE* pose = GetMenuLayerBonePose(layer, bone);
    if (pose == nullptr || out == nullptr) return false;
    const MENU_LAYER_VIEW& view = layer.m_view;
    out->x = pose->translation.x * view.scaleX + view.offsetX;
    out->y = pose->translation.y * view.scaleY + view.offsetY;
    out->w = std::fabs(pose->scale.x * view.scaleX);
    out->h = std::fabs(pose->scale.y * view.scaleY);
    return true;
}

MenuTextHandle CreateMenuText(const CMenuLayerObject& layer, uint32_t nameHash) {
    using namespace menu_layer_parts_detail;
    if (nameHash == 0) return 0;
    for (uint32_t i = 0; i < kMenuTextCapacity; ++i) {
        CMenuTextObject& text = g_menuTexts[i];
        if (text.layer != nullptr) continue;
        const uint16_t serial = static_cast<uint16_t>(text.serial + 1 == 0 ? 1 : text.serial + 1);
        text = CMenuTextObject{};
        text.serial = serial;
        text.nameHash = nameHash;
        text.layer = &layer;
        ++g_menuTextCount;
        return MakeMenuTextHandle(i);
    }
    return 0;
}

CMenuTextObject* GetMenuText(MenuTextHandle handle) {
    using namespace menu_layer_parts_detail;
    const uint32_t index = (handle & 0xFFFF) - 1;
    if (handle == 0 || index >= kMenuTextCapacity) return nullptr;
    CMenuTextObject& text = g_menuTexts[index];
    return text.layer != nullptr && text.serial == (handle >> 16) ? &text : nullptr;
}

void ReleaseMenuText(MenuTextHandle handle) {
    CMenuTextObject* text = GetMenuText(handle);
    if (text == nullptr) return;
    const uint16_t serial = text->serial;
    *text = CMenuTextObject{};
    text->serial = serial;
    --menu_layer_parts_detail::g_menuTextCount;
}

MenuTextHandle FindMenuText(const CMenuLayerObject& layer, uint32_t nameHash, uint32_t offset) {
    using namespace menu_layer_parts_detail;
    // Creation order is approximated by pool order, which matches it while nothing was released
    // in between.
    for (uint32_t i = 0; i < kMenuTextCapacity; ++i) {
        if (g_menuTexts[i].layer != &layer || g_menuTexts[i].nameHash != nameHash) continue;
        if (offset-- == 0) return MakeMenuTextHandle(i);
    }
    return 0;
}

void ReleaseMenuLayerTexts(const CMenuLayerObject& layer) {
    using namespace menu_layer_parts_detail;
    if (g_menuTextCount == 0) return;
    for (uint32_t i = 0; i < kMenuTextCapacity; ++i) {
        if (g_menuTexts[i].layer == &layer) ReleaseMenuText(MakeMenuTextHandle(i));
    }
}

uint32_t GetMenuTextCount() {
    return menu_layer_parts_detail::g_menuTextCount;
}

float MeasureMenuTextHeight(const MENU_TEXT_STYLE& style, float scale, const char* text, uint32_t length) {
    uint32_t lines = 1;
    for (uint32_t i = 0; text != nullptr && i < length && text[i] != '\0'; ++i) {
        if (text[i] == '\n') ++lines;
    }
    return static_cast<float>(lines) * (style.size + style.lineSpace) * scale;
}

void ApplyMenuLayerClip(CMenuLayerObject& layer, const MENU_CLIP_RECT& rect) {
    using namespace menu_layer_parts_detail;
    MENU_CLIP_RECT clip = rect;
    clip.enabled = 1;
    layer.m_clip = clip;
    layer.m_modelClip = clip;
    for (CMenuTextObject& text : g_menuTexts) {
        if (text.layer == &layer) text.clip = clip;
    }
}

}  // namespace varo
