// EventSoundScript: timelines, arguments and the sixteen command handlers.
#include "game/sound/event_sound_script.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/sound/sound_manager.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
namespace event_sound_detail {

using varo::operator""_h;
using Args = const EventSoundScript::HandlerArgument*;

// The fade for stops where the script gives none: the old music or ambient sound when a new one is
// preloaded, and the streams in Release.
constexpr float kReleaseFade = 0.25f;
constexpr uint32_t kMusicGroup = 1;
constexpr uint32_t kAmbientGroup = 2;

// A number, a null text or an empty text gives cue 0, which PlayCue refuses to play. A music
// command with such an argument therefore ends the current music and starts nothing.
uint32_t CueOf(const EventSoundScript::HandlerArgument& arg) {
    return arg.kind == EventSoundScript::kArgText && arg.text != nullptr && arg.text[0] != '\0'
               ? varo::CalcNameHash(arg.text)
               : 0;
}

// Every script play: any loaded bank, pitch 1, no fade-in, even while the screen is faded out.
varo::PlayHandle PlayCue(uint32_t cue, uint32_t group, float volume, bool paused) {
    // Handle 0 stands for no sound, and cue 0 never reaches the sound manager.
    if (cue == 0) return 0;
    varo::CSoundManager::PlayParam params;
    params.group = group;
    params.volume = volume;
    params.startPaused = paused ? 1 : 0;
    return varo::GetSoundManager().Play(cue, 0, params);
}

void StopHandle(uint32_t handle, float fade) {
    varo::GetSoundManager().Stop(handle, varo::SOUND_STOP_PARAM{fade, 0});
}

// Resume, then move to the volume over the fade time.
void ResumeTo(uint32_t handle, Args args) {
    varo::CSoundManager& sound = varo::GetSoundManager();
    // A sound that has already ended is left alone, so a late play command does nothing.
    if (!sound.IsPlaying(handle)) return;
    sound.Resume(handle);
    // The first argument is the volume, the second the fade time, so callers must have checked for
    // two arguments. Arguments 0.8 and 2.0 move the sound to volume 0.8 over a time of 2.0.
    sound.SetVolume(handle, args[0].AsFloat(), args[1].AsFloat());
}

// The music: stop the current one (fade) and start the cue as the new one.
bool StartMusic(Args args, float fade, bool paused, float volume) {
    CGameSoundManager* game = GetGameSoundManager();
    if (game == nullptr) return false;
    game->m_bgmOverrideId = 0;
    // The old handle is read and stopped before TakeOverBgm below passes in the new one; after
    // that the old sound could no longer be reached through GetBgmHandle.
    StopHandle(game->GetBgmHandle(), fade);
    const uint32_t cue = CueOf(args[0]);
    game->TakeOverBgm(cue, PlayCue(cue, kMusicGroup, volume, paused));
    return true;
}

bool StartAmbient(Args args, float fade, bool paused, float volume) {
    CGameSoundManager* game = GetGameSoundManager();
    // Music drops its override, but an active ambient override wins here: the command returns
    // before it stops or starts anything.
    if (game == nullptr || game->m_ambientOverrideId != 0) return false;
    StopHandle(game->GetAmbientHandle(), fade);
    const uint32_t cue = CueOf(args[0]);
    game->TakeOverAmbient(cue, PlayCue(cue, kAmbientGroup, volume, paused));
    return true;
}

// First half of a pair: the cue starts paused at full volume, so that PlayBgm only has to resume
// it at the right moment.
bool PreloadBgm(Args args, uint32_t count, EventSoundScript& script) {
    if (count < 1) return false;
    StartMusic(args, kReleaseFade, true, 1.0f);
    script.m_bgmPrepared = 1;
    return true;
}

bool PlayBgm(Args args, uint32_t count, EventSoundScript& script) {
    if (count < 2) return false;
    // Works on whatever music the game sound manager holds now, not on a handle kept by the
    // script.
    if (CGameSoundManager* game = GetGameSoundManager()) ResumeTo(game->GetBgmHandle(), args);
    script.m_bgmPrepared = 0;
    return true;
}

bool StopBgm(Args args, uint32_t count, EventSoundScript&) {
    if (count < 1) return false;
    CGameSoundManager* game = GetGameSoundManager();
    if (game == nullptr) return false;
    // The only argument is the fade time. The hand-over of cue 0 and handle 0 follows the stop,
    // because the stop still needs the current handle.
    StopHandle(game->GetBgmHandle(), args[0].AsFloat());
    game->TakeOverBgm(0, 0);
    return true;
}

bool DirectPlayBgm(Args args, uint32_t count, EventSoundScript&) {
    if (count < 2) return false;
    // Argument 0 is the cue and argument 1 the volume. The old music is stopped with fade 0 and
    // the new one starts unpaused, with no prepared step in between.
    return StartMusic(args, 0.0f, false, args[1].AsFloat());
}

bool PreloadSur(Args args, uint32_t count, EventSoundScript& script) {
    if (count < 1) return false;
    StartAmbient(args, kReleaseFade, true, 1.0f);
    script.m_ambientPrepared = 1;
    return true;
}

bool PlaySur(Args args, uint32_t count, EventSoundScript& script) {
    if (count < 2) return false;
    // The ambient counterpart of PlayBgm, with the same two arguments: volume, then fade time.
    if (CGameSoundManager* game = GetGameSoundManager()) ResumeTo(game->GetAmbientHandle(), args);
    script.m_ambientPrepared = 0;
    return true;
}

bool StopSur(Args args, uint32_t count, EventSoundScript&) {
    if (count < 1) return false;
    CGameSoundManager* game = GetGameSoundManager();
    if (game == nullptr) return false;
    StopHandle(game->GetAmbientHandle(), args[0].AsFloat());
    game->TakeOverAmbient(0, 0);
    return true;
}

bool DirectPlaySur(Args args, uint32_t count, EventSoundScript&) {
    if (count < 2) return false;
    return StartAmbient(args, 0.0f, false, args[1].AsFloat());
}

bool PreloadEvStr(Args args, uint32_t count, EventSoundScript& script) {
    if (count < 1) return false;
    // Event streams and voices are held by the script's own handles and play in group 0, so the
    // game's music and ambient sound go on beside them.
    script.m_eventStream = PlayCue(CueOf(args[0]), 0, 1.0f, true);
    return true;
}

bool PlayEvStr(Args args, uint32_t count, EventSoundScript& script) {
    if (count < 2) return false;
    ResumeTo(script.m_eventStream, args);
    return true;
}

bool StopEvStr(Args args, uint32_t count, EventSoundScript& script) {
    if (count < 1) return false;
    // The handle is kept after the stop; ResumeTo asks whether it is still playing before it
    // touches it.
    StopHandle(script.m_eventStream, args[0].AsFloat());
    return true;
}

bool DirectPlayEvStr(Args args, uint32_t count, EventSoundScript& script) {
    if (count < 2) return false;
    script.m_eventStream = PlayCue(CueOf(args[0]), 0, args[1].AsFloat(), false);
    return true;
}

bool PreloadVoiceStr(Args args, uint32_t count, EventSoundScript& script) {
    if (count < 1) return false;
    // Voices follow the event stream commands step for step but have their own handle, so one of
    // each can run at the same time.
    script.m_voice = PlayCue(CueOf(args[0]), 0, 1.0f, true);
    return true;
}

bool PlayVoiceStr(Args args, uint32_t count, EventSoundScript& script) {
    if (count < 2) return false;
    ResumeTo(script.m_voice, args);
    return true;
}

bool StopVoiceStr(Args args, uint32_t count, EventSoundScript& script) {
    if (count < 1) return false;
    StopHandle(script.m_voice, args[0].AsFloat());
    return true;
}

// Has no effect, but its place in the table lets the lookup find the command like the others.
bool WaitEventStart(Args, uint32_t, EventSoundScript&) {
    return true;
}

struct CommandEntry {
    uint32_t hash;
    EventSoundScript::Handler handler;
};

// Sorted by hash before any code runs; looked up by bisection.
constexpr std::array<CommandEntry, 16> SortCommands(std::array<CommandEntry, 16> table) {
    std::sort(table.begin(), table.end(), [](const CommandEntry& a, const CommandEntry& b) { return a.hash < b.hash; });
    return table;
}

// Rows may stand in any order, since FindHandler relies only on the sorted result. A new command
// needs the size raised here and in SortCommands: too many rows do not compile, and too few leave
// entries with hash 0 and a null handler.
constexpr std::array<CommandEntry, 16> kEventSoundCommandTable = SortCommands({{
    {"EV_SND_CMD_PRELOAD_BGM"_h, &PreloadBgm},
    {"EV_SND_CMD_PLAY_BGM"_h, &PlayBgm},
    {"EV_SND_CMD_STOP_BGM"_h, &StopBgm},
    {"EV_SND_CMD_DIRECT_PLAY_BGM"_h, &DirectPlayBgm},
    {"EV_SND_CMD_PRELOAD_SUR"_h, &PreloadSur},
    {"EV_SND_CMD_PLAY_SUR"_h, &PlaySur},
    {"EV_SND_CMD_STOP_SUR"_h, &StopSur},
    {"EV_SND_CMD_DIRECT_PLAY_SUR"_h, &DirectPlaySur},
    {"EV_SND_CMD_PRELOAD_EV_STR"_h, &PreloadEvStr},
    {"EV_SND_CMD_PLAY_EV_STR"_h, &PlayEvStr},
    {"EV_SND_CMD_STOP_EV_STR"_h, &StopEvStr},
    {"EV_SND_CMD_DIRECT_PLAY_EV_STR"_h, &DirectPlayEvStr},
    {"EV_SND_CMD_PRELOAD_VOICE_STR"_h, &PreloadVoiceStr},
    {"EV_SND_CMD_PLAY_VOICE_STR"_h, &PlayVoiceStr},
    {"EV_SND_CMD_STOP_VOICE_STR"_h, &StopVoiceStr},
    {"EV_SND_CMD_WAIT_EVENT_START"_h, &WaitEventStart},
}});

}  // namespace event_sound_detail

