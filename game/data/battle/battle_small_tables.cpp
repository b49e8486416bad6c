// Readers of the smaller battle tables (in place): hit data, status effects whose handlers are
// bound after each load, technics with random effects and their data links, another names sorted
// by level, and the Funya burst settings with their power table. Record entries past a list's
// count are refused; every list holds exactly what its opening announced.
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/battle/battle_config.h"
#include "game/data/list_readers.h"
#include "game/data/table_loader.h"
#include "game/data/tags/battle_cmd_tags.h"
#include "game/data/tags/funya_facility_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Reads five small battle tables in place: each alias below pairs a table class with its own
// context kind, and the load callbacks hand that context, the table's tag dispatch and the raw
// data to one shared loader. The list openings go through SmallOpen, which sizes a list, and the
// record entries through SmallFill, which takes the next free record and fills it from the cursor.
// Records keep the order of the entries, because the shared index moves on by one for each record
// taken. Random effect data is the exception: it runs on its own index and links to infos read
// earlier.
template <class Table, uint32_t Kind>
struct SmallContext : TableLoadContext {
    // The kind is a hash given by each alias, so the contexts of two tables carry different kinds
    // although they come from one template. A new table needs a name of its own here.
    static constexpr uint32_t kImageKind = Kind;
    // Kept apart from the inherited current index, so reading data records does not move the
    // position that the other lists of this table count with.
    int32_t dataIndex = 0;  // the random effect data list's own index
};
using HitContext = SmallContext<GDSBattleHit, "BattleHitContext"_h>;
using SteffContext = SmallContext<GDSBattleSteff, "BattleSteffContext"_h>;
using TechnicContext = SmallContext<GDSBattleTechnic, "BattleTechnicContext"_h>;
using AnotherNameContext = SmallContext<GDSBattlePassiveAnotherName, "BattleAnotherNameContext"_h>;
using BurstContext = SmallContext<GDSFunyaBurst, "FunyaBurstContext"_h>;

// Null for a missing context as well as for a context without a table, so callers need a single
// test.
template <class Table, uint32_t Kind>
Table* SmallTableOf(SmallContext<Table, Kind>* c) {
    return c != nullptr ? static_cast<Table*>(c->table) : nullptr;
}

// The member pointer picks the list, so one function opens any list of any table here. It returns
// 0 without a context or table, otherwise whatever the opening reports.
template <class Context, class Table, class T>
int32_t SmallOpen(varo::CParamCursor& cursor, TRecordList<T> Table::*list, uint32_t form = 0) {
    Context* c = ImageOf<Context>(cursor);
    Table* table = SmallTableOf(c);
    return table != nullptr ? OpenList(*c, cursor, table->*list, form) : 0;
}

// Takes the next record of the list, resets it and lets the filler read the values. The reset
// matters to fillers that stop early: a field the entry does not reach keeps its default instead
// of an older value. The filler has no way to refuse an entry; once a record was found the result
// is 1.
template <class Context, class Table, class T, class Filler>
int32_t SmallFill(varo::CParamCursor& cursor, TRecordList<T> Table::*list, Filler fill) {
    Context* c = ImageOf<Context>(cursor);
    Table* table = SmallTableOf(c);
    // The index moves on as the record is taken, so one entry uses up one position even when it
    // carries few values.
    T* record = table != nullptr ? NextRecord(c->current, table->*list) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    fill(*record, *c, *table);
    return 1;
}

template <class Context, class Table>
bool SmallLoad(Table* table, uint8_t areaId, const void* data, uint32_t size, varo::TagDispatchTable& tags,
               InPlaceForm form) {
    return LoadInPlaceTable<Context>(table, areaId, data, size, tags, form);
}

