// The field world's heads-up feeds: the three info queues (general windows, captions, the
// announce log), area captions, the tutorial queue's notices and the leaf book notices, the
// minimap markers and floor switch, and the player status panel. The menus are the menu code's;
// a missing menu makes each operation a no-op and full tables drop the new entry. Main thread.
#pragma once

#include <cstdint>

namespace vesk {

class CScnGameWorld;

enum WorldInfoQueue : uint32_t {
    kInfoQueueGeneralWindow = 0,
    kInfoQueueCaption = 1,
    kInfoQueueAnnounceLog = 2,
};

// Display time of the world's own messages.
inline constexpr float kWorldInfoMessageTime = 5.0f;

// Clears each queue and gives it its handler (general window, caption, announce log).
void InitInfoQueues(CScnGameWorld& world);
void ClearAllInfoQueues(CScnGameWorld& world);
void ClearAnnounceLog(CScnGameWorld& world);

}  // namespace vesk
