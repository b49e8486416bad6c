// CMenuCountUpCtrl: numbers that count from a start to an end value on a menu layer, as the text
// of one of its text parts or as digit textures put on model nodes through the layer's icon swap
// component. Several counts run at once, one per slot, each under a key; a slot shows a value
// every tick, shows the end value once and frees itself on the tick after. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CComponentType;
class CMenuLayerObject;
class CMenuText;
}  // namespace varo

namespace vesk {

class CMenuCountUpCtrl : public varo::TAddPropertyCreator<CMenuCountUpCtrl, varo::TComponent<CMenuCountUpCtrl>> {
public:
    static constexpr uint32_t kDigitPositions = 10;
    static constexpr uint32_t kDefaultTicks = 20;

    struct COUNT_UP_SLOT {
        uint32_t key;  // 0: free
        float elapsed;
        float tickTime;
        uint32_t endValue;
        uint32_t current;
        uint32_t step;
        bool active;
        bool textMode;
        varo::CMenuText* text;
    };

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CMenuCountUpCtrl"; }

    CMenuCountUpCtrl() = default;
    ~CMenuCountUpCtrl() override { FreeSlots(); }
    CMenuCountUpCtrl(const CMenuCountUpCtrl&) = delete;
    CMenuCountUpCtrl& operator=(const CMenuCountUpCtrl&) = delete;

    // "CMenuLayerObjectSetupDone" {menu id, layer hash, layer offset}: the layer, and the slots
    // made once from the menu's memory. True when the control has slots to make.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void Register() override;
    void Detach() override;
    // Finds the layer until it is there, then ticks every slot.
    void UpdatePhase08() override;

    // The last slot of the key, else the first free slot (which takes the key); -1 when none.
    int32_t FindOrAddSlot(uint32_t key);
    // A count in the layer's text part of that name over `totalTime` in the set number of ticks.
    void StartCountUpText(uint32_t textHash, float totalTime, uint32_t start, uint32_t end);
    // A count in digit textures over `totalTime`.
    void StartCountUpIcons(uint32_t key, float totalTime, uint32_t start, uint32_t end);
    // A count in one or two digit textures with a fixed tick; start and end below 100.
    void StartCountUpSteps(uint32_t key, float tickTime, uint32_t start, uint32_t end, uint32_t step);
    bool IsCounting(uint32_t key) const;
    // The count stops; the number stays as last shown.
    void StopCounting(uint32_t key);

    const COUNT_UP_SLOT* GetSlots() const { return m_slots; }
    varo::CMenuLayerObject* GetLayer() const { return m_layer; }

    varo::hash32 m_menuObjName;
    varo::hash32 m_layerName;
    bool m_isSetupEnd = false;
    varo::hash32 m_iconMeshNameCrc1;
    varo::hash32 m_texNameCrc1;
    varo::hash32 m_iconMeshNameCrc10;
    varo::hash32 m_texNameCrc10;
    varo::hash32 m_iconMeshNameCrcArr[kDigitPositions] = {};
    varo::hash32 m_texNameCrcArr[kDigitPositions] = {};
    varo::hash32 m_categoryNameCrc;
    varo::hash32 m_typeNameCrc;
    const char* m_fontNameHead = nullptr;  // not owned
    const char* m_fontNameHead2 = nullptr;
    uint32_t m_fontBorderNum = 0;
    uint16_t m_countUpLayerNum = 1;
    uint32_t m_timesCountUpBase = 0;

private:
    void FreeSlots();
    // The timed start common to the text and icon counts.
    void StartTimed(COUNT_UP_SLOT& slot, float totalTime, uint32_t start, uint32_t end) const;
    void TickText(COUNT_UP_SLOT& slot);
    void TickIcons(COUNT_UP_SLOT& slot);
    void ShowDigit(const char* prefix, uint32_t node, uint32_t textureSlot, uint32_t digit) const;
    static void Step(COUNT_UP_SLOT& slot);

    uint32_t m_layerOffset = 0;
    varo::CMenuLayerObject* m_layer = nullptr;
    uint8_t m_slotAllocator = 0;
    COUNT_UP_SLOT* m_slots = nullptr;
    uint16_t m_slotCount = 0;  // the slots made
};

// The layer model's count-up control, or null.
CMenuCountUpCtrl* FindMenuCountUp(varo::CObject* object);

}  // namespace vesk
