// The parts of a menu layer that menu components reach: the layer's model with its bone lookup and
// bone rectangles, the layer's clip rectangles, text objects placed on a layer, and the parts a
// layer builds from its layout model once it has loaded (one text per text node, one collision
// area per collision node, read through the model's named settings). Text objects live in one
// fixed pool and are reached by handle (index and serial), so a handle kept after its object went
// (released, or its layer left) finds nothing. A text object points at text its creator keeps
// alive. Main thread only.
#pragma once

#include <cstdint>

#include "engine/model/bone_pose.h"
#include "engine/object/property/param_value.h"

namespace varo {

class CMenuLayerObject;
class CResTexture;
class CMenuText;
class CObject;
class gmdCObjModel;
struct ResObjectEntry;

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
// The menu text components joined to the layer as text parts, in pool order (at most capacity);
// their number.
uint32_t CollectMenuLayerTextParts(const CMenuLayerObject& layer, CMenuText** out, uint32_t capacity);
// Every text object of the layer released (the layer leaves).
void ReleaseMenuLayerTexts(const CMenuLayerObject& layer);
uint32_t GetMenuTextCount();
// Height of a text: one line per newline-separated piece (at least one), each (size + line
// space) x scale.
float MeasureMenuTextHeight(const MENU_TEXT_STYLE& style, float scale, const char* text, uint32_t length);

// The rectangle, clip flag set, given to the layer's own clip, its model's and every text object
// of the layer.
void ApplyMenuLayerClip(CMenuLayerObject& layer, const MENU_CLIP_RECT& rect);

// ---- Named settings of a layout model ----
// A setting is an entry of the model object's resource named like the setting ("MenuTextSetting",
// "MenuCollisionSetting", ...); each of its parameters is one value list: the parameter's name
// hash is the list's key, its value (one value, several of one type, or an array of mixed
// values) the list's values.
struct MENU_SETTING_LIST {
    uint32_t key = 0;
    const ParamValue* value = nullptr;  // null: no list

