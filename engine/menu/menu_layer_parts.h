// The parts of a menu layer that menu components reach: the layer's model (not owned by the layer)
// with its bone lookup and bone rectangles, the layer's clip rectangles, and text objects placed on
// a layer. Text objects live in one fixed pool and are reached by handle (index and serial), so a
// handle kept after its object went (released, or its layer left) finds nothing. A text object
// points at text its creator keeps alive. Main thread only.
#pragma once

#include <cstdint>

#include "engine/model/bone_pose.h"

namespace varo {

class CMenuLayerObject;
class CMenuText;
class gmdCObjModel;

struct MENU_CLIP_RECT {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    uint8_t enabled = 0;
};

// The layer's mapping from model coordinates to screen coordinates: the layer camera's when the
// layer has its own, else the identity.
struct MENU_LAYER_VIEW {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

// ---- The layer's model ----
// A model is set and neither loading nor without its pose.
bool IsMenuLayerModelReady(const CMenuLayerObject& layer);
// The bone's number in the layer model's skeleton, 0xFFFF without model or bone.
uint16_t FindMenuLayerBone(const CMenuLayerObject& layer, uint32_t boneHash);
// The bone's current pose, or null (no model, no pose, index out of range).
BONE_POSE* GetMenuLayerBonePose(CMenuLayerObject& layer, uint16_t bone);
// The bone's screen rectangle: its translation through the layer's view gives x and y, its scale
// (times the view's scale) the extent. False when the bone has no pose.
bool GetMenuLayerBoneRect(CMenuLayerObject& layer, uint16_t bone, MENU_CLIP_RECT* out);

// ---- Text objects ----
struct MENU_TEXT_STYLE {
    uint32_t fontId = 0;
    uint8_t align = 0;
    float size = 0.0f;  // glyph height
    float lineSpace = 0.0f;  // added below each line
};

struct CMenuTextObject {
    uint32_t nameHash = 0;
    const CMenuLayerObject* layer = nullptr;  // null: the pool entry is free
    MENU_TEXT_STYLE style;
    float scale = 1.0f;
    float posX = 0.0f;
    float posY = 0.0f;
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;
    const char* text = nullptr;
    uint32_t textLength = 0;
    uint8_t visible = 1;
    MENU_CLIP_RECT clip;
    uint16_t serial = 0;
    CMenuText* part = nullptr;  // the text component of a text part (not owned), null for a plain text
};

using MenuTextHandle = uint32_t;  // 0: none
inline constexpr uint32_t kMenuTextCapacity = 1024;

// A new text object of the name on the layer; 0 when the pool is full or the name hash is 0.
MenuTextHandle CreateMenuText(const CMenuLayerObject& layer, uint32_t nameHash);
// The object of a live handle, else null.
CMenuTextObject* GetMenuText(MenuTextHandle handle);
// Stale and 0 handles are ignored.
void ReleaseMenuText(MenuTextHandle handle);
// The layer's `offset`-th text object of the name (creation order), 0 when none.
MenuTextHandle FindMenuText(const CMenuLayerObject& layer, uint32_t nameHash, uint32_t offset = 0);
// Every text object of the layer released (the layer leaves).
void ReleaseMenuLayerTexts(const CMenuLayerObject& layer);
uint32_t GetMenuTextCount();
// Height of a text: one line per newline-separated piece (at least one), each (size + line
// space) x scale.
float MeasureMenuTextHeight(const MENU_TEXT_STYLE& style, float scale, const char* text, uint32_t length);

// The rectangle, clip flag set, given to the layer's own clip, its model's and every text object
// of the layer.
void ApplyMenuLayerClip(CMenuLayerObject& layer, const MENU_CLIP_RECT& rect);

}  // namespace varo
