// The funya weapon list's life and the activity of its models.
#include "game/funya/funya_weapons.h"

#include "engine/object/object.h"
#include "engine/object/object_flags.h"

namespace vesk {

bool CFunyaWeaponList::Init(uint8_t allocatorId, uint32_t capacity) {
    m_allocatorId = allocatorId;
    m_entries.Release();
    return m_entries.Create(varo::CListDataMemory<0>(allocatorId), capacity, true);
}

void CFunyaWeaponList::Clear() {
    if (m_entries.IsCreated()) m_entries.Clear();
}

void CFunyaWeaponList::Term() {
    Clear();
    m_entries.Release();
}

void CFunyaWeaponList::SetListObjectsActive(bool active) {
    const CModelController* models = GetModelController();
    if (models == nullptr || !m_entries.IsCreated()) return;
    for (FUNYA_WEAPON& weapon : m_entries) {
        const MDL_OBJECT* entry = models->Resolve(weapon.model);
        if (entry != nullptr && entry->object != nullptr) entry->object->SetFlag(varo::kObjectEnabled, active);
    }
}

}  // namespace vesk
