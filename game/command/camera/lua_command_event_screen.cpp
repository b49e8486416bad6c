// The "funcLuaCommand" commands of the event talkers and reservations, the screen's letter box and
// white fade, the install state and the debug entries: a talker resolved to the character that
// speaks for it in the running event, events reserved as talk requests and tested by handle, the
// fade slots faded to white and tested, and the commands that only answer.
#include <cstring>

#include "engine/app/store_dialog.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/pipeline/screen_fade.h"
#include "game/command/general/lua_command_general_handlers.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/events/event_data_config.h"
#include "game/data/record_lookups.h"
#include "game/data/text_map.h"
#include "game/data/text_map_lookup.h"
#include "game/event/event_player.h"
#include "game/event/event_talk_chara.h"
#include "game/event/world_events.h"
#include "game/field/party/field_party_dress.h"
#include "game/field/npc/npc_controller.h"
#include "game/menu/windows/draw_letter_box.h"
#include "game/menu/menu_access.h"
#include "game/save/access/chara_file_names.h"
#include "game/save/access/key_assign_queries.h"
#include "game/world/event_request_queue.h"
#include "game/world/game_world.h"

namespace vesk::cmd_general {

namespace lua_event_screen_detail {

using varo::operator""_h;

// The environment kind of the events a reservation reports as special.
constexpr uint8_t kSpecialEventEnvKind = 5;

// The fade slot of an optional index argument (slot 0 without it); false for an index past the
// slots, which is never read.
bool FadeSlotArgument(varo::LuaCommandContext* context, uint32_t argumentCount, int32_t k, uint32_t& slot) {
    slot = argumentCount > static_cast<uint32_t>(k) ? context->GetNumber(k) : 0;
    return slot < varo::kFadeSlotCount;
}

constexpr uint32_t kVoiceSuffixMax = 4;  // a voice name this short fills the character's pattern
constexpr uint32_t kVoiceCueSize = 64;

// The voice pattern of the character that speaks a line: its base record's voice name, or for
// an NPC that of the NPC's character; null when it has none.
const char* SpeakerVoicePattern(uint32_t charaId, bool japanese) {
    const CHARA_BASE_INFO* base = GetCharaBase(charaId);
    if (base == nullptr) {
        CCharaNpcController* npcs = GetNpcController();
        const CNpcData* npc = npcs != nullptr ? npcs->FindNpcData(charaId) : nullptr;
        base = npc != nullptr ? GetCharaBase(npc->characterId) : nullptr;
    }
    return base != nullptr ? GDSCharaBase::GetVoiceName(*base, japanese ? 1 : 0) : nullptr;
}

// The name hash of the voice cue of a talk line: its own name, or a short name put in place of
// the "<VOVAL>" tags of the speaker's pattern; 0 for none, "mute", or a cue that does not fit.
uint32_t TalkLineVoiceCue(const TextMapRecord& record) {
    // The voice option of the system save chooses; without the game data the text language does.
    const bool japanese = !IsVoiceLanguageEnglish();
    const char* name = japanese ? record.voiceCue : record.secondVoiceCue;
    if (name == nullptr || name[0] == '\0' || std::strcmp(name, "mute") == 0) return 0;
    if (std::strlen(name) > kVoiceSuffixMax) return varo::CalcNameHash(name);
    const char* pattern = SpeakerVoicePattern(record.speakerCharaId, japanese);
    if (pattern == nullptr) return 0;
    const varo::NamedTagEntry entry{"VOVAL"_h, name};
    varo::NamedTagTable tags{&entry, 1};
    char cue[kVoiceCueSize];
    if (!varo::ReplaceDelimitedText(cue, sizeof(cue), pattern, varo::kNamedTagDesc, &tags) || cue[0] == '\0') return 0;
    return varo::CalcNameHash(cue);
}

}  // namespace lua_event_screen_detail

using namespace lua_event_screen_detail;

// (talker id) → the field object handle that speaks as the talker in the running event (found and
// kept in the event's talker table); 0 without a running event or a match.
bool CMND_REGISTER_EV_TALKER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) {
        context->PushUnsigned(0);
        return false;
    }
    CEventPlayer* player = GetEventPlayer();
    const uint32_t talker = context->GetNumber(0);
    return context->PushUnsigned(player != nullptr && player->IsRunning() ? player->RegisterTalker(talker) : 0);
}

// (talker id, on): the talk motion of the talker's character started (its body layer, then its
// face layers) or stopped (all four layers); an unregistered talker stands for no character.
bool CMND_SET_EV_TALKER_MOT(varo::LuaCommandContext* context, uint32_t) {
    CEventPlayer* player = GetEventPlayer();
    if (player == nullptr || !player->IsRunning()) return true;
    const EVENT_TALKER* talker = player->FindTalker(context->GetNumber(0));
    const uint32_t handle = talker != nullptr ? talker->objectHandle : 0;
    if (handle == 0) return true;
    if (context->GetBool(1)) {
        TalkChara::StartBase(*player, handle);
        TalkChara::StartFace(*player, handle);
    } else {
        TalkChara::StopLayer(*player, handle, kTalkCharaLayerCount);
    }
    return true;
}

