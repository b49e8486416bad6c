// CMenuTextScrollComponent: texts of a menu layer that scroll from right to left across the
// screen like a ticker. For each configured text part it moves the bone that carries the text
// from just past the right edge to just past the left edge at a constant speed, waits, and starts
// over; scripts play, stop, reset and read each text. Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CComponentType;
class CMenuLayerObject;
}  // namespace varo

namespace vesk {

class CMenuTextScrollComponent
    : public varo::TAddPropertyCreator<CMenuTextScrollComponent, varo::TComponent<CMenuTextScrollComponent>> {
public:
    enum State : uint8_t { kIdle = 0, kScrolling = 1, kWaiting = 2, kStopped = 3 };
    static constexpr float kMinPassTime = 2.0f;

    struct TEXT_SCROLL_ENTRY {
        uint32_t textHash;
        uint32_t boneHash;
        float passTime;
        float speed;
        float waitTime;
        float margin;
        float elapsed;
        float passDuration;
        uint16_t textWidth;
        uint8_t state;
    };

    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CMenuTextScrollComponent"; }

    CMenuTextScrollComponent() { m_receivesMessages = 1; }
    ~CMenuTextScrollComponent() override { FreeEntries(); }
    CMenuTextScrollComponent(const CMenuTextScrollComponent&) = delete;
    CMenuTextScrollComponent& operator=(const CMenuTextScrollComponent&) = delete;

    // "CMenuLayerObjectSetupDone" with a menu and a layer: Setup, true.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void Detach() override;
    void UpdatePhase02() override;

    // One idle entry per text the menu data lists, made once the screen and layer are found.
    void Setup(uint32_t menuId, uint32_t layerHash, uint32_t layerOffset);
    // The text back at its start, measured again (the state kept); false without the entry or a
    // layer that can animate.
    bool ResetScroll(uint32_t textHash);
    bool PlayScroll(uint32_t textHash);
    bool StopScroll(uint32_t textHash);
    uint8_t GetScrollState(uint32_t textHash) const;
    // States above 3 store 0.
    bool SetScrollState(uint32_t textHash, uint8_t state);

    const TEXT_SCROLL_ENTRY* FindEntry(uint32_t textHash) const;
    uint16_t GetEntryCount() const { return m_entryCount; }

private:
    TEXT_SCROLL_ENTRY* Entry(uint32_t textHash);
    varo::CMenuLayerObject* Layer() const;
    bool Restart(TEXT_SCROLL_ENTRY& entry);
    void PlaceBone(const TEXT_SCROLL_ENTRY& entry);
    void FreeEntries();

    TEXT_SCROLL_ENTRY* m_entries = nullptr;
    uint32_t m_menuId = 0;
    uint32_t m_layerHash = 0;
    uint32_t m_layerOffset = 0;
    uint32_t m_screenWidth = 0;
    uint32_t m_screenHeight = 0;
    uint16_t m_entryCount = 0;
    uint8_t m_entryAllocator = 0;
    friend struct MenuTextScrollComponentPeek;  // read accessors only tests use
};

CMenuTextScrollComponent* FindMenuTextScroll(varo::CObject* object);

}  // namespace vesk
