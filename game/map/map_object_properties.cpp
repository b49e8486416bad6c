// The property tables of the map object classes and their registration.
#include "game/map/map_object_properties.h"


#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/light/point_light.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/object/custom_param.h"
#include "engine/object/search_list.h"

namespace vesk {

using varo::operator""_h;

// Every descriptor links to "0": no property has that name, so the link resolves to none.
#define VESK_MAP_PROP(member) VARO_PROP_COUNTED(member, "0")

// Describes the map object classes to the property system and holds their small run-time methods.
// The constructor gives a door default mesh and animation name hashes.
// CompleteMapObjectPropertyClasses binds each class to its name hash at start-up, and
// HoldGimmickEffect later creates its holder by such a hash. Effects and held objects are kept as
// handles in which 0 means none, so an effect is looked up again when it is released.
CMapDoor::CMapDoor()
    : m_colOpenMeshName("door_col_open"_h),
      m_colRevOpenMeshName("door_col_open2"_h),
      m_colCloseMeshName("door_col_close"_h),
      m_animeOpenNameCrc("start"_h),
      m_animeOpenLoopNameCrc("loop"_h),
      m_animeCloseNameCrc("end"_h),
      m_animeCloseLoopNameCrc("stand"_h),
      m_animeRevOpenNameCrc("start2"_h),
      m_animeRevOpenLoopNameCrc("loop2"_h),
      m_animeRevCloseNameCrc("end2"_h),
      m_charAnimeOpenNameCrc("扉開3"_h) {}

// clang-format off
VARO_PROPERTY_TABLE(CMapDoor, varo::CProperty::PropertyTable()){
    VESK_MAP_PROP(m_doorTypeName),
    VESK_MAP_PROP(m_isHavePull),
    VESK_MAP_PROP(m_distanceOpen),
    VESK_MAP_PROP(m_distanceClose),
    VESK_MAP_PROP(m_closeTime),
    VESK_MAP_PROP(m_colOpenMeshName),
    VESK_MAP_PROP(m_colRevOpenMeshName),
    VESK_MAP_PROP(m_colCloseMeshName),
    VESK_MAP_PROP(m_colChangeTiming),
    VESK_MAP_PROP(m_animeOpenNameCrc),
    VESK_MAP_PROP(m_animeOpenLoopNameCrc),
    VESK_MAP_PROP(m_animeCloseNameCrc),
    VESK_MAP_PROP(m_animeCloseLoopNameCrc),
    VESK_MAP_PROP(m_animeRevOpenNameCrc),
    VESK_MAP_PROP(m_animeRevOpenLoopNameCrc),
    VESK_MAP_PROP(m_animeRevCloseNameCrc),
    VESK_MAP_PROP(m_charAnimeOpenNameCrc),
    VESK_MAP_PROP(m_charAnimeRevOpenNameCrc),
    VESK_MAP_PROP(m_charAnimeCheckNameCrc),
    VESK_MAP_PROP(m_charAnimeRevCheckNameCrc),
    VESK_MAP_PROP(m_openSoundNameCrc),
    VESK_MAP_PROP(m_closeSoundNameCrc),
    VESK_MAP_PROP(m_lockSoundNameCrc),
    VESK_MAP_PROP(m_unlockSoundNameCrc),
    VESK_MAP_PROP(m_lockMessageId),
    VESK_MAP_PROP(m_distanceOpenMotion),
    VESK_MAP_PROP(m_lookAtHeight),
    VESK_MAP_PROP(m_exColName),
    VESK_MAP_PROP(m_isAuto),
    VESK_MAP_PROP(m_initOpened),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CFadeMapPointLight, varo::CProperty::PropertyTable()){
    VARO_PROP(m_InitAlphaRateOff),
    VARO_PROP(m_InitAlphaRateOn),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CMapGimmick, varo::CProperty::PropertyTable()){
    VESK_MAP_PROP(m_gimmickType),
    VESK_MAP_PROP(m_targetOffsetPos),
    VESK_MAP_PROP(m_targetRot),
    VESK_MAP_PROP(m_targetRange),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CMapGimmickRef, varo::CProperty::PropertyTable()){
    VESK_MAP_PROP(m_charaHdl),
    VESK_MAP_PROP(m_gimmickObjHdl),
    VESK_MAP_PROP(m_typeName),
    VESK_MAP_PROP(m_state),
    VESK_MAP_PROP(m_luaInstHdl),
} VARO_PROPERTY_TABLE_END;

// This table and the next continue the one of CComponent, while those above continue the one of
// CProperty.
VARO_PROPERTY_TABLE(CCharaAccelVec, varo::CComponent::PropertyTable()){
    VESK_MAP_PROP(m_accelVec),
    VESK_MAP_PROP(m_isUpdate),
    VESK_MAP_PROP(m_maxSpeed),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CMapGimmickFloatObj, varo::CComponent::PropertyTable()){
    VESK_MAP_PROP(m_initPos),
    VESK_MAP_PROP(m_maxDelta),
    VESK_MAP_PROP(m_nowDeltaSin),
} VARO_PROPERTY_TABLE_END;
// clang-format on

#undef VESK_MAP_PROP

varo::CComponentType* CCharaAccelVec::StaticComponentType() {
    // Made on the first call and kept until the program ends, so every call returns the same
    // address.
    static varo::CComponentType s_type("CCharaAccelVec", varo::kPhase02);
    return &s_type;
}

varo::CComponentType* CMapGimmickFloatObj::StaticComponentType() {
    static varo::CComponentType s_type("CMapGimmickFloatObj", varo::kPhase02);
    return &s_type;
}

void ResetCharaAccel(CCharaAccelVec& accel) {
    accel.m_accelVec = varo::TVector3();
    accel.m_isUpdate = false;
    // The reset speed limit is 1 and not 0, unlike the vector, which goes back to its default
    // value.
    accel.m_maxSpeed = 1.0f;
}

// Returns how many classes were bound, 8 when all succeeded. A class that fails does not stop the
// ones after it.
uint32_t CompleteMapObjectPropertyClasses() {
    uint32_t n = 0;
    n += varo::CompleteAndBindClass<CMapDoor>("CMapDoor"_h) ? 1 : 0;
    n += varo::CompleteAndBindClass<CFadeMapPointLight>("CFadeMapPointLight"_h) ? 1 : 0;
    n += varo::CompleteAndBindClass<CMapGimmick>("CMapGimmick"_h) ? 1 : 0;
    n += varo::CompleteAndBindClass<CMapGimmickRef>("CMapGimmickRef"_h) ? 1 : 0;
    n += varo::CompleteAndBindClass<CCharaAccelVec>("CCharaAccelVec"_h) ? 1 : 0;
    n += varo::CompleteAndBindClass<CMapGimmickFloatObj>("CMapGimmickFloatObj"_h) ? 1 : 0;
    n += varo::CompleteAndBindClass<CMapGimmickEffectProperty>("CMapGimmickEffectProperty"_h) ? 1 : 0;
    n += varo::CompleteAndBindClass<CMapGimmickObjHolder>("CMapGimmickObjHolder"_h) ? 1 : 0;
    return n;
}

namespace map_object_properties_detail {
void Complete() {
    CompleteMapObjectPropertyClasses();
}
// Runs Complete in the class registration stage of start-up; the count of bound classes is dropped
// there.
VARO_STARTUP_RECORD(kMapObjectPropertiesRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &Complete, nullptr, nullptr);
}  // namespace map_object_properties_detail

// Replaces the whole list. Lights beyond kLightCapacity are left out, and a null array gives an
// empty list. The live lights do not change until ApplyFadeRate is called.
void CFadeMapPointLight::SetLights(const FadeLight* lights, uint32_t count, float currentValue) {
    m_lightCount = 0;
    for (uint32_t i = 0; i < count && lights != nullptr && m_lightCount < kLightCapacity; ++i) m_lights[m_lightCount++] = lights[i];
    m_currentValue = currentValue;
}

// Scales from the stored radius and intensity, never from the live values, so repeated calls do
// not add up: a stored radius of 8 becomes 4 at rate 0.5 and 8 again at rate 1. The rate is used
// without a clamp.
void CFadeMapPointLight::ApplyFadeRate(float rate, varo::PointLightPool& pool) {
    m_currentValue = rate;
    for (uint32_t i = 0; i < m_lightCount; ++i) {
        varo::POINT_LIGHT_DATA* live = pool.Get(varo::POINT_LIGHT_HDL{m_lights[i].handle});
        // The pool no longer knows this handle; the other lights still fade.
        if (live == nullptr) continue;
        live->radius = rate * m_lights[i].radius;
        live->intensity = rate * m_lights[i].intensity;
    }
}

// The handle is given up in every case. With deleteEffect the effect is asked to delete itself and
// the result is null; without it the effect lives on and is returned for the caller to deal with.
// Null also means that nothing was held or that the effect is already gone.
varo::CObject* CMapGimmickEffectProperty::ReleaseHeldEffect(bool deleteEffect) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    varo::CObject* effect = search != nullptr && m_effectHandle != 0 ? search->Get(m_effectHandle) : nullptr;
    m_effectHandle = 0;
    if (deleteEffect && effect != nullptr) {
        effect->RequestDelete();
        return nullptr;
    }
    return effect;
}

