// The quest table (root slot "QuestConfig"), as far as the save texts read it: a quest record's
// id and the id of its title text.
#pragma once

#include <cstdint>

#include "game/data/record_table.h"

namespace vesk {

struct QUEST_DATA_CFG {
    uint32_t id = 0;
    uint32_t titleTextId = 0;
};

class GDSQuestConfig : public RecordTableView<QUEST_DATA_CFG> {};

}  // namespace vesk