    uint32_t Count() const { return value != nullptr ? value->m_count : 0; }
    // Several values of different types (an array of typed values).
    bool IsMixed() const { return value != nullptr && value->m_type == kParamArray; }
    // The type of value i (kParamNone past the end).
    uint32_t TypeOf(uint32_t i) const;
    int32_t Int(uint32_t i) const { return i < Count() ? value->GetInt(i) : 0; }
    float Float(uint32_t i) const { return i < Count() ? value->GetFloat(i) : 0.0f; }
};
// The model object's setting of that name hash (linear search of its resource's entries); null
// without model, resource or entry.
const ResObjectEntry* FindMenuModelSetting(const CObject* model, uint32_t settingHash);
uint32_t GetMenuSettingListCount(const ResObjectEntry* setting);
// List i of the setting (an empty record past the end).
MENU_SETTING_LIST GetMenuSettingList(const ResObjectEntry* setting, uint32_t i);

// ---- Parts built from the layout model ----
// Nodes of the layout are the bones of the model's skeleton, by name: a bone whose name starts
// with "_text_" is a text node, one whose name starts with "_col_" a collision node.
inline constexpr const char* kMenuTextNodePrefix = "_text_";
inline constexpr const char* kMenuCollisionNodePrefix = "_col_";

// One entry of a layer's text table: the text object, its name hash and kind (1 plain text,
// 2 talk-window text).
struct MENU_LAYER_TEXT {
    MenuTextHandle text = 0;
    uint32_t nameHash = 0;
    uint32_t kind = 0;
};

// One pointer area of a layer, made for a collision node.
class CRefModelMenuCollision;

struct MENU_COLLISION_AREA {
    uint32_t drawOrder = 10;
    uint8_t nodeFlag = 0;
    uint16_t nodeIndex = 0;
    uint32_t nameHash = 0;
    uint32_t cameraHash = 0;
    int16_t focusPos = -1;
    int16_t priority = 0;
    uint8_t secondary = 0;
    uint8_t isCommand = 0;
    uint32_t dragNode = 0;
    uint32_t command1 = 0;
    uint32_t command2 = 0;
    uint8_t further = 0;
    uint8_t enable = 1;
    uint8_t dragged = 0;  // the held button has moved its drag node
    // The area's shape: a collision component on a child object of the layer's model, which the
    // layer's hit test runs (null without a model, or for an area made by hand).
    CRefModelMenuCollision* shape = nullptr;
};

// A texture change of one material of the layer's model (one slot per material of the model's
// first resource, made with the layer's first change). A change waits (pending) until the layer's texture pass finds its pack ready;
// then the material draws that texture of the pack (`current`, one reference held) and the
// pending half is emptied.
struct MENU_TEXTURE_SLOT {
    CResTexture* resource = nullptr;  // the pack given directly (one reference), else null
    uint32_t packHash = 0;  // the pack to find in the texture list when no resource is given
    uint32_t materialHash = 0;
    uint32_t resourceIndex = 0;  // the model resource whose material takes it
    uint16_t textureIndex = 0;
    uint8_t perResource = 0;
    uint8_t pending = 0;
    CResTexture* current = nullptr;  // the texture the material draws now (one reference)
    uint16_t currentIndex = 0;
};

// Builds the layer's parts from its loaded model (nothing when the model object has no resource
// entries, i.e. no settings): the text table with one text per text node, sorted by name hash,
// and the collision areas. The font of a text: with no "MenuTextSetting", the style
// "inventory_category_font"; else the first value of the lists keyed by the node's name hash
// (none: no font). Parts a layer held are released first.
void BuildMenuLayerParts(CMenuLayerObject& layer);
// Frees the text table (and its texts) and the area array.
void ReleaseMenuLayerParts(CMenuLayerObject& layer);
// The text table entry of that name hash (bisection when sorted and holding more than one entry,
// else a walk); null when absent.
const MENU_LAYER_TEXT* FindMenuLayerText(const CMenuLayerObject& layer, uint32_t nameHash);
// The text's string and its visible flag; false without the text. The layout's own texts hold the
// pointer (its owner keeps it alive); a menu text component joined as a part copies the string.
bool SetMenuLayerText(const CMenuLayerObject& layer, uint32_t nameHash, const char* text);
bool SetMenuLayerTextVisible(CMenuLayerObject& layer, uint32_t nameHash, bool on);
// A new text object `name` on the layer with the settings of the text `like` (font, size, box),
// `offsetY` below or above it (model space, y up). When `like` draws through a model-placed part,
// the new text gets a part of its own on an object of that name under the layout model, placed
// from the same layout text part with the offset, so it is drawn too. 0 when `like` is stale, the
// name empty or the pool full. ReleaseMenuTextAndPart lets both go.
MenuTextHandle CreateMenuTextLike(CMenuLayerObject& layer, MenuTextHandle like, const char* name, float offsetY);
void ReleaseMenuTextAndPart(MenuTextHandle handle);
// A collision area for a node with the defaults (not added to the layer's area list), configured
// from `setting` (the model's "MenuCollisionSetting" when null); `name` replaces the node's name
// for the area's name hash. False for a node outside the skeleton.
bool CreateMenuCollisionArea(CMenuLayerObject& layer, uint16_t node, const ResObjectEntry* setting, const char* name,
                             MENU_COLLISION_AREA* out);
// The first area with that name hash, or null.
MENU_COLLISION_AREA* FindMenuCollisionArea(CMenuLayerObject& layer, uint32_t nameHash);
// The enable flag of the first area of the name, or of every area; the command of the first area
// of the name. False when there is no such area.
bool SetMenuAreaEnable(CMenuLayerObject& layer, uint32_t nameHash, uint8_t value);
void SetMenuAllAreasEnable(CMenuLayerObject& layer, uint8_t value);
// The focus position the first area of the name gives the pointer, and its further flag.
bool SetMenuAreaFocus(CMenuLayerObject& layer, uint32_t nameHash, int16_t focusPos, uint8_t flag);
bool SetMenuAreaCommand(CMenuLayerObject& layer, uint32_t nameHash, uint8_t isCommand, uint32_t value1,
                        uint32_t value2);
// The text's font style (its font is looked up by the style when drawn); nothing for hash 0 or
// font id 0.
bool SetMenuLayerTextFont(CMenuLayerObject& layer, uint32_t nameHash, uint32_t fontId);
// The text node named `nodeName` gets a text part as the layer's build gives one (its font from
// "MenuTextSetting"), named `name` when that is not empty; only for a layout model with a menu
// animation and a setting table. False when nothing was made.
bool CreateTextByName(CMenuLayerObject& layer, const char* nodeName, const char* name);

// The visible flag of the text of every text node in that subtree.
void SetMenuTextVisibleInTree(CMenuLayerObject& layer, uint32_t nodeHash, bool on);

}  // namespace varo
