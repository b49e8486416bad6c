// The shared motion list's creation and release (see motion_sound_manager.h). The manager is a
// static of this unit, so its list exists before the main code, empty (capacity 0, no buffer).
#include "game/sound/motion_sound_manager.h"

namespace vesk {

namespace motion_sound_manager_detail {
CMostionSoundManager g_motionSoundManager;
}  // namespace motion_sound_manager_detail

bool CMostionSoundManager::CreateList(uint32_t capacity, uint8_t areaId) {
    if (m_list.IsCreated()) return false;
    // A zero capacity makes no list, which Create answers with true: only a list counts.
    return m_list.Create(areaId, capacity, true) && m_list.IsCreated();
}

void CMostionSoundManager::ReleaseList() {
    if (!m_list.IsCreated()) return;
    m_list.Clear();
    m_list.Release();
}

CMostionSoundManager& GetMotionSoundManager() {
    return motion_sound_manager_detail::g_motionSoundManager;
}

bool CreateMotionSoundList(uint32_t capacity) {
    return GetMotionSoundManager().CreateList(capacity, varo::kAreaConstant);
}

void ReleaseMotionSoundList() {
    GetMotionSoundManager().ReleaseList();
}

}  // namespace vesk