// An object has one holder: it is created from the object's own memory on the first call and
// reused later, with the new handle replacing the old one. Null when the holder cannot be created.
CMapGimmickEffectProperty* HoldGimmickEffect(varo::CObject& object, uint32_t effectHandle) {
    auto* holder = varo::FindComponent<CMapGimmickEffectProperty>(&object);
    if (holder == nullptr) {
        holder = dynamic_cast<CMapGimmickEffectProperty*>(
            varo::CreateRegisteredObject(&object, object.GetMemHandle(), "CMapGimmickEffectProperty"_h));
    }
    if (holder == nullptr) return nullptr;
    holder->m_effectHandle = effectHandle;
    holder->m_hold = true;
    return holder;
}

void CMapGimmickObjHolder::Clear() {
    for (Slot& slot : m_slots) slot = Slot{};
}

// A taken slot is not overwritten: the first handle stays until Remove or Clear frees the slot. An
// index out of range is ignored.
void CMapGimmickObjHolder::Add(uint32_t index, uint32_t handle, uint32_t value) {
    if (index < kSlotCount && m_slots[index].handle == 0) m_slots[index] = Slot{handle, value};
}

void CMapGimmickObjHolder::Remove(uint32_t index) {
    // Only the handle marks a slot as taken, so the old value may stay behind until the next Add
    // replaces it.
    if (index < kSlotCount) m_slots[index].handle = 0;
}

// Returns a copy, so changing it does not affect the holder. An index out of range gives a default
// slot.
CMapGimmickObjHolder::Slot CMapGimmickObjHolder::Get(uint32_t index) const {
    return index < kSlotCount ? m_slots[index] : Slot{};
}

// The parameter set is deleted before the base class detaches. Its id is cleared even when there
// is no controller, so a second call does not delete it again, and the cached parameters go with
// it.
void CMapGimmick::Detach() {
    if (m_paramSet != 0) {
        if (varo::ICustomParamCtrl* params = varo::GetCustomParamCtrl()) params->DeleteSet(m_paramSet);
        m_paramSet = 0;
    }
    for (ParamCacheEntry& entry : m_paramCache) entry = ParamCacheEntry{};
    CProperty::Detach();
}

}  // namespace vesk
