// The sound choices of the field and the battles over the root's sound tables: map music, ambient
// sound and battle music entries (the first whose condition holds, with the "all" record as the
// shared choice), and the model records of the four motion sound tables, following one redirect.
// A table that is not loaded gives null. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct MapSoundEntry;
struct MapSoundRecord;
struct MotionSoundModel;
class GDSMotionSoundConfig;
class CMotionSoundComponent;

const MapSoundEntry* FirstEnabledEntry(const MapSoundRecord* record);
// The same over any entry array; null for a null array or a count of 0.
const MapSoundEntry* FirstEnabledEntryOf(const MapSoundEntry* entries, uint32_t count);
const MapSoundEntry* SelectMapSoundEntry(uint32_t mapId);
const MapSoundEntry* SelectAmbientSoundEntry(uint32_t mapId);
const MapSoundEntry* SelectBattleSoundEntry(uint32_t mapId);
// The map sound record of an id, from the map music list that the map records and the map's
// sound regions name; null for id 0 or an id the list lacks.
const MapSoundRecord* FindMapSoundEntry(uint32_t id);

// Kinds 0 characters, 1 effects, 2 menus, 3 status effects; null for other kinds.
const GDSMotionSoundConfig* GetMotionSeTable(uint32_t kind);
// The model record of the hash; a record that redirects gives the redirect's record (looked up
// once, not followed further; null when it is not held).
const MotionSoundModel* FindMotionSeRecord(uint32_t kind, uint32_t modelNameHash);

// The voice bank of the component's bound set: "<base path><name>" with the text tags ("<VLG>"
// and the like) expanded, held by the component under the hash of the expanded path. False
// without a component, a set, either text, or when the component cannot hold the bank.
bool LoadVoiceEventBank(CMotionSoundComponent* component);

}  // namespace vesk
