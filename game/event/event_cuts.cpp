// The event's cut tables, its sound configuration and player, and the wind of its characters.
#include "game/event/event_cuts.h"

#include <cstring>
#include <new>

#include "engine/file/file_load_manager.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "game/data/events/event_data_config.h"
#include "game/event/event_host.h"
#include "game/event/event_player.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {
using varo::operator""_h;

// ---- Cuts --------------------------------------------------------------------------------------

namespace EventCuts {

// Builds a part's cut table from its event data, answers which cut is current, loads the part's
// sound script and steps the characters' wind. State lives in the player's parts: Build fills the
// table that Select and Current read, and Release empties it so that it can be built again. A
// sound load is asynchronous: Load stores the loader's index, and the completion callback uses
// that index to find the waiting part. The wind step works on the current part's object list and
// reaches the characters through the event host.
bool Build(CEventPlayer& player, uint32_t part) {
    EventCutTable& table = player.GetPart(part).cuts;
    if (table.built != 0) return true;
    const GDSEventPlayConfig* data = player.GetEventData(static_cast<int32_t>(part));
    if (data == nullptr) return false;
    uint32_t count = 0;
    for (uint32_t i = 0; i < data->m_commands.GetCount(); ++i) {
        const EventCommandRecord* record = data->GetCommandAt(i);
        if (record != nullptr && static_cast<uint32_t>(record->commandId) == "CMND_EV_CUT_INFO"_h) ++count;
    }
    table.built = 1;
    table.current = 0;
    if (count == 0) return true;
    void* memory = varo::AllocateFromAllocator(uint64_t{count} * sizeof(EVENT_CUT_RECORD), kEventAreaId, {16});
    if (memory == nullptr) return false;
    table.records = static_cast<EVENT_CUT_RECORD*>(memory);
    table.count = 0;
    for (uint32_t i = 0; i < data->m_commands.GetCount(); ++i) {
        const EventCommandRecord* record = data->GetCommandAt(i);
        if (record == nullptr || static_cast<uint32_t>(record->commandId) != "CMND_EV_CUT_INFO"_h) continue;
        // The block is raw memory, so each record is constructed in place. The count restarts at 0
        // and grows with the records, using the same filter as the counting pass, so it ends at
        // the size allocated.
        EVENT_CUT_RECORD* cut = ::new (&table.records[table.count++]) EVENT_CUT_RECORD();
        const char* name = record->paramCount >= 1 ? record->params[0].AsString() : nullptr;
        if (name != nullptr) {
            const size_t length = std::strlen(name);
            if (length >= kEventCutNameSize) {
                varo::ReportBadData({"event data", varo::kNoDataOffset, "CMND_EV_CUT_INFO", 0},
                                    "cut name \"%.40s...\" has %u characters or more; it is kept cut", name,
                                    kEventCutNameSize);
            }
            // One byte is reserved for the terminator: a 31-character name fits whole, while a
            // 40-character one keeps its first 31.
            const size_t kept = length < kEventCutNameSize ? length : kEventCutNameSize - 1;
            std::memcpy(cut->name, name, kept);
            cut->name[kept] = '\0';
            cut->nameHash = length != 0 ? varo::CalcNameHash(name) : 0;
        }
        // Start and end are read only when both are given. Otherwise both stay -1, and the empty
        // span from -1 to -1 matches no track time, so such a cut can be reached only by selecting
        // its name.
        if (record->paramCount >= 3) {
            // The command gives frames of 1/30 s; the track counts 1/60 s.
            auto frames = [&](int k) {
                const EventCommandParam& p = record->params[k];
                return p.type == EventCommandParam::kFloat ? p.AsFloat() : static_cast<float>(p.AsInt());
            };
            // Frames 30 to 90 become 60 to 180: the cut holds at track time 60 and no longer at
            // 180, where a following cut can begin.
            cut->start = 2.0f * frames(1);
            cut->end = 2.0f * frames(2);
        }
    }
    return true;
}

void Release(CEventPlayer& player, uint32_t part) {
    EventCutTable& table = player.GetPart(part).cuts;
    if (table.records != nullptr) varo::FreeToAllocator(table.records, kEventAreaId);
    // Resetting the whole table also clears the built mark and the selection; without that, Build
    // would return early and leave the part without records.
    table = EventCutTable{};
}

// Keeps the hash rather than a record pointer. An unknown hash leaves the earlier selection in
// force.
bool Select(CEventPlayer& player, uint32_t nameHash) {
    EventCutTable& table = player.GetCurrentPart().cuts;
    for (uint32_t i = 0; i < table.count; ++i) {
        if (table.records[i].nameHash != nameHash) continue;
        table.current = nameHash;
        return true;
    }
    return false;
}

const EVENT_CUT_RECORD* Current(CEventPlayer& player) {
    EventCutTable& table = player.GetCurrentPart().cuts;
    if (table.count == 0) return nullptr;
    // A selection wins over the track time for as long as it is set; if no record carries its
    // hash, the search by time below decides.
    if (table.current != 0) {
        for (uint32_t i = 0; i < table.count; ++i) {
            if (table.records[i].nameHash == table.current) return &table.records[i];
        }
    }
    const EventTrack* track = player.GetCurrentTrack();
    const float time = track != nullptr ? track->GetTime() : 0.0f;
    for (uint32_t i = 0; i < table.count; ++i) {
        const EVENT_CUT_RECORD& cut = table.records[i];
        // Where spans overlap, the record that came first in the command order is returned; in a
        // gap between cuts the result is null.
        if (cut.start <= time && time < cut.end) return &cut;
    }
    return nullptr;
}

}  // namespace EventCuts

