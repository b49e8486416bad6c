// The character parameter and base queries.
#include "game/data/chara/chara_tables.h"

#include "engine/app/app_init.h"
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/army/army_config.h"
#include "game/data/game_data_root.h"
#include "game/data/table_loader.h"
#include "game/data/tags/chara_tags.h"

namespace vesk {

namespace {
using varo::operator""_h;

// Reads a character parameter file into staged lists, ties each character to its battle, enemy,
// creature and drop records, and answers queries on the installed table. The lists share one
// running counter, so they are read one after another, and the character list must come first
// because later entries look up their character in it. Links are plain pointers into list storage,
// while AI presets and AI file names are linked by position. Extension entries make no record of
// their own: they add to the battle parameters their character already has. MoveInto then hands
// the lists and strings to the table.
struct CharaParamImage : TableImage {
    static constexpr uint32_t kImageKind = "CharaParamImage"_h;
    TRecordList<CHARA_PARAM_INFO> records;
    TRecordList<BattleParamRecord> battleParams[3];
    TRecordList<EnemyParamRecord> enemyParams;
    TRecordList<FunyaParamRecord> funyaParams;
    TRecordList<SoldierFunyaRecord> soldierFunya;
    TRecordList<AiPresetRecord> aiPresets[2];
    TRecordList<AiFileNameRecord> aiFileNames[2];
    TRecordList<ResistBreakLevelRecord> resistBreak;
    TRecordList<EnemyDropRecord> dropRecords;
    // Carries the target from an extension entry to the link tags after it, since there is no
    // extension list whose last record could be used.
    CHARA_PARAM_INFO* extChara = nullptr;  // named by the last "CHARA_EXT_PARAM_INFO"

