// Event action sets: an event character made to move by actions gets an easy-action player in
// its part's action list (event_action_lists.h), with the base action "基本アクション" pushed,
// and its event motions are then played as a one-off action of its own ("ev_mot_act_<name>")
// rather than straight on its model, so that its actions carry on from there. The player's
// motions reach the character's model through the two callbacks of the list. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CEventPlayer;
class EaActManager;

// The action list of event part `part` (0-3), or null for another index. Made by the event
// player when the part loads; between events it holds nothing.
EaActManager* GetEventPartActions(uint32_t part);

// The action set of a character event object of the current part: the one it has, else a new
// player of the part's list with the base action pushed. 0 for an object that is no character,
// without a part list, without the common data or with the list full.
uint32_t CreateEventActionSet(CEventPlayer& player, uint32_t eventObject);
// Plays a motion as the object's event action: the set's queue and running action cleared, then
// the action "ev_mot_act_<name>" started with `first` played once and `second` looping after it
// (`first` 0: `second` loops at once), blended in over `blend` seconds. False without a set or
// when the action is refused.
bool PlayEventActionMotion(CEventPlayer& player, uint32_t eventObject, uint32_t first, uint32_t second, float blend);

}  // namespace vesk
