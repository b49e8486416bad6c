// CCustomParamProperty gives its owner object a custom parameter set: its stored records name the
// parameters and their initial values; at set-up it makes the set under the owner's name and the
// parameters, and writes the values. Detaching it deletes the set with every parameter in it
// (also those other code added), so consumers must not keep the handles past the owner's life.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/property/custom_param_records.h"

namespace varo {

class CCustomParamProperty : public TAddPropertyCreator<CCustomParamProperty, CProperty> {
public:
    struct CUSTOM_PARAM {
        static constexpr bool kPropertyRecord = true;
        static const PropertyDescTable* PropertyTable();

        TVector4 param;  // the initial value
        uint32_t paramHandle = 0;  // the parameter this record added, 0 when none
        uint32_t nameCrc = 0;  // filled at set-up
        char* name = nullptr;  // points into the stored values
    };
    static_assert(sizeof(CUSTOM_PARAM) == 32);

    VARO_PROPERTY_TABLE_DECLARE();

    CCustomParamProperty() = default;

    // Deletes the set (when there is one), then clears the owner.
    void Detach() override;
    // The set-up hook: makes the set and the parameters and stores the initial values.
    void Register() override;

    bool ReserveRecords(uint32_t n) { return varo::ReserveRecords(this, &m_pParams, &m_paramsNum, n); }

    CUSTOM_PARAM* GetRecords() const { return m_pParams; }
    uint32_t GetRecordCount() const { return m_paramsNum; }

private:
    CUSTOM_PARAM* m_pParams = nullptr;
    uint32_t m_paramsNum = 0;
    uint32_t m_setHandle = 0;
    friend struct CustomParamPropertyPeek;  // read accessors only tests use
};

}  // namespace varo
