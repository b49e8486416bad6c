// The event command tables, expanded from their command lists: each array holds the list's
// commands with the compiler's CRC-32 of every name, put in ascending hash order by the exchange
// sort at compile time, so the tables are complete and sorted before any code runs.
#include "game/command/event/event_command_tables.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "engine/app/global_state_flags.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/script/command_table_build.h"
#include "game/command/event/event_command_handlers.h"
#include "game/command/event/event_command_text.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"
#include "game/object/property_values.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
namespace cmd_event {

// A command that is not built yet finishes at once.
static_assert(varo::kEventCommandFinished == 0);

// The state column is dropped here, so a command marked NotBuilt gets an entry like any other and
// its handler is what finishes it. The count in the header sizes the array and must follow the
// list: with more commands than the count this does not compile, and with fewer the remaining
// entries are value-initialised.
constexpr auto kEntries1 =
    varo::MakeSortedEventCommandEntries(std::array<varo::EventCommandEntry, kEventCommandCount1>{{
#define EVENT_COMMAND(name, state) {varo::ConstCrc32(#name), name},
#include "game/command/event/event_command_table_1.def"
#undef EVENT_COMMAND
    }});
constexpr auto kEntries2 =
    varo::MakeSortedEventCommandEntries(std::array<varo::EventCommandEntry, kEventCommandCount2>{{
#define EVENT_COMMAND(name, state) {varo::ConstCrc32(#name), name},
#include "game/command/event/event_command_table_2.def"
#undef EVENT_COMMAND
    }});
// Sorting and checking both happen at compile time, so a table whose hashes fail the order check
// stops the build instead of breaking lookups at run time.
static_assert(varo::EventCommandHashesAscend(kEntries1.data(), kEventCommandCount1));
static_assert(varo::EventCommandHashesAscend(kEntries2.data(), kEventCommandCount2));

}  // namespace cmd_event

// These keep the order of the list while the entries are sorted by hash, so an index into one
// array does not select the same command in the other.
const char* const kEventCommandNames1[kEventCommandCount1] = {
#define EVENT_COMMAND(name, state) #name,
#include "game/command/event/event_command_table_1.def"
#undef EVENT_COMMAND
};
const char* const kEventCommandNames2[kEventCommandCount2] = {
#define EVENT_COMMAND(name, state) #name,
#include "game/command/event/event_command_table_2.def"
#undef EVENT_COMMAND
};

// The table only points at the constexpr array, which has static storage and so stays valid for
// the whole run; constinit rejects any change that would need start-up code here.
constinit const varo::EventCommandTable gEventCommandTable1{cmd_event::kEntries1.data(), kEventCommandCount1,
                                                            nullptr};
constinit const varo::EventCommandTable gEventCommandTable2{cmd_event::kEntries2.data(), kEventCommandCount2,
                                                            nullptr};

namespace cmd_event {
// The runner reaches the tables through this link, in place before the main code runs.
constexpr EVENT_COMMAND_TABLES kInstalledTables{&gEventCommandTable1, &gEventCommandTable2};
const EventCommandTablesLink kTablesLink(kInstalledTables);
}  // namespace cmd_event

// ---- Screen fade and sound commands --------------------------------------------------------------
// A command that waits holds its track's clock while it waits (so the commands after it keep their
// spacing) and lets it go when it completes.

