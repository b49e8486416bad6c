// The army battle's purpose guide, its timers and its markers (see army_purpose.h).
#include "game/army/army_purpose.h"

#include <cstdio>
#include <cstring>

#include "engine/file/res_text.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "game/army/army_battle_manager.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_groups.h"
#include "game/army/army_progress.h"
#include "game/data/text_queries.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"

namespace vesk {
using varo::operator""_h;

namespace {
constexpr uint8_t kArmyPurposeAreaId = 36;

// The copy is bounded and terminated: text longer than the capacity loses its tail, and a null
// text leaves `out` as an empty string. `text` must not overlap `out`.
void CopyCut(char* out, uint32_t capacity, const char* text) {
    std::snprintf(out, capacity, "%s", text != nullptr ? text : "");
}

// Leaves `chara`, `textId` and `timerTextId` in the record, so a later SetQuestGuide with a null
// record looks the same text up again.
void ResetPurpose(ArmyPurposeBlock& purpose) {
    purpose.text[0] = '\0';
    purpose.record.timer = kInvalidTimerHandle;
    purpose.record.time = -1.0f;
    purpose.record.shown = 0;
}

// A TextEntry points at a text pointer. A missing entry and an entry without text both come back
// as null, which the callers take as the sign to try their next source.
const char* ArmyPurposeTextOf(TextEntry entry) {
    return entry != nullptr ? *entry : nullptr;
}

// The end of one of the mission's timers: it tells the mission, unless the battle is decided.
int32_t OnBattleTimerEnd(uint32_t* args, uintptr_t userData) {
    // StartBattleTimer stores the battle data's address here, so the data must stay at that
    // address for as long as its timers are listed.
    const auto* data = reinterpret_cast<const CArmyBattleData*>(userData);
    CScnGameWorld* world = GetScnGameWorld();
    if (data != nullptr && data->m_result == kArmyResultRunning && world != nullptr && args != nullptr) {
        // `args[0]` is the timer's own id, put there by StartBattleTimer; the mission tells its
        // timers apart by it.
        QueueTriggerCommand(*world, kArmyTriggerTimerEnd, args[0], 0);
        GetArmyBattleManager().m_missionTimerEnded = 1;
    }
    return kTimerEndRemove;
}

void PlayArmyQuestGuideAnime() {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* window = controller != nullptr ? controller->FindScreen("rpg_info_window"_h) : nullptr;
    // Only the animation is skipped here; SetQuestGuide has already written the window's text by
    // the time it calls this.
    if (window == nullptr || !window->HasLayerScript()) return;
    const varo::ScriptValue args[] = {CLuaMenuObject::Integer(0), CLuaMenuObject::Integer(1),
                                      CLuaMenuObject::Integer(0), CLuaMenuObject::Integer(1)};
    window->CallLayerFunction("PlayUpdateQuestGuideAnime", args, 4);
}

// The record keeps its handle after the timer has left the list, so a filled-in handle proves
// nothing by itself. The slot test comes first so that the list is not asked about a handle
// without a slot.
bool IsPurposeTimerLive(const CArmyBattleData& data) {
    const TimerHandle& timer = data.purpose.record.timer;
    return timer.slot != 0xFFFF && data.m_timers.Get(timer) != nullptr;
}

}  // namespace

void InitArmyPurpose(CArmyBattleData& data) {
    // A repeated init keeps an existing list together with its timers; only the purpose block is
    // emptied.
    if (!data.m_timers.IsCreated()) data.m_timers.Create(kArmyPurposeAreaId, kArmyTimerCapacity);
    data.purpose = ArmyPurposeBlock{};
}

void TermArmyPurpose(CArmyBattleData& data) {
    data.m_timers.Release();
    data.purpose = ArmyPurposeBlock{};
}

void StepArmyTimers(CArmyBattleData& data, float dt) {
    // Outside the main state the countdowns stand still and go on later from where they stopped.
    if (data.currentState == kArmyStateMain && data.m_timers.IsCreated()) data.m_timers.UpdateTimers(dt);
}

void RefreshArmyPurpose(CArmyBattleData& data) {
    // A guide without a timer has id 0 and keeps the line SetQuestGuide wrote, so there is nothing
    // to renew.
    if (data.purpose.record.shown == 0 || data.purpose.record.timer.id == 0) return;
    char text[kArmyPurposeTextCapacity];
    // Once the timer has gone, the format call clears `shown` and hands back an empty text. This
    // call then ends here, and later ones stop at the test above.
    if (!FormatPurposeTimerText(data, text) || text[0] == '\0') return;
    if (RPG_INFO_WINDOW_DATA* window = GetRpgInfoWindowData()) {
        CopyCut(window->progressLine, kRpgInfoTextCapacity, text);
        GetRpgInfoQuestButton(false);
    }
}

// Looks the text up, expands the character's name, keeps the full result in the block and puts a
// shortened copy in the window. A null record repeats this with the ids already held, which is how
// EndPurposeTimer brings the guide back.
void SetQuestGuide(CArmyBattleData& data, const ArmyPurposeRecord* record) {
    ArmyPurposeBlock& purpose = data.purpose;
    if (record != nullptr) purpose.record = *record;
    // The battle's own text takes precedence over a system text of the same id. With neither, the
    // purpose is reset and the window keeps what it shows, since the return comes before the
    // window is touched.
    const char* source = ArmyPurposeTextOf(GetArmyBattleCommonText(purpose.record.textId, 0));
    if (source == nullptr) source = ArmyPurposeTextOf(GetSystemTextById(purpose.record.textId));
    if (source == nullptr) {
        ResetPurpose(purpose);
        return;
    }
    char guide[kArmyPurposeTextCapacity];
    const varo::NounInfoRecord* name = purpose.record.chara != 0 ? GetCharaWord(purpose.record.chara) : nullptr;
    // With no character given, no word for it, or a failed expansion, the source text is shown as
    // written, tag included.
    if (name == nullptr ||
        !varo::ExpandGrammarText(guide, sizeof guide, source, "TARGET_CHARA", name, nullptr, 0, nullptr, nullptr, 0))
        CopyCut(guide, sizeof guide, source);
    // FormatPurposeTimerText builds its line from this copy at every refresh, so it has to be the
    // whole guide and not the window's shortened one.
    CopyCut(purpose.text, sizeof purpose.text, guide);
    if (RPG_INFO_WINDOW_DATA* window = GetRpgInfoWindowData()) {
        window->titleLine[0] = '\0';
        window->progressLine[0] = '\0';
        window->questShown = 1;
        const ArmyBattleMissionRecord* mission = GetArmyCurrentMission();
        const varo::NounInfoRecord* title = mission != nullptr ? GetArmyBattleText(mission->v3) : nullptr;
        // A mission without a title gives null, which CopyCut turns into an empty title line.
        CopyCut(window->titleLine, kRpgInfoTextCapacity, title != nullptr ? title->forms[0] : nullptr);
        CopyCut(window->progressLine, kRpgInfoTextCapacity, guide);
    }
    GetRpgInfoQuestButton(false);
    PlayArmyQuestGuideAnime();
}

// Does more than format: when the purpose timer is gone it also clears the stored guide and the
// handle. Taking `out` as an array reference keeps `sizeof out` the real buffer size.
bool FormatPurposeTimerText(CArmyBattleData& data, char (&out)[kArmyPurposeTextCapacity]) {
    ArmyPurposeBlock& purpose = data.purpose;
    if (!IsPurposeTimerLive(data)) {
        purpose.text[0] = '\0';
        purpose.record.shown = 0;
        purpose.record.timer = kInvalidTimerHandle;
        CopyCut(out, sizeof out, "");
        return true;
    }
    // A text id that finds nothing falls back to the default countdown line; if that is missing
    // too, the request gets an empty name.
    const char* line = ArmyPurposeTextOf(GetArmyBattleCommonText(purpose.record.timerTextId, 0));
    if (line == nullptr) line = ArmyPurposeTextOf(GetArmyBattleCommonText("purpose_timer_text_00"_h, 0));
    TimerTextRequest request;
    request.name = line != nullptr ? line : "";
    request.timers = &data.m_timers;
    request.handle = &purpose.record.timer;
    // The countdown turns red for its last seconds.
    request.colourTag = kArmyPurposeTimerWarnColour;
    request.warningThreshold = kArmyPurposeTimerWarnSeconds;
    const char* timerText = BuildTimerText(request);
    // The guide comes first, so an overlong result loses the countdown before the guide: a guide
    // of 1023 characters fills `out` and leaves no room for the timer.
    std::snprintf(out, sizeof out, "%s\n%s", purpose.text, timerText != nullptr ? timerText : "");
    // Copied at once: its per-frame block goes back now rather than at the area's reset.
    if (timerText != nullptr) varo::FreeToAllocator(const_cast<char*>(timerText), varo::kAreaOneFrame);
    return true;
}

TimerHandle StartBattleTimer(CArmyBattleData& data, uint32_t timerId, float seconds) {
    // One timer per id: a second start neither restarts nor lengthens the first, and the caller
    // learns of it only through the invalid handle.
    if (!data.m_timers.IsCreated() || data.m_timers.CountById(timerId) != 0) return kInvalidTimerHandle;
    // A negative or NaN time runs out at the next count-down.
    const float time = seconds > 0.0f ? seconds : 0.0f;
    TIMER_PARAM param;
    param.handle.id = timerId;
    param.duration = time;
    param.threshold = time;
    param.args[0] = timerId;
    param.endCallback = &OnBattleTimerEnd;
    param.userData = reinterpret_cast<uintptr_t>(&data);
    const TimerHandle handle = data.m_timers.Set(param, false);
    // The list was full. Returning before the group loop keeps a group from being marked as timed
    // by a countdown that does not exist.
    if (handle == kInvalidTimerHandle) return handle;
    data.m_timers.Start(handle);
    // A countdown under a group's mission id belongs to that group.
    if (timerId != 0) {
        for (ARMY_BTL_GROUP& group : data.groups)
            if (group.handle != 0 && group.missionId == timerId) group.timed = 1;
    }
    return handle;
}

// The handle is a copy and can outlive its timer, so look it up in the list again before relying
// on it later.
TimerHandle GetBattleTimer(const CArmyBattleData& data, uint32_t timerId) {
    const TIMER_INFO* timer = data.m_timers.IsCreated() ? data.m_timers.FindFirst(timerId) : nullptr;
    return timer != nullptr ? timer->handle : kInvalidTimerHandle;
}

// Unless the guide is kept, the purpose's timer handle is dropped whichever id was passed, and
// SetQuestGuide then rebuilds the guide from the record's text id. The handle is cleared first so
// that the rebuilt guide carries no countdown.
void EndPurposeTimer(CArmyBattleData& data, uint32_t timerId, bool keepGuide) {
    if (data.m_timers.IsCreated()) data.m_timers.EndById(timerId, false);
    if (keepGuide) return;
    data.purpose.text[0] = '\0';
    data.purpose.record.timer = kInvalidTimerHandle;
    data.purpose.record.shown = 0;
    SetQuestGuide(data, nullptr);
}

// The search does not stop at the first free slot, because the key may sit further on. With slots
// A, free, B, setting B updates the third slot instead of making a second B in the gap. This keeps
// keys unique.
void SetMarker(CArmyBattleData& data, uint32_t key, const uint32_t (&position)[3], uint32_t word, float value) {
    // Key 0 marks a free slot, so it cannot be stored as a marker.
    if (key == 0) return;
    ARMY_BTL_MARKER* target = nullptr;
    for (ARMY_BTL_MARKER& marker : data.m_markers) {
        if (marker.key == key) {
            target = &marker;
            break;
        }
        if (marker.key == 0 && target == nullptr) target = &marker;
    }
    if (target == nullptr) return;
    target->key = key;
    for (uint32_t i = 0; i < 3; ++i) target->position[i] = position[i];
    target->word = word;
    target->value = value;
}

void RemoveMarker(CArmyBattleData& data, uint32_t key) {
    if (key == 0) return;
    for (ARMY_BTL_MARKER& marker : data.m_markers) {
        if (marker.key == key) marker = ARMY_BTL_MARKER{};
    }
}

// Groups and gimmicks are compared with the same id, and both lists are walked to the end because
// several objects may share it.
bool ClearArmyAiMark(CArmyBattleData& data, uint32_t id) {
    bool cleared = false;
    // Slots from the high-water mark on are not visited; the second bound keeps the index inside
    // the array.
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        ARMY_BTL_GROUP& group = data.groups[slot];
        if (group.handle == 0 || group.groupId != id || group.objectiveMarker == 0) continue;
        group.objectiveMarker = 0;
        cleared = true;
    }
    for (ARMY_BTL_GIMMICK& gimmick : data.gimmicks.records) {
        if (gimmick.handle == 0 || gimmick.id != id || gimmick.objectiveMarker == 0) continue;
        gimmick.objectiveMarker = 0;
        cleared = true;
    }
    return cleared;
}

}  // namespace vesk
