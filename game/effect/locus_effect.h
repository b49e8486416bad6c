// Sword trails. CLocusEffectComponent is the component of a locus effect object: it carries the
// trail's look as one record, LOCUS_INFO ("m_locusInfo", set by name from effect data); the
// point sampling (phase 0x4) and the strip building (phase 0x8) are the effect layer's frame
// work. CLocusMonitorComponent is a property on a character that keeps the character's
// registered loci in a keyed list (no buffer until the first registration). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/list_memory.h"
#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/property.h"

namespace vesk {

// The trail's look. The three colours sit in 16-byte slots of which only x, y and z are
// reflected. Past the reflected values: a factor of 1, the length-scaling byte (0: the maximum
// length follows the square of the owner's scale) and the trail building's own state.
struct LOCUS_INFO {
    varo::TVector3 colorBright{1.0f, 1.0f, 1.0f};
    varo::TVector3 colorMiddle{1.0f, 1.0f, 1.0f};
    varo::TVector3 colorDark{1.0f, 1.0f, 1.0f};
    float max_len = 0.0f;
    float min_len = 0.0f;
    float vanishTime = 0.0f;
    float distortion = 0.0f;
    float luminance = 0.0f;
    float factor = 1.0f;
    uint8_t fixedLength = 0;
    uint8_t state[11] = {};

    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
};
static_assert(offsetof(LOCUS_INFO, colorMiddle) == 16 && offsetof(LOCUS_INFO, max_len) == 48);

class CLocusEffectComponent
    : public varo::TAddPropertyCreator<CLocusEffectComponent, varo::TComponent<CLocusEffectComponent>> {
public:
    static constexpr uint32_t kBufferCount = 7;

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    ~CLocusEffectComponent() override { ReleaseBuffers(); }
    // The point buffers go back to their memory area, then the component's detach.
    void Detach() override;

    LOCUS_INFO m_locusInfo;

    void* m_buffers[kBufferCount] = {};  // sampled edges, working buffer and the built strip
    int32_t m_index = -1;
    varo::TVector3 m_scale{1.0f, 1.0f, 1.0f};
    uint8_t m_rebuilt = 0;
    uint8_t m_registered = 0;  // registered by the character's locus start with a key and an id
    uint8_t m_visible = 1;  // cleared when the vanish time runs out
    uint8_t m_stopped = 0;
    uint8_t m_bufferArea = 0;  // bit 7: the buffers are not owned
    uint16_t m_buildMode = 0;

private:
    void ReleaseBuffers();
};

// One registered locus of a character: the locus effect and its companion effect, the list key
// and an id (-1 none).
struct REGIST_INFO {
    uint32_t locusHandle = 0;
    uint32_t companionHandle = 0;
    uint32_t key = 0;
    int32_t id = -1;

    static constexpr auto kListKey = &REGIST_INFO::key;
};

class CLocusMonitorComponent : public varo::TAddPropertyCreator<CLocusMonitorComponent, varo::CProperty> {
public:
    using List = varo::CListData<REGIST_INFO, unsigned int, varo::CListDataMemory<1>,
                                 varo::CListDataRefIF<REGIST_INFO, unsigned int, 1>>;
    static constexpr uint32_t kCapacity = 4;
    static constexpr uint8_t kListArea = 23;

    // The owner is forgotten and the list released.
    void Detach() override;

    const List& GetList() const { return m_list; }

private:
    List m_list;
};

}  // namespace vesk