namespace cmd_event {
namespace {
using varo::operator""_h;

// Each clear colour keeps the red, green and blue of its opaque partner, so a fade between the two
// changes alpha alone and white does not pass through grey.
constexpr float kClearBlack[4] = {0.0f, 0.0f, 0.0f, 0.0f};
constexpr float kOpaqueBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kClearWhite[4] = {1.0f, 1.0f, 1.0f, 0.0f};
constexpr float kOpaqueWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// The same call takes and releases the hold, so a waiting command must come through here again
// with false when it completes, or the track's clock stays held.
uint8_t Hold(varo::EventCommandContext* context, bool waiting) {
    if (EventTrack* track = GetContextTrack(context)) track->SetHold(waiting);
    return waiting ? kEventResultWait : kEventResultDone;
}

// The fade of kind (0/2 in, 1 out to black, 3 out to white) over frames on `slot`; slot 2 takes
// the fade-in colour from its own current colour.
uint8_t ScreenFade(const varo::EventCommandRecord* record, varo::EventCommandContext* context, uint32_t slot) {
    const EventCommand& command = AsEventCommand(record);
    const int32_t kind = GetEventInt(command, 1);
    const bool fadeIn = kind == 0 || kind == 2;
    // When skipping, a fade-in returns before any fade slot is touched, while a fade-out still
    // runs below with a duration of 0, so the screen ends up covered as the event expects.
    if (context->skip != 0 && fadeIn) return kEventResultSkipped;
    const float rate = GetEventFrameRate(GetContextPlayer(context));
    // The argument counts frames and the division turns it into time: 45 frames at a rate of 30
    // give 1.5.
    const float duration = context->skip != 0 ? 0.0f : GetEventFloat(command, 2) / rate;
    varo::FADE_SLOT_SET* fades = varo::GetFadeSlotSet();
    if (kind == 1) {
        varo::StartFade(fades, slot, kClearBlack, kOpaqueBlack, duration, false);
    } else if (kind == 3) {
        varo::StartFade(fades, slot, kClearWhite, kOpaqueWhite, duration, false);
    } else if (fadeIn && slot == varo::kFadeSlotMain) {
        // Black and white are tested separately, so whichever is showing is cleared, and both if
        // both are. The alpha only decides whether a fade starts: a black at 0.4 is still given
        // the opaque colour as its starting point.
        if (varo::GetBlackFadeAlpha(fades) != 0.0f) varo::StartFade(fades, slot, kOpaqueBlack, kClearBlack, duration, false);
        if (varo::GetWhiteFadeAlpha(fades) != 0.0f) varo::StartFade(fades, slot, kOpaqueWhite, kClearWhite, duration, false);
    } else if (fadeIn && varo::GetFadeAlpha(fades, slot) != 0.0f) {
        float colour[4] = {};
        varo::GetFadeColor(fades, slot, colour);
        // Exact comparison suits the colours this command sets itself, which are exactly 0 or 1. A
        // slot showing any other colour, such as a mid grey, starts no fade, and the command still
        // finishes.
        if (colour[0] == 0.0f && colour[1] == 0.0f && colour[2] == 0.0f) {
            varo::StartFade(fades, slot, kOpaqueBlack, kClearBlack, duration, false);
        } else if (colour[0] == 1.0f && colour[1] == 1.0f && colour[2] == 1.0f) {
            varo::StartFade(fades, slot, kOpaqueWhite, kClearWhite, duration, false);
        }
    }
    return kEventResultDone;
}

// Writes the chapter text in place of a "CHAPTER" tag and any other tag back as it stood.
struct ChapterTag {
    // Borrowed from the caller's buffer, which must outlive the replacement call.
    const char* text;
};
uint32_t ReplaceChapterTag(const char* tag, uint32_t tagLength, char* output, uint32_t room, void* context) {
    static constexpr char kName[] = "CHAPTER";
    // The terminator is left out of the size, so the tag must be exactly seven characters; testing
    // the length first also keeps memcmp inside the tag. Case matters.
    const bool chapter = tagLength == sizeof kName - 1 && std::memcmp(tag, kName, tagLength) == 0;
    // With two brackets and the terminator, this holds a tag of up to 77 characters whole.
    char kept[80];
    const char* text = static_cast<const ChapterTag*>(context)->text;
    if (!chapter) {
        const int n = std::snprintf(kept, sizeof kept, "<%.*s>", static_cast<int>(tagLength), tag);
        text = n > 0 ? kept : "";
    }
    // The copy stops at the room left, but the full length is returned: "03" with room for 1 byte
    // writes "0" and answers 2. No terminator is written here.
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    std::memcpy(output, text, length < room ? length : room);
    return length;
}

}  // namespace

// The result may be either pointer, so callers must go on with the returned one: on the early
// return `out` has not been written.
const char* ExpandEventChapterTag(char* out, uint32_t outSize, const char* text, const char* commandName) {
    const PROPERTY_VALUE* chapter = PropertyValues::Get("ev_chapter"_h);
    if (text == nullptr || chapter == nullptr || out == nullptr || outSize == 0) return text;
    char digits[16];
    // Two digits are a minimum, not a limit: 7 gives "07" and 123 gives "123". Even the largest
    // 32-bit value, ten digits, fits the buffer.
    std::snprintf(digits, sizeof digits, "%02u", static_cast<uint32_t>(ParamValueAsInt(chapter->m_value)));
    ChapterTag tag{digits};
    if (!varo::ReplaceDelimitedText(out, outSize, text, varo::DelimitedTagDesc{&ReplaceChapterTag, '<', '>'}, &tag))
        varo::ReportBadData({"event command", varo::kNoDataOffset, commandName, 0}, "the name \"%.40s\" is cut to %u bytes",
                            text, outSize - 1);
    return out;
}

uint8_t CMND_EV_SCREEN_FADE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    return ScreenFade(record, context, varo::kFadeSlotMain);
}

