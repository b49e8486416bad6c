// How the cutscene's character commands reach their character: the first argument resolved to an
// event object of the current part, which must be a character whose field object slot still holds
// exactly its target handle (a deleted or reused slot is no character). Main thread.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"
#include "game/event/event_command.h"

namespace varo {
class CObject;
class gmdCAnimation;
}

namespace vesk {

class CEventPlayer;
struct EvObjInfo;
struct MapObject;

struct EventChara {
    CEventPlayer* player = nullptr;
    EvObjInfo* info = nullptr;
    MapObject* object = nullptr;
};

// The character of the command's first argument; false without a player, an argument, a
// character entry or a live field object.
bool ResolveEventChara(const EventCommand& command, varo::EventCommandContext* context, EventChara& out);
// The character's model object, or null while it has none.
varo::CObject* GetEventCharaModel(const MapObject& object);
// When the first argument names no event object of the current part: the animation of the root
// object's child of that name, or null (also for an event object, or a child without one).
varo::gmdCAnimation* FindEventChildAnimation(const EventCommand& command, varo::EventCommandContext* context);
// The handle of the party member the player controls (0 without a field world).
uint32_t GetEventPartyLeader();
// The field character's two colour words, and their copy in its battle record when it has one.
void SetEventCharaColourWords(MapObject& object, uint32_t first, uint32_t second);
// The party leader's first colour word while an event holds it.
inline constexpr uint32_t kEventLeaderColourWord = 118408087u;
// The character model's two IK switches (the model IK, bit 0; the small model's waist IK, bit 1):
// each component present takes `bits`; the read answers the bits of the components that are on.
void SetEventCharaIk(varo::CObject& model, uint8_t bits, uint8_t mask);
uint8_t GetEventCharaIk(varo::CObject& model);
// The model's switches an event may change, as EV_OBJ_SAVED_CHARA keeps them (IK, dynamic
// animation, box culling; the saved mark set), and their restore from those bits.
uint8_t SaveEventCharaModelSwitches(varo::CObject& model);
void RestoreEventCharaModelSwitches(varo::CObject& model, uint8_t bits);

}  // namespace vesk
