// The field world's heads-up feeds (see world_hud.h).
#include "game/field/world_hud.h"

#include "game/field/game_world.h"
#include "game/menu/info_queue.h"

namespace vesk {

// Feeds messages to the queues the world holds, each with one handler. The handlers are listed in
// WorldInfoQueue order, because the array position is also the queue index. A queue is emptied
// before its handler is bound. Both push functions end in the announce log queue, with a fixed
// display time and the force byte set.
void InitInfoQueues(CScnGameWorld& world) {
    CInfoQueueInterface* const handlers[CScnGameWorld::kInfoQueueCount] = {
        &GetInfoQueueGeneralWin(), &GetInfoQueueCaption(), &GetInfoQueueAnnounceLog()};
    for (uint32_t i = 0; i < CScnGameWorld::kInfoQueueCount; ++i) {
        ClearInfoQueue(world.GetInfoQueue(i));
        BindInfoQueueHandler(world.GetInfoQueue(i), handlers[i]);
    }
}

void ClearAllInfoQueues(CScnGameWorld& world) {
    for (uint32_t i = 0; i < CScnGameWorld::kInfoQueueCount; ++i) ClearInfoQueue(world.GetInfoQueue(i));
}

void ClearAnnounceLog(CScnGameWorld& world) {
    ClearInfoQueue(world.GetInfoQueue(kInfoQueueAnnounceLog));
}

uint32_t PushWorldInfoMessage(CScnGameWorld& world, uint32_t kind, const uint32_t (&args)[4], uint8_t purge) {
    ANNOUNCE_LOG_MESSAGE message;
    for (uint32_t i = 0; i < 4; ++i) message.values[i] = args[i];
    message.time = kWorldInfoMessageTime;
    message.force = 1;
    return PushInfoMessage(world.GetInfoQueue(kInfoQueueAnnounceLog), kind, &message, purge);
}

// Sends the two arguments as the first two values, with zeros after them and no purge. Without a
// current world nothing is queued and 0 is returned.
uint32_t PushWorldInfoMessage(uint32_t kind, uint32_t arg0, uint32_t arg1) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return 0;
    const uint32_t args[4] = {arg0, arg1, 0, 0};
    return PushWorldInfoMessage(*world, kind, args, 0);
}

}  // namespace vesk
