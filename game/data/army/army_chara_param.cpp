// The army battle character parameter file read into GDSArmyBattleCharaParam: army and enemy
// parameters, army and enemy characters (battle parameter records) and the ranks, each list in
// file order with every count asked for as read.
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/army/army_config.h"
#include "game/data/table_loader.h"
#include "game/data/tags/army_battle_tags.h"

namespace vesk {

namespace army_chara_param_readers {
using varo::operator""_h;

// Reads the tagged entries of one file into a staged image, which MoveInto then hands over to the
// table. The load goes from the callback through LoadArmyBattleCharaParam into LoadStagedTable,
// whose tag table leads to the readers below. Each reader finds the image again through its
// cursor: a list begin opens one list, an entry takes that list's next record, and a list end only
// confirms that the image is there. All five lists share the one index image->current, so they
// have to come one after another and cannot be interleaved.
struct ArmyCharaImage : TableImage {
    static constexpr uint32_t kImageKind = "ArmyBattleCharaParamImage"_h;
    TRecordList<ArmyParamRecord> params[2];
    TRecordList<BattleParamRecord> charas[2];
    TRecordList<ArmyRankRecord> ranks;

    // Visits all five lists, whatever their record type. A list added to the image has to be added
    // here and in MoveInto as well, or code that walks the image through this method passes it by.
    template <class F>
    void ForEachList(F f) {
        for (auto& list : params) f(list);
        for (auto& list : charas) f(list);
        f(ranks);
    }
    // The strings member comes from the TableImage base and goes over in the same call as the
    // lists, so the table gets every part of one load together.
    void MoveInto(GDSArmyBattleCharaParam& table) { table.AdoptLoadedLists(params, charas, ranks, strings); }
};

// The result can be null, and each reader tests it before touching the image.
ArmyCharaImage* ArmyImage(varo::CParamCursor& cursor) {
    return ImageOf<ArmyCharaImage>(cursor);
}

// The accessor is a plain function pointer so that T can be deduced from its return type. A bare
// lambda would not match the parameter during deduction, which is why the callers put a unary plus
// before theirs. It is called only once the image is known to exist.
template <class T>
int32_t OpenArmyList(varo::CParamCursor& cursor, TRecordList<T>& (*list)(ArmyCharaImage&)) {
    ArmyCharaImage* image = ArmyImage(cursor);
    return image != nullptr ? OpenList(*image, cursor, list(*image), kOpenUntestedCount) : 0;
}

// Serves the list ends. It neither sorts nor compares the records taken with the count, so the
// lists keep file order.
int32_t TakeArmyEntry(varo::CParamCursor& cursor) {
    return ArmyImage(cursor) != nullptr ? 1 : 0;
}

// One reader for both character lists. Each optional group is read whole once its first value
// is there; the AI indices stay 0.
int32_t ReadArmyChara(varo::CParamCursor& cursor, uint32_t side) {
    ArmyCharaImage* image = ArmyImage(cursor);
    // The record is claimed before any value is read, so a refused entry returns 0 with the cursor
    // where it was.
    BattleParamRecord* record = image != nullptr ? NextRecord(image->current, image->charas[side]) : nullptr;
    if (record == nullptr) return 0;
    record->charaId = static_cast<uint32_t>(cursor.GetInt());
    // The level 1 block is read in full before the level 99 block, six values each: values 2 to 7
    // go to level1 slots 0 and 2 to 6, values 8 to 13 to the same slots of level99. Slot 1 is
    // passed over because its values come later in the entry.
    for (int32_t* block : {record->level1, record->level99}) {
        block[0] = cursor.GetInt();
        for (uint32_t slot = 2; slot <= 6; ++slot) block[slot] = cursor.GetInt();
    }
    // One value feeds both levels: the chained assignment calls GetInt once per slot, for values
    // 14 and 15.
    for (uint32_t slot = 9; slot <= 10; ++slot) record->level1[slot] = record->level99[slot] = cursor.GetInt();
    // Values 16 and 17 fill the slot passed over above. Groups are told apart by position alone,
    // so an entry cannot leave this pair out and still give unlocks.
    if (cursor.HasValue()) {
        record->level1[1] = cursor.GetInt();
        record->level99[1] = cursor.GetInt();
    }
    if (cursor.HasValue()) {
        for (BattleLevelUnlock& unlock : record->unlocks) {
            unlock.id = cursor.GetInt();
            unlock.level = static_cast<uint8_t>(cursor.GetInt());
        }
    }
    record->level1[11] = record->level99[11] = 0;
    if (cursor.HasValue()) {
        // When the entry has ended before this group, these slots are not written and keep what
        // the record held when it was taken.
        for (uint32_t slot = 12; slot <= 16; ++slot) record->level1[slot] = record->level99[slot] = cursor.GetInt();
    }
    if (cursor.HasValue()) {
        for (uint32_t slot = 17; slot <= 24; ++slot) record->level1[slot] = record->level99[slot] = cursor.GetInt();
    }
    return 1;
}

// One reader for both parameter lists.
int32_t ReadArmyParam(varo::CParamCursor& cursor, uint32_t side) {
    ArmyCharaImage* image = ArmyImage(cursor);
    ArmyParamRecord* record = image != nullptr ? NextRecord(image->current, image->params[side]) : nullptr;
    if (record == nullptr) return 0;
    record->value1 = cursor.GetInt();
    record->value2 = cursor.GetFloat();
    record->value3 = static_cast<uint8_t>(cursor.GetInt());
    record->value4 = cursor.GetInt();
    record->value5 = cursor.GetInt();
    record->value6 = static_cast<uint16_t>(cursor.GetInt());
    record->value7 = static_cast<uint16_t>(cursor.GetInt());
    record->value8 = cursor.GetInt();
    // Going through unsigned lets one test bound both ends: 250 is stored as 100, and -1 turns
    // into 4294967295 and is stored as 100 too, not as 0.
    const auto value9 = static_cast<uint32_t>(cursor.GetInt());
    record->value9 = value9 > 100 ? 100 : value9;
    if (cursor.HasValue()) record->value10 = cursor.GetInt() != 0;
    if (cursor.HasValue()) record->value11 = cursor.GetString();
    // The array's length decides how many values are taken here, so changing it shifts the
    // positions of value15 and passiveSkill.
    for (uint8_t& value : record->values12) {
        if (cursor.HasValue()) value = static_cast<uint8_t>(cursor.GetInt());
    }
    if (cursor.HasValue()) record->value15 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->passiveSkill = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

// Adapts the untyped resource signature. The cast has no runtime check and relies on
// GetLoadCallback giving this function out for this table class.
bool LoadArmyCharaCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadArmyBattleCharaParam(static_cast<GDSArmyBattleCharaParam*>(table), areaId, data, size);
}

}  // namespace army_chara_param_readers

using namespace army_chara_param_readers;

// The list is picked here by a literal index and in the entry reader by kArmy. Both have to mean
// the same list, or entries would be taken from one that this tag has not opened.
int32_t ReadArmyBattleCharaParam_BATTLE_PARAM_ARMY_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenArmyList(cursor, +[](ArmyCharaImage& i) -> TRecordList<BattleParamRecord>& { return i.charas[0]; });
}
int32_t ReadArmyBattleCharaParam_BATTLE_PARAM_ARMY_INFO(varo::CParamCursor& cursor) {
    return ReadArmyChara(cursor, GDSArmyBattleCharaParam::kArmy);
}
int32_t ReadArmyBattleCharaParam_BATTLE_PARAM_ARMY_INFO_LIST_END(varo::CParamCursor& cursor) {
    return TakeArmyEntry(cursor);
}
int32_t ReadArmyBattleCharaParam_BATTLE_PARAM_ARMY_ENEMY_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenArmyList(cursor, +[](ArmyCharaImage& i) -> TRecordList<BattleParamRecord>& { return i.charas[1]; });
}
int32_t ReadArmyBattleCharaParam_BATTLE_PARAM_ARMY_ENEMY_INFO(varo::CParamCursor& cursor) {
    return ReadArmyChara(cursor, GDSArmyBattleCharaParam::kEnemy);
}
int32_t ReadArmyBattleCharaParam_BATTLE_PARAM_ARMY_ENEMY_INFO_LIST_END(varo::CParamCursor& cursor) {
    return TakeArmyEntry(cursor);
}
int32_t ReadArmyBattleCharaParam_ARMY_BATTLE_PARAM_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenArmyList(cursor, +[](ArmyCharaImage& i) -> TRecordList<ArmyParamRecord>& { return i.params[0]; });
}
int32_t ReadArmyBattleCharaParam_ARMY_BATTLE_PARAM_INFO(varo::CParamCursor& cursor) {
    return ReadArmyParam(cursor, GDSArmyBattleCharaParam::kArmy);
}
int32_t ReadArmyBattleCharaParam_ARMY_BATTLE_PARAM_INFO_LIST_END(varo::CParamCursor& cursor) {
    return TakeArmyEntry(cursor);
}
int32_t ReadArmyBattleCharaParam_ARMY_BATTLE_PARAM_ENEMY_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenArmyList(cursor, +[](ArmyCharaImage& i) -> TRecordList<ArmyParamRecord>& { return i.params[1]; });
}
int32_t ReadArmyBattleCharaParam_ARMY_BATTLE_PARAM_ENEMY_INFO(varo::CParamCursor& cursor) {
    return ReadArmyParam(cursor, GDSArmyBattleCharaParam::kEnemy);
}
int32_t ReadArmyBattleCharaParam_ARMY_BATTLE_PARAM_ENEMY_INFO_LIST_END(varo::CParamCursor& cursor) {
    return TakeArmyEntry(cursor);
}
int32_t ReadArmyBattleCharaParam_ARMY_BATTLE_PARAM_RANK_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenArmyList(cursor, +[](ArmyCharaImage& i) -> TRecordList<ArmyRankRecord>& { return i.ranks; });
}
int32_t ReadArmyBattleCharaParam_ARMY_BATTLE_PARAM_RANK_INFO(varo::CParamCursor& cursor) {
    ArmyCharaImage* image = ArmyImage(cursor);
    ArmyRankRecord* record = image != nullptr ? NextRecord(image->current, image->ranks) : nullptr;
    if (record == nullptr) return 0;
    record->rank = cursor.GetHash();
    // None of these values is tested with HasValue, so an entry has to give one for every
    // threshold.
    for (uint32_t& threshold : record->thresholds) threshold = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}
int32_t ReadArmyBattleCharaParam_ARMY_BATTLE_PARAM_RANK_INFO_LIST_END(varo::CParamCursor& cursor) {
    return TakeArmyEntry(cursor);
}

// The image type named here has to be the one ArmyImage asks for, since the readers reach their
// target only through it.
bool LoadArmyBattleCharaParam(GDSArmyBattleCharaParam* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<ArmyCharaImage>(table, areaId, data, size, GetArmyBattleCharaParamTagTable(), true,
                                           &ReleaseStagedTable<GDSArmyBattleCharaParam>);
}

varo::ResDataLoadFn GDSArmyBattleCharaParam::GetLoadCallback() {
    return &LoadArmyCharaCallback;
}

}  // namespace vesk
