// Custom parameters that drive a model's materials. CCustomAddMaterial (a phase-0x4 component)
// adds parameter values to texture-coordinate transforms or material parameter vectors every
// frame; CCustomShaderParam (a property) copies parameter values into material parameter vectors
// when the model component asks for shader values ("uniBlockPropUpdate"). Records are sorted and
// bound to their parameters once, at set-up; a record whose set, parameter, material, buffer or
// transform entry is missing is skipped without report.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/property/custom_param_records.h"

namespace varo {

class CCustomAddMaterial : public TAddPropertyCreator<CCustomAddMaterial, TComponent<CCustomAddMaterial>> {
public:
    struct CUSTOM_PARAM {
        static constexpr bool kPropertyRecord = true;
        static const PropertyDescTable* PropertyTable();

        TVector4* target = nullptr;  // the parameter vector written (setMatInfo 1), kept once found
        uint32_t paramHandle = 0;
        uint32_t nameCrc = 0;  // material name hash
        uint32_t refParamNameCrc = 0;
        uint16_t setParamIdx = 0;
        uint8_t setType = 0;  // 1 offset, 2 scale, 3 rotation (degrees)
        uint8_t setMatInfo = 0;  // 0 transform entry, 1 parameter vector
        uint8_t refParamType = 0;  // component mask
    };
    static_assert(sizeof(CUSTOM_PARAM) == 32);

    VARO_PROPERTY_TABLE_DECLARE();
    static CComponentType* StaticComponentType();

    CCustomAddMaterial() { m_receivesMessages = 1; }

    // Joins the type, then sorts and binds the records.
    void Register() override;
    void UpdatePhase04() override;

    bool ReserveRecords(uint32_t n) { return varo::ReserveRecords(this, &m_pParams, &m_paramsNum, n); }
    CUSTOM_PARAM* GetRecords() const { return m_pParams; }
    uint32_t GetRecordCount() const { return m_paramsNum; }

private:
    CUSTOM_PARAM* m_pParams = nullptr;
    uint32_t m_paramsNum = 0;
};

class CCustomShaderParam : public TAddPropertyCreator<CCustomShaderParam, CProperty> {
public:
    struct CUSTOM_SHADER_PARAMS_INFO {
        static constexpr bool kPropertyRecord = true;
        static const PropertyDescTable* PropertyTable();

        TVector4* target = nullptr;
        uint32_t paramHandle = 0;
        uint32_t matNameCrc = 0;  // 0 disables the record
        uint32_t refParamNameCrc = 0;
        uint8_t refParamType = 0;
        uint8_t setShaderParamIdx = 0;  // 0..7
    };
    static_assert(sizeof(CUSTOM_SHADER_PARAMS_INFO) == 24);

    VARO_PROPERTY_TABLE_DECLARE();

    CCustomShaderParam() { m_receivesMessages = 1; }

    bool OnQuery(const uint32_t*, void*, int32_t) override { return false; }
    // "uniBlockPropUpdate": copies the bound parameters into their vectors; true once there are
    // records. Anything else: false.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // The set-up hook: sorts and binds the records.
    void Register() override;

    bool ReserveRecords(uint32_t n) { return varo::ReserveRecords(this, &m_pParams, &m_paramsInfoNum, n); }
    CUSTOM_SHADER_PARAMS_INFO* GetRecords() const { return m_pParams; }
    uint32_t GetRecordCount() const { return m_paramsInfoNum; }

private:
    CUSTOM_SHADER_PARAMS_INFO* m_pParams = nullptr;
    uint32_t m_paramsInfoNum = 0;
};

// Where parameter vector `index` of material `materialHash` lives in the model: the first mesh part
// whose mesh has the material (its buffers made on demand), or null.
TVector4* FindMaterialParamTarget(gmdCObjModel* model, uint32_t materialHash, uint32_t index);

}  // namespace varo