    template <class F>
    void ForEachList(F f) {
        f(records);
        for (auto& list : battleParams) f(list);
        f(enemyParams);
        f(funyaParams);
        f(soldierFunya);
        for (auto& list : aiPresets) f(list);
        for (auto& list : aiFileNames) f(list);
        f(resistBreak);
        f(dropRecords);
    }
    // Characters point at records of the other lists, so the move must keep record addresses, and
    // a new list has to be added both here and in ForEachList.
    void MoveInto(GDSCharaParam& table) {
        MoveRecordList(table.m_records, records);
        for (uint32_t i = 0; i < 3; ++i) MoveRecordList(table.m_battleParams[i], battleParams[i]);
        MoveRecordList(table.m_enemyParams, enemyParams);
        MoveRecordList(table.m_funyaParams, funyaParams);
        MoveRecordList(table.m_soldierFunya, soldierFunya);
        for (uint32_t i = 0; i < 2; ++i) {
            MoveRecordList(table.m_aiPresets[i], aiPresets[i]);
            MoveRecordList(table.m_aiFileNames[i], aiFileNames[i]);
        }
        MoveRecordList(table.m_resistBreak, resistBreak);
        MoveRecordList(table.m_dropRecords, dropRecords);
        // AI file name records hold string pointers obtained from the cursor, so the strings
        // travel with the lists.
        table.m_pStringTable = strings;
    }
    // The first character of the id in file order (the list is never sorted). Id 0 names no
    // character: the zero-filled records not yet read would otherwise answer it.
    CHARA_PARAM_INFO* FindChara(uint32_t id) {
        if (id == 0) return nullptr;
        // A linear search, run once for each linking entry. With a duplicate id the links go to
        // the earlier character and the later one gets none.
        for (uint32_t i = 0; i < records.GetCount(); ++i) {
            if (records.Data()[i].paramId == id) return &records.Data()[i];
        }
        return nullptr;
    }
};

// The cast is unchecked: the callback belongs to GDSCharaParam tables alone.
bool LoadCharaParamCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadCharaParam(static_cast<GDSCharaParam*>(table), areaId, data, size);
}

// Null makes the readers return 0, before any value is taken from the cursor.
CharaParamImage* ParamImage(varo::CParamCursor& cursor) {
    return ImageOf<CharaParamImage>(cursor);
}

// Accepts a tag that has nothing to store. Lists ended this way are left in file order, which
// keeps both the pointers to their records and the AI positions valid.
int32_t TakeEntry(varo::CParamCursor& cursor) {
    return ParamImage(cursor) != nullptr ? 1 : 0;
}

// The list is chosen by pointer to member. That form cannot name an element of an array member, so
// the battle and AI lists have openers that take an index.
template <class T>
int32_t OpenParamList(varo::CParamCursor& cursor, TRecordList<T> CharaParamImage::* list) {
    CharaParamImage* image = ParamImage(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->*list, kOpenUntestedCount) : 0;
}

int32_t OpenBattleList(varo::CParamCursor& cursor, uint32_t which) {
    CharaParamImage* image = ParamImage(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->battleParams[which], kOpenUntestedCount) : 0;
}

// Fills one record for a character, monster or creature, depending on the list. Each numbered slot
// has a value at level 1 and one at level 99. Slots 7 and 8 are not written here.
int32_t ReadBattleParam(varo::CParamCursor& cursor, uint32_t which) {
    CharaParamImage* image = ParamImage(cursor);
    if (image == nullptr) return 0;
    BattleParamRecord* record = NextRecord(image->current, image->battleParams[which]);
    if (record == nullptr) return 0;
    record->charaId = static_cast<uint32_t>(cursor.GetInt());
    // Values 2 to 7 fill slots 0 and 2 to 6 at level 1, and values 8 to 13 the same slots at level
    // 99. Slot 1 is left out because it comes later, as an optional pair.
    for (int32_t* block : {record->level1, record->level99}) {
        block[0] = cursor.GetInt();
        for (uint32_t slot = 2; slot <= 6; ++slot) block[slot] = cursor.GetInt();
    }
    // -1 means no link. The extension link tags may set these later, so an index of 0 has to stay
    // free for the first record.
    record->aiPresetIndex = -1;
    record->aiFileNameIndex = -1;
    // One value goes into both blocks, which makes the slot the same at each level:
    // GetValueAtLevel then interpolates over a difference of 0.
    for (uint32_t slot = 9; slot <= 10; ++slot) record->level1[slot] = record->level99[slot] = cursor.GetInt();
    if (cursor.HasValue()) {
        record->level1[1] = cursor.GetInt();
        record->level99[1] = cursor.GetInt();
    }
    // This group is read whole once its first value is present: an id and a level for each unlock.
    if (cursor.HasValue()) {
        for (BattleLevelUnlock& unlock : record->unlocks) {
            unlock.id = cursor.GetInt();
            unlock.level = static_cast<uint8_t>(cursor.GetInt());
        }
    }
    if (cursor.HasValue()) {
        // Slot 11 has no value in the file; it is set to 0 when the group for slots 12 to 16 is
        // present.
        record->level1[11] = record->level99[11] = 0;
        for (uint32_t slot = 12; slot <= 16; ++slot) record->level1[slot] = record->level99[slot] = cursor.GetInt();
    }
    // These eight slots are optional one by one, so an entry may stop after any of them, and the
    // remaining slots are not written.
    for (uint32_t slot = 17; slot <= 24 && cursor.HasValue(); ++slot) {
        record->level1[slot] = record->level99[slot] = cursor.GetInt();
    }
    // The last entry read for a character wins, across the three battle lists too, and replaces
    // parameters taken from the army table. A record whose character is unknown stays in its list,
    // unlinked.
    if (CHARA_PARAM_INFO* chara = image->FindChara(record->charaId)) chara->battleParams = record;
    return 1;
}

// The two kinds of AI list have different record types, hence the flag; which then selects the
// enemy or the extension list.
int32_t OpenAiList(varo::CParamCursor& cursor, bool fileNames, uint32_t which) {
    CharaParamImage* image = ParamImage(cursor);
    if (image == nullptr) return 0;
    return fileNames ? OpenList(*image, cursor, image->aiFileNames[which], kOpenUntestedCount)
                     : OpenList(*image, cursor, image->aiPresets[which], kOpenUntestedCount);
}

int32_t ReadAiFileName(varo::CParamCursor& cursor, uint32_t which) {
    CharaParamImage* image = ParamImage(cursor);
    if (image == nullptr) return 0;
    AiFileNameRecord* record = NextRecord(image->current, image->aiFileNames[which]);
    if (record == nullptr) return 0;
    record->fileName = cursor.GetString();
    // The pointer is tested before its first character is read. A missing or empty name gets 0
    // instead of a computed hash.
    record->nameHash = record->fileName != nullptr && record->fileName[0] != '\0' ? varo::HashName(record->fileName).value : 0;
    return 1;
}

// The extension character's battle parameters, or null (refusing the extension link tags).
BattleParamRecord* ExtBattleParams(varo::CParamCursor& cursor) {
    CharaParamImage* image = ParamImage(cursor);
    return image != nullptr && image->extChara != nullptr ? image->extChara->battleParams : nullptr;
}

}  // namespace