EventSoundScript::Handler EventSoundScript::FindHandler(uint32_t nameHash) {
    using event_sound_detail::kEventSoundCommandTable;
    const auto* hit = std::lower_bound(kEventSoundCommandTable.begin(), kEventSoundCommandTable.end(), nameHash,
                                       [](const auto& e, uint32_t key) { return e.hash < key; });
    // The bisection gives the first entry not below the hash, which may be the end or another
    // command, so both are ruled out before the handler is used.
    return hit != kEventSoundCommandTable.end() && hit->hash == nameHash ? hit->handler : nullptr;
}

// Resets the count, capacity and cursor together with the pointer, so a freed timeline runs
// nothing. The block must go back to the area it came from, so m_areaId may not change while
// anything is allocated.
void EventSoundScript::FreeTimeline(Timeline& line) {
    if (line.commands != nullptr) varo::FreeToAllocator(line.commands, m_areaId);
    line = Timeline{};
}

void EventSoundScript::BeginTimeline(uint32_t timeline, int32_t count) {
    if (timeline >= 2) return;
    Timeline& line = m_lines[timeline];
    FreeTimeline(line);
    // An empty count or a missing area leaves the timeline with capacity 0, and AddCommand then
    // drops everything.
    if (count < 1 || m_areaId == 0) return;
    line.commands = static_cast<Command*>(
        varo::AllocateZeroedFromAllocator(uint64_t{sizeof(Command)} * static_cast<uint32_t>(count), m_areaId));
    line.capacity = line.commands != nullptr ? static_cast<uint32_t>(count) : 0;  // none: capacity 0
}

