// A command table's command list made from records in a test: the records with an index block of
// their own, sorted by command id. The vectors must outlive the table's use.
#pragma once

#include <cstdint>
#include <vector>

#include "game/data/battle/battle_cmd.h"

namespace vesk::test {

inline void InitBattleCmdCommands(GDSBattleCmd& table, std::vector<BtlCmdRecord>& commands, std::vector<uint16_t>& index) {
    index.assign(commands.size(), 0);
    table.m_commands.Init(commands.data(), static_cast<uint32_t>(commands.size()));
    table.m_commands.AttachBlock(index.data(), static_cast<uint32_t>(commands.size()));
    table.m_commands.SortIndexBlock();
}

}  // namespace vesk::test
