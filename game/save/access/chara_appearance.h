// What the renderer and the menus need of a character's base record: the four appearance part
// ids after costume changes and pair fallbacks, its name and size class, icon names and paths,
// model and part colours, held-weapon scales and the paths of its model and action files. Colours
// are 32-bit values with channel 0 (red) in bits 24-31, channel 1 in 16-23, channel 2 in 8-15 and
// channel 3 (alpha) in 0-7, each turned into c / 255. Tables that are not loaded and ids of 0
// count as missing records. Main thread only.
#pragma once

#include <cstdint>

#include "game/data/record_lookups.h"
#include "game/save/play_handles.h"

namespace varo {
struct NounInfoRecord;
}

namespace vesk {

struct CHARA_BASE_INFO;
struct CharaModelRecord;
struct CharaModelChangeData;
class GDSCharaModelChange;

inline constexpr uint32_t kCharaIconPathCapacity = 255;

// Channel 0-3 of a colour as c / 255 (at most 1); 0 for another channel.
float GetColourChannel(uint32_t colour, uint32_t channel);
// The four channels of a colour.
void ColourToFloats(uint32_t colour, float (&out)[4]);

// The first change of the character's run in a change table whose condition holds; null for id 0,
// a table that is not loaded, no run or no change that holds.
const CharaModelChangeData* FirstEnabledChange(const GDSCharaModelChange* table, const uint32_t& charaId);
// The part ids of a change entry, numbered as the base record's (0 keeps the base part).
void GetChangePartIds(const CharaModelChangeData& change, uint32_t (&out)[4]);
// The four part ids of a character: its base record's, each non-zero id of the first model change
// that holds (else of the first costume change that holds) replacing its own, then each pair
// (0 and 1, 2 and 3) filling an empty id from the other. All 0 for an unknown character.
void GetCharaLookParts(uint32_t (&out)[4], const uint32_t& charaId);
// The part ids of a costume (an equipment item; a unique item stands for its base equipment): its
// four model change values, all four replaced (zeros included) by the item's first model change
// that holds. False for another item or a table that is not loaded.
bool GetOutfitLookParts(const uint32_t& itemId, uint32_t (&out)[4]);
// The model path of look part `index` (0-3) into `path`; `outId` the part id, or 0 when no path
// was built.
void BuildLookPartModelFileName(uint32_t& outId, char* path, uint32_t capacity, const uint32_t& charaId,
                                uint32_t index);

// The character's name word of a handle: the name of its base record (the names of a base and a
// parameter record are lookups by id, record_lookups.h). Null when missing.
const varo::NounInfoRecord* GetCharaNameOfStatus(CharaHandle handle);
// The size class (10, 20 ... 90) of the base record; 0 when unknown.
uint8_t GetCharaSizeClass(const uint32_t& charaId);
uint8_t GetCharaSizeClassOfStatus(CharaHandle handle);

// The scale of a held weapon: the "CharaScale" factor of the size class for the weapon kind's
// scale name ("scl_sword" for kind 60 ... "scl_gun" for 65); 1.0 for other kinds, size classes
// and missing records.
float GetWeaponScale(uint8_t sizeClass, uint8_t itemKind);
float GetWeaponScaleOfChara(const uint32_t& charaId, const uint32_t& itemId);
float GetWeaponScaleOfStatus(CharaHandle handle, const uint32_t& itemId);

// The icon name of a base record: a record without its own name borrows the record of its icon
// source id (null when that is missing); the first model (else costume) change that holds and
// has a name gives it, otherwise the record's own name (which may be null).
const char* GetCharaIconName(const CHARA_BASE_INFO* record);
const char* GetCharaIconNameById(const uint32_t& charaId);
// The icon folder of a base record: its icon source's when the record borrows one (null without a
// record or a folder).
const char* GetCharaIconFolder(const CHARA_BASE_INFO* record);
// "#/menu/icom/ic_chara/<folder>/<icon name>.q7tx", cut to 255 bytes; the folder is the icon
// source's when the record borrows it. False (nothing written) without a record.
bool BuildCharaIconPath(char (&out)[kCharaIconPathCapacity], const CHARA_BASE_INFO* record);
bool BuildCharaIconPathById(char (&out)[kCharaIconPathCapacity], const uint32_t& charaId);
// The face icon file to load: the path above, or false (an empty path) when the record has no
// icon name, since "ic_chara/<folder>/.q7tx" names no file and a loader must ask for nothing.
bool BuildCharaIconFile(char (&out)[kCharaIconPathCapacity], const CHARA_BASE_INFO* record);
bool BuildCharaIconFileById(char (&out)[kCharaIconPathCapacity], const uint32_t& charaId);

// The two colours of a parts record; false (outputs zero) without it.
bool GetCharaPartsColours(const uint32_t& partsId, float (&first)[4], float (&second)[4]);
// The three colours of the character's model record for part `index`; false (outputs zero)
// without the base record or the model.
bool GetCharaModelColours(const uint32_t& charaId, int32_t index, float (&out)[3][4]);
// The model record of a character: the character id itself as a model id first, else the model of
// its base record's part id `index` (0-3, before costume changes); null when neither exists.
const CharaModelRecord* GetCharaModelRecord(const uint32_t& charaId, int32_t index);
// The first alternative of the attachment with `flag`, else the second; 0 without it.
void GetCharaModelAttachValue(int32_t& out, const uint32_t& attachId, bool flag);
// The two integer values of the army battle parameters a character parameter record links to
// (in record order the third and fourth fields, its values 5 and 4); 0 when the army table is not
// loaded, the id is 0 or either record is missing.
void GetCharaParamLinkedValueA(int32_t& out, const uint32_t& paramId);
void GetCharaParamLinkedValueB(int32_t& out, const uint32_t& paramId);

// "<action base path><file>" of the action set of the character's base record; false without
// the table, the record or the set.
bool BuildCharaActionFileName(char* out, uint32_t capacity, const uint32_t& charaId);
// "<second action base path><second file>" of that set; false when it has none.
bool BuildCharaActionSecondFileName(char* out, uint32_t capacity, const uint32_t& charaId);

// The four values of the part `partKey` in the parts set `setId` at a level, interpolated between
// their level-1 and level-99 values; zeros for set 0 or an unknown set, the outputs unchanged
// when the set has no such part.
void GetCharaPartsParamAtLevel(int32_t (&out)[4], uint8_t level, uint32_t partKey, uint32_t setId);

}  // namespace vesk
