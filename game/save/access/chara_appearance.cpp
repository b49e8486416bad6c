// Character appearance queries over the character tables of the game-data root.
#include "game/save/access/chara_appearance.h"

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/chara_file_names.h"
#include "game/data/army/army_config.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/data/chara/chara_parts_param.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/loaded_table.h"
#include "game/data/game_data_root.h"
#include "game/data/items/item_config.h"
#include "game/data/record_lookups.h"

namespace vesk {
namespace chara_appearance_detail {

// The first model change that holds, else the first costume change that holds.
const CharaModelChangeData* ChangeOf(const uint32_t& charaId) {
    // The costume table is asked only when no model change holds, so the two are not merged: a
    // model change that sets one part hides every part of a costume change.
    const CharaModelChangeData* change =
        FirstEnabledChange(LoadedGameTable<GDSCharaModelChange>(GameDataSlot::CharaModelChange), charaId);
    return change != nullptr
               ? change
               : FirstEnabledChange(LoadedGameTable<GDSCharaModelChange>(GameDataSlot::CharaClothChange), charaId);
}

// The record whose icon a record shows: itself, or its icon source when it has no name of its own.
const CHARA_BASE_INFO* IconRecordOf(const CHARA_BASE_INFO* record) {
    if (record == nullptr) return nullptr;
    // Only one step is followed: the source record is returned as it is, even if it has no name
    // either. The test is for a null name, so an empty string counts as a name of its own.
    if (record->nameString == nullptr && record->nameSourceId != 0)
        return GetCharaBase(static_cast<uint32_t>(record->nameSourceId));
    return record;
}

// The item kind byte of an item id (its category byte), 0 without a record.
uint8_t ItemKindOf(const uint32_t& itemId) {
    const GDSItemConfig* items = LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    // 0 stands for no item, and the weapon scale functions treat it as scale 1.0.
    return item != nullptr ? item->category : 0;
}

}  // namespace chara_appearance_detail

float GetColourChannel(uint32_t colour, uint32_t channel) {
    // Must come before the shift: for channel 4 the unsigned 24 - 32 would wrap to a huge shift
    // count, which is undefined.
    if (channel > 3) return 0.0f;
    // Channel 0 is the top byte. For 0x80FF0040 the channels are 128, 255, 0 and 64, giving about
    // 0.502, 1.0, 0.0 and 0.251.
    const uint32_t value = (colour >> (24 - 8 * channel)) & 0xFFu;
    const float f = static_cast<float>(value) / 255.0f;
    return f > 1.0f ? 1.0f : f;
}

void ColourToFloats(uint32_t colour, float (&out)[4]) {
    for (uint32_t i = 0; i < 4; ++i) out[i] = GetColourChannel(colour, i);
}

const CharaModelChangeData* FirstEnabledChange(const GDSCharaModelChange* table, const uint32_t& charaId) {
    return table != nullptr ? table->FindApplicableChange(charaId) : nullptr;
}

// The ids lie in two separate arrays of the entry. Zeros are passed on as they are, and the
// callers differ in what they do with them: GetCharaLookParts keeps the base part,
// GetOutfitLookParts takes the zero.
void GetChangePartIds(const CharaModelChangeData& change, uint32_t (&out)[4]) {
    out[0] = static_cast<uint32_t>(change.values[0]);
    out[1] = static_cast<uint32_t>(change.values[1]);
    out[2] = static_cast<uint32_t>(change.values5[0]);
    out[3] = static_cast<uint32_t>(change.values5[1]);
}

void GetCharaLookParts(uint32_t (&out)[4], const uint32_t& charaId) {
    // Cleared first so that an unknown character leaves four zeros and not the caller's old
    // values.
    for (uint32_t& part : out) part = 0;
    const CHARA_BASE_INFO* base = GetCharaBase(charaId);
    if (base == nullptr) return;
    for (uint32_t i = 0; i < 4; ++i) out[i] = static_cast<uint32_t>(base->partIds[i]);
    if (const CharaModelChangeData* change = chara_appearance_detail::ChangeOf(charaId)) {
        uint32_t parts[4];
        GetChangePartIds(*change, parts);
        for (uint32_t i = 0; i < 4; ++i) {
            if (parts[i] != 0) out[i] = parts[i];
        }
    }
    // Runs after the change so that a changed id can fill its empty partner too. Parts {0, 0} with
    // a change of part 1 to 20 become {20, 20}; filling first would leave {0, 20}. {0, 12, 30, 0}
    // becomes {12, 12, 30, 30}, and a pair with both ids empty stays empty.
    for (uint32_t pair = 0; pair < 4; pair += 2) {
        if (out[pair] == 0) out[pair] = out[pair + 1];
        if (out[pair + 1] == 0) out[pair + 1] = out[pair];
    }
}

bool GetOutfitLookParts(const uint32_t& itemId, uint32_t (&out)[4]) {
    const GDSItemConfig* items = LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    const ItemEquipmentRecord* costume = items != nullptr ? items->FindEquipmentItem(itemId, true) : nullptr;
    // The outputs are left as they were when this returns false.
    if (costume == nullptr) return false;
    for (uint32_t i = 0; i < 4; ++i) out[i] = static_cast<uint32_t>(costume->modelValues[i]);
    // The change table is searched with the item id in place of a character id. Unlike for a
    // character, the costume change table is not asked and empty ids are not filled from their
    // pair.
    const CharaModelChangeData* change =
        FirstEnabledChange(LoadedGameTable<GDSCharaModelChange>(GameDataSlot::CharaModelChange), itemId);
    if (change != nullptr) GetChangePartIds(*change, out);
    return true;
}

void BuildLookPartModelFileName(uint32_t& outId, char* path, uint32_t capacity, const uint32_t& charaId,
                                uint32_t index) {
    // Set before anything can fail, so 0 reliably means that no path was built. It is also written
    // before charaId is read, so the two references must not name the same variable.
    outId = 0;
    // Guards the read of parts below; path is not touched in this case.
    if (index > 3) return;
    uint32_t parts[4];
    GetCharaLookParts(parts, charaId);
    if (BuildCharaModelFileName(path, capacity, parts[index])) outId = parts[index];
}

const varo::NounInfoRecord* GetCharaNameOfStatus(CharaHandle handle) {
    const CHARA_BASE_INFO* base = GetCharaBaseOfStatus(handle);
    return base != nullptr ? base->nameText : nullptr;
}

uint8_t GetCharaSizeClass(const uint32_t& charaId) {
    const CHARA_BASE_INFO* base = GetCharaBase(charaId);
    return base != nullptr ? base->sizeClass : 0;
}

uint8_t GetCharaSizeClassOfStatus(CharaHandle handle) {
    const CHARA_BASE_INFO* base = GetCharaBaseOfStatus(handle);
    return base != nullptr ? base->sizeClass : 0;
}

float GetWeaponScale(uint8_t sizeClass, uint8_t itemKind) {
    using varo::operator""_h;
    static constexpr uint32_t kScaleNames[] = {"scl_sword"_h, "scl_spear"_h, "scl_hammer"_h,
                                               "scl_wand"_h,  "scl_arrow"_h, "scl_gun"_h};
    const GDSCharaScale* scales = LoadedGameTable<GDSCharaScale>(GameDataSlot::CharaScale);
    // The range test is what keeps the index into the six names valid: kind 60 is entry 0, 62 is
    // entry 2 (scl_hammer) and 65 is entry 5. A new weapon kind needs both a name and a wider
    // range.
    if (scales == nullptr || itemKind < 60 || itemKind > 65) return 1.0f;
    return scales->GetScale(kScaleNames[itemKind - 60], sizeClass);
}

float GetWeaponScaleOfChara(const uint32_t& charaId, const uint32_t& itemId) {
    const CHARA_BASE_INFO* base = GetCharaBase(charaId);
    const uint8_t kind = chara_appearance_detail::ItemKindOf(itemId);
    // Either record missing gives 1.0, so a weapon is drawn at its normal size when the data is
    // incomplete.
    return base != nullptr && kind != 0 ? GetWeaponScale(base->sizeClass, kind) : 1.0f;
}

float GetWeaponScaleOfStatus(CharaHandle handle, const uint32_t& itemId) {
    const CHARA_BASE_INFO* base = GetCharaBaseOfStatus(handle);
    const uint8_t kind = chara_appearance_detail::ItemKindOf(itemId);
    return base != nullptr && kind != 0 ? GetWeaponScale(base->sizeClass, kind) : 1.0f;
}

const char* GetCharaIconName(const CHARA_BASE_INFO* record) {
    const CHARA_BASE_INFO* icon = chara_appearance_detail::IconRecordOf(record);
    if (icon == nullptr) return nullptr;
    // The change is looked up for the record that lends the icon, not for the one passed in. If
    // the chosen model change has no name, the record's own name is used and the costume change is
    // not tried.
    const CharaModelChangeData* change = chara_appearance_detail::ChangeOf(icon->charaId);
    return change != nullptr && change->name != nullptr ? change->name : icon->nameString;
}

const char* GetCharaIconNameById(const uint32_t& charaId) {
    return GetCharaIconName(GetCharaBase(charaId));
}

const char* GetCharaIconFolder(const CHARA_BASE_INFO* record) {
    if (record == nullptr) return nullptr;
    const CHARA_BASE_INFO* icon = chara_appearance_detail::IconRecordOf(record);
    // When the icon source is missing, the folder falls back to the record's own, whereas
    // GetCharaIconName gives null in that case. Model and costume changes do not affect the
    // folder.
    return icon != nullptr ? icon->iconFolder : record->iconFolder;
}

bool BuildCharaIconPath(char (&out)[kCharaIconPathCapacity], const CHARA_BASE_INFO* record) {
    if (record == nullptr) return false;
    const char* folder = GetCharaIconFolder(record);
    const char* name = GetCharaIconName(record);
    // Null strings are replaced by empty ones, as %s must not be given null. A record without an
    // icon name therefore still gives a path and true; BuildCharaIconFile is the one that refuses
    // it.
    varo::FormatToBuffer(out, kCharaIconPathCapacity, "#/menu/icom/ic_chara/%s/%s.q7tx", folder != nullptr ? folder : "",
                         name != nullptr ? name : "");
    return true;
}

bool BuildCharaIconPathById(char (&out)[kCharaIconPathCapacity], const uint32_t& charaId) {
    return BuildCharaIconPath(out, GetCharaBase(charaId));
}

bool BuildCharaIconFile(char (&out)[kCharaIconPathCapacity], const CHARA_BASE_INFO* record) {
    // Emptied first so that every false return leaves an empty path, whereas BuildCharaIconPath
    // leaves the buffer alone when it fails.
    out[0] = '\0';
    const char* name = GetCharaIconName(record);
    if (name == nullptr || name[0] == '\0') return false;
    return BuildCharaIconPath(out, record);
}

bool BuildCharaIconFileById(char (&out)[kCharaIconPathCapacity], const uint32_t& charaId) {
    return BuildCharaIconFile(out, GetCharaBase(charaId));
}

bool GetCharaPartsColours(const uint32_t& partsId, float (&first)[4], float (&second)[4]) {
    // Both colours are zeroed before the lookup, alpha included, so a missing record leaves fully
    // defined outputs.
    ColourToFloats(0, first);
    ColourToFloats(0, second);
    const GDSCharaParts* parts = LoadedGameTable<GDSCharaParts>(GameDataSlot::CharaParts);
    const CharaPartsRecord* record = parts != nullptr ? parts->FindParts(partsId) : nullptr;
    if (record == nullptr) return false;
    ColourToFloats(static_cast<uint32_t>(record->values[0]), first);
    ColourToFloats(static_cast<uint32_t>(record->values[1]), second);
    return true;
}

const CharaModelRecord* GetCharaModelRecord(const uint32_t& charaId, int32_t index) {
    const GDSCharaModel* models = LoadedGameTable<GDSCharaModel>(GameDataSlot::CharaModel);
    if (models == nullptr) return nullptr;
    // The character's own model wins before index is looked at, so it is returned for every index,
    // even one outside 0 to 3. The range matters only for the base record's part ids.
    if (const CharaModelRecord* own = models->FindModel(charaId)) return own;
    // Else the model ids that follow the base record's id, by number.
    const CHARA_BASE_INFO* base = GetCharaBase(charaId);
    if (base == nullptr || index < 0 || index > 3) return nullptr;
    return models->FindModel(static_cast<uint32_t>(base->partIds[index]));
}

bool GetCharaModelColours(const uint32_t& charaId, int32_t index, float (&out)[3][4]) {
    for (auto& colour : out) ColourToFloats(0, colour);
    // The base record is required even though GetCharaModelRecord could find a model by the
    // character id alone.
    if (GetCharaBase(charaId) == nullptr) return false;
    const CharaModelRecord* model = GetCharaModelRecord(charaId, index);
    if (model == nullptr) return false;
    for (uint32_t i = 0; i < 3; ++i) ColourToFloats(static_cast<uint32_t>(model->values[i]), out[i]);
    return true;
}

void GetCharaModelAttachValue(int32_t& out, const uint32_t& attachId, bool flag) {
    const GDSCharaModel* models = LoadedGameTable<GDSCharaModel>(GameDataSlot::CharaModel);
    out = models != nullptr ? models->GetModelAttach(attachId, flag) : 0;
}

namespace chara_appearance_detail {

const ArmyParamRecord* LinkedArmyParams(uint32_t paramId) {
    // The army table is only tested for being loaded. The record itself comes from the link in the
    // character parameter record, so the link is not followed while the table is absent.
    if (paramId == 0 || LoadedGameTable<GDSArmyBattleCharaParam>(GameDataSlot::ArmyBattleCharaParam) == nullptr) {
        return nullptr;
    }
    const CHARA_PARAM_INFO* param = GetCharaParam(paramId);
    return param != nullptr ? param->armyBattleParams : nullptr;
}

}  // namespace chara_appearance_detail

void GetCharaParamLinkedValueA(int32_t& out, const uint32_t& paramId) {
    const ArmyParamRecord* army = chara_appearance_detail::LinkedArmyParams(paramId);
    // Value A is value5 and value B is value4, so the letters run against the field numbers.
    out = army != nullptr ? army->value5 : 0;
}

void GetCharaParamLinkedValueB(int32_t& out, const uint32_t& paramId) {
    const ArmyParamRecord* army = chara_appearance_detail::LinkedArmyParams(paramId);
    out = army != nullptr ? army->value4 : 0;
}

bool BuildCharaActionFileName(char* out, uint32_t capacity, const uint32_t& charaId) {
    const GDSCharaAction* actions = LoadedGameTable<GDSCharaAction>(GameDataSlot::CharaAction);
    // The base record is looked up only when the action table is loaded, so the single test of
    // base below also covers the use of actions.
    const CHARA_BASE_INFO* base = actions != nullptr ? GetCharaBase(charaId) : nullptr;
    return base != nullptr && actions->BuildActionPath(out, capacity, base->actionSet);
}

bool BuildCharaActionSecondFileName(char* out, uint32_t capacity, const uint32_t& charaId) {
    const GDSCharaAction* actions = LoadedGameTable<GDSCharaAction>(GameDataSlot::CharaAction);
    const CHARA_BASE_INFO* base = actions != nullptr ? GetCharaBase(charaId) : nullptr;
    return base != nullptr && actions->BuildSecondActionPath(out, capacity, base->actionSet);
}

void GetCharaPartsParamAtLevel(int32_t (&out)[4], uint8_t level, uint32_t partKey, uint32_t setId) {
    const GDSCharaPartsParam* parts = LoadedGameTable<GDSCharaPartsParam>(GameDataSlot::CharaPartsParam);
    const PartsParamInfo* set = parts != nullptr && setId != 0 ? parts->FindPartsParam(setId) : nullptr;
    // An unknown set and an unknown part end differently: here the outputs become 0, but below a
    // missing part leaves them unchanged. A caller that wants zeros in both cases must clear them
    // beforehand.
    if (set == nullptr) {
        for (int32_t& v : out) v = 0;
        return;
    }
    const PartsParamData* data = parts->FindPartsParamData(set, partKey);
    if (data == nullptr) return;
    // The four level-1 values go first and the four level-99 values after them, the layout handed
    // to InterpolateByLevel4. Entries i and 4 + i belong together: entries 2 and 6 are the two
    // ends for out[2].
    int32_t table[8];
    for (uint32_t i = 0; i < 4; ++i) {
        table[i] = data->values2to5[i];
        table[4 + i] = data->values7to10[i];
    }
    InterpolateByLevel4(out, level, table);
}

}  // namespace vesk