int32_t BattleParamRecord::GetValueAtLevel(uint32_t slot, uint32_t level) const {
    // An unknown slot answers 0, which cannot be told from a slot that holds 0.
    if (slot >= kBattleValueSlots) return 0;
    const auto a = static_cast<float>(level1[slot]);
    const auto b = static_cast<float>(level99[slot]);
    // A straight line through both ends; the factor is 1/98, for the 98 steps from level 1 to 99.
    // With 100 and 296, level 50 gives 196 / 98 * 49 + 100 = 198. The level is not clamped, so one
    // above 99 continues the line.
    const float value = (b - a) * 0.010204081f * (static_cast<float>(level) - 1.0f) + a;
    // The fraction is cut off, not rounded: 100 and 247 at level 2 give 101.5, which becomes 101.
    return static_cast<int32_t>(value);
}

// Returns the lowest type from 3 to 8 whose bit is set. Flags for types 4 and 7 are 16 + 128 = 144
// and answer 4; a bit outside that range is ignored, and 0 means none was found.
uint32_t EnemyParamRecord::GetMonsterType() const {
    for (uint32_t type = 3; type <= 8; ++type) {
        if ((monsterTypeFlags & (1u << type)) != 0) return type;
    }
    return 0;
}

// Every opening asks for its count as read (0 gives no block); only the resist break levels
// refuse a count below 1, keeping the list they had.
int32_t ReadCharaParam_CHARA_PARAM_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    CharaParamImage* image = ParamImage(cursor);
    // The index block is requested after the list has been opened, and a failure of either step
    // fails the tag.
    if (image == nullptr || OpenList(*image, cursor, image->records, kOpenUntestedCount) == 0) return 0;
    return OpenIndexBlock(*image, cursor, image->records);
}
// Besides its own values, a character collects links from tables loaded earlier. Links to records
// of this file are added later, by the entries that name the character.
int32_t ReadCharaParam_CHARA_PARAM_INFO(varo::CParamCursor& cursor) {
    CharaParamImage* image = ParamImage(cursor);
    if (image == nullptr) return 0;
    CHARA_PARAM_INFO* record = NextRecord(image->current, image->records);
    if (record == nullptr) return 0;
    *record = {};
    record->paramId = static_cast<uint32_t>(cursor.GetInt());
    record->charaBaseId = static_cast<uint32_t>(cursor.GetInt());
    // Each of the optional values is tested on its own, so a short entry leaves the rest cleared.
    // Their order here is the order in the file.
    for (uint8_t& kind : record->weaponKinds) {
        if (cursor.HasValue()) kind = static_cast<uint8_t>(cursor.GetInt());
    }
    if (cursor.HasValue()) record->shockWaveAttacks = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->deathKind = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->weaponsShownOutside = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->mpGaugeSegments = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->bossGroupKind = static_cast<uint8_t>(cursor.GetInt());
    // An entry of id 0 is still accepted and uses up its slot, so the records after it keep their
    // places, but it gets no links.
    if (record->paramId == 0) return 1;
    const GameDataRoot* root = GetGameDataRoot();
    // Without a root the character is complete except for the links to other tables.
    if (root == nullptr) return 1;
    // The link is made only if the kingdom table is there while this entry is read. The pointer
    // leads into that table, so the record must stay in place as long as the character uses it.
    if (const auto* kingdom = root->GetTable<GDSKingdomCharaParam>(GameDataSlot::KingdomCharaParam)) {
        record->kingdomCraftParams = kingdom->FindCraftParam(record->paramId);
    }
    // The army record's battle parameters stand in for the character's own until an entry of this
    // file replaces them.
    if (auto* army = root->GetTable<GDSArmyBattleCharaParam>(GameDataSlot::ArmyBattleCharaParam)) {
        record->armyBattleParams = army->FindArmyParamA(record->paramId);
        // The second lookup depends on the first: a character without an army record has no battle
        // parameters until a battle entry of this file supplies them.
        if (record->armyBattleParams != nullptr) record->battleParams = army->FindArmyParamB(record->paramId);
    }
    return 1;
}
int32_t ReadCharaParam_CHARA_PARAM_INFO_LIST_END(varo::CParamCursor& cursor) {
    return TakeEntry(cursor);
}

