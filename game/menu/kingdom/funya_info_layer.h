// The funya information panel: everything the menus show about one funya squad on one layer
// object (name, level, members, values, personality, cost, element, skill rows with their type
// icons, an optional detailed skill row and the mark of a funya placed in one of the party's four
// squad slots), either for a funya the party holds (character handle, live values) or for a funya
// kind alone (CharaParam id, the record's base values). The strategy list, the script commands
// and the laboratory's growth list share it. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CMenuLayerObject;
class CMenuObject;
}  // namespace varo

namespace vesk {

// Fills `layer` (its names come from the naming table of copy 0 of its layer name): with `clear`
// the name, level and count texts are emptied and the funya icons and the placement mark hidden;
// otherwise the handle is used when non-zero, else the parameter id. `detailRow` (1-4, 0: none)
// is the skill row whose name and description also go into the detail parts; `inactiveName`
// gives the name the naming's inactive font. Nothing without screen or layer, or when neither
// value is set and `clear` is not. A missing copy, model, naming table, record or table ends the
// fill where it stands without clearing what was drawn before.
void SetupFunyaInfoLayer(varo::CMenuObject* screen, varo::CMenuLayerObject* layer, const uint32_t* handle,
                         const uint32_t* paramId, uint32_t detailRow, bool clear, bool inactiveName);
void SetupFunyaInfoLayerOfChara(varo::CMenuObject* screen, varo::CMenuLayerObject* layer, const uint32_t* handle,
                                uint32_t detailRow, bool inactiveName);
void ClearFunyaInfoLayer(varo::CMenuObject* screen, varo::CMenuLayerObject* layer);

// A texture of a resource group (`group`, `set`, `texture`) into the texture slot `slot` of the
// node, through the first icon swap component of the layer's model (nothing without one). The
// node is hidden first; without `shownWhenLoaded` it gets its visibility from before the call
// back, else it shows once the texture is there.
void SetLayerIcon(varo::CMenuLayerObject& layer, uint32_t node, uint32_t slot, uint32_t group, uint32_t set,
                  uint32_t texture, bool shownWhenLoaded);

// The name of a funya personality kind 0-4 into `out` (the empty text for another kind or a
// missing word).
void GetFunyaPersonalityName(char* out, uint32_t capacity, uint32_t kind);

}  // namespace vesk
