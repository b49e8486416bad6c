// Point lights and light-data values driven by custom parameters.
#include "game/map/lights/custom_lights.h"

#include <algorithm>
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/object/component_type.h"
#include "engine/object/property/custom_param.h"
#include "engine/object/property/custom_param_records.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/property.h"
#include "engine/foundation/registration.h"
#include "game/effect/map_light_lookup.h"
#include "game/map/lights/map_light_list.h"

namespace vesk {

using varo::operator""_h;

namespace custom_lights_detail {

// Carries four-float custom parameters into lights along two paths that share the parameter lookup
// and the owner visibility test. Register resolves name hashes to ids once, and the later updates
// work from those ids, so a parameter that turns up afterwards stays unnoticed until Register runs
// again. The point-light path is driven by messages: OnMessage takes a pooled light when an entry
// first needs one, writes it, and Detach gives it back. The light-data path runs in UpdatePhase02
// and needs a slot, a property descriptor and a parameter id before a value moves. Both send
// "customParamUpdate" to the owner before they read, so that they copy refreshed values.
constexpr float kDegToRad = 0.017453292f;
// Has to stay the bit that kDefaultKindMask lacks: 247 is 0xF7, and 0xF7 | 0x8 gives 0xFF for a
// default light with shadows.
constexpr uint8_t kShadowKindBit = 0x8;
// Bit 1 of the owner's tag: its components start disabled.
constexpr uint32_t kTagStartDisabled = 0x2;

// A component without an owner counts as hidden, so callers may pass their object pointer
// unchecked.
bool OwnerShown(const varo::CObject* owner) {
    return owner != nullptr && owner->IsActiveInHierarchy() && varo::IsFlaggedUpChain4(owner);
}

uint32_t FindParam(uint32_t set, uint32_t nameHash) {
    varo::ICustomParamCtrl* ctrl = varo::GetCustomParamCtrl();
    // An unset name or set is answered with 0 without a lookup. Callers read 0 as "unresolved",
    // which lets a data file leave out an optional parameter by keeping its hash at 0.
    return ctrl != nullptr && set != 0 && nameHash != 0 ? ctrl->FindParam(nameHash, set) : 0u;
}

// A float truncated toward zero into an int property, kept within the int range.
int32_t TruncateToInt(float f) {
    // NaN is the one value unequal to itself. It has to be caught first, because it fails both
    // range tests below and converting it to int is undefined in C++.
    if (!(f == f)) return 0;
    // 2147483520 is the largest float below 2^31 (floats there are 128 apart). INT32_MAX itself
    // has no exact float and would round up to 2^31, which no longer fits the cast.
    if (f >= 2147483520.0f) return INT32_MAX;
    if (f <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(f);
}

}  // namespace custom_lights_detail

// clang-format off
VARO_PROPERTY_TABLE(CCustomPointLight::CUSTOM_PL_INFO, nullptr){
    // The handle and the four resolved ids are left out of the table: they are run-time state that
    // Register resets.
    VARO_PROP(nameCrc),
    VARO_PROP(type),
    VARO_PROP(posParamCrc),
    VARO_PROP(colorParamCrc),
    VARO_PROP(shadowColorCrc),
    VARO_PROP(shadowDirCrc),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CCustomPointLight, varo::CComponent::PropertyTable()){
    VARO_PROP_RECORD_ARRAY(m_pParams, m_paramsInfoNum),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CCustomLightData::CUSTOM_LIHGT_INFO, nullptr){
    VARO_PROP(ParamCrc),
    VARO_PROP(RefParam),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CCustomLightData, varo::CComponent::PropertyTable()){
    VARO_PROP_NAMED(m_nameCrc, "nameCrc", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_mapBlockNum, "mapBlockNum", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_RECORD_ARRAY(m_pParams, m_paramsInfoNum),
} VARO_PROPERTY_TABLE_END;
// clang-format on

// ---- CCustomPointLight ---------------------------------------------------------------------------

varo::CComponentType* CCustomPointLight::StaticComponentType() {
    static varo::CComponentType s_type("CCustomPointLight", 0);  // works through events only
    return &s_type;
}

bool CCustomPointLight::ReserveRecords(uint32_t n) {
    // A request for 100 records becomes 64 before anything is reserved.
    return varo::ReserveRecords(this, &m_pParams, &m_paramsInfoNum, std::min(n, kMaxEntries));
}

bool CCustomPointLight::OwnerShown() const {
    return custom_lights_detail::OwnerShown(m_pObject);
}

void CCustomPointLight::Detach() {
    varo::PointLightPool* pool = varo::GetPointLightPool();
    for (uint32_t i = 0; m_pParams != nullptr && i < m_paramsInfoNum; ++i) {
        if (pool != nullptr && !m_pParams[i].handle.IsNone()) pool->Free(m_pParams[i].handle);
        // Cleared even when the pool is already gone, so a second Detach finds no handle to free.
        m_pParams[i].handle = varo::POINT_LIGHT_HDL::None();
    }
    varo::CComponent::Detach();
}

void CCustomPointLight::Register() {
    using namespace custom_lights_detail;
    varo::CComponent::Register();
    if (m_pObject != nullptr && (m_pObject->GetTag() & kTagStartDisabled) != 0) SetEnable(false);
    if (m_pParams == nullptr) return;
    // Cleared in a pass of its own, before the set is looked up: the early return below then
    // leaves ids of 0 and not those of an earlier registration. The handles are dropped here
    // without being freed, so lights held from before must have gone back through Detach.
    for (uint32_t i = 0; i < m_paramsInfoNum; ++i) {
        CUSTOM_PL_INFO& e = m_pParams[i];
        e.handle = varo::POINT_LIGHT_HDL::None();
        e.positionParam = e.colorParam = e.shadowColorParam = e.shadowDirParam = 0;
    }
    const uint32_t set = varo::FindOwnerParamSet(this);
    // Without a parameter set the component stays registered but idle, since OnMessage passes over
    // entries whose positionParam is 0.
    if (set == 0) return;
    for (uint32_t i = 0; i < m_paramsInfoNum; ++i) {
        CUSTOM_PL_INFO& e = m_pParams[i];
        // The position is the one parameter an entry cannot do without; the other three may stay
        // 0, and the light then keeps the values it has.
        e.positionParam = FindParam(set, e.posParamCrc);
        e.colorParam = FindParam(set, e.colorParamCrc);
        e.shadowColorParam = FindParam(set, e.shadowColorCrc);
        e.shadowDirParam = FindParam(set, e.shadowDirCrc);
    }
}

// Tries the stored handle, then the name, then a new allocation. The custom flag and kind mask are
// written just on the last two routes, so a change to an entry's type while its handle still
// resolves has no effect on the light.
varo::POINT_LIGHT_DATA* CCustomPointLight::TakeLight(CUSTOM_PL_INFO& entry) {
    using namespace custom_lights_detail;
    varo::PointLightPool* pool = varo::GetPointLightPool();
    if (pool == nullptr) return nullptr;
    if (varo::POINT_LIGHT_DATA* light = pool->Get(entry.handle)) return light;
    // A light another owner made under the same name is taken over.
    varo::POINT_LIGHT_HDL handle = pool->FindByOwner(entry.nameCrc);
    if (handle.IsNone()) handle = pool->AllocByName(entry.nameCrc);
    // Stored even when the pool gave none; the next call then fails the handle lookup above and
    // tries the name again.
    entry.handle = handle;
    varo::POINT_LIGHT_DATA* light = pool->Get(handle);
    if (light == nullptr) return nullptr;
    light->custom = 1;
    // The cast keeps the low eight bits, so a type must lie within 1-255 to arrive whole. Type 2
    // with a shadow colour gives 2 | 8 = 10. The shadow bit follows the hashes in the data, not
    // whether those parameters were found.
    uint8_t kind = entry.type != 0 ? static_cast<uint8_t>(entry.type) : kDefaultKindMask;
    if (entry.shadowColorCrc != 0 || entry.shadowDirCrc != 0) kind |= kShadowKindBit;
    light->kindMask = kind;
    return light;
}

// True means the message was one of the two handled here and was carried out; it does not say that
// a light changed.
bool CCustomPointLight::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    using namespace custom_lights_detail;
    if (m_pParams == nullptr || varo::GetPointLightPool() == nullptr) return false;
    if (hash == "uniBlockPropUpdate"_h) {
        if (m_pObject != nullptr) m_pObject->SendEvent("customParamUpdate"_h);
        // Asked once for the whole batch. A hidden owner's lights are still moved and coloured,
        // and are merely switched off at the end, so they are in place when the owner shows again.
        const uint8_t shown = OwnerShown() ? 1 : 0;
        for (uint32_t i = 0; i < m_paramsInfoNum; ++i) {
            CUSTOM_PL_INFO& e = m_pParams[i];
            if (e.positionParam == 0) continue;
            varo::POINT_LIGHT_DATA* light = TakeLight(e);
            const varo::TVector4* position = varo::GetCustomParamValue(e.positionParam);
            // The light was taken before its value was checked, so a missing position value leaves
            // a pooled light held with its former contents.
            if (light == nullptr || position == nullptr) continue;
            light->position[0] = position->x;
            light->position[1] = position->y;
            light->position[2] = position->z;
            light->radius = position->w;
            // Without a colour value the light keeps its present colour and intensity; nothing is
            // reset to a default.
            if (const varo::TVector4* c = e.colorParam != 0 ? varo::GetCustomParamValue(e.colorParam) : nullptr) {
                light->color[0] = c->x;
                light->color[1] = c->y;
                light->color[2] = c->z;
                light->intensity = c->w;
            }
            if (const varo::TVector4* c = e.shadowColorCrc != 0 && e.shadowColorParam != 0
                                              ? varo::GetCustomParamValue(e.shadowColorParam)
                                              : nullptr) {
                light->shadowColor[0] = c->x;
                light->shadowColor[1] = c->y;
                light->shadowColor[2] = c->z;
                light->shadowStrength = c->w;
            }
            if (const varo::TVector4* d = e.shadowDirCrc != 0 && e.shadowDirParam != 0
                                              ? varo::GetCustomParamValue(e.shadowDirParam)
                                              : nullptr) {
                light->shadowDir[0] = d->x;
                light->shadowDir[1] = d->y;
                light->shadowDir[2] = d->z;
                // The data holds degrees and the light radians: 90 becomes about 1.5708.
                light->shadowConeAngle = d->w * kDegToRad;
            }
            // Rewritten on each update that reaches it, so a state set by
            // "customPointLightVisible" lasts until the next "uniBlockPropUpdate".
            light->enabled = shown;
        }
        return true;
    }
    if (hash == "customPointLightVisible"_h) {
        if (count == 0 || argument == nullptr) return false;
        // The argument is read as a single byte, whatever count says beyond being non-zero; a
        // sender has to point at a byte-sized flag.
        const uint8_t visible = *static_cast<const uint8_t*>(argument);
        for (uint32_t i = 0; i < m_paramsInfoNum; ++i) {
            CUSTOM_PL_INFO& e = m_pParams[i];
            if (e.positionParam == 0) continue;
            if (varo::POINT_LIGHT_DATA* light = TakeLight(e)) light->enabled = visible;
        }
        return true;
    }
    return false;
}

// Looks lights up by handle and does not go through TakeLight, so a mere change of enable state
// allocates nothing. Switching on still requires the owner to be shown.
void CCustomPointLight::OnEnableChanged(bool active) {
    varo::PointLightPool* pool = varo::GetPointLightPool();
    if (pool == nullptr || m_pParams == nullptr) return;
    const uint8_t enabled = active && OwnerShown() ? 1 : 0;
    for (uint32_t i = 0; i < m_paramsInfoNum; ++i) {
        if (varo::POINT_LIGHT_DATA* light = pool->Get(m_pParams[i].handle)) light->enabled = enabled;
    }
}

// ---- CCustomLightData ----------------------------------------------------------------------------

varo::CComponentType* CCustomLightData::StaticComponentType() {
    static varo::CComponentType s_type("CCustomLightData", varo::kPhase02);
    return &s_type;
}

bool CCustomLightData::ReserveRecords(uint32_t n) {
    return varo::ReserveRecords(this, &m_pParams, &m_paramsInfoNum, std::min(n, kMaxEntries));
}

namespace custom_lights_detail {

// The light-manager slot of map light `index` (shifted by one on a map of several lights), when
// that map light has light data of its own.
varo::LightIndex MapLightSlot(uint32_t index) {
    const uint32_t count = GetMapLightCount();
    // With three map lights, index 0 means record 1 and index 1 record 2, while index 2 becomes 3
    // and is refused below. With a single map light, index 0 stays record 0.
    const uint32_t i = count > 1 ? index + 1 : index;
    MAP_LIGHT_RECORD record;
    if (i >= count || !GetMapLightRecord(i, &record) || record.hasLightData == 0) return varo::kLightIndexNone;
    return QueryMapActorId(nullptr, record.nameHash);
}

}  // namespace custom_lights_detail

void CCustomLightData::Register() {
    using namespace custom_lights_detail;
    varo::CComponent::Register();
    for (uint32_t i = 0; m_pParams != nullptr && i < m_paramsInfoNum; ++i) {
        // The property pointer is not cleared here: UpdatePhase02 reads it only with a valid
        // m_slot, and by then the lookup below has replaced it.
        m_pParams[i].param = 0;
        m_pParams[i].RefParam = 255;
    }
    m_slot = varo::kLightIndexNone;
    // A name wins over the block number, which is consulted only when nameCrc is 0.
    if (m_nameCrc != 0) {
        m_slot = varo::FindLightById(m_nameCrc);
    } else {
        m_slot = MapLightSlot(m_mapBlockNum);
    }
    if (m_slot == varo::kLightIndexNone) return;
    varo::CLightData* light = varo::FindSlotLightData(m_slot);
    if (light == nullptr) {
        // A slot without light data is dropped at once, so UpdatePhase02 leaves at its first test.
        m_slot = varo::kLightIndexNone;
        return;
    }
    // Descriptors come from the table of the light data found just now, which is why the slot must
    // be settled first. A hash the table lacks gives null, and the entry is skipped each frame.
    const varo::PropertyDescTable* table = light->GetPropertyTable();
    for (uint32_t i = 0; m_pParams != nullptr && i < m_paramsInfoNum; ++i)
        m_pParams[i].property = table != nullptr ? table->Find(m_pParams[i].ParamCrc) : nullptr;
    const uint32_t set = varo::FindOwnerParamSet(this);
    if (set == 0) return;
    for (uint32_t i = 0; m_pParams != nullptr && i < m_paramsInfoNum; ++i)
        m_pParams[i].param = FindParam(set, m_pParams[i].ParamCrc);
}

void CCustomLightData::UpdatePhase02() {
    using namespace custom_lights_detail;
    if (!OwnerShown(m_pObject) || m_pParams == nullptr || m_slot == varo::kLightIndexNone) return;
    // Fetched anew each frame and not kept, because the slot's light data may go away between
    // frames. Once it has, the slot is forgotten and the component idles until it is registered
    // again.
    varo::CLightData* light = varo::FindSlotLightData(m_slot);
    if (light == nullptr) {
        m_slot = varo::kLightIndexNone;
        return;
    }
    // The order matters: bones, then the event, then the reading. A handler that derives a
    // parameter from a bone would otherwise work from an outdated pose.
    if (varo::gmdCObjModelComponent* model = varo::FindModelComponent(m_pObject)) model->UpdateBoneMatrices();
    m_pObject->SendEvent("customParamUpdate"_h);
    for (uint32_t i = 0; i < m_paramsInfoNum; ++i) {
        const CUSTOM_LIHGT_INFO& e = m_pParams[i];
        if (e.property == nullptr || e.param == 0) continue;
        const varo::TVector4* v = varo::GetCustomParamValue(e.param);
        const varo::TypeDesc* type = e.property->m_type;
        // Floats cannot stand in for a class or a pointer, so such properties are left alone even
        // if their name matches.
        if (v == nullptr || type == nullptr || type->Has(varo::kTypeClass | varo::kTypePointer)) continue;
        const uint32_t size = type->m_elementSize;
        if (size == 0) continue;
        // A parameter has four values: never more elements than that.
        uint32_t n = std::min<uint32_t>(e.property->GetCount(light), std::max<uint32_t>(e.property->m_size / size, 1));
        // A float property with a count of 3 and 12 bytes gives min(3, 12 / 4) = 3 and keeps it;
        // one of 8 elements is cut to 4, the length of values.
        n = std::min<uint32_t>(n, 4);
        const float values[4] = {v->x, v->y, v->z, v->w};
        for (uint32_t j = 0; j < n; ++j) {
            // A clear bit leaves that element of the property as it was; the 255 set by Register
            // lets all four through.
            if (((e.RefParam >> j) & 1u) == 0) continue;
            varo::ParamValue value;
            if (type->Has(varo::kTypeFloat)) {
                value = varo::ParamValue::Float(values[j]);
            } else if (type->IsBool()) {
                // Compared with zero and not truncated: 0.25 counts as true, where truncation
                // would make it 0.
                value = varo::ParamValue::Int(values[j] != 0.0f ? 1 : 0);
            } else {
                value = varo::ParamValue::Int(TruncateToInt(values[j]));
            }
            e.property->SetValue(light, value, j);
        }
    }
}

// ---- class lines ---------------------------------------------------------------------------------

namespace custom_lights_detail {
void CompleteAtStartup() {
    varo::CompleteAndBindClass<CCustomPointLight>("CCustomPointLight"_h);
    varo::CompleteAndBindClass<CCustomLightData>("CCustomLightData"_h);
}
// Hands CompleteAtStartup to the start-up sequence; nothing in this file calls it directly.
VARO_STARTUP_RECORD(kCustomLightsRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace custom_lights_detail

}  // namespace vesk