int32_t ReadCharaParam_BATTLE_PARAM_CHARA_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenBattleList(cursor, GDSCharaParam::kBattleChara);
}
// The three battle readers differ in nothing but the list they fill; the format and linking rules
// are those of ReadBattleParam.
int32_t ReadCharaParam_BATTLE_PARAM_CHARA_INFO(varo::CParamCursor& cursor) {
    return ReadBattleParam(cursor, GDSCharaParam::kBattleChara);
}
int32_t ReadCharaParam_BATTLE_PARAM_CHARA_INFO_LIST_END(varo::CParamCursor& cursor) {
    return TakeEntry(cursor);
}
int32_t ReadCharaParam_BATTLE_PARAM_MONSTER_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenBattleList(cursor, GDSCharaParam::kBattleMonster);
}
int32_t ReadCharaParam_BATTLE_PARAM_MONSTER_INFO(varo::CParamCursor& cursor) {
    return ReadBattleParam(cursor, GDSCharaParam::kBattleMonster);
}
int32_t ReadCharaParam_BATTLE_PARAM_MONSTER_INFO_LIST_END(varo::CParamCursor& cursor) {
    return TakeEntry(cursor);
}
int32_t ReadCharaParam_BATTLE_PARAM_FUNYA_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenBattleList(cursor, GDSCharaParam::kBattleFunya);
}
int32_t ReadCharaParam_BATTLE_PARAM_FUNYA_INFO(varo::CParamCursor& cursor) {
    return ReadBattleParam(cursor, GDSCharaParam::kBattleFunya);
}
int32_t ReadCharaParam_BATTLE_PARAM_FUNYA_INFO_LIST_END(varo::CParamCursor& cursor) {
    return TakeEntry(cursor);
}

