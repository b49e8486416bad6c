// Layer models, clips, the text object pool and the parts built from a layout model (see
// menu_layer_parts.h).
#include "engine/menu/menu_layer_parts.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/file/res_object.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_ref_model_primitive.h"
#include "engine/menu/menu_render.h"
#include "engine/menu/text/menu_talk_win_text.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "engine/object/class_registry.h"
#include "engine/file/res_list.h"
#include "engine/model/model.h"
#include "engine/model/res_mesh.h"
#include "engine/render/res_texture.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/object.h"

namespace varo {

namespace menu_layer_parts_detail {
// Fixed pool shared by the texts of all layers. An entry is in use exactly while its layer pointer
// is set, and g_menuTextCount follows that: CreateMenuText raises it and ReleaseMenuText lowers
// it. Code elsewhere should hold handles rather than pointers, since a released entry is handed to
// the next text created. There is no locking, so all use must stay on one thread.
CMenuTextObject g_menuTexts[kMenuTextCapacity];
uint32_t g_menuTextCount = 0;

// The serial goes in the high 16 bits and the slot number plus one in the low 16. A fresh slot 0
// gets serial 1 and so the handle 0x00010001. Because of the plus one no handle is ever 0, which
// leaves 0 free to mean no text.
MenuTextHandle MakeMenuTextHandle(uint32_t index) {
    return (static_cast<uint32_t>(g_menuTexts[index].serial) << 16) | (index + 1);
}
}  // namespace menu_layer_parts_detail

// The null test comes first and the busy test before the bone and pose tests, so the pose is asked
// for only on a model that has finished its work and has bones.
bool IsMenuLayerModelReady(const CMenuLayerObject& layer) {
    const gmdCObjModel* model = layer.m_pModel;
    return model != nullptr && !model->IsBusy() && model->GetBoneCount() != 0 && model->IsPoseReady();
}

// Without a model the answer is 0xFFFF, the same value the skeleton search uses for a missing
// bone. It can be passed straight to GetMenuLayerBonePose, whose range test turns it into null.
uint16_t FindMenuLayerBone(const CMenuLayerObject& layer, uint32_t boneHash) {
    return layer.m_pModel != nullptr ? layer.m_pModel->FindBoneIndex(boneHash) : 0xFFFF;
}

// The pointer leads into the model's own local pose, not to a copy. What a caller writes through
// it changes the model, and it must not be kept beyond the model's life.
BONE_POSE* GetMenuLayerBonePose(CMenuLayerObject& layer, uint16_t bone) {
    gmdCObjModel* model = layer.m_pModel;
    if (model == nullptr || bone >= model->GetBoneCount() || model->GetLocalPose() == nullptr) return nullptr;
    return &model->GetLocalPose()[bone];
}

// A layout bone carries a rectangle: its translation is the position and its scale the size. The
// view scales both, but only the position takes the offset. With translation x 100, scaleX 0.5 and
// offsetX 10, x becomes 60; a bone scale of -40 gives a width of 20, as the sign of a mirrored
// bone or view is dropped. On false, out is left untouched.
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

// Takes the first free entry of the pool, so a released slot is filled again before later ones.
// The result is 0 both for a name hash of 0 and for a full pool, and GetMenuText answers null for
// that 0, so callers need to test just one of the two.
MenuTextHandle CreateMenuText(const CMenuLayerObject& layer, uint32_t nameHash) {
    using namespace menu_layer_parts_detail;
    if (nameHash == 0) return 0;
    for (uint32_t i = 0; i < kMenuTextCapacity; ++i) {
        CMenuTextObject& text = g_menuTexts[i];
        if (text.layer != nullptr) continue;
        const uint16_t serial = static_cast<uint16_t>(text.serial + 1 == 0 ? 1 : text.serial + 1);
        // Resetting the whole entry clears what the previous text left behind, which would also
        // wipe the serial. It is therefore worked out before the reset and written back after it,
        // and this is what makes handles to the slot's earlier text fail in GetMenuText.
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
    // A handle whose low half is 0 wraps to 0xFFFFFFFF here and is caught by the capacity test
    // below.
    const uint32_t index = (handle & 0xFFFF) - 1;
    if (handle == 0 || index >= kMenuTextCapacity) return nullptr;
    CMenuTextObject& text = g_menuTexts[index];
    // Both tests matter. The layer pointer rejects a slot that is free, while the serial rejects a
    // slot that was released and then given to another text.
    return text.layer != nullptr && text.serial == (handle >> 16) ? &text : nullptr;
}

void ReleaseMenuText(MenuTextHandle handle) {
    CMenuTextObject* text = GetMenuText(handle);
    if (text == nullptr) return;
    // The serial outlives the entry, so that the next text in this slot gets a different one.
    // Releasing a stale handle or 0 does nothing, which keeps the counter right when a text is
    // released twice. The text's part object is not deleted here; ReleaseMenuTextAndPart does
    // that.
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
        // The offset counts down over the matches only: 0 gives the first text of the name in this
        // layer, 1 the second, and so on. When fewer exist the loop runs out and 0 is returned.
        if (offset-- == 0) return MakeMenuTextHandle(i);
    }
    return 0;
}

// Walks the pool instead of the layer's table, so it also reaches texts that never got a table
// entry, such as those of CreateMenuTextLike. The part objects stay; only the pool entries are
// given back.
void ReleaseMenuLayerTexts(const CMenuLayerObject& layer) {
    using namespace menu_layer_parts_detail;
    if (g_menuTextCount == 0) return;
    for (uint32_t i = 0; i < kMenuTextCapacity; ++i) {
        if (g_menuTexts[i].layer == &layer) ReleaseMenuText(MakeMenuTextHandle(i));
    }
}

// Texts without a part are skipped. The walk stops once the buffer is full, so a result equal to
// the capacity can mean that there were more parts than fitted.
uint32_t CollectMenuLayerTextParts(const CMenuLayerObject& layer, CMenuText** out, uint32_t capacity) {
    uint32_t count = 0;
    for (uint32_t i = 0; i < kMenuTextCapacity && count < capacity; ++i) {
        const CMenuTextObject& text = menu_layer_parts_detail::g_menuTexts[i];
        if (text.layer == &layer && text.part != nullptr) out[count++] = text.part;
    }
    return count;
}

uint32_t GetMenuTextCount() {
    return menu_layer_parts_detail::g_menuTextCount;
}

// Counts line feeds and does no wrapping to a box. The count starts at one, so a null or empty
// text is still one line high, and a line feed at the end adds an empty line. With size 20, line
// space 4 and scale 1, "a\nb" gives 2 * 24 = 48. Counting stops at the length or at the
// terminating zero, whichever comes first.
float MeasureMenuTextHeight(const MENU_TEXT_STYLE& style, float scale, const char* text, uint32_t length) {
    uint32_t lines = 1;
    for (uint32_t i = 0; text != nullptr && i < length && text[i] != '\0'; ++i) {
        if (text[i] == '\n') ++lines;
    }
    return static_cast<float>(lines) * (style.size + style.lineSpace) * scale;
}

void ApplyMenuLayerClip(CMenuLayerObject& layer, const MENU_CLIP_RECT& rect) {
    using namespace menu_layer_parts_detail;
    // The caller's enabled value is ignored, as applying a clip always switches it on. The same
    // rectangle goes to the layer, its model and each text the layer has at this moment; a text
    // created afterwards starts with the default clip until this is called again.
    MENU_CLIP_RECT clip = rect;
    clip.enabled = 1;
    layer.m_clip = clip;
    layer.m_modelClip = clip;
    for (CMenuTextObject& text : g_menuTexts) {
        if (text.layer == &layer) text.clip = clip;
    }
}

}  // namespace varo

