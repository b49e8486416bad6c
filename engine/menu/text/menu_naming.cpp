// The naming table and the attach locator of menu layer models (see menu_naming.h).
#include "engine/menu/text/menu_naming.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/foundation/text/text_format.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/model/model.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/res_property.h"

namespace varo {
namespace menu_naming_detail {

// Supports menu layer models in two ways: a table turns a group hash and a number into a name
// hash, and a component copies bone positions of one layer to other bones or layers. The table is
// created with fixed capacities, filled group by group, then sorted so that lookups can use a
// binary search. The locator builds its links from resource values when the layer setup message
// arrives. Its update then reads the source bones, writes the targets and runs the locators of the
// target layers itself. This routine registers both classes at startup, binding the naming class
// once its registration completes.
void CompleteMenuNamingClasses() {
    using varo::operator""_h;
    // The table's own Create (its arrays) hides the creator's, so the creator is named in full.
    using NamingCreator = TAddPropertyCreator<CMenuNamingSetting, CProperty>;
    if (CompleteClassRegistration("CMenuNamingSetting"_h, &NamingCreator::Create,
                                  static_cast<uint32_t>(sizeof(CMenuNamingSetting)))) {
        CMenuNamingSetting::BindRegistration(FindClassRegistration("CMenuNamingSetting"_h));
    }
    CompleteAndBindClass<CMenuAttachLocator>("CMenuAttachLocator"_h);
}

VARO_STARTUP_RECORD(kMenuNamingClassRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompleteMenuNamingClasses, nullptr, nullptr);

constexpr uint32_t kNamingAlignment = 16;

// Frees a block only when there is one and bit 0x80 of the allocator id is clear; an id such as
// 0x85 leaves the block alone. The id must be the one the block was allocated with.
void FreeNamingBlock(void* block, uint8_t allocatorId) {
    if (block != nullptr && (allocatorId & 0x80u) == 0) FreeToAllocator(block, allocatorId);
}

// One resource item's link: kind, whether the item names its link id first, whether it gives a
// target layer index, whether the target menu comes last, and the base value count.
struct AttachItemShape {
    uint32_t nameHash;
    uint32_t kind;
    uint8_t named;  // link id is the first value (else the source bone is)
    uint8_t layer;  // a target layer follows the source bone
    uint8_t index;  // the layer index is a value (else the own index)
    uint8_t menu;  // a target menu is the last value
    uint8_t optionalBone;  // one more value gives the target bone
};

// The flags give the number and order of an item's values. "LocalLayerName" needs 2 + named 1 +
// index 1 = 4: link id, source bone, target layer, layer index; a fifth would be the target bone.
// "ObjLocalLayerIndex" needs 2 + menu 1 = 3: source bone, target layer, target menu; with four,
// the bone stands before the menu.
constexpr AttachItemShape kAttachItems[] = {
    {"Local"_h, CMenuAttachLocator::kLocalBone, 0, 0, 0, 0, 0},
    {"Global"_h, CMenuAttachLocator::kGlobalBone, 0, 0, 0, 0, 0},
    {"LocalName"_h, CMenuAttachLocator::kLocalBone, 1, 0, 0, 0, 0},
    {"GlobalName"_h, CMenuAttachLocator::kGlobalBone, 1, 0, 0, 0, 0},
    {"LocalLayer"_h, CMenuAttachLocator::kLocalLayer, 0, 1, 1, 0, 1},
    {"GlobalLayer"_h, CMenuAttachLocator::kGlobalLayer, 0, 1, 1, 0, 1},
    {"LocalLayerIndex"_h, CMenuAttachLocator::kLocalLayer, 0, 1, 0, 0, 1},
    {"GlobalLayerIndex"_h, CMenuAttachLocator::kGlobalLayer, 0, 1, 0, 0, 1},
    {"LocalLayerName"_h, CMenuAttachLocator::kLocalLayer, 1, 1, 1, 0, 1},
    {"GlobalLayerName"_h, CMenuAttachLocator::kGlobalLayer, 1, 1, 1, 0, 1},
    {"LocalLayerIndexName"_h, CMenuAttachLocator::kLocalLayer, 1, 1, 0, 0, 1},
    {"GlobalLayerIndexName"_h, CMenuAttachLocator::kGlobalLayer, 1, 1, 0, 0, 1},
    {"ObjLocalLayer"_h, CMenuAttachLocator::kLocalLayer, 0, 1, 1, 1, 1},
    {"ObjGlobalLayer"_h, CMenuAttachLocator::kGlobalLayer, 0, 1, 1, 1, 1},
    {"ObjLocalLayerIndex"_h, CMenuAttachLocator::kLocalLayer, 0, 1, 0, 1, 1},
    {"ObjGlobalLayerIndex"_h, CMenuAttachLocator::kGlobalLayer, 0, 1, 0, 1, 1},
    {"ObjLocalLayerName"_h, CMenuAttachLocator::kLocalLayer, 1, 1, 1, 1, 1},
    {"ObjGlobalLayerName"_h, CMenuAttachLocator::kGlobalLayer, 1, 1, 1, 1, 1},
    {"ObjLocalLayerIndexName"_h, CMenuAttachLocator::kLocalLayer, 1, 1, 0, 1, 1},
    {"ObjGlobalLayerIndexName"_h, CMenuAttachLocator::kGlobalLayer, 1, 1, 0, 1, 1},
    {"NullLayer"_h, CMenuAttachLocator::kNullLayer, 0, 1, 0, 0, 0},
};

// Null means the item is no attach link, and Setup passes over it.
const AttachItemShape* FindAttachItemShape(uint32_t nameHash) {
    for (const AttachItemShape& shape : kAttachItems) {
        if (shape.nameHash == nameHash) return &shape;
    }
    return nullptr;
}

// The model of the layer with its pose (made now when missing), or null.
gmdCObjModel* AttachPosedModel(CMenuLayerObject& layer) {
    // Callers index GetLocalPose() without testing it, so a model is returned only once its pose
    // exists. When the pose cannot be made, the layer is left out of this update.
    if (layer.GetModelObject() == nullptr || layer.m_pModel == nullptr) return nullptr;
    gmdCObjModel* model = layer.m_pModel;
    if (!model->IsPoseReady() && !model->ResetPose()) return nullptr;
    return model->GetLocalPose() != nullptr ? model : nullptr;
}

// Resolves a stored bone index against the model (again whenever it is out of range).
bool ResolveAttachBone(const gmdCObjModel& model, uint32_t boneHash, uint16_t* index) {
    // The index is cached in the link, so the search by hash runs only while the stored value is
    // out of range. 0xFFFF is passed as the not-found value; a bone that stays unresolved is
    // searched for again on the next call.
    if (*index >= model.GetBoneCount()) *index = model.FindBoneIndex(boneHash, 0xFFFF);
    return *index < model.GetBoneCount();
}

// Rebuilds the world matrices from the local pose, so it has to follow the pose writes; before
// them, the matrices would keep the old positions. A model without a skeleton or matrices keeps
// just the changed pose.
void UpdateAttachWorld(gmdCObjModel& model) {
    const CResSkeleton* skeleton = model.GetSkeleton();
    if (skeleton != nullptr && model.GetBoneMatrices() != nullptr) {
        skeleton->UpdateAllWorldMatrices(model.GetBoneMatrices(), model.GetLocalPose());
    }
}

}  // namespace menu_naming_detail

// ---- Naming setting ----

const CMenuNamingSetting* FindLayerNamingSetting(const CMenuLayerObject& layer) {
    CObject* model = layer.GetModelObject();
    constexpr uint32_t kNamingClass = ConstCrc32("CMenuNamingSetting");
    // The cast gives null both when the model has no such property and when the one found is of
    // another type.
    return model != nullptr ? dynamic_cast<const CMenuNamingSetting*>(model->FindProperty(kNamingClass, false)) : nullptr;
}

// Writes the value into the text only when the text holds exactly one integer conversion, because
// the formatter is handed a single integer. With 7, "slot%02d" gives "slot07", while "slot%s" and
// "%d_%d" are copied as they stand. So is "100%%", which keeps both percent signs.
uint32_t FormatMenuIndexedName(char* out, uint32_t capacity, const char* text, uint32_t value) {
    if (out == nullptr || capacity == 0) return 0;
    out[0] = '\0';
    if (text == nullptr) return 0;
    int conversions = 0;
    bool valid = true;
    for (const char* p = text; *p != '\0' && valid; ++p) {
        if (*p != '%') continue;
        ++p;
        // "%%" takes no argument and so is not counted: "5%%_%d" still has one conversion, and
        // with 3 it gives "5%_3".
        if (*p == '%') continue;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;
        }
        // Length modifiers are not accepted: "%ld" stops at "l" and counts as invalid, since the
        // argument is a 32-bit value.
        const bool integer = *p == 'd' || *p == 'i' || *p == 'u' || *p == 'x' || *p == 'X' || *p == 'o';
        if (!integer) valid = false;
        ++conversions;
    }
    if (!valid || conversions != 1) {
        const uint32_t length = static_cast<uint32_t>(std::strlen(text));
        // One byte is kept for the terminator: with capacity 8, a text of 10 bytes is cut to 7.
        const uint32_t n = length < capacity - 1 ? length : capacity - 1;
        std::memcpy(out, text, n);
        out[n] = '\0';
        return n;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return FormatToBuffer(out, capacity, text, value);
#pragma GCC diagnostic pop
}

CMenuNamingSetting::~CMenuNamingSetting() {
    FreeArrays();
}

// Uses the stored allocator id, so it must run before Create replaces that id. Nulling the
// pointers lets the destructor follow Detach without freeing twice. The capacities are left for
// the caller to reset.
void CMenuNamingSetting::FreeArrays() {
    menu_naming_detail::FreeNamingBlock(m_groups, m_allocatorId);
    menu_naming_detail::FreeNamingBlock(m_names, m_allocatorId);
    m_groups = nullptr;
    m_names = nullptr;
    m_groupCount = 0;
    m_nameCount = 0;
    m_sorted = 0;
}

void CMenuNamingSetting::Detach() {
    FreeArrays();
    m_groupCapacity = 0;
    m_nameCapacity = 0;
    CProperty::Detach();
}

// A group capacity that is 0 or above the limit is refused before the old arrays are touched. Past
// that check the old table is gone even if allocation fails, and both capacities are then 0. A
// name capacity of 0 means one name per group.
bool CMenuNamingSetting::Create(uint8_t allocatorId, uint16_t groupCapacity, uint16_t nameCapacity) {
    using namespace menu_naming_detail;
    if (groupCapacity == 0 || groupCapacity > kGroupLimit) return false;
    FreeArrays();
    m_groupCapacity = 0;
    m_nameCapacity = 0;
    const uint16_t names = nameCapacity != 0 ? nameCapacity : groupCapacity;
    // Zeroed, so no search ever meets an uninitialised slot.
    auto* groups = static_cast<GROUP*>(
        AllocateZeroedFromAllocator(sizeof(GROUP) * groupCapacity, allocatorId, {kNamingAlignment, 0}));
    auto* hashes = static_cast<uint32_t*>(
        AllocateZeroedFromAllocator(sizeof(uint32_t) * names, allocatorId, {kNamingAlignment, 0}));
    // One of the two allocations may have succeeded, so both are handed back; the free helper
    // ignores the null one.
    if (groups == nullptr || hashes == nullptr) {
        FreeNamingBlock(groups, allocatorId);
        FreeNamingBlock(hashes, allocatorId);
        return false;
    }
    m_allocatorId = allocatorId;
    m_groups = groups;
    m_names = hashes;
    m_groupCapacity = groupCapacity;
    m_nameCapacity = names;
    return true;
}

// Appends a group and hashes its numbered names into consecutive slots: "item_%02d" with count 3
// and start 5 stores the hashes of item_05, item_06 and item_07. The checks for room come before
// any write, so a refused call leaves the table unchanged.
bool CMenuNamingSetting::AddGroup(uint32_t groupHash, const char* name, int32_t count, uint32_t start) {
    if (m_groups == nullptr || m_groupCount >= m_groupCapacity || count < 0) return false;
    // A count of 0 stands for a single name hashed as given, with no number written in. It takes
    // one slot, although the group's stored count stays 0.
    const uint32_t added = count > 0 ? static_cast<uint32_t>(count) : 1u;
    // Added in 32 bits so that the sum cannot wrap. Because it must fit a 16-bit capacity, the
    // later casts of the count and of the name total lose nothing.
    if (uint32_t{m_nameCount} + added > m_nameCapacity) return false;
    GROUP& group = m_groups[m_groupCount];
    group.nameHash = groupHash;
    group.count = static_cast<uint16_t>(count);
    group.first = m_nameCount;
    if (count > 0) {
        // Only the low 16 bits of the start are used, so 65537 begins at 1. The numbering itself
        // runs in 32 bits: a base of 65535 goes on to 65536.
        const uint16_t base = static_cast<uint16_t>(start);
        for (uint32_t i = 0; i < added; ++i) {
            char text[256];
            FormatMenuIndexedName(text, sizeof(text), name, static_cast<uint32_t>(base) + i);
            m_names[group.first + i] = CalcNameHash(text);
        }
    } else {
        m_names[group.first] = CalcNameHash(name != nullptr ? name : "");
    }
    m_nameCount = static_cast<uint16_t>(m_nameCount + added);
    ++m_groupCount;
    // The new group may break the hash order, so lookups scan the groups one by one until Sort
    // runs again.
    m_sorted = 0;
    return true;
}

// Insertion sort by group hash; groups with equal hashes keep the order they were added in. The
// name hashes need not move, since each group carries the index of its first one.
void CMenuNamingSetting::Sort() {
    // Only the groups added take part: slots never filled would sort in as hash 0.
    for (uint16_t i = 1; i < m_groupCount; ++i) {
        const GROUP moving = m_groups[i];
        uint16_t j = i;
        while (j > 0 && m_groups[j - 1].nameHash > moving.nameHash) {
            m_groups[j] = m_groups[j - 1];
            --j;
        }
        m_groups[j] = moving;
    }
    m_sorted = 1;
}

// Returns a position in the name array: a group whose first name is at 12 gives 15 for n = 3. The
// name capacity is the miss value, which is never below the name count. n is added without being
// compared with the group's count, so the caller must keep it below that count.
uint16_t CMenuNamingSetting::FindNameIndex(uint32_t groupHash, uint32_t n) const {
    if (m_groups == nullptr) return m_nameCapacity;
    const GROUP* found = nullptr;
    if (m_sorted != 0 && m_groupCount != 0) {
        int32_t lo = 0, hi = static_cast<int32_t>(m_groupCount) - 1;
        while (lo <= hi) {
            // Rounds up: bounds 0 and 3 give 2. The bounds are signed because a hash below the
            // first entry's moves hi to -1, which ends the loop.
            const int32_t mid = lo + (hi - lo + 1) / 2;
            const uint32_t key = m_groups[mid].nameHash;
            if (key == groupHash) {
                found = &m_groups[mid];
                break;
            }
            if (groupHash < key) hi = mid - 1;
            else lo = mid + 1;
        }
    } else {
        for (uint16_t i = 0; i < m_groupCount && found == nullptr; ++i) {
            if (m_groups[i].nameHash == groupHash) found = &m_groups[i];
        }
    }
    return found != nullptr ? static_cast<uint16_t>(found->first + n) : m_nameCapacity;
}

uint32_t CMenuNamingSetting::GetName(uint32_t groupHash, uint32_t n) const {
    const uint16_t index = FindNameIndex(groupHash, n);
    // This one comparison covers both a missed group, whose index is the capacity, and a slot that
    // has not been filled. Either gives 0.
    return m_names != nullptr && index < m_nameCount ? m_names[index] : 0;
}

// ---- Attach locator ----

// clang-format off
VARO_PROPERTY_TABLE(CMenuAttachLocator, CComponent::PropertyTable()){
    VARO_PROP(m_isUseParentDrawEnable),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CComponentType* CMenuAttachLocator::StaticComponentType() {
    static CComponentType s_type("CMenuAttachLocator", kPhaseMask);
    return &s_type;
}

CMenuAttachLocator::~CMenuAttachLocator() {
    FreeLinks();
}

// Zeroing the capacity along with the count makes SetLink refuse new links until Setup allocates
// again.
void CMenuAttachLocator::FreeLinks() {
    menu_naming_detail::FreeNamingBlock(m_links, m_linkAllocatorId);
    m_links = nullptr;
    m_linkCount = 0;
    m_linkCapacity = 0;
}

// The argument is read as three 32-bit words: menu id, layer hash and layer index. Any other
// message, or one with fewer words, is reported as not handled.
bool CMenuAttachLocator::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash != "CMenuLayerObjectSetupDone"_h) return false;
    const auto* args = static_cast<const uint32_t*>(argument);
    if (args == nullptr || count < 3) return false;
    Setup(args[0], args[1], args[2]);
    return true;
}

