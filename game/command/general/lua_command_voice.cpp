// The "funcLuaCommand" voice command: a spoken line started on a field character, found by the
// speaker's name hash among the field's objects and then among the running event's talkers.
#include "game/chara/chara_voice.h"
#include "game/command/general/lua_command_general_handlers.h"
#include "game/event/event_player.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"

namespace vesk::cmd_general {

MapObject* FindScriptSpeaker(uint32_t hash) {
    CMapObjectManager* manager = GetMapObjectManager();
    MapObjectTables* tables = manager != nullptr && manager->IsCreated() ? manager->GetTables() : nullptr;
    if (hash == 0 || tables == nullptr) return nullptr;
    for (uint32_t slot = 0; slot < tables->objects.Capacity(); ++slot) {
        MapObject& record = tables->objects.At(slot);
        if (record.handle == 0 || manager->FindMapObjectByHandle(record.handle) != &record) continue;
        if (record.nameHash == hash || record.idHash == hash) return &record;
    }
    CEventPlayer* player = GetEventPlayer();
    if (player == nullptr || !player->IsRunning()) return nullptr;
    const EVENT_TALKER* talker = player->FindTalker(hash);
    return talker != nullptr ? manager->FindMapObjectByHandle(talker->objectHandle) : nullptr;
}

// (speaker name hash, voice name, talking fallback = false) → the prepared play handle.
bool CMND_SND_PLAY_VOICE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    CMapObjectManager* manager = GetMapObjectManager();
    MapObjectTables* tables = manager != nullptr && manager->IsCreated() ? manager->GetTables() : nullptr;
    if (tables == nullptr) {
        context->PushUnsigned(0);
        return false;
    }
    MapObject* speaker = FindScriptSpeaker(context->GetNumber(0));
    CCharaVoice* voice = speaker != nullptr ? FindCharaVoice(FindMapObjectCharaObject(*speaker)) : nullptr;
    if (voice == nullptr) return context->PushUnsigned(0);
    if (!voice->PrepareVoice(context->GetString(1))) {
        context->PushUnsigned(0);
        return false;
    }
    voice->SetTalkFallback(argumentCount >= 3 && context->GetBool(2));
    return context->PushUnsigned(voice->GetPreparedPlayHandle());
}

}  // namespace vesk::cmd_general
