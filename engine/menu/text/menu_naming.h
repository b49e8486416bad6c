// Two small parts of a menu layer's layout model. CMenuNamingSetting maps (group, n) to the name
// hash of the n-th part of a group, so menu code addresses "the fourth slot text" without knowing
// part names; its arrays come from one allocator and never grow past the capacities they were
// made with. CMenuAttachLocator makes parts of menu models follow each other each frame (a bone of
// its layer's model copied to another bone, to a bone of another layer's model or to another
// layer's model object) and passes its layer's visibility and clip on; chains of locators run from
// their root in one frame, never deeper than kChainDepthLimit. Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {

class CComponentType;
class CMenuLayerObject;
class CMenuObject;

class CMenuNamingSetting : public TAddPropertyCreator<CMenuNamingSetting, CProperty> {
public:
    // The sort keeps group positions in 8 bits, so a table never holds more groups than this.
    static constexpr uint16_t kGroupLimit = 255;

    struct GROUP {
        uint32_t nameHash = 0;
        uint16_t count = 0;
        uint16_t first = 0;
    };

    CMenuNamingSetting() = default;
    ~CMenuNamingSetting() override;
    void Detach() override;

    // False for a group capacity of 0 (or above kGroupLimit) or when memory runs out (the table
    // is then empty). A name capacity of 0 takes the group capacity. Existing arrays are freed.
    bool Create(uint8_t allocatorId, uint16_t groupCapacity, uint16_t nameCapacity);
    // Appends a group: `count` names made from the text `name` with the one integer start + i
    // (a text with count 0 is one name taken as it is). False, nothing added, when the group or
    // name capacity would be passed.
    bool AddGroup(uint32_t groupHash, const char* name, int32_t count, uint32_t start);
    // Groups by hash ascending (unsigned); lookups then bisect.
    void Sort();
    // First name index of the group + n (16 bits); the name capacity when the group is absent.
    uint16_t FindNameIndex(uint32_t groupHash, uint32_t n) const;
    // The name hash at FindNameIndex, or 0 past the names added.
    uint32_t GetName(uint32_t groupHash, uint32_t n) const;

    uint16_t GetGroupCount() const { return m_groupCount; }
    uint16_t GetNameCount() const { return m_nameCount; }
    bool IsSorted() const { return m_sorted != 0; }

private:
    void FreeArrays();

    GROUP* m_groups = nullptr;
    uint32_t* m_names = nullptr;
    uint16_t m_groupCount = 0;
    uint16_t m_groupCapacity = 0;
    uint16_t m_nameCapacity = 0;
    uint16_t m_nameCount = 0;
    uint8_t m_allocatorId = 0;  // bit 7: not owned
    uint8_t m_sorted = 0;
    friend struct MenuNamingSettingPeek;  // read accessors only tests use
};

// Formats `text` with the single integer `value` when it holds exactly one integer conversion
// (flags, width and precision allowed; "%%" is a percent sign); any other text is copied as it
// is, so a text from data can never make the formatter read arguments that are not there.
uint32_t FormatMenuIndexedName(char* out, uint32_t capacity, const char* text, uint32_t value);

// The naming table of a layer's layout model, or null (no model or no table).
const CMenuNamingSetting* FindLayerNamingSetting(const CMenuLayerObject& layer);

class CMenuAttachLocator : public TAddPropertyCreator<CMenuAttachLocator, TComponent<CMenuAttachLocator>> {
public:
    static constexpr uint32_t kPhaseMask = kPhase04;
    static constexpr uint32_t kChainDepthLimit = 16;
    enum LinkKind : uint32_t {
        kLocalBone = 0,
        kGlobalBone = 1,
        kLocalLayer = 2,
        kGlobalLayer = 3,
        kNullLayer = 4,
        kNone = 5,
    };

    struct ATTACH_OBJ {
        uint32_t kind = kNone;
        uint32_t linkId = 0;
        uint32_t targetMenu = 0;  // 0: the locator's own screen
        uint32_t sourceBone = 0;
        uint32_t targetLayer = 0;
        uint32_t targetIndex = 0;
        uint32_t targetBone = 0;  // 0: move the target layer's model object
        uint16_t sourceBoneIndex = 0xFFFF;
        uint16_t targetBoneIndex = 0xFFFF;
        uint8_t trace = 1;  // the link works only while 1
    };

    VARO_PROPERTY_TABLE_DECLARE();
    static CComponentType* StaticComponentType();

    CMenuAttachLocator() { m_receivesMessages = 1; }
    ~CMenuAttachLocator() override;
    // "CMenuLayerObjectSetupDone" {menu id, layer hash, layer index} builds the links.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void UpdatePhase04() override;
    // Lets the children of its links update by themselves again, then frees the links.
    void Detach() override;

    // Builds the links from the resource items (one per item, named by its kind); ready once the
    // screen exists.
    void Setup(uint32_t menuId, uint32_t layerHash, uint32_t layerIndex);
    // Appends a link (both bone indices unresolved, trace on); false when the list is full.
    bool SetLink(uint32_t kind, uint32_t linkId, uint32_t sourceBone, uint32_t targetLayer, uint32_t targetIndex,
                 uint32_t targetBone, uint32_t targetMenu);
    ATTACH_OBJ* SetTrace(uint32_t linkId, uint8_t on);
    void SetTraceAll(uint8_t on);
    // The frame's link update (run by PostStep, or by a parent locator at `depth` + 1).
    void UpdateLinks(uint32_t depth = 0);

    bool IsReady() const { return m_ready != 0; }
    uint32_t GetLinkCount() const { return m_linkCount; }
    const ATTACH_OBJ* GetLink(uint32_t i) const { return i < m_linkCount ? &m_links[i] : nullptr; }

    bool m_isUseParentDrawEnable = true;
    uint8_t m_applyWorldScale = 1;

private:
    void FreeLinks();
    CMenuObject* FindTargetScreen(ATTACH_OBJ& link, CMenuObject* own) const;
    void PassDrawState(CMenuLayerObject& own, CMenuLayerObject& target, bool clipChanged) const;

    ATTACH_OBJ* m_links = nullptr;
    uint32_t m_linkCount = 0;
    uint32_t m_linkCapacity = 0;
    uint8_t m_linkAllocatorId = 0;
    uint32_t m_menuId = 0;
    uint32_t m_layerHash = 0;
    uint32_t m_layerIndex = 0;
    uint8_t m_ready = 0;
    uint8_t m_clipState = 0;
    uint8_t m_drivenByParent = 0;
    uint8_t m_updating = 0;  // inside its own update: a chain that loops back stops here
    friend struct MenuAttachLocatorPeek;  // read accessors only tests use
};

}  // namespace varo
