// The effect resources of battle commands: each battle character keeps the ids of the effects its
// commands need in its resource list (at most 128, each once) and holds one reference to each
// effect resource listed. A command's ids are its sub-commands', its derived commands' and those
// of its command effect definition: the effects of its eight phases, of its charge (main, second,
// fire and every level-up) and of its bullet (flight and launch, and what its creation callback
// creates, following a created command's own ids). Also the battle's cache of the default hit
// effect definitions that damage uses when a command names none. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct BTL_RESOURCE_LIST;
struct BtlCharaData;
struct CmdEffDefineInfo;
struct CmdEffSclKindDef;

// Lists the id at the position the count gives, unless it is 0, already listed or the list is
// full; true when it was added.
bool AddUniqueEffectId(BTL_RESOURCE_LIST& list, uint32_t effectId);
// Adds every effect id the command needs to the list and loads the resource of each id it added:
// those of its sub-commands first (the command ids of the charge run its sub key names, in
// order), then those of its derived commands (the commands it can turn into while it runs, so a
// dodiv command brings the variant it takes for the character's status), then its own. Each
// command is read once per call; one that leads back to itself through its sub-commands, derived
// commands or creation callbacks is a data cycle, reported, and ends there.
void LoadCmdEffectResources(uint32_t cmdId, BTL_RESOURCE_LIST& list);
// Releases the resource of every id listed and empties the list.
void ReleaseEffectResourceList(BTL_RESOURCE_LIST& list);
// A record's list released, then rebuilt from the commands of its four skill and four dodiv
// slots, in that order.
void ReloadEffectResourceList(BtlCharaData& data);
// The same for the battle character data record of the handle (nothing for a stale one).
void ReleaseCharaEffectResources(uint32_t dataHandle);
void ReloadCharaEffectResources(uint32_t dataHandle);

// The default hit effect cache: "foot_smoke_scale" (a scale kind of the configuration) first,
// then the six hit kinds, the seven hits and the seven criticals by element, each group looked
// up whole and the first group still missing an entry ending the resolve (retried at the next
// use). Nothing while the configuration is not loaded. True once everything is found.
bool ResolveDefaultHitEffects();
// Forgets every definition found (the battle's teardown: the table may change before the next).
void ClearDefaultHitEffects();
// Resolving first when not complete; null past the range or while missing. Element 6 (none)
// gives the plain hit and critical.
const CmdEffSclKindDef* GetFootSmokeScaleDef();
const CmdEffDefineInfo* GetDefaultHitEffect(uint32_t index);  // 0-5
const CmdEffDefineInfo* GetElementHitEffect(uint32_t element);  // 0-6
const CmdEffDefineInfo* GetElementCriticalEffect(uint32_t element);  // 0-6

}  // namespace vesk