void CMenuAttachLocator::Setup(uint32_t menuId, uint32_t layerHash, uint32_t layerIndex) {
    using namespace menu_naming_detail;
    m_menuId = menuId;
    m_layerHash = layerHash;
    m_layerIndex = layerIndex;
    CMenuObject* screen = GetMenuObject(menuId);
    if (screen == nullptr) return;
    // Must come before m_linkAllocatorId is overwritten, because the old block is freed with the
    // old id.
    FreeLinks();
    const CResProperty* resource = GetResProperty();
    const ParamValueTable* items = resource != nullptr ? &resource->GetAppliedValues() : nullptr;
    const uint32_t itemCount = items != nullptr && items->m_pRecords != nullptr ? items->m_count : 0;
    if (itemCount != 0) {
        m_linkAllocatorId = screen->m_layerHeapId;
        m_links = static_cast<ATTACH_OBJ*>(
            AllocateFromAllocator(sizeof(ATTACH_OBJ) * itemCount, m_linkAllocatorId, {kNamingAlignment, 0}));
        // The capacity is raised only when the allocation succeeded. With no items or no memory
        // the loop below runs zero times and never touches the item pointer.
        if (m_links != nullptr) m_linkCapacity = itemCount;
    }
    for (uint32_t i = 0; i < m_linkCapacity; ++i) {
        const PropertyValueRecord& record = items->m_pRecords[i];
        const AttachItemShape* shape = FindAttachItemShape(record.m_nameHash);
        if (shape == nullptr) continue;
        const ParamValue& value = record.m_value;
        const uint32_t base = 2u + shape->named + shape->index + shape->menu;
        const uint32_t n = value.m_count;
        // An item with the wrong number of values is skipped whole rather than read in part. Its
        // slot stays unused, since links are packed by m_linkCount.
        if (n != base && !(shape->optionalBone != 0 && n == base + 1)) continue;
        uint32_t v = 0;
        // Each call consumes one value, so the order of the reads below is the data format and
        // must not be changed.
        const auto next = [&value, &v]() { return static_cast<uint32_t>(value.GetInt(v++)); };
        const uint32_t first = next();
        const uint32_t linkId = first;
        // Without a link id of its own, an item uses its first value twice, as link id and as
        // source bone hash. SetTrace then finds such a link by its source bone.
        const uint32_t sourceBone = shape->named != 0 ? next() : first;
        uint32_t targetLayer = 0, targetIndex = 0, targetBone = 0, targetMenu = 0;
        if (shape->layer == 0) {
            targetBone = next();
        } else {
            targetLayer = next();
            // An item that gives no index pairs layers of equal number: the locator of layer index
            // 3 links to index 3 of the target layer. The null-layer kind takes index 0.
            targetIndex = shape->index != 0 ? next() : (shape->kind == kNullLayer ? 0 : m_layerIndex);
            if (n == base + 1) targetBone = next();
            if (shape->menu != 0) targetMenu = next();
        }
        SetLink(shape->kind, linkId, sourceBone, targetLayer, targetIndex, targetBone, targetMenu);
    }
    m_ready = 1;
}

