// What the options screen asks of the field above the menus: the voice banks of the chosen voice
// language loaded again, the menu camera of the title screen set and ended, and whether a
// generated dungeon of a given id is running. The field answers through a seam
// (game/system/seam.h); without an answer no bank is reloaded, there is no menu camera and no
// dungeon runs.
#pragma once

#include <cstdint>

#include "game/system/seam.h"

namespace vesk {

class IOptionRuntime {
public:
    // Whether a bank was changed.
    virtual bool ReloadVoiceBanks() const = 0;
    virtual bool SetMenuCamera(uint32_t settingHash) const = 0;
    virtual bool EndMenuCamera() const = 0;
    virtual bool IsGeneratedDungeonRunning(uint32_t dungeonId) const = 0;

protected:
    ~IOptionRuntime() = default;
};

}  // namespace vesk