int32_t ReadCharaParam_ENEMY_PARAM_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenParamList(cursor, &CharaParamImage::enemyParams);
}
// Values 1 to 12 and values 15 and 16 are read unconditionally. The rest is optional, and each
// test must stay at its place in the sequence, since the cursor moves with every read.
int32_t ReadCharaParam_ENEMY_PARAM_INFO(varo::CParamCursor& cursor) {
    CharaParamImage* image = ParamImage(cursor);
    if (image == nullptr) return 0;
    EnemyParamRecord* record = NextRecord(image->current, image->enemyParams);
    if (record == nullptr) return 0;
    // Kept in a local because the record does not store it: a character leads to its enemy record,
    // but the record does not name its character.
    const auto charaId = static_cast<uint32_t>(cursor.GetInt());
    record->value2 = cursor.GetInt();
    record->value3 = static_cast<uint8_t>(cursor.GetInt());
    record->value4 = cursor.GetInt();
    record->battleAiId = cursor.GetInt();
    record->value6 = cursor.GetInt();
    record->value7 = static_cast<uint16_t>(cursor.GetInt());
    record->value8 = cursor.GetFloat();
    record->value9 = static_cast<uint16_t>(cursor.GetInt());
    record->value10 = static_cast<uint16_t>(cursor.GetInt());
    record->value11 = cursor.GetInt();
    record->value12 = static_cast<uint8_t>(cursor.GetInt());
    // Marks both AI links as absent until the REF tags after this entry set them.
    record->aiPresetIndex = -1;
    record->aiFileNameIndex = -1;
    // Values 13 and 14 are a pair under one test.
    if (cursor.HasValue()) {
        record->value13 = cursor.GetInt();
        record->value14 = cursor.GetInt();
    }
    record->value15 = cursor.GetFloat();
    record->value16 = cursor.GetInt();
    record->monsterTypeFlags = 0;
    if (cursor.HasValue()) {
        // Values 17 and 18 name up to two types, each stored as a bit: types 3 and 5 give 8 + 32 =
        // 40. Type 0 means none and sets no bit.
        for (int i = 0; i < 2; ++i) {
            const int32_t type = cursor.GetInt();
            // The mask keeps the shift between 0 and 31, since shifting a 32-bit value by more is
            // undefined.
            if (type != 0) record->monsterTypeFlags |= 1u << (static_cast<uint32_t>(type) & 31u);
        }
    }
    if (cursor.HasValue()) record->value19 = cursor.GetInt();
    if (cursor.HasValue()) record->value20 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->value21 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->value22 = cursor.GetInt() != 0;
    record->value23 = false;
    if (cursor.HasValue()) record->value23 = cursor.GetInt() != 0;
    record->value24 = false;
    if (cursor.HasValue()) record->value24 = cursor.GetInt() != 0;
    // Set before the test, so both are 0 when the pair is absent.
    record->value25 = record->value26 = 0;
    if (cursor.HasValue()) {
        record->value25 = cursor.GetInt();
        record->value26 = cursor.GetInt();
    }
    record->value27 = false;
    if (cursor.HasValue()) record->value27 = cursor.GetInt() != 0;
    // A later entry for the same character replaces the earlier link. An unknown character leaves
    // the record unlinked, yet the entry counts as read.
    if (CHARA_PARAM_INFO* chara = image->FindChara(charaId)) chara->enemyParams = record;
    return 1;
}
// Uses the shared counter to return to the enemy record just read, so it must come before another
// list is opened.
int32_t ReadCharaParam_ENEMY_PARAM_INFO_REF_AI_FILE_NAME(varo::CParamCursor& cursor) {
    CharaParamImage* image = ParamImage(cursor);
    EnemyParamRecord* record = image != nullptr ? LastRecord(image->current, image->enemyParams) : nullptr;
    if (record == nullptr) return 0;
    // A position in the enemy AI file name list. It is not checked here; GetAiFileName looks it up
    // when asked, so that list may come later in the file.
    record->aiFileNameIndex = static_cast<int16_t>(cursor.GetInt());
    return 1;
}
// Same rule as the file name link, for a position in the enemy preset list.
int32_t ReadCharaParam_ENEMY_PARAM_INFO_REF_AI_PRESET(varo::CParamCursor& cursor) {
    CharaParamImage* image = ParamImage(cursor);
    EnemyParamRecord* record = image != nullptr ? LastRecord(image->current, image->enemyParams) : nullptr;
    if (record == nullptr) return 0;
    record->aiPresetIndex = static_cast<int16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCharaParam_ENEMY_PARAM_INFO_LIST_END(varo::CParamCursor& cursor) {
    return TakeEntry(cursor);
}

// Opens nothing, because extension entries write into battle records that already exist.
int32_t ReadCharaParam_CHARA_EXT_PARAM_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return TakeEntry(cursor);
}
// Needs the character and its battle parameters to be there already; otherwise the entry is
// refused.
int32_t ReadCharaParam_CHARA_EXT_PARAM_INFO(varo::CParamCursor& cursor) {
    CharaParamImage* image = ParamImage(cursor);
    if (image == nullptr) return 0;
    // Assigned before the test and even when nothing is found, so the link tags after a refused
    // entry are refused too and do not fall on the previous character.
    image->extChara = image->FindChara(static_cast<uint32_t>(cursor.GetInt()));
    BattleParamRecord* record = image->extChara != nullptr ? image->extChara->battleParams : nullptr;
    if (record == nullptr) return 0;
    record->extValues[0] = cursor.GetInt();
    record->extValues[1] = cursor.GetInt();
    // The eight values arrive in three separate groups, so they are cleared first and an absent
    // group reads as 0.
    for (int32_t& value : record->extValues8) value = 0;
    if (cursor.HasValue()) {
        for (uint32_t i = 0; i < 3; ++i) record->extValues8[i] = cursor.GetInt();
    }
    if (cursor.HasValue()) {
        for (uint32_t i = 3; i < 7; ++i) record->extValues8[i] = cursor.GetInt();
    }
    // The file does not follow the array order: slots 0 to 2 and 3 to 6 come first, then
    // extValues2, then slot 7. Moving a block would give values to the wrong fields.
    if (cursor.HasValue()) {
        for (int32_t& value : record->extValues2) value = cursor.GetInt();
    }
    if (cursor.HasValue()) record->extValues8[7] = cursor.GetInt();
    if (cursor.HasValue()) {
        for (int32_t& value : record->extValues3) value = cursor.GetInt();
    }
    if (cursor.HasValue()) record->extByte = static_cast<uint8_t>(cursor.GetInt());
    // Reset explicitly, so a second extension entry without this value does not keep the kind set
    // by the first.
    record->recordKind = 0;
    if (cursor.HasValue()) record->recordKind = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCharaParam_CHARA_EXT_PARAM_INFO_REF_AI_FILE_NAME(varo::CParamCursor& cursor) {
    BattleParamRecord* record = ExtBattleParams(cursor);
    if (record == nullptr) return 0;
    // A position in the extension AI file name list, not the enemy one; GetCharaAiFileName reads
    // it from there.
    record->aiFileNameIndex = static_cast<int16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCharaParam_CHARA_EXT_PARAM_INFO_REF_AI_PRESET(varo::CParamCursor& cursor) {
    BattleParamRecord* record = ExtBattleParams(cursor);
    if (record == nullptr) return 0;
    record->aiPresetIndex = static_cast<int16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCharaParam_CHARA_EXT_PARAM_INFO_LIST_END(varo::CParamCursor& cursor) {
    return TakeEntry(cursor);
}

int32_t ReadCharaParam_FUNYA_PARAM_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenParamList(cursor, &CharaParamImage::funyaParams);
}
// A creature of a character the list does not hold is refused; its slot stays zero.
int32_t ReadCharaParam_FUNYA_PARAM_INFO(varo::CParamCursor& cursor) {
    CharaParamImage* image = ParamImage(cursor);
    if (image == nullptr) return 0;
    // The slot is taken before the character is looked up, so a refused entry still uses it up and
    // the following ones fill later slots.
    FunyaParamRecord* record = NextRecord(image->current, image->funyaParams);
    if (record == nullptr) return 0;
    CHARA_PARAM_INFO* chara = image->FindChara(static_cast<uint32_t>(cursor.GetInt()));
    if (chara == nullptr) return 0;
    // As with battle and enemy records, a later entry for the same character takes over the link.
    chara->funyaParams = record;
    record->value2 = static_cast<uint8_t>(cursor.GetInt());
    record->value3 = static_cast<uint8_t>(cursor.GetInt());
    record->value4 = cursor.GetInt();
    record->battleAiId = cursor.GetInt();
    record->value6 = cursor.GetInt();
    // From here on the entry may end between groups but not inside one: once the first value of a
    // group is present, the whole group is read.
    if (cursor.HasValue()) record->value7 = cursor.GetInt() > 0;
    if (cursor.HasValue()) record->value8 = cursor.GetInt();
    if (cursor.HasValue()) {
        for (uint8_t& value : record->perLevel) value = static_cast<uint8_t>(cursor.GetInt());
    }
    // Six values under one test, the fifth of them a float.
    if (cursor.HasValue()) {
        record->value19 = cursor.GetInt();
        record->value20 = cursor.GetInt();
        record->value21 = cursor.GetInt();
        record->value22 = cursor.GetInt();
        record->value23 = cursor.GetFloat();
        record->value24 = static_cast<uint8_t>(cursor.GetInt());
    }
    if (cursor.HasValue()) {
        record->value25 = cursor.GetInt();
        record->value26 = cursor.GetInt();
        record->value27 = cursor.GetInt();
    }
    if (cursor.HasValue()) record->nameHash = cursor.GetHash();
    if (cursor.HasValue()) record->favoCategory = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->doubleChance = cursor.GetFloat();
    return 1;
}
int32_t ReadCharaParam_FUNYA_PARAM_INFO_LIST_END(varo::CParamCursor& cursor) {
    return TakeEntry(cursor);
}

int32_t ReadCharaParam_SOLDIER_FUNYA_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenParamList(cursor, &CharaParamImage::soldierFunya);
}
// The key is stored as read and linked to no character; FindSoldierFunya searches for it.
int32_t ReadCharaParam_SOLDIER_FUNYA_INFO(varo::CParamCursor& cursor) {
    CharaParamImage* image = ParamImage(cursor);
    if (image == nullptr) return 0;
    SoldierFunyaRecord* record = NextRecord(image->current, image->soldierFunya);
    if (record == nullptr) return 0;
    record->key = static_cast<uint32_t>(cursor.GetInt());
    record->value = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCharaParam_SOLDIER_FUNYA_INFO_LIST_END(varo::CParamCursor& cursor) {
    CharaParamImage* image = ParamImage(cursor);
    // This list goes through CloseUnguarded, unlike the linked ones. No character points into it,
    // so its records may change places.
    return image != nullptr ? CloseUnguarded(image->soldierFunya) : 0;
}

// The enemy and extension AI lists are separate, and a position is meaningful only together with
// the list it was written for.
int32_t ReadCharaParam_ENEMY_PARAM_AI_FILE_NAME_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenAiList(cursor, true, GDSCharaParam::kEnemyAi);
}
int32_t ReadCharaParam_ENEMY_PARAM_AI_FILE_NAME(varo::CParamCursor& cursor) {
    return ReadAiFileName(cursor, GDSCharaParam::kEnemyAi);
}
int32_t ReadCharaParam_ENEMY_PARAM_AI_FILE_NAME_LIST_END(varo::CParamCursor& cursor) {
    return TakeEntry(cursor);
}
int32_t ReadCharaParam_CHARA_EXT_PARAM_AI_FILE_NAME_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenAiList(cursor, true, GDSCharaParam::kExtAi);
}
int32_t ReadCharaParam_CHARA_EXT_PARAM_AI_FILE_NAME(varo::CParamCursor& cursor) {
    return ReadAiFileName(cursor, GDSCharaParam::kExtAi);
}
int32_t ReadCharaParam_CHARA_EXT_PARAM_AI_FILE_NAME_LIST_END(varo::CParamCursor& cursor) {
    return TakeEntry(cursor);
}

