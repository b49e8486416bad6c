// The timer that limits a quest step: a timer of the field world's timer list bound to a quest
// and to the quest phase during which it counts. Binding holds the timer; starting lets it count;
// ending finishes it (without its end callback) and forgets the binding. A binding whose timer has
// gone (another serial in the slot) starts and shows nothing. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint32_t kQuestTimerTextCapacity = 64;

// Binds the first timer of `timerId` to the quest; the phase is `phase` when not 0, else the
// quest's current phase + 1 (255 stays 255; 0 for quest 0 or an unknown quest). The timer is
// held. False, and nothing stored, without the world, the quest status or such a timer.
bool BindQuestTimer(uint32_t timerId, uint32_t questId, uint8_t phase);
// Ends the bound timer when it still resolves, then resets the binding.
void EndQuestTimer();
// Lets the bound timer count; false only without the world or the quest status.
bool StartQuestTimer();
// The navigated quest is the bound one, in the phase the timer counts in.
bool IsNaviQuestTimerQuest();
// The bound timer's remaining time as "sysmes_time_hms" with minutes, seconds and hundredths
// ("00" each when the timer has gone); false without the status, the world or the text.
bool BuildQuestTimerText(char (&out)[kQuestTimerTextCapacity]);

}  // namespace vesk