// ---- Event sound ---------------------------------------------------------------------------------

namespace EventSound {

namespace {
bool OnSoundConfigLoaded(uint32_t requestId, void* buffer, uint32_t size, void* user) {
    const uint8_t allocatorId = varo::CResLoadManager::GetFiles().GetAllocator(requestId);
    // The script reads the buffer before it is freed below. A null buffer is passed on as size 0,
    // so the waiting part still learns that its load is over.
    OnLoaded(*static_cast<CEventPlayer*>(user), requestId, buffer, buffer != nullptr ? size : 0);
    if (buffer != nullptr && (allocatorId & 0x80u) == 0) varo::FreeToAllocator(buffer, allocatorId);
    return true;
}
}  // namespace

bool Load(CEventPlayer& player, const char* path, uint32_t part) {
    if (part >= kEventPartCount || path == nullptr || path[0] == '\0') return false;
    EventSoundPlayer& sound = player.GetPart(part).sound;
    // A new load replaces the old one: a pending request is cancelled and the running script
    // released first. The argument checks come earlier, so an empty path leaves the current sound
    // untouched.
    Release(player, part);
    varo::FileLoadManager& files = varo::CResLoadManager::GetFiles();
    if (!files.IsInitialized()) return false;
    varo::FILE_LOAD_DESC desc;
    desc.userData = &player;
    desc.completeCallback = &OnSoundConfigLoaded;
    desc.allocatorId = kEventAreaId;
    desc.alignShift = 4;
    sound.loadIndex = files.Request(path, desc);
    if (sound.loadIndex == 0) return false;
    sound.created = 1;
    return true;
}

void OnLoaded(CEventPlayer& player, uint32_t loadIndex, const void* data, uint32_t size) {
    for (uint32_t p = 0; p < kEventPartCount; ++p) {
        EventSoundPlayer& sound = player.GetPart(p).sound;
        // Index 0 means no pending load and is what idle parts hold, so it must never count as a
        // match.
        if (loadIndex == 0 || sound.loadIndex != loadIndex) continue;
        sound.loadIndex = 0;
        sound.configSize = data != nullptr ? size : 0;
        sound.script.Release();
        sound.script.Load(data, data != nullptr ? size : 0);
        sound.script.m_loaded = 1;
        // After a failed load ready stays 0, so Advance still records the channel values but does
        // not run the script.
        sound.ready = data != nullptr ? 1 : 0;
    }
}

void Release(CEventPlayer& player, uint32_t part) {
    EventSoundPlayer& sound = player.GetPart(part).sound;
    if (sound.loadIndex != 0) {
        varo::FileLoadManager& files = varo::CResLoadManager::GetFiles();
        // The cancel needs the stored index, so it comes before Clear, which zeroes it.
        if (files.IsInitialized()) files.Cancel(sound.loadIndex);
    }
    sound.Clear();
}

}  // namespace EventSound

// ---- Wind ----------------------------------------------------------------------------------------

namespace EventWind {

void Update(CEventPlayer& player, float dt) {
    IEventHost* host = GetEventHost();
    CScnGameWorld* world = GetScnGameWorld();
    if (host == nullptr || world == nullptr) return;
    EventObjectList& list = player.GetCurrentPart().objects;
    if (list.IsCreated()) {
        for (EvObjInfo& info : list) {
            if (info.kind != kEventObjectChara) continue;
            // The target is looked up by handle on every step, so a character that has left the
            // world or has no model is skipped.
            MapObject* object = world->GetMapObjects().FindMapObjectByHandle(info.target);
            if (object == nullptr || !object->HasModel()) continue;
            host->ApplyCharaWind(*object, (info.windFlags & 0x1u) != 0);
        }
    }
    // The field's own steps stand still while an event plays: the event's light animations go on
    // with its track.
    const EventTrack* track = player.GetCurrentTrack();
    if (track != nullptr && track->GetState() >= kEventTrackRunning) host->StepEventLightAnimations(dt);
}

}  // namespace EventWind

}  // namespace vesk
