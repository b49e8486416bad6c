// The game-data queries' way to a table: the root's table of a slot, only while it is loaded.
#pragma once

#include "game/data/game_data_root.h"

namespace vesk {

// The table of `slot` as T, or null without a root or while the table is not loaded.
template <class T>
const T* LoadedGameTable(GameDataSlot slot) {
    const GameDataRoot* root = GetGameDataRoot();
    const T* table = root != nullptr ? root->GetTable<T>(slot) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

}  // namespace vesk