uint8_t CMND_EV_SCREEN_EV_FADE(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    return ScreenFade(record, context, varo::kFadeSlotEvent);
}

uint8_t CMND_EV_WAIT_SCREEN_FADE(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    // A skip ends the wait at once, and still goes through Hold so that a clock held by an earlier
    // call is released.
    return Hold(context, context->skip == 0 && varo::IsFadeBusy(varo::GetFadeSlotSet(), varo::kFadeSlotMain));
}

uint8_t CMND_EV_WAIT_SCREEN_EV_FADE(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    return Hold(context, context->skip == 0 && varo::IsFadeBusy(varo::GetFadeSlotSet(), varo::kFadeSlotEvent));
}

uint8_t CMND_EV_PLAY_SOUND(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    const EventCommand& command = AsEventCommand(record);
    const char* name = GetEventString(command, 1);
    if (name == nullptr) return kEventResultRefused;
    char expanded[64];
    // The tag has to be expanded before hashing, because the cue is looked up by the hash of the
    // final name. The buffer takes 63 characters and the terminator.
    name = ExpandEventChapterTag(expanded, sizeof expanded, name, "CMND_EV_PLAY_SOUND");
    const float volume = command.argumentCount >= 2 ? GetEventFloat(command, 2) : 1.0f;
    GAME_SOUND_PARAM params;
    params.volume = volume;
    const uint32_t handle = PlayGameSoundCue(GetGameSoundManager(), nullptr, varo::CalcNameHash(name), &params);
    CEventPlayer* player = GetContextPlayer(context);
    // Without a third argument the handle is not kept, so CMND_EV_WAIT_PLAY_SOUND cannot wait for
    // this sound. A slot already in use is overwritten, and later waits follow the newer sound. A
    // slot out of range loses only the handle, since the sound has already been requested.
    if (command.argumentCount >= 3 && player != nullptr) {
        const int32_t slot = GetEventInt(command, 3);
        if (slot >= 0 && slot < static_cast<int32_t>(kEventSoundSlotCount)) player->m_soundSlots[slot] = handle;
    }
    return kEventResultDone;
}

uint8_t CMND_EV_WAIT_PLAY_SOUND(const varo::EventCommandRecord* record, varo::EventCommandContext* context) {
    // A slot outside the eight has nothing to wait for.
    const int32_t slot = GetEventInt(AsEventCommand(record), 1);
    const CEventPlayer* player = GetContextPlayer(context);
    // The range is checked before the slot is read; the count is cast to signed so that a negative
    // slot compares as negative.
    if (context->skip != 0 || player == nullptr || slot < 0 || slot >= static_cast<int32_t>(kEventSoundSlotCount))
        return kEventResultDone;
    const uint32_t handle = player->m_soundSlots[slot];
    // Zero marks a slot with no sound. Otherwise the command is called again each step until the
    // handle stops being valid.
    return handle != 0 && IsGameSoundValid(handle) ? kEventResultWait : kEventResultDone;
}

uint8_t CMND_EV_SET_DISABLE_SOUND_OBJ_STEP(const varo::EventCommandRecord* record, varo::EventCommandContext*) {
    const uint32_t flags = varo::GetGlobalStateFlags();
    const bool on = GetEventBool(AsEventCommand(record), 1);
    // True sets the flag that turns the step sounds off. Only this one bit changes, as the other
    // global flags share the word.
    varo::SetGlobalStateFlags(on ? flags | varo::kGlobalStateNoSoundObjectStep : flags & ~varo::kGlobalStateNoSoundObjectStep);
    return kEventResultDone;
}

uint8_t CMND_EV_RESTORE_CAPTURE_SCREEN(const varo::EventCommandRecord*, varo::EventCommandContext* context) {
    CEventPlayer* player = GetContextPlayer(context);
    // The capture is switched off only while it is on, so repeating the command does nothing more.
    if (player != nullptr && player->m_captureOn != 0) player->SetCaptureScreen(false, 0);
    return kEventResultDone;
}

}  // namespace cmd_event

}  // namespace vesk