void EventSoundScript::AddCommand(uint32_t timeline, const Command& command) {
    if (timeline >= 2) return;
    Timeline& line = m_lines[timeline];
    // Commands past the announced count are dropped. They have to be added in rising time order,
    // because RunTimeline stops at the first one that is not due.
    if (line.count < line.capacity) line.commands[line.count++] = command;
}

// Both timelines share this one argument list, and a command refers to its part by first index and
// count. Starting a new list therefore invalidates the indices of commands added earlier.
void EventSoundScript::BeginArguments(int32_t count) {
    if (m_arguments != nullptr) varo::FreeToAllocator(m_arguments, m_areaId);
    m_arguments = nullptr;
    m_argumentCapacity = m_argumentCount = 0;
    if (count < 1 || m_areaId == 0) return;
    m_arguments = static_cast<StoredArgument*>(
        varo::AllocateZeroedFromAllocator(uint64_t{sizeof(StoredArgument)} * static_cast<uint32_t>(count), m_areaId));
    m_argumentCapacity = m_arguments != nullptr ? static_cast<uint32_t>(count) : 0;
}

void EventSoundScript::AddArgument(const StoredArgument& argument) {
    if (m_argumentCount < m_argumentCapacity) m_arguments[m_argumentCount++] = argument;
}