// (event id) → the reservation handle (0 when the queue refused it) and whether the event's
// environment is of kind 5. The request takes its kind from the environment record.
bool CMND_RESERVE_EVENT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t eventId = context->GetNumber(0);
    const uint32_t handle = QueueTalkRequest(eventId, 0, 0);
    const EventEnvRecord* record = FindEventEnvRecord(eventId);
    const bool special = record != nullptr && record->value3 == kSpecialEventEnvKind;
    return context->PushUnsigned(handle) && context->PushBool(special);
}

// (reservation handle) → whether the world's queue still holds that reservation.
bool CMND_IS_RUN_EVENT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) {
        context->PushBool(false);
        return false;
    }
    const uint32_t handle = context->GetNumber(0);
    CScnGameWorld* world = GetScnGameWorld();
    const bool held = handle != 0 && (handle & 0xFFFFu) < EventRequestQueue::kSlotCount && world != nullptr &&
                      world->GetEventRequests().Find(handle) != nullptr;
    return context->PushBool(held);
}

// (on): the letter-box bars asked for or not (nothing without the letter box).
bool CMND_SET_DRAW_LETTER_BOX_ENABLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    SetLetterBox(context->GetBool(0));
    return true;
}

bool CMND_IS_DRAW_LETTER_BOX_ENABLE(varo::LuaCommandContext* context, uint32_t) {
    const CDrawLetterBox* box = GetDrawLetterBox();
    return context->PushBool(box != nullptr && box->m_requested);
}

// (strength, seconds, slot = 0): the slot fades from where it stands now to white with the
// strength as its alpha.
bool CMND_BRIGHT_FADE_WHITE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    varo::FADE_SLOT_SET* fades = varo::GetFadeSlotSet();
    uint32_t slot = 0;
    if (fades == nullptr || !FadeSlotArgument(context, argumentCount, 2, slot)) return false;
    float now[4];
    varo::GetFadeColor(fades, slot, now);
    const float white[4] = {1.0f, 1.0f, 1.0f, context->GetFloat(0)};
    varo::StartFade(fades, slot, now, white, context->GetFloat(1), true);
    return true;
}

// (slot = 0) → whether the slot's colour has still to reach its target.
bool CMND_BRIGHT_IS_FADE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::FADE_SLOT_SET* fades = varo::GetFadeSlotSet();
    uint32_t slot = 0;
    if (fades == nullptr || !FadeSlotArgument(context, argumentCount, 0, slot)) return false;
    float now[4];
    varo::GetFadeColor(fades, slot, now);
    const float* target = fades->slots[slot].to;
    bool differs = false;
    for (int i = 0; i < 4; ++i) differs = differs || now[i] != target[i];
    return context->PushBool(differs);
}

// (kind 0-3) → the install state's first flag, second flag, progress or count; other kinds push
// nothing.
bool CMND_GET_INSTALL_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const varo::INSTALL_INFO& info = varo::GetInstallInfo();
    switch (context->GetNumber(0)) {
        case 0: return context->PushBool(info.ready != 0);
        case 1: return context->PushBool(info.second != 0);
        case 2: return context->PushFloat(info.progress);
        case 3: return context->PushUnsigned(info.code);
        default: return true;
    }
}

// (text): nothing is printed; true for a text or a number.
bool CMND_PRINT_WANING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return argumentCount >= 1 && (context->IsString(0) || context->IsNumber(0));
}

bool CMND_DEBUG_RENDER_PRIM_SPHERE(varo::LuaCommandContext*, uint32_t) { return true; }
bool CMND_DEBUG_RENDER_PRIM_LINE(varo::LuaCommandContext*, uint32_t) { return true; }

// (text id, variant) → the name hash of the voice cue of that talk line (0 for none).
bool CMND_GET_EV_VOICE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) {
        context->PushUnsigned(0);
        return false;
    }
    const uint32_t textId = context->GetNumber(0);
    const TextMapRecord* record = FindTalkTextMapRecord(textId, static_cast<uint8_t>(context->GetNumber(1)));
    return context->PushUnsigned(record != nullptr ? TalkLineVoiceCue(*record) : 0);
}

// (talker id, text id, variant): the facial expression of that line of the running event played
// on the talker's character; an unregistered talker or a line without one changes nothing.
bool CMND_SET_EV_FACIAL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    CEventPlayer* player = GetEventPlayer();
    CScnGameWorld* world = GetScnGameWorld();
    if (player == nullptr || !player->IsRunning() || world == nullptr) return true;
    const TextMapRecord* record =
        FindEventTalkTextMapRecord(context->GetNumber(1), static_cast<uint8_t>(context->GetNumber(2) & 0xFFu));
    if (record == nullptr || record->facialId == 0) return true;
    const EVENT_TALKER* talker = player->FindTalker(context->GetNumber(0));
    if (talker != nullptr && talker->objectHandle != 0) SetCharaFacial(*world, talker->objectHandle, record->facialId);
    return true;
}

}  // namespace vesk::cmd_general
