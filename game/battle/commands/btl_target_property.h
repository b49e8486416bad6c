// CBattleTargetProperty: a model's per-group cursor offsets for the battle target cursor. Each of
// its 32 records pairs a group name hash with an offset; a record whose hash is 0 is unused. Every
// live property is kept in one list (linked when the class registry registers it, unlinked when
// it is destroyed). Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/object_link.h"
#include "engine/object/property/property.h"

namespace vesk {

struct TARGET_PROPETY_INFO {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();

    uint32_t groupNameCrc = 0;
    varo::TVector4 cursorOffsetPos;
};

class CBattleTargetProperty : public varo::TAddPropertyCreator<CBattleTargetProperty, varo::CProperty> {
public:
    static constexpr uint32_t kInfoCount = 32;
    VARO_PROPERTY_TABLE_DECLARE();

    CBattleTargetProperty() = default;
    ~CBattleTargetProperty() override;
    void Register() override;

    // The first live property in the list, and the one after this.
    static CBattleTargetProperty* First();
    CBattleTargetProperty* Next() const { return m_pNextLive; }

    TARGET_PROPETY_INFO m_TargetPropertyInfo[kInfoCount];

private:
    void Unlink();

    CBattleTargetProperty* m_pPrevLive = nullptr;
    CBattleTargetProperty* m_pNextLive = nullptr;
    uint8_t m_linked = 0;
};

// The property's first record whose group name hash is `groupNameCrc`; null for a hash of 0, a
// null property or no match.
const TARGET_PROPETY_INFO* FindTargetPropertyInfo(const CBattleTargetProperty* property, uint32_t groupNameCrc);
bool CompleteBattleTargetPropertyClass();

}  // namespace vesk
