// What the field scene holds for its whole run beside its action sets, and the field-wide
// switches its hide and show flip: the effect textures of the game's effect table (one reference
// each, given back at the end), the primitive collision shapes of the game's shape table, and
// the display bits of the party's field objects. Holding never takes a second reference to a
// texture it already holds; a full hold refuses the rest with a bad-data report and keeps what it
// has. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CResTexture;
}

namespace vesk {

class CScnGameWorld;
class GDSEffectConfig;
class GDSMapColShapeTypeConfig;

struct FieldEffectTextures {
    static constexpr uint32_t kCapacity = 64;
    static constexpr uint8_t kAreaId = 24;
    varo::CResTexture* textures[kCapacity] = {};
    uint32_t count = 0;
};

// Requests every texture the table lists (name tags expanded) and holds one reference to each;
// answers the number newly held. Nothing without a loaded table.
uint32_t HoldFieldEffectTextures(FieldEffectTextures& held, const GDSEffectConfig* table);
void ReleaseFieldEffectTextures(FieldEffectTextures& held);

// Registers every {id, name} of the shape table with the process-wide collision shape list
// (entries without a name, ids already listed and those past a full list are skipped); answers
// the number registered.
uint32_t RegisterFieldColShapes(const GDSMapColShapeTypeConfig* table);

// Display bits 1 and 2 of the party's field objects (and of their weapon decisions), cleared for
// a hidden field and set again when it is shown.
void SetFieldPartyDisplay(CScnGameWorld& world, bool shown);
// The same bits on the field objects of the NPC controller's first kFieldNpcDisplaySlots NPCs (the
// object's pending record where its model is not made yet).
inline constexpr uint32_t kFieldNpcDisplaySlots = 24;
void SetFieldNpcDisplay(CScnGameWorld& world, bool shown);

}  // namespace vesk