bool CMenuAttachLocator::SetLink(uint32_t kind, uint32_t linkId, uint32_t sourceBone, uint32_t targetLayer,
                                 uint32_t targetIndex, uint32_t targetBone, uint32_t targetMenu) {
    if (m_links == nullptr || m_linkCount >= m_linkCapacity) return false;
    ATTACH_OBJ& link = m_links[m_linkCount++];
    // The block from the allocator is not cleared, so the slot is reset first; this also gives the
    // trace flag and the cached bone indices their defaults.
    link = ATTACH_OBJ{};
    link.kind = kind;
    link.linkId = linkId;
    link.sourceBone = sourceBone;
    link.targetLayer = targetLayer;
    link.targetIndex = targetIndex;
    link.targetBone = targetBone;
    link.targetMenu = targetMenu;
    return true;
}

// UpdateLinks works only on links whose trace is exactly 1. When several links share an id, just
// the first is switched. The returned pointer is valid until the links are freed.
CMenuAttachLocator::ATTACH_OBJ* CMenuAttachLocator::SetTrace(uint32_t linkId, uint8_t on) {
    for (uint32_t i = 0; i < m_linkCount; ++i) {
        if (m_links[i].linkId == linkId) {
            m_links[i].trace = on;
            return &m_links[i];
        }
    }
    return nullptr;
}

