// The running random dungeon through the installed view (see random_dungeon_view.h).
#include "game/save/random_dungeon_view.h"

#include "game/system/seam.h"

namespace vesk {

uint32_t GetRunningRandomDungeonId() {
    const IRandomDungeonView* view = Seam<IRandomDungeonView>::Get();
    return view != nullptr ? view->GetDungeonId() : 0;
}

uint8_t GetRunningRandomDungeonFloor() {
    const IRandomDungeonView* view = Seam<IRandomDungeonView>::Get();
    return view != nullptr ? view->GetFloorNumber() : 0;
}

}  // namespace vesk