bool HitCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return SmallLoad<HitContext>(static_cast<GDSBattleHit*>(table), areaId, data, size, GetBattleHitTagTable(),
                                 {false, false});
}
bool SteffCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    auto* steff = static_cast<GDSBattleSteff*>(table);
    const bool ok = SmallLoad<SteffContext>(steff, areaId, data, size, GetBattleSteffTagTable(), {false, false});
    // The readers store only the handler name hashes, so binding has to wait until the records are
    // in place. It follows the table's loaded state, not the loader's result, and it must run
    // after every load because a load writes the records anew.
    if (steff != nullptr && steff->IsLoaded()) steff->BindHandlers();
    return ok;
}
bool TechnicCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return SmallLoad<TechnicContext>(static_cast<GDSBattleTechnic*>(table), areaId, data, size,
                                     GetBattleTechnicTagTable(), {true, false});
}
bool AnotherNameCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return SmallLoad<AnotherNameContext>(static_cast<GDSBattlePassiveAnotherName*>(table), areaId, data, size,
                                         GetBattlePassiveAnotherNameTagTable(), {false, false});
}
bool BurstCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return SmallLoad<BurstContext>(static_cast<GDSFunyaBurst*>(table), areaId, data, size, GetFunyaBurstTagTable(),
                                   {false, false});
}

}  // namespace

// ---- Hit data -----------------------------------------------------------------------------------------

int32_t ReadBattleHit_BTL_HIT_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return SmallOpen<HitContext>(cursor, &GDSBattleHit::m_hits);
}

int32_t ReadBattleHit_BTL_HIT_DATA(varo::CParamCursor& cursor) {
    // The values are read strictly in file order with no test of their number, so the order of
    // these lines is the file format. Values narrowed to eight bits wrap: 256 would be stored as
    // 0.
    return SmallFill<HitContext>(cursor, &GDSBattleHit::m_hits, [&](BattleHitRecord& r, auto&, auto&) {
        r.id = static_cast<uint32_t>(cursor.GetInt());
        r.flag2 = cursor.GetInt() != 0;
        r.value3 = cursor.GetFloat();
        r.flag4 = cursor.GetInt() != 0;
        r.value5 = static_cast<uint8_t>(cursor.GetInt());
        r.value6 = cursor.GetFloat();
        r.value7 = cursor.GetFloat();
        r.value8 = static_cast<uint8_t>(cursor.GetInt());
        r.value9 = static_cast<uint8_t>(cursor.GetInt());
        r.value10 = cursor.GetFloat();
        r.value11 = static_cast<uint8_t>(cursor.GetInt());
        r.value12 = cursor.GetFloat();
        r.nameHash = cursor.GetHash();
    });
}

varo::ResDataLoadFn GDSBattleHit::GetLoadCallback() {
    return &HitCallback;
}

// ---- Status effects ----------------------------------------------------------------------------------

int32_t ReadBattleSteff_BTL_STATUS_EFFECT_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return SmallOpen<SteffContext>(cursor, &GDSBattleSteff::m_effects);
}

int32_t ReadBattleSteff_BTL_STATUS_EFFECT_INFO(varo::CParamCursor& cursor) {
    return SmallFill<SteffContext>(cursor, &GDSBattleSteff::m_effects, [&](StatusEffectRecord& r, auto&, auto&) {
        r.id = static_cast<uint16_t>(cursor.GetInt());
        r.value2 = static_cast<uint16_t>(cursor.GetInt());
        // Only the hash is kept here; SteffCallback has the table turn it into a handler after the
        // load.
        r.handlerNameHash = cursor.GetHash();
    });
}

varo::ResDataLoadFn GDSBattleSteff::GetLoadCallback() {
    return &SteffCallback;
}

// ---- Technics and random effects ---------------------------------------------------------------------

int32_t ReadBattleTechnic_BTL_TECHNIC_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return SmallOpen<TechnicContext>(cursor, &GDSBattleTechnic::m_technics);
}