void CMenuAttachLocator::SetTraceAll(uint8_t on) {
    for (uint32_t i = 0; i < m_linkCount; ++i) m_links[i].trace = on;
}

CMenuObject* CMenuAttachLocator::FindTargetScreen(ATTACH_OBJ& link, CMenuObject* own) const {
    if (link.targetMenu == 0) return own;
    CMenuObject* screen = GetMenuObject(link.targetMenu);
    if (screen != nullptr) return screen;
    link.targetMenu = 0;  // a screen that has gone: the own screen from now on
    return own;
}

void CMenuAttachLocator::PassDrawState(CMenuLayerObject& own, CMenuLayerObject& target, bool clipChanged) const {
    // The clip is handed on only in an update where this layer's enabled state has changed. The
    // target's flag is set to 1 whatever non-zero value the source holds.
    if (clipChanged) {
        if (own.m_clip.enabled != 0) {
            target.m_clip = own.m_clip;
            target.m_clip.enabled = 1;
        } else {
            target.m_clip.enabled = 0;
        }
    }
    if (m_isUseParentDrawEnable) {
        constexpr uint32_t kParentHidden = 0x40;
        // Only bit 0x40 follows this layer; the other reasons for hiding stay. With bits 0x41,
        // clearing it leaves 0x01 and the target remains hidden, because it is displayed only at
        // 0.
        if (own.IsDrawn()) target.m_drawOffBits &= ~kParentHidden;
        else target.m_drawOffBits |= kParentHidden;
        if (CObject* model = target.GetModelObject()) model->SetFlag(kObjectDisplay, target.m_drawOffBits == 0);
    }
}

