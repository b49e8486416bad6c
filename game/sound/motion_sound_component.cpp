// The motion sound component's layout, its sound set and bank reference (see
// motion_sound_component.h).
#include "game/sound/motion_sound_component.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
using varo::operator""_h;

varo::CComponentType* CMotionSoundComponent::StaticComponentType() {
    static varo::CComponentType s_type("CMotionSoundComponent", varo::kPhase02);
    return &s_type;
}

CMotionSoundComponent::CMotionSoundComponent() {
    for (SOUND_SLOT& slot : m_slots) slot = SOUND_SLOT{};
}

void CMotionSoundComponent::Detach() {
    ReleaseBank();
    m_pSoundSet = nullptr;
    TAddPropertyCreator::Detach();
}

void CMotionSoundComponent::ReleaseBank() {
    if (m_heldBank[0] == '\0') return;
    if (CGameSoundManager* sound = GetGameSoundManager()) sound->UnloadSoundBank(m_heldBank);
    m_heldBank[0] = '\0';
}

bool CMotionSoundComponent::BindSoundSet(const MotionSoundModel* set, const char* bankPath) {
    ReleaseBank();
    m_pSoundSet = set;
    if (set == nullptr) return true;
    if (bankPath == nullptr || std::strlen(bankPath) >= kBankPathCapacity) return false;
    CGameSoundManager* sound = GetGameSoundManager();
    if (sound == nullptr || !sound->LoadSoundBank(bankPath)) return false;
    std::memcpy(m_heldBank, bankPath, std::strlen(bankPath) + 1);
    return true;
}

CMotionSoundComponent* FindMotionSoundComponent(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    return dynamic_cast<CMotionSoundComponent*>(object->FindProperty("CMotionSoundComponent"_h, false));
}

CMotionSoundComponent* FindOrAddMotionSoundComponent(varo::CObject* object, uint8_t areaId) {
    if (object == nullptr) return nullptr;
    if (CMotionSoundComponent* found = FindMotionSoundComponent(object)) return found;
    return dynamic_cast<CMotionSoundComponent*>(varo::CreateRegisteredObject(object, areaId, "CMotionSoundComponent"_h));
}

void MuteMotionSounds(varo::CObject* object) {
    if (object == nullptr) return;
    if (CMotionSoundComponent* own = FindMotionSoundComponent(object)) own->SetMute(true);
    for (varo::CObject* child = object->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (CMotionSoundComponent* sounds = FindMotionSoundComponent(child)) sounds->SetMute(true);
    }
}

bool CompleteMotionSoundComponentClass() {
    return varo::CompleteAndBindClass<CMotionSoundComponent>("CMotionSoundComponent"_h);
}

namespace motion_sound_component_detail {
void CompleteAtStartup() {
    CompleteMotionSoundComponentClass();
}
VARO_STARTUP_RECORD(kMotionSoundComponentRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace motion_sound_component_detail

}  // namespace vesk