int32_t ReadBattleTechnic_BTL_TECHNIC_INFO(varo::CParamCursor& cursor) {
    return SmallFill<TechnicContext>(cursor, &GDSBattleTechnic::m_technics, [&](TechnicRecord& r, auto&, auto&) {
        r.id = static_cast<uint32_t>(cursor.GetInt());
        r.secondKey = static_cast<uint32_t>(cursor.GetInt());
        r.value3 = static_cast<uint32_t>(cursor.GetInt());
        // GetCount is compared with fixed positions, so it stands for the whole entry and not for
        // what remains. With 6 values, value4, value5 and kinds[0] are read and kinds[1] becomes
        // 0.
        if (cursor.GetCount() > 3) r.value4 = static_cast<uint32_t>(cursor.GetInt());
        if (cursor.GetCount() > 4) r.value5 = static_cast<uint32_t>(cursor.GetInt());
        for (uint32_t k = 0; k < 2; ++k) {
            r.kinds[k] = cursor.GetCount() > 5 + k ? static_cast<uint8_t>(cursor.GetInt()) : 0;
        }
    });
}

int32_t ReadBattleTechnic_BTL_RANDOM_EFF_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return SmallOpen<TechnicContext>(cursor, &GDSBattleTechnic::m_randomEffectInfos);
}

int32_t ReadBattleTechnic_BTL_RANDOM_EFF_INFO(varo::CParamCursor& cursor) {
    return SmallFill<TechnicContext>(cursor, &GDSBattleTechnic::m_randomEffectInfos,
                                     [&](RandomEffectRecord& r, TechnicContext& c, auto&) {
                                         r.value1 = static_cast<uint32_t>(cursor.GetInt());
                                         r.value2 = static_cast<uint32_t>(cursor.GetInt());
                                         // Values 3 to 6 come as one group, decided by the
                                         // presence of the third. An entry of two values leaves
                                         // all four at their defaults.
                                         if (cursor.GetCount() > 2) {
                                             r.value3 = static_cast<uint8_t>(cursor.GetInt());
                                             r.value4 = static_cast<uint32_t>(cursor.GetInt());
                                             r.flag5 = cursor.GetInt() != 0;
                                             r.flag6 = cursor.GetInt() != 0;
                                         }
                                         // Values 7 to 9 and the condition form the second group.
                                         // The condition is read from the tenth value on, so it
                                         // must stay the last step.
                                         if (cursor.GetCount() > 6) {
                                             r.value7 = static_cast<uint8_t>(cursor.GetInt());
                                             r.value8 = static_cast<uint8_t>(cursor.GetInt());
                                             r.value9 = cursor.GetFloat();
                                             r.condition = ReadCondition(c, cursor);
                                         }
                                     });
}

// Written out instead of using SmallOpen because it has to restart dataIndex and ask the opening
// to leave the shared index alone.
int32_t ReadBattleTechnic_BTL_RANDOM_EFF_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    TechnicContext* c = ImageOf<TechnicContext>(cursor);
    GDSBattleTechnic* table = SmallTableOf(c);
    if (table == nullptr) return 0;
    c->dataIndex = 0;
    return OpenList(*c, cursor, table->m_randomEffects, kOpenNoIndexReset);
}

int32_t ReadBattleTechnic_BTL_RANDOM_EFF_DATA(varo::CParamCursor& cursor) {
    TechnicContext* c = ImageOf<TechnicContext>(cursor);
    GDSBattleTechnic* table = SmallTableOf(c);
    // Counts with dataIndex, the index the opening restarted; taking the shared one would place
    // the data by the number of infos read.
    RandomEffectData* data = table != nullptr ? NextRecord(c->dataIndex, table->m_randomEffects) : nullptr;
    if (data == nullptr) return 0;
    *data = {};
    data->value = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

int32_t ReadBattleTechnic_BTL_RANDOM_EFF_DATA_REF_INFO(varo::CParamCursor& cursor) {
    TechnicContext* c = ImageOf<TechnicContext>(cursor);
    GDSBattleTechnic* table = SmallTableOf(c);
    // The link belongs to the data record read just before it, so a link entry ahead of any data
    // record finds none and is refused.
    RandomEffectData* data = table != nullptr ? LastRecord(c->dataIndex, table->m_randomEffects) : nullptr;
    if (data == nullptr) return 0;
    data->refIndex = cursor.GetInt();
    data->refValue = cursor.GetInt();
    // refIndex is a position in the info list, not an id, and it is resolved right away. The infos
    // therefore have to be read before the links that name them.
    data->effect = table->m_randomEffectInfos.At(data->refIndex);
    return 1;
}

varo::ResDataLoadFn GDSBattleTechnic::GetLoadCallback() {
    return &TechnicCallback;
}

// ---- Another names --------------------------------------------------------------------------------------

int32_t ReadBattlePassiveAnotherName_BTL_PASSIVE_ANOTHER_NAME_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return SmallOpen<AnotherNameContext>(cursor, &GDSBattlePassiveAnotherName::m_rows);
}

