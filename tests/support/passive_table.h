// A passive skill table for tests: skills and effects written as the game reads them (the field
// places of battle_passive_skill.h), installed into the root's table and marked loaded. The
// records live as long as the builder; Clear empties the table again.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

#include "game/data/battle/battle_passive_skill.h"
#include "game/save/game_data_container.h"

namespace vesk::test {

class PassiveTableBuilder {
public:
    struct Skill {
        uint32_t id;
        uint32_t level = 0;
        uint32_t flags = 0;
        uint32_t tierValue = 0;
        uint32_t group = 0;
        uint32_t subgroup = 0;
        std::vector<uint32_t> effects = {};
        uint32_t nameTextId = 0;
    };
    struct Effect {
        uint32_t id;
        uint32_t type;
        int32_t value;
        uint32_t conditionType = 0;
        int32_t threshold = 0;
        uint32_t category = 0;  // which battle sum takes it
        int32_t second = 0;  // the second parameter
    };

    void AddSkill(const Skill& s) {
        std::vector<int32_t>& ids = m_effectIds.emplace_back(s.effects.begin(), s.effects.end());
        PassiveSkillRecord r{};
        r.id = s.id;
        r.value2 = s.nameTextId;
        r.value3 = s.level;
        r.value4 = s.tierValue;
        r.flags = s.flags;
        r.value10 = s.group;
        r.value17 = s.subgroup;
        r.dataA = ids.empty() ? nullptr : ids.data();
        r.dataB = r.dataA;
        r.dataCount = static_cast<uint32_t>(ids.size());
        m_skills.push_back(r);
    }
    void AddEffect(const Effect& e) {
        PassiveEffectRecord r{};
        r.id = e.id;
        r.value6 = e.type;
        r.picked1 = static_cast<uint32_t>(e.value);
        r.value8 = e.conditionType;
        r.picked2 = static_cast<uint32_t>(e.threshold);
        r.value9 = e.category;
        r.picked3 = static_cast<uint32_t>(e.second);
        m_effects.push_back(r);
    }
    // Tier range rows {item level, six bounds}.
    void AddTierRow(std::initializer_list<uint32_t> values) {
        AccSkillLevelRecord r{};
        uint32_t i = 0;
        for (uint32_t v : values) r.values[i++] = v;
        m_tierRows.push_back(r);
    }
    GDSBattlePassiveSkill& Table() {
        return *GetGameDataRoot()->GetTable<GDSBattlePassiveSkill>(GameDataSlot::BattlePassiveSkill);
    }
    // The lists in place, scanned in the order added.
    void Install() {
        GDSBattlePassiveSkill& t = Table();
        t.m_skills.Init(m_skills.data(), static_cast<uint32_t>(m_skills.size()));
        t.m_effectParams.Init(m_effects.data(), static_cast<uint32_t>(m_effects.size()));
        t.m_accSkillLevels.Init(m_tierRows.data(), static_cast<uint32_t>(m_tierRows.size()));
        t.MarkLoaded(nullptr, 0);
    }
    void Clear() {
        GDSBattlePassiveSkill& t = Table();
        t.m_skills.Clear();
        t.m_effectParams.Clear();
        t.m_accSkillLevels.Clear();
        t.ClearLoaded();
    }

private:
    std::deque<std::vector<int32_t>> m_effectIds;
    std::vector<PassiveSkillRecord> m_skills;
    std::vector<PassiveEffectRecord> m_effects;
    std::vector<AccSkillLevelRecord> m_tierRows;
};

}  // namespace vesk::test