void CMenuAttachLocator::UpdatePhase04() {
    // A locator driven by another one is updated from that one's UpdateLinks, after its layer has
    // received the new position.
    if (m_drivenByParent == 0) UpdateLinks(0);
}

void CMenuAttachLocator::UpdateLinks(uint32_t depth) {
    using namespace menu_naming_detail;
    // m_updating stops a loop of links from entering the same locator twice, and the depth limit
    // ends a long chain.
    if (m_ready == 0 || m_updating != 0 || depth >= kChainDepthLimit) return;
    CMenuObject* screen = GetMenuObject(m_menuId);
    CMenuLayerObject* own = screen != nullptr ? screen->FindLayerObject(m_layerHash, m_layerIndex) : nullptr;
    gmdCObjModel* model = own != nullptr ? AttachPosedModel(*own) : nullptr;
    if (model == nullptr) return;
    m_updating = 1;
    bool clipChanged = false;
    // Compared once before the loop, so every target reached in this update gets the same clip
    // change.
    if (own->m_clip.enabled != m_clipState) {
        m_clipState = own->m_clip.enabled;
        clipChanged = true;
    }
    bool ownChanged = false;
    BONE_POSE* pose = model->GetLocalPose();
    for (uint32_t i = 0; i < m_linkCount; ++i) {
        ATTACH_OBJ& link = m_links[i];
        if (link.trace != 1) continue;
        if (!ResolveAttachBone(*model, link.sourceBone, &link.sourceBoneIndex)) continue;
        const uint16_t bone = link.sourceBoneIndex;
        TVector3 source{0.0f, 0.0f, 0.0f};
        const TMatrix34* world = model->GetBoneMatrices() != nullptr ? &model->GetBoneMatrices()[bone] : nullptr;
        if (link.kind == kLocalBone || link.kind == kLocalLayer) {
            source = {pose[bone].translation.x, pose[bone].translation.y, pose[bone].translation.z};
            // Turns the local translation into world-sized units, axis by axis: x = 10 with an x
            // axis of length 2 gives 20. The bone's rotation is not applied.
            if (m_applyWorldScale != 0 && world != nullptr) {
                source.x *= GetMatrixAxisLength(*world, 0);
                source.y *= GetMatrixAxisLength(*world, 1);
                source.z *= GetMatrixAxisLength(*world, 2);
            }
        } else if (link.kind == kGlobalBone || link.kind == kGlobalLayer) {
            // The fourth column of the 3x4 matrix is the bone's world position. Without matrices
            // the source stays at the origin.
            if (world != nullptr) source = {world->m[0][3], world->m[1][3], world->m[2][3]};
        }
        if (link.kind == kLocalBone || link.kind == kGlobalBone) {
            if (!ResolveAttachBone(*model, link.targetBone, &link.targetBoneIndex)) continue;
            TVector4& t = pose[link.targetBoneIndex].translation;
            t.x = source.x, t.y = source.y, t.z = source.z;
            // The own matrices are rebuilt once, after the loop. Until then a later global link
            // reads the matrices from before this write, while a later local link already sees the
            // new pose.
            ownChanged = true;
            continue;
        }
        if (link.kind != kLocalLayer && link.kind != kGlobalLayer) continue;  // no attach-to-bone here
        CMenuObject* targetScreen = FindTargetScreen(link, screen);
        CMenuLayerObject* target =
            targetScreen != nullptr ? targetScreen->FindLayerObject(link.targetLayer, link.targetIndex) : nullptr;
        if (target == nullptr || target == own) continue;
        // With a target bone, the source position becomes that bone's local translation. Without
        // one, the whole target object moves, and this layer's own position is added: source (5,
        // 0, 0) and base (100, 20, 0) give (105, 20, 0).
        if (link.targetBone != 0) {
            gmdCObjModel* targetModel = AttachPosedModel(*target);
            if (targetModel != nullptr && ResolveAttachBone(*targetModel, link.targetBone, &link.targetBoneIndex)) {
                TVector4& t = targetModel->GetLocalPose()[link.targetBoneIndex].translation;
                t.x = source.x, t.y = source.y, t.z = source.z;
                // Done at once, because the target's own locator may run below and read these
                // matrices.
                UpdateAttachWorld(*targetModel);
            }
        } else if (CObject* targetObject = target->GetModelObject()) {
            const TVector3& base = own->GetModelObject()->GetLocalPos();
            // SetLocalPos writes and marks the transform changed only when a coordinate moved.
            targetObject->SetLocalPos({source.x + base.x, source.y + base.y, source.z + base.z});
        }
        // Reached even when the target bone could not be resolved, so visibility and clip still
        // follow.
        PassDrawState(*own, *target, clipChanged);
        CObject* targetObject = target->GetModelObject();
        auto* child = targetObject != nullptr
                          ? static_cast<CMenuAttachLocator*>(targetObject->FindProperty("CMenuAttachLocator"_h))
                          : nullptr;
        // A locator already running further up this chain is not taken over: a loop of links
        // would leave every one of them waiting for a parent.
        if (child != nullptr && child != this && child->m_updating == 0) {
            // Set before the call and kept afterwards, so the child's own phase update does
            // nothing from now on; Detach clears it again.
            child->m_drivenByParent = 1;
            child->UpdateLinks(depth + 1);
        }
    }
    if (ownChanged) UpdateAttachWorld(*model);
    // No path leaves the loop early, so the flag is released here. A return added in between would
    // have to clear it too, or this locator would never update again.
    m_updating = 0;
}

// Hands the target locators back to their own phase update; with the flag left set they would wait
// for a parent that is gone. The links are needed to find them, so they are freed afterwards.
void CMenuAttachLocator::Detach() {
    CMenuObject* own = GetMenuObject(m_menuId);
    for (uint32_t i = 0; i < m_linkCount; ++i) {
        ATTACH_OBJ& link = m_links[i];
        if (link.kind != kLocalLayer && link.kind != kGlobalLayer) continue;
        CMenuObject* screen = FindTargetScreen(link, own);
        CMenuLayerObject* target = screen != nullptr ? screen->FindLayerObject(link.targetLayer, link.targetIndex) : nullptr;
        CObject* object = target != nullptr ? target->GetModelObject() : nullptr;
        auto* child = object != nullptr ? static_cast<CMenuAttachLocator*>(object->FindProperty("CMenuAttachLocator"_h))
                                        : nullptr;
        if (child != nullptr && child != this) child->m_drivenByParent = 0;
    }
    FreeLinks();
    m_ready = 0;
    CComponent::Detach();
}

}  // namespace varo