int32_t ReadBattlePassiveAnotherName_BTL_PASSIVE_ANOTHER_NAME_INFO(varo::CParamCursor& cursor) {
    return SmallFill<AnotherNameContext>(cursor, &GDSBattlePassiveAnotherName::m_rows,
                                         [&](AnotherNameRow& r, auto&, auto&) {
                                             // The first value of the entry goes to the last
                                             // column and the following hashes fill columns 0 to
                                             // 9. With four values, columns 10, 0, 1 and 2 are set
                                             // in that order and columns 3 to 9 stay at their
                                             // defaults.
                                             r.columns[10] = static_cast<uint16_t>(cursor.GetInt());
                                             for (uint32_t i = 0; i < 10 && cursor.HasValue(); ++i)
                                                 r.columns[i] = cursor.GetHash();
                                         });
}

int32_t ReadBattlePassiveAnotherName_BTL_PASSIVE_ANOTHER_NAME_INFO_LIST_END(varo::CParamCursor& cursor) {
    GDSBattlePassiveAnotherName* table = SmallTableOf(ImageOf<AnotherNameContext>(cursor));
    return table != nullptr ? CloseUnguarded(table->m_rows) : 0;
}

varo::ResDataLoadFn GDSBattlePassiveAnotherName::GetLoadCallback() {
    return &AnotherNameCallback;
}

// ---- Funya bursts ---------------------------------------------------------------------------------------

int32_t ReadFunyaBurst_FUNYA_BURST_CONFIG_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return SmallOpen<BurstContext>(cursor, &GDSFunyaBurst::m_bursts);
}

int32_t ReadFunyaBurst_FUNYA_BURST_CONFIG_INFO(varo::CParamCursor& cursor) {
    return SmallFill<BurstContext>(cursor, &GDSFunyaBurst::m_bursts, [&](FunyaBurstRecord& r, auto&, auto&) {
        r.id = static_cast<uint32_t>(cursor.GetInt());
        // The second value is optional; without it the default from the reset in SmallFill stays.
        if (cursor.HasValue()) r.value2 = cursor.GetInt();
    });
}

int32_t ReadFunyaBurst_FUNYA_BURST_CONFIG_INFO_LIST_END(varo::CParamCursor& cursor) {
    GDSFunyaBurst* table = SmallTableOf(ImageOf<BurstContext>(cursor));
    return table != nullptr ? CloseUnguarded(table->m_bursts) : 0;
}

int32_t ReadFunyaBurst_FUNYA_BURST_POWER_TABLE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return SmallOpen<BurstContext>(cursor, &GDSFunyaBurst::m_powers);
}

int32_t ReadFunyaBurst_FUNYA_BURST_POWER_TABLE_INFO(varo::CParamCursor& cursor) {
    return SmallFill<BurstContext>(cursor, &GDSFunyaBurst::m_powers, [&](FunyaBurstPowerRecord& r, auto&, auto&) {
        r.value1 = cursor.GetInt();
        if (cursor.HasValue()) r.power = cursor.GetFloat();
    });
}

int32_t ReadFunyaBurst_FUNYA_BURST_POWER_TABLE_INFO_LIST_END(varo::CParamCursor& cursor) {
    // Leaves the power rows as they were read, unlike the closing of the burst list, and only
    // confirms that the context and table exist.
    return SmallTableOf(ImageOf<BurstContext>(cursor)) != nullptr ? 1 : 0;
}

varo::ResDataLoadFn GDSFunyaBurst::GetLoadCallback() {
    return &BurstCallback;
}

}  // namespace vesk
