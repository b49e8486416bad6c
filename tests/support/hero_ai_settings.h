// An AI settings file of its own for the sample hero, for program-level tests: the file goes into
// the build's data folder under a name of the scope's own (the shuffled run of a program may run
// beside it), the hero's battle parameters name it, and the end of the scope puts the hero back
// and removes the file, with the folders it made once they are empty.
#pragma once

#include <cstdint>
#include <string>

#include "game/data/chara/chara_tables.h"

namespace varo::test {

class HeroAiSettingsScope {
public:
    // The file holds one phase set of id `phaseId`.
    explicit HeroAiSettingsScope(uint32_t phaseId);
    ~HeroAiSettingsScope();
    HeroAiSettingsScope(const HeroAiSettingsScope&) = delete;
    HeroAiSettingsScope& operator=(const HeroAiSettingsScope&) = delete;

    // The file is written and the hero names it.
    bool IsReady() const { return m_index != nullptr; }
    const std::string& GetName() const { return m_name; }
    // The name's key in the AI configuration list.
    uint32_t GetKey() const { return m_key; }

private:
    std::string m_name;
    std::string m_folder;
    std::string m_file;
    uint32_t m_key = 0;
    vesk::AiFileNameRecord m_record{};
    vesk::AiFileNameRecord* m_keptRecords = nullptr;
    uint32_t m_keptCount = 0;
    int16_t* m_index = nullptr;
    int16_t m_keptIndex = -1;
};

}  // namespace varo::test
