// The character's fade handle (see chara_fade_component.h).
#include "game/chara/look/chara_fade_component.h"

#include <cstdio>

#include "engine/foundation/registration.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object_pool.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/property/property.h"
#include "engine/object/search_list.h"
#include "engine/effect/effect_obj_component.h"
#include "game/effect/eff_fade_inout.h"
#include "game/effect/game_effect_manager.h"
#include "game/system/seam.h"

namespace vesk {
using varo::operator""_h;

// clang-format off
VARO_PROPERTY_TABLE(CCharaFadeComponent, varo::CComponent::PropertyTable()){
    VARO_PROP(m_fadeInParamNameCrc),
    VARO_PROP(m_fadeOutParamNameCrc),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CCharaFadeComponent::StaticComponentType() {
    static varo::CComponentType s_type("CCharaFadeComponent", varo::kPhase02);
    return &s_type;
}

// Returns the live object behind m_fadeObject, or makes a new one under a free name and stores its
// search handle. The cached m_pFade is cleared on the way to a new object because it belonged to
// the old one. Null comes back when there is no owner, no search, no free name or no usable new
// object, and m_fadeObject is then 0.
varo::CObject* CCharaFadeComponent::FindOrMakeFadeObject() {
    if (varo::CObject* object = varo::FindObjectBySearchHandle(m_fadeObject)) return object;
    m_fadeObject = 0;
    m_pFade = nullptr;
    varo::CObject* owner = GetObject();
    varo::IObjectSearch* search = varo::GetObjectSearch();
    if (owner == nullptr || search == nullptr) return nullptr;
    // The first free name from the owner's id on; the search gives up after a fixed number of
    // tries rather than walk the whole number range in one frame.
    char name[varo::CObject::kNameCapacity];
    uint32_t number = owner->GetNameCrc();
    bool found = false;
    // Tries consecutive numbers: an owner id of 0x1234abcd gives "charaFade_1234abcd", then
    // "charaFade_1234abce". The number is unsigned, so it wraps from 0xffffffff to 0 without
    // trouble.
    for (uint32_t tries = 0; tries < kNameTries; ++tries, ++number) {
        std::snprintf(name, sizeof name, "charaFade_%08x", number);
        if (search->FindByName(varo::CalcNameHash(name), varo::CObjectSearchList::kMaxLists) == 0) {
            found = true;
            break;
        }
    }
    if (!found) return nullptr;
    varo::CModelObject* object = varo::CreatePooledModelObject(kFadeObjectArea, name, owner, 0);
    if (object == nullptr) return nullptr;
    object->SetFlag(varo::kObjectRoot, true);
    if (varo::FindModelComponent(object) == nullptr) varo::AddModelComponent(object, kFadeObjectArea);
    // This component remembers the object by search handle alone, so an object without one could
    // not be found again and is given up at once.
    if (object->GetSearchHandle() == 0) {
        object->RequestDelete();
        return nullptr;
    }
    m_fadeObject = object->GetSearchHandle();
    return object;
}

// Shared by both directions. m_direction and m_pending change only once Start has succeeded, so a
// false return leaves them as they were.
bool CCharaFadeComponent::StartCharaFade(uint32_t nameHash, float time) {
    varo::CObject* owner = GetObject();
    varo::CObject* object = owner != nullptr ? FindOrMakeFadeObject() : nullptr;
    if (object == nullptr) return false;
    // FindOrMakeFadeObject has to run first: it drops m_pFade when the old object is gone, so a
    // pointer still set here can be used again.
    if (m_pFade == nullptr) m_pFade = FindOrAddEffFadeInOut(object, true, kFadeObjectArea);
    if (m_pFade == nullptr) return false;
    // The fade sits on its own object, so it is given the owner's name and search handle to know
    // which character it works on.
    m_pFade->Setup(owner->GetNameCrc(), owner->GetSearchHandle(), nameHash, time);
    if (!m_pFade->Start()) return false;
    m_direction = m_pFade->GetFadeType();
    m_pending = 1;
    return true;
}

// The name set as a property wins over the argument, and "DefaultIn" is used when both are 0.
// FadeOut chooses in the same order with its own property and "DefaultOut".
bool CCharaFadeComponent::FadeIn(uint32_t nameHash, float time) {
    const uint32_t name = m_fadeInParamNameCrc != 0 ? m_fadeInParamNameCrc.value : nameHash != 0 ? nameHash : "DefaultIn"_h;
    return StartCharaFade(name, time);
}

bool CCharaFadeComponent::FadeOut(uint32_t nameHash, float time) {
    const uint32_t name =
        m_fadeOutParamNameCrc != 0 ? m_fadeOutParamNameCrc.value : nameHash != 0 ? nameHash : "DefaultOut"_h;
    return StartCharaFade(name, time);
}

// Finds the fade through the object's handle rather than m_pFade, which may be stale. Clearing
// m_pending keeps the next update from finishing the stopped fade itself. m_visible is left as it
// was.
void CCharaFadeComponent::StopRunning() {
    varo::CObject* object = varo::FindObjectBySearchHandle(m_fadeObject);
    if (CEffFadeInOutComponent* fade = FindOrAddEffFadeInOut(object, false, 0)) {
        fade->Stop();
        fade->m_time_cnt = 0.0f;
    }
    m_pending = 0;
    m_direction = kDirectionIn;
    m_pFade = nullptr;
}

void CCharaFadeComponent::SetVisibleNow(bool visible) {
    // Stopping comes first: a fade still cached would overwrite m_visible on the next update.
    StopRunning();
    m_visible = visible ? 1 : 0;
}

void CCharaFadeComponent::StopFade() {
    StopRunning();
}

const CEffFadeInOutComponent* CCharaFadeComponent::LiveFade() const {
    // The cached component is only read while its fade object still lives: the object may have
    // been flushed since the last update.
    if (m_pFade == nullptr || varo::FindObjectBySearchHandle(m_fadeObject) == nullptr) return nullptr;
    return m_pFade;
}

bool CCharaFadeComponent::IsFading() const {
    const CEffFadeInOutComponent* fade = LiveFade();
    return fade != nullptr && !fade->IsFadeEnd();
}

// Without a live fade this gives the stored direction: the one of the last started fade until the
// update sees it end or it is stopped, then kDirectionIn.
uint8_t CCharaFadeComponent::GetFadeDirection() const {
    const CEffFadeInOutComponent* fade = LiveFade();
    return fade != nullptr ? fade->GetFadeType() : m_direction;
}

// Follows the running fade, copying its draw state into m_visible every frame, and lets go of it
// once it has ended. m_pending carries over from frame to frame and tells a fade that was cut
// short from no fade at all.
void CCharaFadeComponent::UpdatePhase02() {
    varo::CObject* object = varo::FindObjectBySearchHandle(m_fadeObject);
    // The pointer has to be cleared before the code below reads through it, as the component does
    // not outlive its object.
    if (object == nullptr) {
        m_fadeObject = 0;
        m_pFade = nullptr;
    } else if (m_pFade != nullptr && m_pFade->GetObject() != object) {
        m_pFade = FindOrAddEffFadeInOut(object, false, 0);
    }
    if (m_pFade != nullptr) {
        // Read before the end check, so the frame in which the fade ends still passes on its final
        // draw state.
        m_visible = m_pFade->IsDrawEnable() ? 1 : 0;
        if (!m_pFade->IsFadeEnd()) {
            m_pending = 1;
        } else {
            m_pending = 0;
            m_direction = kDirectionIn;
            m_pFade = nullptr;
        }
        return;
    }
    if (m_pending != 0) {
        // The fade object or its component went before the fade ended: it ends as it would have.
        m_visible = m_direction == kDirectionIn ? 1 : 0;
        varo::CObject* owner = GetObject();
        // A fade-out whose object vanishes halfway gets here with m_pending 1 and m_direction not
        // kDirectionIn, so the listener is told false. The id is 0 when there is no owner.
        if (m_listener != nullptr) m_listener(owner != nullptr ? owner->GetNameCrc().value : 0u, m_visible != 0);
        m_pending = 0;
    }
    m_pFade = nullptr;
}

CCharaFadeComponent* FindCharaFadeComponent(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    return dynamic_cast<CCharaFadeComponent*>(object->FindProperty("CCharaFadeComponent"_h, false));
}

CCharaFadeComponent* FindOrAddCharaFadeComponent(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    if (CCharaFadeComponent* found = FindCharaFadeComponent(object)) return found;
    return dynamic_cast<CCharaFadeComponent*>(varo::CreateRegisteredObject(object, 0, "CCharaFadeComponent"_h));
}

bool CompleteCharaFadeComponentClass() {
    return varo::CompleteAndBindClass<CCharaFadeComponent>("CCharaFadeComponent"_h);
}

varo::CComponentType* CCharaFadeMonitoringComponent::StaticComponentType() {
    static varo::CComponentType s_type("CCharaFadeMonitoringComponent", varo::kPhase02);
    return &s_type;
}

// Looks up both components until each is found and then keeps the pointers. While the character
// fades, the effect's hold is set to 0 on every update; nothing here puts an earlier value back.
void CCharaFadeMonitoringComponent::UpdatePhase02() {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    if (m_pCharaFade == nullptr) m_pCharaFade = FindCharaFadeComponent(owner);
    if (m_pEffect == nullptr) m_pEffect = varo::FindEffectObjComponent(owner);
    if (m_pCharaFade != nullptr && m_pEffect != nullptr && m_pCharaFade->IsFading()) m_pEffect->SetHold(0.0f);
}

bool CompleteCharaFadeMonitoringComponentClass() {
    return varo::CompleteAndBindClass<CCharaFadeMonitoringComponent>("CCharaFadeMonitoringComponent"_h);
}

namespace chara_fade_component_detail {
// A created effect that carries a character fade starts its fade-in at once.
class EffectCharaFadeStarter final : public IEffectCharaFadeStarter {
public:
    bool StartFadeIn(varo::CObject* object) const override {
        CCharaFadeComponent* fade = FindCharaFadeComponent(object);
        // Zero for the name leaves the choice to FadeIn: the component's own fade-in property, or
        // "DefaultIn" when that is 0.
        return fade != nullptr && fade->FadeIn(0, 0.0f);
    }
};
const EffectCharaFadeStarter kEffectCharaFadeStarter;
const SeamLink<IEffectCharaFadeStarter> kEffectCharaFadeStarterLink{kEffectCharaFadeStarter};

void CompleteAtStartup() {
    CompleteCharaFadeComponentClass();
    CompleteCharaFadeMonitoringComponentClass();
}
VARO_STARTUP_RECORD(kCharaFadeComponentRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace chara_fade_component_detail

}  // namespace vesk
