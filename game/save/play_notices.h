// What the play data and its queries tell (and ask of) the field world above them: messages for
// the announce log, trigger commands and quest triggers for the trigger runners, the quest list's
// rebuild, the controlled member's place and the trade of two field characters' places. The world
// answers through a seam (game/system/seam.h); without a world, or an answer, a notice is dropped
// and a question finds nothing.
#pragma once

#include <cstdint>

namespace vesk {

struct QuestDataRecord;

class IPlayNotices {
public:
    // Whether the field world is up.
    virtual bool HasWorld() const = 0;
    // A message of `kind` with two values on the world's announce log; its handle, 0 when refused.
    virtual uint32_t PushInfoMessage(uint32_t kind, uint32_t arg0, uint32_t arg1) const = 0;
    // A trigger command for the world's trigger runners.
    virtual void QueueTriggerCommand(uint8_t kind, uint32_t id, uint32_t argument) const = 0;
    // The quest's trigger of `kind` on the world's quest runner.
    virtual void FireQuestTrigger(const QuestDataRecord* quest, uint8_t kind, uint32_t id, uint32_t argument) const = 0;
    // The world's quest list is to be rebuilt.
    virtual void MarkQuestListChanged() const = 0;
    // The place {x, y, z, yaw} of the member the player controls; false without one.
    virtual bool GetControlledPlace(float (&out)[4]) const = 0;
    // Two field characters (by field object handle) trade places; nothing unless both exist and
    // differ.
    virtual void TradeObjectPlaces(uint32_t first, uint32_t second) const = 0;

protected:
    ~IPlayNotices() = default;
};

// The installed answer, or null.
const IPlayNotices* GetPlayNotices();
// Shortcuts through it: 0, or nothing, without an answer.
uint32_t PushPlayInfoMessage(uint32_t kind, uint32_t arg0, uint32_t arg1);
void QueuePlayTrigger(uint8_t kind, uint32_t id, uint32_t argument);
void MarkPlayQuestListChanged();

}  // namespace vesk
