// The enemy generate manager as the battle scene and the field's hand-over states use it: the
// encounters placed for a battle with their defeat quota, their entries still active and the
// generate work still running, the encounter's generate groups switched on and off, automatic
// spawning and the field's battle area. At most kEncounterCapacity encounters are placed at a
// time; placing one more refuses. The generation of the enemies themselves (their characters,
// AI and spawning) belongs to the battle AI and enemies. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct EnemyEncounter {
    uint32_t encounterId = 0;  // 0: a free entry
    uint16_t quota = 0;  // the defeats that end the battle
    uint16_t defeated = 0;
    uint16_t activeEntries = 0;  // generate entries still in their active state (2)
    uint8_t groupActive = 0;
    uint8_t busy = 0;  // generate work still runs for it
    // From the encounter's generate record: the victory caption and music types, and whether
    // the battle start caption is left out.
    uint8_t victoryTelopType = 1;
    uint8_t victoryMusicType = 0;
    uint8_t noStartTelop = 0;
    float yaw = 0.0f;
    float centre[3] = {};
};

class EnemyGenerateManager {
public:
    static constexpr uint32_t kEncounterCapacity = 16;

    // Places the encounter around `centre` facing `yaw` (an encounter already placed is placed
    // again, its counts kept); false when the table is full or the id is 0.
    bool PlaceEncounter(uint32_t encounterId, float yaw, const float (&centre)[3]);
    // The placed encounter of the id; null for 0 or an id not placed.
    EnemyEncounter* FindEncounter(uint32_t encounterId);
    const EnemyEncounter* FindEncounter(uint32_t encounterId) const;
    void SetGroupActive(uint32_t encounterId, bool active);
    void SetAllGroupsActive(bool active);
    // The encounter's defeats reached its quota (true for an encounter that is not placed: it
    // holds nothing to defeat).
    bool IsQuotaMet(uint32_t encounterId) const;
    uint32_t CountActiveEntries(uint32_t encounterId) const;
    bool IsEncounterBusy(uint32_t encounterId) const;
    // Frees the encounter's entry.
    void ReleaseEncounter(uint32_t encounterId);
    // Releases the enemies marked for release (none are kept marked here).
    void ReleaseMarkedEnemies() { m_marked = 0; }
    // True while any placed encounter still runs generate work.
    bool IsBusy() const;
    void Reset();

    uint8_t placementMark = 0;
    uint8_t autoSpawn = 1;
    uint8_t battleArea = 0;  // the field's battle area is registered
    uint8_t mode = 0;  // the generator's mode for the map (1 or 2)

private:
    EnemyEncounter m_encounters[kEncounterCapacity];
    uint32_t m_marked = 0;
};

EnemyGenerateManager& GetEnemyGenerateManager();

}  // namespace vesk
