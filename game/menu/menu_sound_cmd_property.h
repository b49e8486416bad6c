// CMenuSoundCmdProperty: names the sound each menu input command of a layer plays. Its only data
// is its resource property list: an entry's name hash is a command hash and its value the sound
// name hash, optionally followed by one or two key values that must match the command's own two
// values. A layer without the property plays no command sounds. Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/object_link.h"

namespace vesk {

class CMenuSoundCmdProperty : public varo::TAddPropertyCreator<CMenuSoundCmdProperty, varo::CProperty> {
public:
    // Forgets its object.
    void Detach() override;
    // The sound name hash of the command (0: none): the first entry of the command whose keys
    // match the values, else the last non-zero sound of the command, else its default sound.
    uint32_t GetCommandSound(uint32_t commandHash, int32_t value1, int32_t value2) const;
};

// The sound a command plays when no list names one: "sy0001" enter, "sy0006" back, "sy0004" the
// focus and page moves; 0 for every other command.
uint32_t GetDefaultMenuCommandSound(uint32_t commandHash);

}  // namespace vesk