int32_t ReadCharaParam_ENEMY_PARAM_AI_PRESET_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenAiList(cursor, false, GDSCharaParam::kEnemyAi);
}
int32_t ReadCharaParam_ENEMY_PARAM_AI_PRESET(varo::CParamCursor& cursor) {
    CharaParamImage* image = ParamImage(cursor);
    if (image == nullptr) return 0;
    AiPresetRecord* record = NextRecord(image->current, image->aiPresets[GDSCharaParam::kEnemyAi]);
    if (record == nullptr) return 0;
    // The first seven values skip slots 3 and 4, which follow as an optional pair. The fourth
    // value therefore goes to slot 5, and the eighth, if present, to slot 3.
    for (uint32_t slot : {0u, 1u, 2u, 5u, 6u, 7u, 8u}) record->commands[slot] = cursor.GetHash();
    if (cursor.HasValue()) {
        record->commands[3] = cursor.GetHash();
        record->commands[4] = cursor.GetHash();
    }
    return 1;
}
int32_t ReadCharaParam_ENEMY_PARAM_AI_PRESET_LIST_END(varo::CParamCursor& cursor) {
    return TakeEntry(cursor);
}
int32_t ReadCharaParam_CHARA_EXT_PARAM_AI_PRESET_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenAiList(cursor, false, GDSCharaParam::kExtAi);
}
// The extension presets carry no values in the file: the record is taken and stays zero.
int32_t ReadCharaParam_CHARA_EXT_PARAM_AI_PRESET(varo::CParamCursor& cursor) {
    CharaParamImage* image = ParamImage(cursor);
    if (image == nullptr) return 0;
    AiPresetRecord* record = NextRecord(image->current, image->aiPresets[GDSCharaParam::kExtAi]);
    if (record == nullptr) return 0;
    *record = {};
    return 1;
}
int32_t ReadCharaParam_CHARA_EXT_PARAM_AI_PRESET_LIST_END(varo::CParamCursor& cursor) {
    return TakeEntry(cursor);
}

