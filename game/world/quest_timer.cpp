// The quest step timer over the quest status's binding and the world's timer list.
#include "game/world/quest_timer.h"

#include "engine/file/class_path_resources.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "game/data/data_groups.h"
#include "game/data/loaded_table.h"
#include "game/data/items/quest_config.h"
#include "game/data/text_queries.h"
#include "game/save/quest_status.h"
#include "game/world/game_world.h"

namespace vesk {
namespace quest_timer_detail {

// Ties one timer of the world's list to a quest step through the binding kept in the quest status.
// The binding stores the timer's id, serial and slot rather than a pointer, and the code looks the
// timer up again at each use. Binding stops the timer, so it counts only once StartQuestTimer is
// called. The navigation check and the text builder just read the binding.
TimerHandle BoundHandle(const QUEST_TIMER_BINDING& b) {
    return TimerHandle{b.timerId, b.serial, b.slot};
}

// The bound timer while its slot still holds it, else null.
TIMER_INFO* BoundTimer(CScnGameWorld& world, const QUEST_TIMER_BINDING& b) {
    // Id 0 means that nothing is bound, so the list is not asked.
    return b.timerId != 0 ? world.GetTimers().Get(BoundHandle(b)) : nullptr;
}

// Null for quest 0, for an unknown quest and while the quest table is not loaded; callers must
// test it.
const QuestDataRecord* QuestRecord(uint32_t questId) {
    const GDSQuestConfig* quests = LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    return quests != nullptr && questId != 0 ? quests->FindQuestRecord(questId) : nullptr;
}

}  // namespace quest_timer_detail

using namespace quest_timer_detail;

bool BindQuestTimer(uint32_t timerId, uint32_t questId, uint8_t phase) {
    CScnGameWorld* world = GetScnGameWorld();
    CGDDQuestStatus* status = GetQuestStatus();
    // All conditions are settled before the first write, so a failed call leaves the former
    // binding whole.
    TIMER_INFO* timer = world != nullptr && status != nullptr && timerId != 0
                            ? world->GetTimers().FindFirst(timerId)
                            : nullptr;
    if (timer == nullptr) return false;
    QUEST_TIMER_BINDING& b = status->m_questTimer;
    b.timerId = timer->handle.id;
    b.serial = timer->handle.serial;
    b.slot = timer->handle.slot;
    b.questId = questId;
    if (phase != 0) {
        b.phase = phase;
    } else if (const QuestDataRecord* quest = QuestRecord(questId)) {
        const uint8_t now = status->GetQuestPhase(quest->kind, quest->number);
        // The timer belongs to the step after the current one: phase 3 binds 4. At 255 the sum
        // would wrap to 0 in a byte, so 255 is kept.
        b.phase = now == 255 ? 255 : static_cast<uint8_t>(now + 1);
    } else {
        b.phase = 0;
    }
    world->GetTimers().Stop(timer->handle);
    return true;
}

void EndQuestTimer() {
    CScnGameWorld* world = GetScnGameWorld();
    CGDDQuestStatus* status = GetQuestStatus();
    if (status == nullptr) return;
    // The timer is ended before the reset below, since the handle is built from the binding.
    // Without a world the binding is still cleared.
    if (world != nullptr && BoundTimer(*world, status->m_questTimer) != nullptr) {
        world->GetTimers().End(BoundHandle(status->m_questTimer), false);
    }
    status->m_questTimer = QUEST_TIMER_BINDING{};
}

bool StartQuestTimer() {
    CScnGameWorld* world = GetScnGameWorld();
    CGDDQuestStatus* status = GetQuestStatus();
    if (world == nullptr || status == nullptr) return false;
    if (BoundTimer(*world, status->m_questTimer) != nullptr)
        world->GetTimers().Start(BoundHandle(status->m_questTimer));
    // True even when no timer was bound or it has gone; the result does not tell whether anything
    // started.
    return true;
}

bool IsNaviQuestTimerQuest() {
    const CGDDQuestStatus* status = GetQuestStatus();
    if (status == nullptr) return false;
    const QUEST_TIMER_BINDING& b = status->m_questTimer;
    const QuestDataRecord* quest = b.timerId != 0 && b.questId == status->m_Permanent.QuestNaviId.value
                                       ? QuestRecord(b.questId)
                                       : nullptr;
    // A timer bound in phase 3 with phase 0 given holds 4, so this stays false until the quest
    // reaches 4. Whether the timer still exists is not asked.
    return quest != nullptr && status->GetQuestPhase(quest->kind, quest->number) == b.phase;
}

bool BuildQuestTimerText(char (&out)[kQuestTimerTextCapacity]) {
    // Emptied first, so a failed call leaves an empty string and not old text.
    out[0] = '\0';
    CScnGameWorld* world = GetScnGameWorld();
    const CGDDQuestStatus* status = GetQuestStatus();
    const char* text = TextOf(GetSystemTextById(varo::ConstCrc32("sysmes_time_hms")));
    if (world == nullptr || status == nullptr || text == nullptr) return false;
    char minutes[kTimerDigitsCapacity], seconds[kTimerDigitsCapacity], hundredths[kTimerDigitsCapacity];
    FormatTimerDigits(BoundTimer(*world, status->m_questTimer), minutes, seconds, hundredths);
    TextTagArgs tags;
    InitTextTagArgs(tags);
    // The tags sit one unit above their values: HOUR takes the minutes, MINUTE the seconds and
    // SECOND the hundredths.
    tags.Add(varo::ConstCrc32("HOUR"), minutes);
    tags.Add(varo::ConstCrc32("MINUTE"), seconds);
    tags.Add(varo::ConstCrc32("SECOND"), hundredths);
    varo::NamedTagTable table{tags.entries, tags.count};
    varo::ReplaceDelimitedText(out, sizeof out, text, varo::kNamedTagDesc, &table);
    return true;
}

}  // namespace vesk
