// Colour overlays: named full-screen colour layers. Once per frame, in each of the phases 64, 128
// and 256, the enabled overlays of that layer are folded (oldest first) into one colour, and a
// visible result is drawn as one alpha-blended full-screen quad. One manager exists, made at
// start-up; users keep element pointers and write colour and enabled flag directly. Invariant: the
// draw callback reads only the 16 bytes the hook copied into frame memory, never the list.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/render/draw/draw_node.h"

namespace varo {

struct VERTEX_DECL_ELEMENT;

// One overlay. The layer is the update-phase bit it is drawn in (64, 128 or 256).
struct COLOR_OBJECT {
    uint32_t nameHash = 0;  // 0 for an overlay added without a name
    float color[4] = {};  // alpha is the opacity
    uint8_t enabled = 0;
    int32_t layer = 0;

    static constexpr auto kListKey = &COLOR_OBJECT::nameHash;
};
static_assert(sizeof(COLOR_OBJECT) == 28);

struct COLOR_OBJECT_DESC {
    const char* name = nullptr;
    float color[4] = {};
    int32_t layer = 0;
};

struct COLOR_OBJECT_SETTINGS {
    uint32_t capacity = 8;
    uint8_t areaId = 7;
};

// The overlay vertex: clip-space position and colour (28 bytes).
struct ColorObjectVertex {
    float position[3];
    float color[4];
};
static_assert(sizeof(ColorObjectVertex) == 28);

inline constexpr uint32_t kColorObjectPhaseMask = 0x1C0;

class CColorObjectManager {
public:
    using List =
        CListData<COLOR_OBJECT, uint32_t, CListDataMemory<1>, CListDataRefIF<COLOR_OBJECT, uint32_t, 1>>;

    // Looks up the program of "2d_direct_nt" with the overlay layout, makes the keyed list on the
    // area of the id's low 7 bits, installs the manager as the global one and registers the
    // "CColorObjectManager" component type (mask 0x1C0, runs without components) with the hook.
    // False (and no global manager) when the list cannot be made.
    bool Init(const COLOR_OBJECT_SETTINGS& settings);
    // Uninstalls (when installed) and frees the list.
    void Term();

    // A new enabled overlay with the descriptor's colour and layer, keyed by the name hash (0 for
    // a null or empty name); equal names are not replaced. Null when the list is full.
    COLOR_OBJECT* Add(const COLOR_OBJECT_DESC& desc);
    // The first overlay with the key, or null.
    COLOR_OBJECT* Find(uint32_t nameHash) const;

    // The overlays of `phase` folded oldest first; false when the result is invisible.
    bool Fold(uint32_t phase, float out[4]) const;

    uint16_t GetEffectIndex() const { return m_effectIndex; }
    uint16_t GetProgramIndex() const { return m_programIndex; }
    const List& GetList() const { return m_list; }

private:
    uint16_t m_effectIndex = 0;
    uint16_t m_programIndex = 0;
    List m_list;
};

// The global manager (null until Init succeeded).
CColorObjectManager* GetColorObjectManager();

// The two-element layout of the overlay vertex.
const VERTEX_DECL_ELEMENT* GetColorObjectVertexLayout(uint32_t* outCount);

// The type hook (phase bit 64, 128 or 256): folds the phase's overlays and, when the colour is
// visible, copies it into 16 bytes of frame memory (area 3) and appends DrawColorObjectCb to the
// current device unit's list. Always false.
bool UpdateColorObjectsHook(uint32_t phase);
// A typed node: the manager and the four floats of the colour.
void DrawColorObjectCb(CDrawContext* context, const CColorObjectManager* manager, const float* color);

}  // namespace varo