int32_t ReadCharaParam_RESIST_BREAK_LEVEL_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    CharaParamImage* image = ParamImage(cursor);
    // The one opening in this file that passes kOpenRefusingCount.
    return image != nullptr ? OpenList(*image, cursor, image->resistBreak, kOpenRefusingCount) : 0;
}
int32_t ReadCharaParam_RESIST_BREAK_LEVEL_INFO(varo::CParamCursor& cursor) {
    CharaParamImage* image = ParamImage(cursor);
    if (image == nullptr) return 0;
    ResistBreakLevelRecord* record = NextRecord(image->current, image->resistBreak);
    if (record == nullptr) return 0;
    record->key = static_cast<uint32_t>(cursor.GetInt());
    record->level = cursor.GetFloat();
    return 1;
}
int32_t ReadCharaParam_RESIST_BREAK_LEVEL_INFO_LIST_END(varo::CParamCursor& cursor) {
    CharaParamImage* image = ParamImage(cursor);
    // No character points into this list, so closing it may reorder the records.
    return image != nullptr ? CloseUnguarded(image->resistBreak) : 0;
}

int32_t ReadCharaParam_ENEMY_DROP_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenParamList(cursor, &CharaParamImage::dropRecords);
}
// The values after the enemy's id may stop anywhere: the rest stay 0. The character takes the
// first record of its id; a record of a character the list does not hold is taken, unlinked.
int32_t ReadCharaParam_ENEMY_DROP_INFO(varo::CParamCursor& cursor) {
    CharaParamImage* image = ParamImage(cursor);
    if (image == nullptr) return 0;
    // Taken before the character is looked up, so an unlinked drop record still holds its place in
    // the list.
    EnemyDropRecord* record = NextRecord(image->current, image->dropRecords);
    if (record == nullptr) return 0;
    *record = {};
    record->charaId = cursor.GetHash();
    if (cursor.HasValue()) record->rank = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->disabled = cursor.GetInt() != 0 ? 1 : 0;
    if (cursor.HasValue()) record->chancePercent = cursor.GetFloat();
    if (cursor.HasValue()) record->itemTable = cursor.GetHash();
    if (cursor.HasValue()) record->equipTable = cursor.GetHash();
    if (cursor.HasValue()) record->materialTable = cursor.GetHash();
    if (cursor.HasValue()) record->rareRank = cursor.GetFloat();
    // Tested for each element, so an entry may fill the first steal tables and leave the others 0.
    for (uint32_t& steal : record->stealTables) {
        if (cursor.HasValue()) steal = cursor.GetHash();
    }
    for (uint8_t& byte : record->slotBytes) {
        if (cursor.HasValue()) byte = static_cast<uint8_t>(cursor.GetInt());
    }
    CHARA_PARAM_INFO* chara = image->FindChara(record->charaId);
    // The null test makes the first record win, the opposite of the battle, enemy and creature
    // links, where the last one does.
    if (chara != nullptr && chara->dropRecord == nullptr) chara->dropRecord = record;
    return 1;
}
int32_t ReadCharaParam_ENEMY_DROP_INFO_LIST_END(varo::CParamCursor& cursor) {
    return TakeEntry(cursor);
}

