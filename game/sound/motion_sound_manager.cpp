// The motion-sound list's creation and release (see motion_sound_manager.h).
#include "game/sound/motion_sound_manager.h"

namespace vesk {

bool CMostionSoundManager::CreateList(uint32_t capacity, uint8_t areaId) {
    if (m_list.IsCreated()) return false;
    return m_list.Create(areaId, capacity, true) && m_list.IsCreated();
}

void CMostionSoundManager::ReleaseList() {
    if (!m_list.IsCreated()) return;
    m_list.Clear();
    m_list.Release();
}

CMostionSoundManager& GetMotionSoundManager() {
    static CMostionSoundManager manager;
    return manager;
}

}  // namespace vesk