// ---- Named settings and the parts built from the layout model ----

namespace varo {

namespace menu_layer_parts_detail {
// These settings and list keys are matched by the hash of the exact string, so changing a single
// letter here would silently stop the layout data from being found.
constexpr uint32_t kTextSetting = "MenuTextSetting"_h;
constexpr uint32_t kCollisionSetting = "MenuCollisionSetting"_h;
constexpr uint32_t kDefaultTextFont = "inventory_category_font"_h;
constexpr uint32_t kParentLayerCollision = "PARENT_LAYER_COLLISION"_h;
constexpr uint32_t kMouseChangesFocus = "MOUSE_ON_CHAMGE_FOCUS"_h;

// The cast is not checked at run time, so this may be called only for a model whose resource
// object is a CResObject.
const CResObject* LayerModelResource(const CObject* model) {
    return model != nullptr ? static_cast<const CResObject*>(model->m_pResObject) : nullptr;
}

// The skeleton of the layer's model and its node names, or null.
const CResSkeleton* LayerSkeleton(const CMenuLayerObject& layer) {
    return layer.m_pModel != nullptr ? layer.m_pModel->GetSkeleton() : nullptr;
}

// The name of every node in order, from the skeleton's name block (which is checked at load).
template <class Fn>
void ForEachLayerNode(const CResSkeleton& skeleton, Fn&& fn) {
    // The names lie one after another, each ended by a zero, so the only way to a node's name is
    // to step over those before it. In "a\0bc\0" node 0 is "a" and node 1 starts two bytes in. The
    // pointer handed to fn lies in the skeleton's block and is valid only as long as the skeleton.
    const char* name = skeleton.GetNodeNameBlock();
    if (name == nullptr) return;
    for (uint16_t node = 0; node < skeleton.GetBoneCount(); ++node) {
        fn(node, name);
        name += std::strlen(name) + 1;
    }
}

bool LayerNodeHasPrefix(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The memory comes back zero-filled, or null when the allocator refuses. It has to be freed with
// the same heap id, which is why the release code passes the layer's m_heapId.
void* AllocLayerParts(size_t bytes, uint8_t heapId) {
    void* p = AllocateFromAllocator(bytes, heapId);
    if (p != nullptr) std::memset(p, 0, bytes);
    return p;
}

// Every list of the setting keyed by `key`, in order.
template <class Fn>
void ForEachLayerSettingList(const ResObjectEntry* setting, uint32_t key, Fn&& fn) {
    // A null setting counts as zero lists, so callers can pass the result of FindSetting without
    // testing it.
    const uint32_t count = GetMenuSettingListCount(setting);
    for (uint32_t i = 0; i < count; ++i) {
        const MENU_SETTING_LIST list = GetMenuSettingList(setting, i);
        if (list.key == key) fn(list);
    }
}

// The text node's part: a child object of the layout model with a model-placed text (kind 1) or a
// talk-window text (kind 2) that draws the text through its font. Without a model, or when the
// object cannot be made, the text stays a plain text object.
void CreateLayerTextPart(CMenuLayerObject& layer, const CResSkeleton& skeleton, uint16_t node, const char* nodeName,
                         MenuTextHandle handle, uint32_t kind, const ResObjectEntry* setting, const char* objectName) {
    CMenuTextObject* text = GetMenuText(handle);
    if (text == nullptr || layer.m_model == nullptr) return;
    char name[96];
    // A given name is used as it is. Otherwise the name is built from node, model and instance, so
    // that copies of one layer get different object names. Both are cut to 95 characters by the
    // buffer.
    if (objectName != nullptr) {
        std::snprintf(name, sizeof name, "%s", objectName);
    } else {
        std::snprintf(name, sizeof name, "%s_%s_%d", nodeName,
                      layer.m_model->GetName() != nullptr ? layer.m_model->GetName() : "", static_cast<int>(layer.m_instance));
    }
    CObject* child = CreateObjectInArea<CObject>(layer.m_heapId, name, layer.m_model, 0);
    if (child == nullptr) return;
    CRefModelMenuText* part =
        kind == 2 ? AddMenuTalkWinText(child)
                  : dynamic_cast<CRefModelMenuText*>(CreateRegisteredObject(child, layer.m_heapId, "CRefModelMenuText"_h));
    if (part == nullptr) {
        // The child was made only to carry the part, so it goes again when the part cannot be
        // made. The pool entry stays behind as a text without a part.
        CObject::Delete(child);
        return;
    }
    // The part's index among the layout's text nodes places it from the layout's text table.
    uint16_t index = 0;
    // Counts the text nodes stored before this one. If nodes 0, 3 and 7 have the text prefix, node
    // 7 gets index 2. Nodes of other kinds do not count, so the index matches a text table holding
    // one entry per text node, in node order.
    ForEachLayerNode(skeleton, [&](uint16_t n, const char* other) {
        if (n < node && LayerNodeHasPrefix(other, kMenuTextNodePrefix)) ++index;
    });
    part->m_textPartIndex = index;
    part->ResetPlacement(node);
    if (const auto* render =
            dynamic_cast<const CMenuRenderComponent*>(layer.m_model->FindProperty("CMenuRenderComponent"_h))) {
        // One above the layout's own draw priority, which keeps the text apart from the model it
        // belongs to. A draw type of 0 leaves the part's own render pass as it was.
        part->m_sortValue = static_cast<int32_t>(render->m_drawPriority + 1);
        if (render->m_drawType != 0) part->m_renderPass = static_cast<int32_t>(render->m_drawType);
        // A layout without a text table places the text through the model's menu camera.
        part->m_cameraRecordId = render->m_cameraName;
    }
    part->SetFontId(text->style.fontId);
    // The text's measurements (a line's height) follow the glyph height of the font it draws with.
    if (const CFont* font = part->GetFont()) text->style.size = static_cast<float>(font->GetSizeY());
    // The same condition that makes a talk-window text in CreateLayerText also supplies its show
    // step: mixed values whose second is a float. If several lists of the node qualify, the last
    // one counts.
    ForEachLayerSettingList(setting, CalcNameHash(nodeName), [&](const MENU_SETTING_LIST& list) {
        if (list.IsMixed() && list.Count() >= 2 && list.TypeOf(1) == kParamFloat) part->m_ftimeShowStep = list.Float(1);
    });
    // Links both ways: the pool entry reaches the part for drawing and strings, and the part knows
    // the handle it belongs to. Until this point every early return leaves the entry without a
    // part, and the other functions here test for that.
    text->part = part;
    part->SetLayerTextHandle(handle);
    part->SetNameHash(text->nameHash);
}

// `givenName` (null or empty: none) names the part's object and gives its name hash; the
// setting's lists stay keyed by the node's own name.
void CreateLayerText(CMenuLayerObject& layer, const CResSkeleton& skeleton, uint16_t node, const char* nodeName,
                     const ResObjectEntry* setting, const char* givenName = nullptr) {
    // An empty name is turned into null so that the tests below need only one form of "no name
    // given"; otherwise the text would be registered under the hash of an empty string.
    if (givenName != nullptr && givenName[0] == '\0') givenName = nullptr;
    const uint32_t nodeHash = CalcNameHash(nodeName);
    const uint32_t nameHash = givenName != nullptr ? CalcNameHash(givenName) : nodeHash;
    const MenuTextHandle handle = CreateMenuText(layer, nameHash);
    CMenuTextObject* text = GetMenuText(handle);
    if (text == nullptr) return;
    // The node's bind pose places the text: its translation the position, its scale the box.
    const BONE_POSE pose = skeleton.GetBindPose(node);
    text->posX = pose.translation.x;
    text->posY = pose.translation.y;
    text->boxWidth = std::fabs(pose.scale.x);
    text->boxHeight = std::fabs(pose.scale.y);
    uint32_t kind = 1;
    // The default font is used only if the layout has no text setting at all. When there is a
    // setting but no list for this node, the font id keeps the value a new style starts with.
    if (setting == nullptr && layer.FindSetting(kTextSetting) == nullptr) {
        text->style.fontId = kDefaultTextFont;
    } else {
        // With several lists for one node the font of the last one stays, whereas a single list
        // with a float second value is enough to make the kind 2.
        ForEachLayerSettingList(setting, nodeHash, [&](const MENU_SETTING_LIST& list) {
            if (list.Count() == 0) return;
            text->style.fontId = static_cast<uint32_t>(list.Int(0));
            // Mixed values whose second is a float make a talk-window text.
            if (list.IsMixed() && list.Count() >= 2 && list.TypeOf(1) == kParamFloat) kind = 2;
        });
    }
    CreateLayerTextPart(layer, skeleton, node, nodeName, handle, kind, setting, givenName);
    // When the table is full or was never allocated the text is still kept in the pool.
    // FindMenuLayerText does not see it then, but SetMenuLayerText reaches it through
    // FindMenuText.
    if (layer.m_textCount < layer.m_textCapacity) layer.m_texts[layer.m_textCount++] = {handle, nameHash, kind};
    CMenuObject* screen = layer.m_menu;
    // Called last, when the text has its placement, font, part and table entry, so the screen can
    // use the handle at once.
    if (screen != nullptr && screen->m_textCallback != nullptr)
        screen->m_textCallback(screen, &layer.m_nameHash, layer.m_instance, handle);
}

void SortLayerTexts(CMenuLayerObject& layer) {
    // Insertion sort: stable, and the table holds one entry per text node.
    for (uint32_t i = 1; i < layer.m_textCount; ++i) {
        const MENU_LAYER_TEXT entry = layer.m_texts[i];
        uint32_t j = i;
        // The strict comparison leaves equal hashes in the order they were added.
        // FindMenuLayerText returns the first of equal entries, so texts that share a name always
        // resolve to the one added first.
        for (; j > 0 && layer.m_texts[j - 1].nameHash > entry.nameHash; --j) layer.m_texts[j] = layer.m_texts[j - 1];
        layer.m_texts[j] = entry;
    }
    layer.m_textsSorted = 1;
}

// The node's number and name, by the node's name hash; false when absent.
bool FindLayerNode(const CResSkeleton& skeleton, uint32_t nodeHash, uint16_t* node) {
    const uint16_t found = skeleton.FindBone(nodeHash);
    if (found == 0xFFFF) return false;
    *node = found;
    return true;
}

// The node and every following node whose parent lies at or after it (its subtree in stored order).
template <class Fn>
void ForEachLayerSubtreeNode(const CResSkeleton& skeleton, uint16_t start, Fn&& fn) {
    // Relies on the skeleton storing a subtree as one unbroken run. With parents {none, 0, 1, 1,
    // 0} and start 1 it visits 1, 2 and 3, then stops at node 4 because its parent 0 lies before
    // the start. The counter is 32 bits wide so that start + 1 cannot wrap.
    fn(start);
    for (uint32_t node = start + 1u; node < skeleton.GetBoneCount(); ++node) {
        const uint16_t parent = skeleton.GetParent(static_cast<uint16_t>(node));
        if (parent == 0xFFFF || parent < start) break;
        fn(static_cast<uint16_t>(node));
    }
}

// One empty texture slot per material of the model's first resource (in the resource's sorted
// name order); none without a model or a first resource with materials. Made on the layer's first
// texture change, so that layers that never change one take no memory for them.
void BuildLayerTextureSlots(CMenuLayerObject& layer) {
    // Slots are made once and then kept until ReleaseMenuLayerParts, since they hold references to
    // texture packs. On every early return the count stays as it was, so a later texture change
    // simply tries again.
    if (layer.m_textureSlots != nullptr) return;
    const MESH_PART_INFO* part = layer.m_pModel != nullptr ? layer.m_pModel->GetPart(0) : nullptr;
    const MESH_RES_DATA* data = part != nullptr && part->m_pMesh != nullptr ? part->m_pMesh->GetMeshData() : nullptr;
    if (data == nullptr || data->materialCount == 0 || data->materialNameHashes == nullptr) return;
    auto* slots = static_cast<MENU_TEXTURE_SLOT*>(AllocLayerParts(sizeof(MENU_TEXTURE_SLOT) * data->materialCount,
                                                                   layer.m_heapId));
    if (slots == nullptr) return;
    for (uint32_t i = 0; i < data->materialCount; ++i) {
        slots[i] = MENU_TEXTURE_SLOT{};
        slots[i].materialHash = data->materialNameHashes[i];
    }
    layer.m_textureSlots = slots;
    layer.m_textureSlotCount = data->materialCount;
}

}  // namespace menu_layer_parts_detail

// A list either has a type for each of its values or, when GetValues gives null, one type shared
// by all of them. An index past the end answers kParamNone, which lets callers compare types
// without a separate range test.
uint32_t MENU_SETTING_LIST::TypeOf(uint32_t i) const {
    if (i >= Count()) return kParamNone;
    if (const ParamValue* values = value->GetValues()) return values[i].m_type;
    return value->m_type;
}

// Returns the first entry with the hash as a pointer into the model's resource. It must not be
// used after the resource is gone, and the same holds for the lists read from it.
const ResObjectEntry* FindMenuModelSetting(const CObject* model, uint32_t settingHash) {
    const CResObject* resource = menu_layer_parts_detail::LayerModelResource(model);
    if (resource == nullptr || settingHash == 0) return nullptr;
    const ResObjectEntry* entries = resource->GetEntries();
    for (uint32_t i = 0; entries != nullptr && i < resource->GetEntryCount(); ++i) {
        if (entries[i].nameHash == settingHash) return &entries[i];
    }
    return nullptr;
}

uint32_t GetMenuSettingListCount(const ResObjectEntry* setting) {
    return setting != nullptr && setting->properties.records != nullptr ? setting->properties.count : 0;
}

MENU_SETTING_LIST GetMenuSettingList(const ResObjectEntry* setting, uint32_t i) {
    if (i >= GetMenuSettingListCount(setting)) return {};
    const ResObjectProperty& record = setting->properties.records[i];
    return {record.nameHash, &record.value};
}

void ReleaseMenuLayerParts(CMenuLayerObject& layer) {
    // The model's draw lets go of the textures before the slots give their references back.
    if (layer.m_pModel != nullptr && layer.m_textureSlotCount != 0) layer.m_pModel->ClearMaterialTextureOverrides();
    for (uint32_t i = 0; layer.m_textureSlots != nullptr && i < layer.m_textureSlotCount; ++i) {
        MENU_TEXTURE_SLOT& slot = layer.m_textureSlots[i];
        // A slot can hold two references at once: one for a requested pack that is still waiting
        // and one for the pack being drawn. Both have to be given back.
        if (slot.resource != nullptr) slot.resource->DecRef();
        if (slot.current != nullptr) slot.current->DecRef();
    }
    if (layer.m_textureSlots != nullptr) FreeToAllocator(layer.m_textureSlots, layer.m_heapId);
    layer.m_textureSlots = nullptr;
    layer.m_textureSlotCount = 0;
    layer.m_materialsChanged = 0;
    for (uint32_t i = 0; layer.m_texts != nullptr && i < layer.m_textCount; ++i) {
        // A text node's part object goes with it.
        CMenuTextObject* text = GetMenuText(layer.m_texts[i].text);
        // The part's object must be read before ReleaseMenuText, which clears the entry that leads
        // to it. A handle that is already stale gives null here and the release below does
        // nothing.
        CObject* owner = text != nullptr && text->part != nullptr ? text->part->GetObject() : nullptr;
        ReleaseMenuText(layer.m_texts[i].text);
        // The object is deleted only while it still hangs under this layer's model. One that has
        // been moved to another parent is left to that parent.
        if (owner != nullptr && owner->GetParent() == layer.m_model) CObject::Delete(owner);
    }
    if (layer.m_texts != nullptr) FreeToAllocator(layer.m_texts, layer.m_heapId);
    // An area's shape object goes with it.
    for (uint32_t i = 0; layer.m_areas != nullptr && i < layer.m_areaCount; ++i) {
        CRefModelMenuCollision* shape = layer.m_areas[i].shape;
        CObject* owner = shape != nullptr ? shape->GetObject() : nullptr;
        // Clears the way back to the layer first, so that a shape whose object is not deleted
        // below does not keep a pointer to a layer that may go away.
        if (shape != nullptr) shape->m_pLayer = nullptr;
        if (owner != nullptr && owner->GetParent() == layer.m_model) CObject::Delete(owner);
        layer.m_areas[i].shape = nullptr;
    }
    if (layer.m_areas != nullptr) FreeToAllocator(layer.m_areas, layer.m_heapId);
    // Clearing the pointers along with the counts makes a second release harmless and lets
    // BuildMenuLayerParts start from an empty layer.
    layer.m_texts = nullptr;
    layer.m_textCount = 0;
    layer.m_textCapacity = 0;
    layer.m_textsSorted = 0;
    layer.m_areas = nullptr;
    layer.m_areaCount = 0;
}

namespace menu_layer_parts_detail {
constexpr uint32_t kCopyMeshSetting = "MenuCopyMeshPrimSetting"_h;

// The texture and UV rectangle a mesh primitive draws with: its material's first sampler's slot.
const CTextureView* MeshPrimitiveTexture(const CResMesh& mesh, uint16_t primitive, TexUvRect* uv) {
    if (primitive >= mesh.GetPrimitiveCount()) return nullptr;
    const uint8_t materialIndex = mesh.GetPrimitive(primitive).material;
    if (materialIndex >= mesh.GetMaterialCount()) return nullptr;
    const MESH_MATERIAL_INFO& material = mesh.GetMaterial(materialIndex);
    // A material without a UV transform yields no texture. On each null return before the last
    // line uv is not written, so the caller's starting rectangle stays in force.
    if (material.uvTransformCount == 0) return nullptr;
    const uint8_t slot = mesh.GetSamplerGroup(material.firstSamplerGroup)[0];
    if (slot >= mesh.GetTextureSlotCount()) return nullptr;
    const MESH_TEXTURE_SLOT& bound = mesh.GetTextureSlot(slot);
    return bound.texture != nullptr ? bound.texture->GetTextureAndUv(bound.lookup, uv) : nullptr;
}

// Each list of the copy-mesh setting with a mesh and at least one bone becomes a child object
// "<model>_<mesh hash>" whose primitive draws the mesh's texture once per bone named after it (at
// most 64 copies). The primitive is anchored to the bone of the mesh's name when the model has
// one; a copy whose bone the model lacks stays on the bone of the copy before.
void BuildCopyMeshPrimitives(CMenuLayerObject& layer, const CResSkeleton& skeleton) {
    // Without the setting, a loaded first mesh or a model object there is nothing to copy. Each
    // failure inside the loop skips just its own list, so one bad entry does not cost the others
    // their copies.
    const ResObjectEntry* setting = layer.FindSetting(kCopyMeshSetting);
    const MESH_PART_INFO* part = layer.m_pModel != nullptr ? layer.m_pModel->GetPart(0) : nullptr;
    const CResMesh* mesh = part != nullptr ? part->m_pMesh : nullptr;
    if (setting == nullptr || mesh == nullptr || !mesh->IsLoaded() || layer.m_model == nullptr) return;
    const auto* render = dynamic_cast<const CMenuRenderComponent*>(layer.m_model->FindProperty("CMenuRenderComponent"_h));
    const char* modelName = layer.m_model->GetName() != nullptr ? layer.m_model->GetName() : "";
    const uint32_t lists = GetMenuSettingListCount(setting);
    for (uint32_t i = 0; i < lists; ++i) {
        const MENU_SETTING_LIST list = GetMenuSettingList(setting, i);
        // Value 0 names the mesh and each further value a bone, so a useful list has at least two.
        // The hashes are stored as signed integers and are cast back before they are compared.
        if (list.Count() < 2) continue;
        const uint32_t meshHash = static_cast<uint32_t>(list.Int(0));
        const uint16_t primitiveIndex = mesh->FindPrimitive(meshHash);
        if (primitiveIndex >= mesh->GetPrimitiveCount()) continue;
        char name[96];
        std::snprintf(name, sizeof name, "%s_%08x", modelName, meshHash);
        CObject* child = CreateObjectInArea<CObject>(layer.m_heapId, name, layer.m_model, 0);
        if (child == nullptr) continue;
        auto* primitive =
            static_cast<CRefModelMenuPrimitive*>(CreateRegisteredObject(child, layer.m_heapId, "CRefModelMenuPrimitive"_h));
        if (primitive == nullptr) {
            CObject::Delete(child);
            continue;
        }
        primitive->Init(mesh->GetPrimitive(primitiveIndex).material);
        if (render != nullptr) {
            primitive->m_drawPriority = render->m_drawPriority + 1;
            // The effective draw type wins when it is set; a value of 0 falls back to the
            // component's plain draw type.
            primitive->m_drawType = render->GetEffectiveDrawType() != 0 ? render->GetEffectiveDrawType() : render->m_drawType;
        }
        const uint16_t base = skeleton.FindBone(meshHash);
        primitive->m_anchorNode = base != 0xFFFF ? base : 0;
        // Starts as the whole texture, which is what the quads use if MeshPrimitiveTexture finds
        // none and leaves the rectangle alone.
        TexUvRect uv{0.0f, 0.0f, 1.0f, 1.0f};
        const CTextureView* texture = MeshPrimitiveTexture(*mesh, primitiveIndex, &uv);
        // Starts at the anchor so that a first copy with an unknown bone has somewhere to go. For
        // a list {mesh, A, unknown, B} the copies sit on A, A and B; for {mesh, unknown, B} the
        // first sits on the anchor.
        uint16_t follow = primitive->m_anchorNode;
        for (uint32_t v = 1; v < list.Count(); ++v) {
            const uint16_t bone = skeleton.FindBone(static_cast<uint32_t>(list.Int(v)));
            if (bone != 0xFFFF) follow = bone;
            CRefModelMenuPrimitive::QUAD quad;
            quad.texture = texture;
            quad.u = uv.u;
            quad.v = uv.v;
            quad.du = uv.width;
            quad.dv = uv.height;
            quad.nodeIndex = follow;
            quad.followNode = 1;
            quad.enabled = 1;
            uint32_t id = 0;
            // The primitive takes no more quads, so the rest of this list is dropped and the loop
            // goes on with the next list.
            if (!primitive->AddQuad(quad, &id)) break;
        }
    }
}
}  // namespace menu_layer_parts_detail

bool CreateTextByName(CMenuLayerObject& layer, const char* nodeName, const char* name) {
    using namespace menu_layer_parts_detail;
    const CResSkeleton* skeleton = LayerSkeleton(layer);
    if (nodeName == nullptr || skeleton == nullptr || layer.GetMenuAnimation() == nullptr || !layer.HasModelSettings())
        return false;
    uint16_t node = 0;
    if (!FindLayerNode(*skeleton, CalcNameHash(nodeName), &node)) return false;
    // CreateLayerText returns nothing, so success is read from the pool's counter. A full pool
    // leaves it unchanged and gives false, while a text whose part could not be made still counts
    // as created.
    const uint32_t before = GetMenuTextCount();
    CreateLayerText(layer, *skeleton, node, nodeName, layer.FindSetting(kTextSetting), name);
    SortLayerTexts(layer);
    return GetMenuTextCount() != before;
}

void BuildMenuLayerParts(CMenuLayerObject& layer) {
    using namespace menu_layer_parts_detail;
    // Building again starts by releasing what the last build made, so repeated calls neither leak
    // the tables nor leave two parts for one node.
    ReleaseMenuLayerParts(layer);
    const CResSkeleton* skeleton = LayerSkeleton(layer);
    if (skeleton == nullptr || !layer.HasModelSettings()) return;
    // A first pass only counts, so that each table can be allocated once at its full size. It has
    // to use the same prefixes as the later passes, since these fill the tables up to the counts
    // found here.
    uint32_t textNodes = 0, collisionNodes = 0;
    ForEachLayerNode(*skeleton, [&](uint16_t, const char* name) {
        if (LayerNodeHasPrefix(name, kMenuTextNodePrefix)) ++textNodes;
        else if (LayerNodeHasPrefix(name, kMenuCollisionNodePrefix)) ++collisionNodes;
    });
    if (textNodes != 0) {
        layer.m_texts = static_cast<MENU_LAYER_TEXT*>(AllocLayerParts(sizeof(MENU_LAYER_TEXT) * textNodes, layer.m_heapId));
        // If the memory is refused the capacity is 0, which makes CreateLayerText skip the table
        // and still create the texts in the pool.
        layer.m_textCapacity = layer.m_texts != nullptr ? textNodes : 0;
    }
    const ResObjectEntry* textSetting = layer.FindSetting(kTextSetting);
    ForEachLayerNode(*skeleton, [&](uint16_t node, const char* name) {
        if (LayerNodeHasPrefix(name, kMenuTextNodePrefix)) CreateLayerText(layer, *skeleton, node, name, textSetting);
    });
    // Sorting waits until all texts are in. The release above cleared m_textsSorted, so a text
    // callback that looks up a name during the pass gets the linear search instead of a binary
    // search over unsorted entries.
    SortLayerTexts(layer);
    BuildCopyMeshPrimitives(layer, *skeleton);
    // This return must come after the texts and mesh copies, as a layout without collision nodes
    // may still have both.
    if (collisionNodes == 0) return;
    layer.m_areas =
        static_cast<MENU_COLLISION_AREA*>(AllocLayerParts(sizeof(MENU_COLLISION_AREA) * collisionNodes, layer.m_heapId));
    if (layer.m_areas == nullptr) return;
    const ResObjectEntry* collisionSetting = layer.FindSetting(kCollisionSetting);
    ForEachLayerNode(*skeleton, [&](uint16_t node, const char* name) {
        if (!LayerNodeHasPrefix(name, kMenuCollisionNodePrefix) || layer.m_areaCount >= collisionNodes) return;
        // Each area is built directly in the next free place, and the count moves on only when
        // that worked. The array therefore has no gaps and no entry that was never filled.
        if (CreateMenuCollisionArea(layer, node, collisionSetting, nullptr, &layer.m_areas[layer.m_areaCount]))
            ++layer.m_areaCount;
    });
}

const MENU_LAYER_TEXT* FindMenuLayerText(const CMenuLayerObject& layer, uint32_t nameHash) {
    if (layer.m_texts == nullptr || layer.m_textCount == 0) return nullptr;
    // Finds the lowest position whose hash is not below the one sought. For hashes {3, 5, 5, 9}
    // and 5 the range shrinks from 0..4 to 0..2, 0..1 and then 1..1, giving index 1, the first of
    // the two. A hash above all entries ends at the count, which the range test after the loop
    // catches.
    if (layer.m_textsSorted != 0 && layer.m_textCount > 1) {
        uint32_t low = 0, high = layer.m_textCount;
        while (low < high) {
            const uint32_t mid = low + (high - low) / 2;
            if (layer.m_texts[mid].nameHash < nameHash) low = mid + 1;
            else high = mid;
        }
        return low < layer.m_textCount && layer.m_texts[low].nameHash == nameHash ? &layer.m_texts[low] : nullptr;
    }
    for (uint32_t i = 0; i < layer.m_textCount; ++i) {
        if (layer.m_texts[i].nameHash == nameHash) return &layer.m_texts[i];
    }
    return nullptr;
}

bool SetMenuLayerText(const CMenuLayerObject& layer, uint32_t nameHash, const char* text) {
    // The layout's own text of the name, else a text part that joined the layer by name.
    const MENU_LAYER_TEXT* entry = FindMenuLayerText(layer, nameHash);
    CMenuTextObject* object = GetMenuText(entry != nullptr ? entry->text : FindMenuText(layer, nameHash, 0));
    if (object == nullptr) return false;
    if (object->part != nullptr) {
        object->part->SetString(text);  // a menu text component keeps its own copy
        // Readers of the plain text see the part's copy (or the text itself while it has no font).
        const char* kept = object->part->GetMessage() != nullptr ? object->part->GetMessage() : text;
        object->text = kept;
        object->textLength = kept != nullptr ? static_cast<uint32_t>(std::strlen(kept)) : 0;
        return true;
    }
    // Without a part only the pointer is stored, so the caller's string has to stay alive and
    // unchanged for as long as the text shows it. A null text is allowed and gives length 0.
    object->text = text;
    object->textLength = text != nullptr ? static_cast<uint32_t>(std::strlen(text)) : 0;
    return true;
}

MenuTextHandle CreateMenuTextLike(CMenuLayerObject& layer, MenuTextHandle like, const char* name, float offsetY) {
    const CMenuTextObject* source = GetMenuText(like);
    if (source == nullptr || name == nullptr || name[0] == '\0') return 0;
    const CMenuTextObject copy = *source;  // the pool entry may move under a new entry's creation
    const uint32_t nameHash = CalcNameHash(name);
    // The new text goes into the pool but not into the layer's table. It is therefore found by
    // FindMenuText and not by FindMenuLayerText, and ReleaseMenuLayerParts does not visit it;
    // whoever holds the handle gives it back with ReleaseMenuTextAndPart.
    const MenuTextHandle handle = CreateMenuText(layer, nameHash);
    CMenuTextObject* text = GetMenuText(handle);
    if (text == nullptr) return 0;
    text->style = copy.style;
    text->scale = 1.0f;
    text->posX = copy.posX;
    text->posY = copy.posY + offsetY;
    text->boxWidth = copy.boxWidth;
    text->boxHeight = copy.boxHeight;
    // From here on a failure still returns the valid handle, only without a part that draws it.
    // That is also the result when the source itself has no model-placed part.
    const auto* model = dynamic_cast<const CRefModelMenuText*>(copy.part);
    if (model == nullptr || layer.m_model == nullptr) return handle;
    // A plain text object is drawn by nothing: the copy draws through a part of its own, placed
    // from the same layout text part with the offset.
    CObject* child = CreateObjectInArea<CObject>(layer.m_heapId, name, layer.m_model, 0);
    if (child == nullptr) return handle;
    auto* part = dynamic_cast<CRefModelMenuText*>(CreateRegisteredObject(child, layer.m_heapId, "CRefModelMenuText"_h));
    if (part == nullptr) {
        CObject::Delete(child);
        return handle;
    }
    part->m_textPartIndex = model->m_textPartIndex;
    part->ResetPlacement(model->m_alphaNodeIndex);
    part->m_sortValue = model->m_sortValue;
    part->m_renderPass = model->m_renderPass;
    part->m_cameraRecordId = model->m_cameraRecordId;
    for (int i = 0; i < 3; ++i) part->m_extraOffset[i] = model->m_extraOffset[i];
    // The offset is applied in two places: posY above for readers of the text object, and here for
    // the part, which is placed through its own extra offset. An offset already on the source adds
    // up, so a copy of a copy made with 10 each time ends at 20.
    part->m_extraOffset[1] += offsetY;
    part->SetFontId(copy.style.fontId);
    text->part = part;
    part->SetLayerTextHandle(handle);
    part->SetNameHash(nameHash);
    return handle;
}

void ReleaseMenuTextAndPart(MenuTextHandle handle) {
    CMenuTextObject* text = GetMenuText(handle);
    if (text == nullptr) return;
    // Layer and owner are read before the release, which resets the entry. The parent test then
    // deletes only an object that still belongs to the layer's model.
    const CMenuLayerObject* layer = text->layer;
    CObject* owner = text->part != nullptr ? text->part->GetObject() : nullptr;
    ReleaseMenuText(handle);
    if (owner != nullptr && layer != nullptr && owner->GetParent() == layer->m_model) CObject::Delete(owner);
}

// Looks in the layer's table only, without the pool search SetMenuLayerText falls back on, so
// texts outside the table are not reached. When several texts share the name just the first one
// changes.
bool SetMenuLayerTextVisible(CMenuLayerObject& layer, uint32_t nameHash, bool on) {
    const MENU_LAYER_TEXT* entry = FindMenuLayerText(layer, nameHash);
    CMenuTextObject* object = entry != nullptr ? GetMenuText(entry->text) : nullptr;
    if (object == nullptr) return false;
    object->visible = on ? 1 : 0;
    return true;
}

namespace menu_layer_parts_detail {
// The area's shape: a child object of the layer's model named after the node, the layer and the
// copy (at most 63 characters), with a collision component that carries the area's values.
CRefModelMenuCollision* MakeCollisionShape(CMenuLayerObject& layer, const MENU_COLLISION_AREA& area, const char* name) {
    if (layer.m_model == nullptr) return nullptr;
    char objectName[64];
    std::snprintf(objectName, sizeof objectName, "%s_%x_%x", name != nullptr ? name : "", layer.m_nameHash,
                  static_cast<uint32_t>(layer.m_instance));
    CObject* child = CreateObjectInArea<CObject>(layer.m_heapId, objectName, layer.m_model, 0);
    if (child == nullptr) return nullptr;
    auto* shape =
        dynamic_cast<CRefModelMenuCollision*>(CreateRegisteredObject(child, layer.m_heapId, "CRefModelMenuCollision"_h));
    if (shape == nullptr) {
        CObject::Delete(child);
        return nullptr;
    }
    // Copies the area's values as they are now. The focus position is stored unsigned, so -1
    // arrives as 0xFFFF. The pointer back to the layer is cleared again in ReleaseMenuLayerParts.
    shape->SetShape(CRefModelMenuCollision::kRect);
    shape->m_collisionIndex = area.nodeIndex;
    shape->m_hitPriority = area.priority;
    shape->m_reportId = static_cast<uint16_t>(area.focusPos);
    shape->m_reportValues[0] = area.command1;
    shape->m_reportValues[1] = area.command2;
    shape->m_reportValues[2] = area.dragNode;
    shape->m_classFlag = area.secondary;
    shape->m_furtherFlag = area.further;
    shape->m_reportByte = area.isCommand;
    shape->m_enabled = area.enable != 0;
    shape->m_pLayer = &layer;
    return shape;
}
}  // namespace menu_layer_parts_detail

bool CreateMenuCollisionArea(CMenuLayerObject& layer, uint16_t node, const ResObjectEntry* setting, const char* name,
                             MENU_COLLISION_AREA* out) {
    using namespace menu_layer_parts_detail;
    const CResSkeleton* skeleton = LayerSkeleton(layer);
    if (skeleton == nullptr || out == nullptr || node >= skeleton->GetBoneCount()) return false;
    const char* nodeName = nullptr;
    // Names can only be reached in order, so the whole block is walked to find the one of this
    // node.
    ForEachLayerNode(*skeleton, [&](uint16_t n, const char* text) {
        if (n == node) nodeName = text;
    });
    MENU_COLLISION_AREA area;
    area.nodeFlag = skeleton->GetBoneFlags(node);
    area.nodeIndex = node;
    area.nameHash = CalcNameHash(name != nullptr ? name : nodeName);
    // Lists are keyed by the layout's own node name, also when another name was given.
    const uint32_t nodeKey = nodeName != nullptr ? CalcNameHash(nodeName) : skeleton->GetBoneNameHash(node);
    if (setting == nullptr) setting = layer.FindSetting(kCollisionSetting);
    bool configured = false;
    const uint32_t lists = GetMenuSettingListCount(setting);
    // The walk covers all lists because two of the keys concern the whole layer and not this node.
    // They are read again for every area, with the same result each time, and take effect only in
    // a layout where at least one area is made.
    for (uint32_t i = 0; i < lists; ++i) {
        const MENU_SETTING_LIST list = GetMenuSettingList(setting, i);
        if (list.key == kParentLayerCollision && list.Count() != 0) {
            layer.m_linkLayer = static_cast<uint32_t>(list.Int(0));
            layer.m_linkInstance = 0;
        } else if (list.key == kMouseChangesFocus && list.Count() != 0) {
            layer.m_mouseChangesFocus = list.Int(0) != 0 ? 1 : 0;
        } else if (list.key == nodeKey && !configured) {
            // Only the first list of the node counts; later ones with the same key are ignored.
            configured = true;
            const uint32_t n = list.Count();
            // The first three values are focus position, priority and kind, which default to -1, 0
            // and 1 when the list is too short. A node without any list keeps the values a new
            // area starts with.
            area.focusPos = static_cast<int16_t>(n > 0 ? list.Int(0) : -1);
            area.priority = static_cast<int16_t>(n > 1 ? list.Int(1) : 0);
            const int32_t kind = n > 2 ? list.Int(2) : 1;
            // The kind decides how values 3 and 4 are read. {4, 10, 2, A, B, 1} gives focus 4,
            // priority 10, commands A and B and further 1. {4, 10, 0, 1, N, 0} gives the same
            // focus and priority, but secondary 1, drag node N and isCommand 0; kind 1 differs
            // from that only in setting isCommand.
            if (kind == 2) {
                area.secondary = 0;
                area.isCommand = 0;
                area.dragNode = 0;
                area.command1 = static_cast<uint32_t>(list.Int(3));
                area.command2 = static_cast<uint32_t>(list.Int(4));
            } else {
                area.isCommand = kind == 1 ? 1 : 0;
                area.secondary = list.Int(3) != 0 ? 1 : 0;
                area.dragNode = static_cast<uint32_t>(list.Int(4));
            }
            area.further = list.Int(5) != 0 ? 1 : 0;
        }
    }
    // Made last, as the shape copies the finished values. It may be null, for example without a
    // model object; the area still counts as created, and code that uses the shape has to test it.
    area.shape = MakeCollisionShape(layer, area, name != nullptr ? name : nodeName);
    *out = area;
    return true;
}

MENU_COLLISION_AREA* FindMenuCollisionArea(CMenuLayerObject& layer, uint32_t nameHash) {
    for (uint32_t i = 0; layer.m_areas != nullptr && i < layer.m_areaCount; ++i) {
        if (layer.m_areas[i].nameHash == nameHash) return &layer.m_areas[i];
    }
    return nullptr;
}

bool SetMenuAreaEnable(CMenuLayerObject& layer, uint32_t nameHash, uint8_t value) {
    MENU_COLLISION_AREA* area = FindMenuCollisionArea(layer, nameHash);
    if (area == nullptr) return false;
    // The record keeps the value as given while the shape only learns whether it is non-zero, so
    // the two agree on being enabled even for values above 1.
    area->enable = value;
    if (area->shape != nullptr) area->shape->m_enabled = value != 0;
    return true;
}

void SetMenuAllAreasEnable(CMenuLayerObject& layer, uint8_t value) {
    for (uint32_t i = 0; layer.m_areas != nullptr && i < layer.m_areaCount; ++i) {
        layer.m_areas[i].enable = value;
        if (layer.m_areas[i].shape != nullptr) layer.m_areas[i].shape->m_enabled = value != 0;
    }
}

bool SetMenuAreaFocus(CMenuLayerObject& layer, uint32_t nameHash, int16_t focusPos, uint8_t flag) {
    MENU_COLLISION_AREA* area = FindMenuCollisionArea(layer, nameHash);
    if (area == nullptr) return false;
    area->focusPos = focusPos;
    area->further = flag;
    return true;
}

bool SetMenuAreaCommand(CMenuLayerObject& layer, uint32_t nameHash, uint8_t isCommand, uint32_t value1,
                        uint32_t value2) {
    MENU_COLLISION_AREA* area = FindMenuCollisionArea(layer, nameHash);
    if (area == nullptr) return false;
    area->isCommand = isCommand;
    area->command1 = value1;
    area->command2 = value2;
    return true;
}

bool SetMenuLayerTextFont(CMenuLayerObject& layer, uint32_t nameHash, uint32_t fontId) {
    if (nameHash == 0 || fontId == 0) return false;
    const MENU_LAYER_TEXT* entry = FindMenuLayerText(layer, nameHash);
    CMenuTextObject* object = entry != nullptr ? GetMenuText(entry->text) : nullptr;
    if (object == nullptr) return false;
    object->style.fontId = fontId;
    return true;
}

void CMenuLayerObject::SetNodeVisible(uint32_t nodeHash, bool on) {
    if (nodeHash != 0 && CanAnimate() && m_pModel != nullptr) m_pModel->SetMeshVisible(nodeHash, on);
}

bool CMenuLayerObject::IsNodeVisible(uint32_t nodeHash) const {
    return nodeHash != 0 && m_pModel != nullptr && m_pModel->IsMeshVisible(0, nodeHash);
}

uint16_t CMenuLayerObject::FindNodeIndex(uint32_t nodeHash) const {
    const CResSkeleton* skeleton = menu_layer_parts_detail::LayerSkeleton(*this);
    return skeleton != nullptr && nodeHash != 0 ? skeleton->FindBone(nodeHash, kNoNode) : kNoNode;
}

uint16_t CMenuLayerObject::GetNodeCount() const {
    const CResSkeleton* skeleton = menu_layer_parts_detail::LayerSkeleton(*this);
    return skeleton != nullptr ? skeleton->GetBoneCount() : 0;
}

// Goes through the node's name hash because the model shows and hides meshes by name, not by node
// index. An index past the end, such as kNoNode, is ignored.
void CMenuLayerObject::SetNodeVisibleAt(uint16_t node, bool on) {
    const CResSkeleton* skeleton = menu_layer_parts_detail::LayerSkeleton(*this);
    if (skeleton == nullptr || node >= skeleton->GetBoneCount()) return;
    SetNodeVisible(skeleton->GetBoneNameHash(node), on);
}

void CMenuLayerObject::SetNodeVisibleInTree(uint32_t nodeHash, bool on) {
    using namespace menu_layer_parts_detail;
    const CResSkeleton* skeleton = LayerSkeleton(*this);
    uint16_t start = 0;
    // A skeleton can only come from a model, so once it is known not to be null the lambda below
    // may use m_pModel without a test of its own.
    if (!CanAnimate() || skeleton == nullptr || !FindLayerNode(*skeleton, nodeHash, &start)) return;
    ForEachLayerSubtreeNode(*skeleton, start,
                            [&](uint16_t node) { m_pModel->SetMeshVisible(skeleton->GetBoneNameHash(node), on); });
}

// Before the first texture change there are no slots, so null also means that the material still
// has the model's own texture. A hash of 0 never matches.
const MENU_TEXTURE_SLOT* CMenuLayerObject::FindTextureSlot(uint32_t materialHash) const {
    for (uint32_t i = 0; materialHash != 0 && i < m_textureSlotCount; ++i) {
        if (m_textureSlots[i].materialHash == materialHash) return &m_textureSlots[i];
    }
    return nullptr;
}

bool CMenuLayerObject::SetTexture(uint32_t packHash, uint32_t textureHash, uint32_t materialHash,
                                  uint32_t resourceIndex, bool perResource) {
    TResList<CResTexture>* packs = TResListRegistry<CResTexture>::GetCurrentList();
    // The pack must be in the current list and loaded at this moment, because the texture's name
    // has to be turned into an index now. The drawn texture does not change until ApplyTextures
    // runs.
    CResTexture* pack = packs != nullptr && packHash != 0 ? packs->FindByHash(packHash) : nullptr;
    if (pack == nullptr || !pack->IsLoaded()) return false;
    const uint32_t index = pack->FindTextureIndex(textureHash);
    // The resource index is cut to 8 bits for the model's calls, so anything above 0xFF is refused
    // first; 0x100 would otherwise address resource 0.
    if (index >= pack->GetTextureCount() || m_pModel == nullptr || resourceIndex > 0xFF) return false;
    if (m_pModel->FindMaterial(static_cast<uint8_t>(resourceIndex), materialHash) < 0) return false;
    menu_layer_parts_detail::BuildLayerTextureSlots(*this);
    auto* slot = const_cast<MENU_TEXTURE_SLOT*>(FindTextureSlot(materialHash));
    // Slots exist only for the materials of the first resource. A material found only in another
    // resource passes the test above and is refused here.
    if (slot == nullptr) return false;
    // Replaces a request that is still waiting. No reference is held for the new one;
    // ApplyTextures looks the pack up again by its hash. The current texture is left alone and
    // goes on being drawn until then.
    if (slot->resource != nullptr) slot->resource->DecRef();
    slot->resource = nullptr;
    slot->packHash = packHash;
    slot->resourceIndex = resourceIndex;
    slot->textureIndex = static_cast<uint16_t>(index);
    slot->perResource = perResource ? 1 : 0;
    slot->pending = 1;
    return true;
}

bool CMenuLayerObject::SetMaterialTexture(uint32_t materialHash, CResTexture* pack, uint32_t textureIndex,
                                          bool perResource) {
    if (materialHash == 0 || pack == nullptr || m_pModel == nullptr) return false;
    if (m_pModel->FindMaterial(0, materialHash) < 0) return false;
    menu_layer_parts_detail::BuildLayerTextureSlots(*this);
    auto* slot = const_cast<MENU_TEXTURE_SLOT*>(FindTextureSlot(materialHash));
    if (slot == nullptr) return false;
    // The new reference is taken before the old one is dropped. If the same pack is set twice in a
    // row, its count therefore cannot reach zero in between.
    pack->AddRef();
    if (slot->resource != nullptr) slot->resource->DecRef();
    slot->resource = pack;
    slot->packHash = pack->GetNameHash();
    slot->resourceIndex = 0;
    slot->textureIndex = static_cast<uint16_t>(textureIndex);
    slot->perResource = perResource ? 1 : 0;
    slot->pending = 1;
    return true;
}

bool CMenuLayerObject::IsTextureSet(uint32_t packHash, uint32_t textureHash, uint32_t materialHash) const {
    const MENU_TEXTURE_SLOT* slot = FindTextureSlot(materialHash);
    if (slot == nullptr) return false;
    // A waiting request is judged before the current texture because it is about to replace it. So
    // a texture just requested already counts as set, and the one still on screen no longer does.
    if (slot->pending != 0) {
        const CResTexture* pack = slot->resource;
        if (pack == nullptr) {
            TResList<CResTexture>* packs = TResListRegistry<CResTexture>::GetCurrentList();
            pack = packs != nullptr ? packs->FindByHash(slot->packHash) : nullptr;
        }
        return slot->packHash == packHash && pack != nullptr && pack->IsLoaded() &&
               pack->FindTextureIndex(textureHash) == slot->textureIndex;
    }
    return slot->current != nullptr && slot->current->GetNameHash() == packHash &&
           slot->current->FindTextureIndex(textureHash) == slot->currentIndex;
}

void CMenuLayerObject::ApplyTextures() {
    TResList<CResTexture>* packs = TResListRegistry<CResTexture>::GetCurrentList();
    // Requests stay pending on this return, so they are carried out on a later call once the model
    // has its bones and the pack list exists.
    if (m_pModel == nullptr || m_pModel->GetBoneCount() == 0 || packs == nullptr) return;
    for (uint32_t i = 0; i < m_textureSlotCount; ++i) {
        MENU_TEXTURE_SLOT& slot = m_textureSlots[i];
        if (slot.pending == 0) continue;
        CResTexture* pack = slot.resource != nullptr ? slot.resource : packs->FindByHash(slot.packHash);
        // A pack that is not there or not ready yet, or an index it does not hold: next frame.
        if (pack == nullptr || !pack->IsLoaded() || slot.textureIndex >= pack->GetTextureCount()) continue;
        // If the model no longer has the material the change is given up: the code below still
        // drops the request and clears pending, and the current texture stays.
        if (slot.resourceIndex <= 0xFF &&
            m_pModel->FindMaterial(static_cast<uint8_t>(slot.resourceIndex), slot.materialHash) >= 0) {
            // The slot takes its own reference for drawing, apart from the one the request may
            // hold. A pack with one request reference goes to 2 here and back to 1 when the
            // request is dropped below. Taking it first also covers the case where the new pack is
            // the current one.
            pack->AddRef();
            if (slot.current != nullptr) slot.current->DecRef();
            slot.current = pack;
            slot.currentIndex = slot.textureIndex;
            // The model's draw binds it for the material (the slot holds the reference).
            m_pModel->SetMaterialTextureOverride(static_cast<uint8_t>(slot.resourceIndex), slot.materialHash, pack,
                                                 slot.currentIndex);
            m_materialsChanged = 1;
        }
        if (slot.resource != nullptr) slot.resource->DecRef();
        slot.resource = nullptr;
        slot.pending = 0;
    }
}

bool CMenuLayerObject::ReleaseMaterialTexture(uint32_t materialHash) {
    // Works on the first resource only. Besides restoring the model's own texture this cancels a
    // request that is still waiting, so ApplyTextures will not bring the change back.
    if (m_pModel == nullptr || m_pModel->FindMaterial(0, materialHash) < 0) return false;
    auto* slot = const_cast<MENU_TEXTURE_SLOT*>(FindTextureSlot(materialHash));
    if (slot == nullptr) return true;  // never changed: the model's own texture stays
    // The draw lets go of the texture before its reference is given back.
    if (slot->current != nullptr) m_pModel->SetMaterialTextureOverride(0, materialHash, nullptr, 0);
    if (slot->current != nullptr) slot->current->DecRef();
    if (slot->resource != nullptr) slot->resource->DecRef();
    slot->current = nullptr;
    slot->resource = nullptr;
    slot->currentIndex = 0;
    slot->pending = 0;
    return true;
}

void SetMenuTextVisibleInTree(CMenuLayerObject& layer, uint32_t nodeHash, bool on) {
    using namespace menu_layer_parts_detail;
    const CResSkeleton* skeleton = LayerSkeleton(layer);
    uint16_t start = 0;
    if (skeleton == nullptr || !FindLayerNode(*skeleton, nodeHash, &start)) return;
    // Every node of the subtree is tried by its name hash, and those without a text are passed
    // over since SetMenuLayerTextVisible just returns false. A text created under a given name has
    // another hash and is not reached through its node.
    ForEachLayerSubtreeNode(*skeleton, start,
                     [&](uint16_t node) { SetMenuLayerTextVisible(layer, skeleton->GetBoneNameHash(node), on); });
}

}  // namespace varo