// The caller owns the returned buffer until it passes it to KeepStrings or gives it back with
// DropStrings. A size of 100 allocates 101 zeroed bytes.
char* EventSoundScript::AllocateStrings(uint32_t size) {
    if (size == 0 || m_areaId == 0) return nullptr;
    // The extra byte ends a table that lacks its final terminator.
    return static_cast<char*>(varo::AllocateZeroedFromAllocator(uint64_t{size} + 1, m_areaId));
}

void EventSoundScript::KeepStrings(char* copy) {
    // The old table goes first, so `copy` must not be the table already held, and any argument
    // text still pointing into the old one becomes invalid.
    if (m_strings != nullptr) varo::FreeToAllocator(m_strings, m_areaId);
    m_strings = copy;
}

// Only for a buffer that was not handed to KeepStrings, as Release would otherwise free it a
// second time.
void EventSoundScript::DropStrings(char* copy) {
    if (copy != nullptr) varo::FreeToAllocator(copy, m_areaId);
}

void EventSoundScript::RunCommand(const Command& command) {
    // Only the arguments that exist reach the handler, however many the command claims.
    const uint32_t available =
        command.firstArgument < m_argumentCount ? m_argumentCount - command.firstArgument : 0;
    // With 10 stored arguments, a command starting at 8 and claiming 5 gets 2. A start at or past
    // the end gives 0, which also keeps the unsigned subtraction from wrapping.
    const uint32_t count = std::min(command.argumentCount, available);
    HandlerArgument* args = nullptr;
    if (count > 0) {
        args = static_cast<HandlerArgument*>(
            varo::AllocateZeroedFromAllocator(uint64_t{sizeof(HandlerArgument)} * count, m_areaId));
        // Without memory the command is skipped for good, since RunTimeline moves its cursor on
        // regardless.
        if (args == nullptr) return;
        for (uint32_t i = 0; i < count; ++i) {
            const StoredArgument& stored = m_arguments[command.firstArgument + i];
            if (stored.kind == kStoredText) {
                args[i].kind = kArgText;
                // The text is borrowed, not copied, so it must outlive the handler call.
                args[i].text = stored.text;
            } else if (stored.kind == kStoredFloat) {
                args[i].kind = kArgFloat;
                args[i].number = stored.number;
            } else {
                args[i].kind = kArgInt;
                args[i].integer = stored.integer;
            }
        }
    }
    // Handlers test their argument count before reading any.
    if (Handler handler = FindHandler(command.nameHash)) handler(args, count, *this);
    if (args != nullptr) varo::FreeToAllocator(args, m_areaId);
}

void EventSoundScript::RunTimeline(Timeline& line, float time) {
    // Commands run only while time moves forward. The cursor never goes back, so after a rewind
    // the commands already run are not repeated.
    if (time > line.lastTime) {
        // Runs everything that became due since the last call, in order. With commands at 0.5, 1.0
        // and 3.0, a step from 0.4 to 1.2 runs the first two and leaves the cursor at 2.
        while (line.cursor < line.count && time >= line.commands[line.cursor].time) {
            const Command& command = line.commands[line.cursor];
            // A command with hash 0 is passed over, but the cursor still moves on, so it does not
            // hold up the ones behind it.
            if (command.nameHash != 0) RunCommand(command);
            ++line.cursor;
        }
    }
    line.lastTime = time;
}

// Each timeline follows its own clock. When both have commands due, those of the first run before
// those of the second.
void EventSoundScript::Update(float time0, float time1) {
    RunTimeline(m_lines[0], time0);
    RunTimeline(m_lines[1], time1);
}

void EventSoundScript::Release() {
    if (m_strings != nullptr) varo::FreeToAllocator(m_strings, m_areaId);
    m_strings = nullptr;
    FreeTimeline(m_lines[0]);
    FreeTimeline(m_lines[1]);
    if (m_arguments != nullptr) varo::FreeToAllocator(m_arguments, m_areaId);
    m_arguments = nullptr;
    m_argumentCapacity = m_argumentCount = 0;
    // Only the script's own two sounds are stopped. Music and ambient sound were handed to the
    // game sound manager and play on after the script is gone.
    event_sound_detail::StopHandle(m_eventStream, event_sound_detail::kReleaseFade);
    event_sound_detail::StopHandle(m_voice, event_sound_detail::kReleaseFade);
    m_eventStream = m_voice = 0;
    m_loaded = m_bgmPrepared = m_ambientPrepared = 0;
}

}  // namespace vesk
