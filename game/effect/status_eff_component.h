// CStatusEffComponent: every character's status-effect shading. Each running status effect is
// one STATUS_EFF_PARAM record in one of two fixed lists of 16, keyed by the status id: list 0
// takes records that have a draw handler while it has room, list 1 every other record and the
// overflow. A record's handle is (list << 16) | slot; -1 is none. The lists are made when the
// component joins its character (from the character's memory) and released when it leaves.
// Evaluating the records into the character's light data is the effect layer's frame work.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/list_data.h"
#include "engine/foundation/list_memory.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/property.h"

namespace vesk {

// One running status effect; the member initialisers are the record's defaults.
struct STATUS_EFF_PARAM {
    const void* definition = nullptr;  // the status effect's configuration record
    const void* curves[4] = {};  // curve 1 is a colour curve
    uint64_t curveCursor[2] = {};
    int32_t defValue1 = 0;
    uint16_t word = 0xFFFF;
    uint32_t statusId = 0;  // the list key
    uint32_t defValues2to5[4] = {};
    float scale1 = 1.0f;
    float scale2 = 1.0f;
    uint32_t defValues6to7[2] = {};
    uint8_t defFlags[2] = {};
    void* drawHandler = nullptr;  // set for every kind but 3 and 4
    uint32_t layerWords[4] = {};
    uint8_t layerBytes[4] = {};
    struct Condition {
        void* check = nullptr;
        uint32_t value = 0;
        uint32_t word = 0;
    } conditions[4];
    int32_t startValue = 0;
    uint8_t kind = 0;
    int32_t handle = -1;
    int32_t word2 = 0;
    uint32_t stopTimer = 0;
    float curveTime = 0.0f;
    int32_t startPair[2] = {};
    uint8_t state = 0;  // 1 started, 3 stopping
    uint8_t startArgument = 1;
    bool valueChanged = true;
    float externalValue = 0.0f;

    static constexpr auto kListKey = &STATUS_EFF_PARAM::statusId;
};

class CStatusEffComponent
    : public varo::TAddPropertyCreator<CStatusEffComponent, varo::TComponent<CStatusEffComponent>> {
public:
    using List = varo::CListData<STATUS_EFF_PARAM, unsigned int, varo::CListDataMemory<1>,
                                 varo::CListDataDataIF<STATUS_EFF_PARAM, unsigned int, 1>>;
    static constexpr uint32_t kListCapacity = 16;

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    ~CStatusEffComponent() override { ReleaseLists(); }
    // Makes both lists (16 each, keyed) from the character's memory area.
    void Register() override;
    // Both lists released, then the component's detach.
    void Detach() override;

    const List& GetList(uint32_t i) const { return m_lists[i < 2 ? i : 0]; }

    varo::hash32 m_uvCenterNullNameCrc = varo::hash32{varo::ConstCrc32("c_c1")};
    varo::hash32 m_enableMeshCrc;  // 0: every mesh

private:
    void ReleaseLists();

    List m_lists[2];
};

}  // namespace vesk
