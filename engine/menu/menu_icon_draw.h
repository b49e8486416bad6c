// CMenuIconDraw: a menu layer's icon list. Clients (the map screen, the minimap) append up to 128
// icons per frame; a full list drops the later ones. The icons sit relative to the drawer's origin
// in the pixels of its target and are emptied by their owner before each rebuild. What is kept here
// is what the drawing reads: texture entry, centre, size, rotation and scale, priority and alpha.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/component_type.h"

namespace varo {

// One icon. A priority of 0 means "the icon type's priority applies" to the clients that fill it.
struct IconDrawEntry {
    uint32_t texturePack = 0;  // name hash of the pack the entry comes from
    uint32_t textureEntry = 0;  // name hash of the texture entry
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float width = 1.0f, height = 1.0f;
    float angle = 0.0f;  // rotation about the view axis, radians
    float scale = 1.0f;
    int32_t priority = 0;
    float alpha = 1.0f;
    float brightness = 1.0f;
};

// The defaults of an entry that has not been set.
void InitIconDrawEntry(IconDrawEntry* entry);

class CMenuIconDraw : public TAddPropertyCreator<CMenuIconDraw, TComponent<CMenuIconDraw>> {
public:
    static constexpr uint32_t kIconCapacity = 128;

    CMenuIconDraw() = default;
    ~CMenuIconDraw() override = default;
    CMenuIconDraw(const CMenuIconDraw&) = delete;
    CMenuIconDraw& operator=(const CMenuIconDraw&) = delete;

    static CComponentType* StaticComponentType();

    // The index of the new icon; the count (128) and nothing added when the list is full.
    uint32_t AddIcon(const IconDrawEntry& entry);
    // The next free icon to fill in place (null when full); it counts once committed.
    IconDrawEntry* BeginIcon() { return m_iconCount < kIconCapacity ? &m_icons[m_iconCount] : nullptr; }
    void CommitIcon() {
        if (m_iconCount < kIconCapacity) ++m_iconCount;
    }
    void ClearIcons() { m_iconCount = 0; }
    uint32_t GetIconCount() const { return m_iconCount; }
    const IconDrawEntry& GetIcon(uint32_t i) const { return m_icons[i < kIconCapacity ? i : 0]; }

    // Where the icons' (0, 0) lies, and the scale the owner's material gives them.
    void SetOrigin(float x, float y, float z) {
        m_originX = x;
        m_originY = y;
        m_originZ = z;
    }
    float m_originX = 0.0f, m_originY = 0.0f, m_originZ = 0.0f;
    float m_iconScale = 1.0f;
    float m_rotation = 0.0f;  // the whole layer's turn (the minimap's north)
    uint32_t m_sortValue = 30;
    uint32_t m_drawPriority = 0;
    bool m_drawEnabled = true;

private:
    IconDrawEntry m_icons[kIconCapacity];
    uint32_t m_iconCount = 0;
};

}  // namespace varo
