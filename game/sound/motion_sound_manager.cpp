// Static instances, empty (capacity 0, no buffer) until their owner sizes them.
#include "game/sound/motion_sound_manager.h"

namespace vesk {
namespace motion_sound_manager_detail {
CMostionSoundManager g_motionSoundManager;
}  // namespace motion_sound_manager_detail

CMostionSoundManager& GetMotionSoundManager() {
    return motion_sound_manager_detail::g_motionSoundManager;
}
}  // namespace vesk
