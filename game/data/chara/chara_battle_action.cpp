// The character battle action readers: image readers whose openings refuse a count below 1, record
// entries in the advance-first form, a movement function link on the last action read and an
// unguarded sort of the action list at its close.
#include "game/data/chara/chara_battle_action.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/battle_cmd_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Stages the battle actions and the creature actions they refer to, then passes both lists to the
// table through MoveInto. The entry readers share the image's index, so one list has to be read
// through before the other opens. Creature actions need to come first in the data, because an
// action looks up its link while it is being read. The link is a plain pointer into the creature
// list, so sorting that list afterwards would leave links on the wrong records.
struct BattleActionImage : TableImage {
    static constexpr uint32_t kImageKind = "CharaBattleActionImage"_h;
    TRecordList<CharaBattleActionRecord> actions;
    TRecordList<FunyaActionRecord> funyaActions;
    template <class F>
    void ForEachList(F f) {
        f(actions);
        f(funyaActions);
    }
    void MoveInto(GDSCharaBattleAction& table) {
        MoveRecordList(table.m_actions, actions);
        MoveRecordList(table.m_funyaActions, funyaActions);
        table.m_pStringTable = strings;
    }
};

bool ActLoadCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadCharaBattleAction(static_cast<GDSCharaBattleAction*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadCharaBattleAction_BTL_FUNYA_ACTION_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    BattleActionImage* image = ImageOf<BattleActionImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->funyaActions, kOpenRefusingCount) : 0;
}

int32_t ReadCharaBattleAction_BTL_FUNYA_ACTION_INFO(varo::CParamCursor& cursor) {
    BattleActionImage* image = ImageOf<BattleActionImage>(cursor);
    FunyaActionRecord* r = image != nullptr ? NextRecord(image->current, image->funyaActions) : nullptr;
    if (r == nullptr) return 0;
    r->id = static_cast<uint32_t>(cursor.GetInt());
    // The file order is values 2 to 4, then the float value 5, then 6 to 8 and 9; the record's
    // members are laid out differently, so the reads must not follow the struct.
    for (int32_t& v : r->values2to4) v = cursor.GetInt();
    r->value5 = cursor.GetFloat();
    // Id, three integers and a float make five values; a count above 5 means the second group of
    // three integers and a float is present.
    if (cursor.GetCount() > 5) {
        for (int32_t& v : r->values6to8) v = cursor.GetInt();
        r->value9 = cursor.GetFloat();
    }
    return 1;
}

int32_t ReadCharaBattleAction_CHARA_BATTLE_ACTION_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    BattleActionImage* image = ImageOf<BattleActionImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->actions, kOpenRefusingCount) : 0;
}

int32_t ReadCharaBattleAction_CHARA_BATTLE_ACTION_INFO(varo::CParamCursor& cursor) {
    BattleActionImage* image = ImageOf<BattleActionImage>(cursor);
    CharaBattleActionRecord* r = image != nullptr ? NextRecord(image->current, image->actions) : nullptr;
    if (r == nullptr) return 0;
    *r = {};
    // Set after the reset, which would otherwise turn the mark for an absent value into 0.
    r->value22 = -1.0f;
    r->actionId = static_cast<uint32_t>(cursor.GetInt());
    for (int32_t& v : r->values2to9) v = cursor.GetInt();
    for (float& v : r->values10to13) v = cursor.GetFloat();
    r->value14 = cursor.GetInt();
    r->flags[0] = cursor.GetInt() != 0;
    r->flags[1] = cursor.GetInt() != 0;
    r->value17 = cursor.GetFloat();
    // Value 17 lies between the flags, so they are read in two runs: values 15 and 16 fill slots 0
    // and 1, values 18 to 20 fill slots 2 to 4.
    for (uint32_t i = 2; i < 5; ++i) r->flags[i] = cursor.GetInt() != 0;
    // The creature action list as read so far, in file order (a list that comes later is not
    // there yet).
    const auto funyaId = static_cast<uint32_t>(cursor.GetInt());
    // Id 0 means no creature action and skips the search; an id that is not found also ends as
    // null.
    r->funyaAction = funyaId != 0 ? FindRecordById(image->funyaActions, funyaId) : nullptr;
    if (cursor.HasValue()) r->value22 = cursor.GetFloat();
    return 1;
}

int32_t ReadCharaBattleAction_CHARA_BATTLE_ACTION_INFO_MOVE_FUNC(varo::CParamCursor& cursor) {
    BattleActionImage* image = ImageOf<BattleActionImage>(cursor);
    CharaBattleActionRecord* r = image != nullptr ? LastRecord(image->current, image->actions) : nullptr;
    if (r == nullptr) return 0;
    r->moveFuncId = cursor.GetInt();
    // Cleared first, so that a second movement entry for the same action replaces the earlier
    // arguments completely.
    r->moveArgs[0] = r->moveArgs[1] = {};
    r->moveArgCount = 0;
    // Two steps while values remain; a string is neither read nor stored but the step counts.
    for (BattleActionMoveArg& arg : r->moveArgs) {
        if (!cursor.HasValue()) break;
        // With the values 1.5 and a string after the id, slot 0 becomes {1.5, 2}, slot 1 keeps
        // type 0 and the count is 2. Users therefore have to test the type besides the count, as
        // GetBattleActionNearDistance does.
        if (cursor.IsNumber()) arg = {cursor.GetFloat(), 2};
        ++r->moveArgCount;
    }
    return 1;
}

// Sorting moves records, so a movement entry has to be read before this close, while the last
// index still names its action.
int32_t ReadCharaBattleAction_CHARA_BATTLE_ACTION_INFO_LIST_END(varo::CParamCursor& cursor) {
    BattleActionImage* image = ImageOf<BattleActionImage>(cursor);
    return image != nullptr ? CloseUnguarded(image->actions) : 0;
}

bool LoadCharaBattleAction(GDSCharaBattleAction* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<BattleActionImage>(table, areaId, data, size, GetCharaBattleActionTagTable(), false,
                                              &ReleaseStagedTable<GDSCharaBattleAction>);
}

varo::ResDataLoadFn GDSCharaBattleAction::GetLoadCallback() {
    return &ActLoadCallback;
}

}  // namespace vesk