// The lists are filled in a CharaParamImage and reach the table through its MoveInto, with the tag
// table naming the reader for each tag.
bool LoadCharaParam(GDSCharaParam* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<CharaParamImage>(table, areaId, data, size, GetCharaParamTagTable(), true,
                                            &ReleaseStagedTable<GDSCharaParam>);
}

varo::ResDataLoadFn GDSCharaParam::GetLoadCallback() {
    return &LoadCharaParamCallback;
}

// Lists and strings go together, as the AI file names refer to text that must not be used after
// the release.
void GDSCharaParam::ClearLists() {
    ForEachList([](auto& list) { list.Clear(); });
    m_pStringTable = nullptr;
}

// Searches in list order and returns the first match. The result 0 stands for an unknown key, a
// table not loaded and a stored 0 alike.
uint32_t GDSCharaParam::FindSoldierFunya(uint32_t key) const {
    if (!IsLoaded()) return 0;
    for (uint32_t i = 0; i < m_soldierFunya.GetCount(); ++i) {
        if (m_soldierFunya.Data()[i].key == key) return m_soldierFunya.Data()[i].value;
    }
    return 0;
}

// The same search as FindSoldierFunya, with 0.0 for a key that is not listed.
float GDSCharaParam::GetResistBreakLevel(uint32_t key) const {
    if (!IsLoaded()) return 0.0f;
    for (uint32_t i = 0; i < m_resistBreak.GetCount(); ++i) {
        if (m_resistBreak.Data()[i].key == key) return m_resistBreak.Data()[i].level;
    }
    return 0.0f;
}

// The list number is checked before it indexes the array; kExtAi is the highest one. The index is
// the position set by a REF tag.
const AiPresetRecord* GDSCharaParam::GetAiPreset(AiList list, int32_t index) const {
    return IsLoaded() && list <= kExtAi ? m_aiPresets[list].At(index) : nullptr;
}

const AiFileNameRecord* GDSCharaParam::GetAiFileName(AiList list, int32_t index) const {
    return IsLoaded() && list <= kExtAi ? m_aiFileNames[list].At(index) : nullptr;
}

// The enemy's own file name comes first. If there is no enemy record, or its index leads to no
// name, the extension link in the battle parameters is tried, and null means neither gave one.
const AiFileNameRecord* GDSCharaParam::GetCharaAiFileName(const CHARA_PARAM_INFO& chara) const {
    if (chara.enemyParams != nullptr) {
        if (const AiFileNameRecord* name = GetAiFileName(kEnemyAi, chara.enemyParams->aiFileNameIndex)) return name;
    }
    return chara.battleParams != nullptr ? GetAiFileName(kExtAi, chara.battleParams->aiFileNameIndex) : nullptr;
}

}  // namespace vesk
