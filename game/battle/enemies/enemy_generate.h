// The enemy generate manager as the field's map set-up and quest marks use it: the generation mode
// of the current map (1 or 2), its enemy groups (id, place, state, leader object) and the quest
// marks it keeps: a quest flag and two lists of at most 8 ids (quest NPCs that fight as battle
// characters, and other quest targets). Adding to a full list drops the id but still sets the
// flag. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct ENEMY_GROUP_ENTRY {
    uint32_t id = 0;  // 0: free
    varo::TVector4 position;
    int32_t state = 0;  // 2: standing in the field
    uint32_t leaderObject = 0;  // slot handle of the group leader's field object
};

struct EnemyGenerateState {
    static constexpr uint32_t kQuestListCapacity = 8;
    uint8_t mode = 1;
    uint8_t keep = 0;
    uint8_t questFlag = 0;
    uint32_t questNpcs[kQuestListCapacity] = {};
    uint32_t questNpcCount = 0;
    uint32_t questTargets[kQuestListCapacity] = {};
    uint32_t questTargetCount = 0;
};

EnemyGenerateState& GetEnemyGenerateState();
// The mode the generator places enemies with, and whether it keeps what it placed.
void SetEnemyGenerateMode(uint8_t mode, bool keep);
// The quest marks reach the published generate manager's marker lists as well, where they mark
// the battle characters as quest targets: a quest NPC by its slot id, another target by its
// character parameter id, a highlighted group by its group id.
void AddEnemyQuestNpc(uint32_t id);
void AddEnemyQuestTarget(uint32_t id);
void AddEnemyQuestGroup(uint32_t id);
// Both lists emptied and the flag cleared; the manager's three marker lists emptied.
void ClearEnemyQuestLists();
// The group of an id as the quest marks read it, or null (also for 0 and without a published
// generate manager): rebuilt from the manager's group record by each call.
const ENEMY_GROUP_ENTRY* FindEnemyGroup(uint32_t id);

// The field's heads-up update is above the battle: the generator runs it through this seam
// (game/system/seam.h) when its spawns or quest marks changed; without a link nothing runs.
class IEnemyFieldHud {
public:
    virtual void UpdateQuestMarks() const = 0;

protected:
    ~IEnemyFieldHud() = default;
};

}  // namespace vesk
