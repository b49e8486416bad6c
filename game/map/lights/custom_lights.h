// Lights driven by a model's custom parameters (four-float values its own components refresh on
// "customParamUpdate"). CCustomPointLight keeps one pooled point light per entry and moves it to
// the position, range, colour and shadow values of named parameters whenever the model's frame
// event comes; CCustomLightData copies parameters, component by component, into the same-named
// properties of one light data (a light-manager slot by name, or a map light by index) every
// frame, so a model's animation can change its area's light. Names resolve once at registration;
// anything missing is skipped silently. Main thread.
#pragma once

#include <cstdint>

#include "engine/light/light_types.h"
#include "engine/light/point_light.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
struct PropertyDesc;
}

namespace vesk {

class CCustomPointLight : public varo::TAddPropertyCreator<CCustomPointLight, varo::TComponent<CCustomPointLight>> {
public:
    // Entries a data file may ask for; a larger "ParamsNum" is cut to this.
    static constexpr uint32_t kMaxEntries = 64;
    // Every kind bit but the shadow bit.
    static constexpr uint8_t kDefaultKindMask = 247;

    struct CUSTOM_PL_INFO {
        static constexpr bool kPropertyRecord = true;
        static const varo::PropertyDescTable* PropertyTable();

        varo::POINT_LIGHT_HDL handle;  // none until taken
        uint32_t positionParam = 0;
        uint32_t colorParam = 0;
        uint32_t shadowColorParam = 0;
        uint32_t shadowDirParam = 0;
        uint32_t nameCrc = 0;  // the light's name in the pool
        uint32_t type = 0;  // kind mask; 0: kDefaultKindMask
        uint32_t posParamCrc = 0;  // x, y, z position, w radius
        uint32_t colorParamCrc = 0;  // x, y, z colour, w intensity
        uint32_t shadowColorCrc = 0;  // x, y, z shadow colour, w strength; 0: none
        uint32_t shadowDirCrc = 0;  // x, y, z direction, w cone angle in degrees; 0: none
    };

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    CCustomPointLight() { m_receivesMessages = 1; }

    // Frees the entries' lights, then leaves like any component.
    void Detach() override;
    // Joins the type, resolves the parameter ids; starts disabled when bit 1 of the owner's tag
    // is set.
    void Register() override;
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void OnEnableChanged(bool active) override;

    bool ReserveRecords(uint32_t n);
    CUSTOM_PL_INFO* GetRecords() const { return m_pParams; }
    uint32_t GetRecordCount() const { return m_paramsInfoNum; }

private:
    // The entry's pooled light (found by name, else allocated), typed on first take; null when
    // the pool has none to give.
    varo::POINT_LIGHT_DATA* TakeLight(CUSTOM_PL_INFO& entry);
    bool OwnerShown() const;

    CUSTOM_PL_INFO* m_pParams = nullptr;
    uint32_t m_paramsInfoNum = 0;
};

class CCustomLightData : public varo::TAddPropertyCreator<CCustomLightData, varo::TComponent<CCustomLightData>> {
public:
    static constexpr uint32_t kMaxEntries = 64;

    struct CUSTOM_LIHGT_INFO {
        static constexpr bool kPropertyRecord = true;
        static const varo::PropertyDescTable* PropertyTable();

        const varo::PropertyDesc* property = nullptr;  // of the light data; null when absent
        uint32_t param = 0;
        uint32_t ParamCrc = 0;  // names both the parameter and the property
        uint8_t RefParam = 0;  // bit j: copy component j
    };

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    // Joins the type, finds the driven light data and resolves the entries against it and the
    // owner's parameter set.
    void Register() override;
    // Each frame while the owner is shown: the parameters refreshed, then copied in.
    void UpdatePhase02() override;

    bool ReserveRecords(uint32_t n);
    CUSTOM_LIHGT_INFO* GetRecords() const { return m_pParams; }
    uint32_t GetRecordCount() const { return m_paramsInfoNum; }

    uint32_t m_nameCrc = 0;  // light-manager slot name; 0: the map light mapBlockNum
    uint32_t m_mapBlockNum = 0;

private:
    CUSTOM_LIHGT_INFO* m_pParams = nullptr;
    uint32_t m_paramsInfoNum = 0;
    varo::LightIndex m_slot = varo::kLightIndexNone;
    friend struct CustomLightDataPeek;  // read accessors only tests use
};

}  // namespace vesk
