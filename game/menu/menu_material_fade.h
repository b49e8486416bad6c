// Three components of a menu layer's layout model that work on the material colours of its first
// mesh part: CMenuAlphaFadeComponent fades the alpha of named materials to a target and keeps it
// there; CMenuChangeMaterialColor recolours named groups of materials every frame and can put the
// model's materials back to their loaded values; CMenuRefModelFadeCtrl hides one node and copies
// its material colour into the main screen fade every frame. Menu data attaches them by class
// name; whatever they need and cannot find yet (screen, layer, model, material) makes them wait
// and retry on a later frame. Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CComponentType;
class gmdCObjModel;
}  // namespace varo

namespace vesk {

class CMenuAlphaFadeComponent
    : public varo::TAddPropertyCreator<CMenuAlphaFadeComponent, varo::TComponent<CMenuAlphaFadeComponent>> {
public:
    struct ALPHA_FADE_ENTRY {
        uint32_t materialHash;
        float startAlpha;
        float targetAlpha;
        float heldAlpha;  // -1: none
        float duration;
        float elapsed;
        bool active;
    };

    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CMenuAlphaFadeComponent"; }

    CMenuAlphaFadeComponent() { m_receivesMessages = 1; }
    ~CMenuAlphaFadeComponent() override { FreeEntries(); }
    CMenuAlphaFadeComponent(const CMenuAlphaFadeComponent&) = delete;
    CMenuAlphaFadeComponent& operator=(const CMenuAlphaFadeComponent&) = delete;

    // "CMenuLayerObjectSetupDone" {menu id, layer hash, layer offset}: Setup, true when both ids
    // are given. Anything else: false.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // The materials the menu data lists, copied (the data's values are only lent while the
    // component is made); those past kListCapacity are left out.
    void ApplyResProperty(varo::CResProperty* resProperty) override;
    void Detach() override;
    void UpdatePhase02() override;

    static constexpr uint32_t kListCapacity = 32;
    // Remembers the layer; makes one entry per material the menu data lists, once, when the
    // screen and layer are found.
    void Setup(uint32_t menuId, uint32_t layerHash, uint32_t layerOffset);
    // The material's entry (every entry for 0) toward `targetAlpha` over `duration` seconds; it
    // starts from the current alpha only once the model is ready.
    void StartMaterialFade(float targetAlpha, float duration, uint32_t materialHash);
    // That entry running (0: any).
    bool IsMaterialFading(uint32_t materialHash) const;
    // That entry (0: every entry) idle with no held alpha; the material keeps its alpha.
    void ResetMaterialFade(uint32_t materialHash);

    uint16_t GetEntryCount() const { return m_entryCount; }
    const ALPHA_FADE_ENTRY* GetEntries() const { return m_entries; }

private:
    void FreeEntries();
    varo::gmdCObjModel* Model() const;

    uint32_t m_listed[kListCapacity] = {};
    uint32_t m_listedCount = 0;
    ALPHA_FADE_ENTRY* m_entries = nullptr;
    uint32_t m_menuId = 0;
    uint32_t m_layerHash = 0;
    uint32_t m_layerOffset = 0;
    uint8_t m_entryAllocator = 0;
    uint16_t m_entryCount = 0;
};

class CMenuChangeMaterialColor
    : public varo::TAddPropertyCreator<CMenuChangeMaterialColor, varo::TComponent<CMenuChangeMaterialColor>> {
public:
    struct MATERIAL_COLOR_SLOT {
        float colour[4];
        bool apply;
    };
    // Groups listed by the menu data past these counts are left out.
    static constexpr uint32_t kGroupCapacity = 16;
    static constexpr uint32_t kGroupMaterialCapacity = 8;
    // One listed group: its key and the name hashes of its materials (none: a group never drawn).
    struct COLOUR_GROUP {
        uint32_t key = 0;
        uint32_t materials[kGroupMaterialCapacity] = {};
        uint32_t materialCount = 0;
    };

    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CMenuChangeMaterialColor"; }

    CMenuChangeMaterialColor() = default;
    ~CMenuChangeMaterialColor() override { FreeSlots(); }
    CMenuChangeMaterialColor(const CMenuChangeMaterialColor&) = delete;
    CMenuChangeMaterialColor& operator=(const CMenuChangeMaterialColor&) = delete;

    // "ReserveInitMaterial" asks for the material reset; "CMenuLayerObjectSetupDone" names the
    // layer. Both true; anything else false.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // The menu data's list of groups, copied: each value names a group, its values the group's
    // materials.
    void ApplyResProperty(varo::CResProperty* resProperty) override;
    void Register() override;
    void Detach() override;
    // The requested reset of every part's materials to their loaded values.
    void UpdatePhase01() override;
    // Set-up, then the group colours.
    void UpdatePhase04() override;

    // The colour written every frame into the materials of that group.
    void SetCurrentColor(uint32_t groupKey, float r, float g, float b);
    // The kept colour of the first listed group of that key.
    void SetGroupColor(uint32_t groupKey, float r, float g, float b);
    // The kept colour of that group (0: the first listed group) is written from now on; the
    // current group is cancelled.
    void ApplyGroup(uint32_t groupKey);

    bool IsSetUp() const { return m_setUp; }
    uint32_t GetCurrentGroup() const { return m_currentGroup; }
    const MATERIAL_COLOR_SLOT* GetSlots() const { return m_slots; }

private:
    bool Setup();
    void FreeSlots();
    varo::gmdCObjModel* LayerModel() const;
    // The first group with materials of that key (0: the first with materials), -1 when none.
    int32_t FindGroup(uint32_t groupKey) const;

    COLOUR_GROUP m_groups[kGroupCapacity];
    uint32_t m_groupCount = 0;
    float m_currentColour[4] = {};
    varo::gmdCObjModel* m_layerModel = nullptr;
    MATERIAL_COLOR_SLOT* m_slots = nullptr;
    uint8_t m_slotAllocator = 0;
    uint32_t m_slotCount = 0;
    uint32_t m_currentGroup = 0;
    uint32_t m_menuId = 0;
    uint32_t m_layerHash = 0;
    uint16_t m_layerOffset = 0;
    bool m_setUp = false;
    bool m_initRequested = false;
    friend struct MenuChangeMaterialColorPeek;  // read accessors only tests use
};

class CMenuRefModelFadeCtrl
    : public varo::TAddPropertyCreator<CMenuRefModelFadeCtrl, varo::TComponent<CMenuRefModelFadeCtrl>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CMenuRefModelFadeCtrl"; }

    // Copies the carrier's colour into the main screen fade, at once.
    void UpdatePhase02() override;
    // Finds the carrier node, hides it and takes its material; true when found.
    bool Setup();
    // The carrier material's colour (zeros until set up or without materials).
    void GetColor(float out[4]) const;
    float GetAlpha() const;

    uint32_t m_refMeshNameCrc = 0;
    uint32_t m_matInfoIdx = 0;
    uint8_t m_fadeType = 0;
    bool m_bSetup = false;
};

// The owner's component of that kind, or null.
CMenuAlphaFadeComponent* FindMenuAlphaFade(varo::CObject* object);
CMenuChangeMaterialColor* FindMenuChangeMaterialColor(varo::CObject* object);

}  // namespace vesk
