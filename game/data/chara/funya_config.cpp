// The creature trait file's readers, its in-place loader and the position query. Each list has
// its own cursor; an opening with a count below 1 is refused (its records then find no list),
// and a record entry past its list's count is refused.
#include "game/data/chara/funya_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/list_readers.h"
#include "game/data/table_loader.h"
#include "game/data/tags/funya_facility_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Fills a GDSFunyaConfig while its file is being read, with one reader function for each kind of
// entry. LoadFunyaConfig passes the tag table to the in-place loader, and the readers get this
// context back from the cursor. An opening entry sizes a list and rewinds its index, record
// entries take the next slot, and a closing entry finishes the list. Readers write straight into
// the table, so there is no second copy to install afterwards.
struct FunyaConfigContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "FunyaConfigContext"_h;
    int32_t traitIndex = 0;
    int32_t skillIndex = 0;
};

// The cast is unchecked: it holds because LoadFunyaConfig starts the load with a GDSFunyaConfig.
GDSFunyaConfig* TableOf(FunyaConfigContext* context) {
    return static_cast<GDSFunyaConfig*>(context->table);
}

// The two member pointers must name the same list's records and index; a mixed pair would rewind
// the other list while filling this one.
template <class T>
int32_t Open(varo::CParamCursor& cursor, TRecordList<T> GDSFunyaConfig::*member,
             int32_t FunyaConfigContext::*index) {
    FunyaConfigContext* context = ImageOf<FunyaConfigContext>(cursor);
    if (context == nullptr) return 0;
    // Rewound before OpenList can refuse the count, and done here because the index lives in this
    // context, not in the one OpenList would reset.
    context->*index = 0;
    return OpenList(*context, cursor, TableOf(context)->*member, kOpenRefusingCount | kOpenNoIndexReset);
}

// Takes no index, since the list's next opening entry rewinds it.
template <class T>
int32_t Close(varo::CParamCursor& cursor, TRecordList<T> GDSFunyaConfig::*member) {
    FunyaConfigContext* context = ImageOf<FunyaConfigContext>(cursor);
    return context != nullptr ? CloseUnguarded(TableOf(context)->*member) : 0;
}

// Fits the typed loader to the generic callback signature. The downcast relies on the callback
// being used for the class whose GetLoadCallback hands it out.
bool LoadFunyaConfigCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadFunyaConfig(static_cast<GDSFunyaConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadFunyaConfig_FUNYA_TRAIT_CONFIG_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return Open(cursor, &GDSFunyaConfig::m_traits, &FunyaConfigContext::traitIndex);
}
int32_t ReadFunyaConfig_FUNYA_TRAIT_CONFIG_INFO(varo::CParamCursor& cursor) {
    FunyaConfigContext* context = ImageOf<FunyaConfigContext>(cursor);
    // A missing context and a list with no slot left both end as a null record, so one test
    // refuses both before any value is read.
    FunyaTraitRecord* record =
        context != nullptr ? NextRecord(context->traitIndex, TableOf(context)->m_traits) : nullptr;
    if (record == nullptr) return 0;
    record->trait = cursor.GetHash();
    return 1;
}
int32_t ReadFunyaConfig_FUNYA_TRAIT_CONFIG_INFO_LIST_END(varo::CParamCursor& cursor) {
    return Close(cursor, &GDSFunyaConfig::m_traits);
}
int32_t ReadFunyaConfig_FUNYA_PASSIVE_SKILL_CONFIG_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return Open(cursor, &GDSFunyaConfig::m_passiveSkills, &FunyaConfigContext::skillIndex);
}
// Eight values; a shorter entry leaves the missing ones 0.
int32_t ReadFunyaConfig_FUNYA_PASSIVE_SKILL_CONFIG_INFO(varo::CParamCursor& cursor) {
    FunyaConfigContext* context = ImageOf<FunyaConfigContext>(cursor);
    FunyaPassiveSkillRecord* record =
        context != nullptr ? NextRecord(context->skillIndex, TableOf(context)->m_passiveSkills) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    // Each Get call takes the next value of the entry, so the order of these lines is the file's
    // order; swapping two would shift values into the wrong fields.
    record->id = cursor.GetHash();
    record->id2 = cursor.GetHash();
    // Keeps the low 8 bits: 300 is stored as 44.
    record->small1 = static_cast<uint8_t>(cursor.GetInt());
    record->small2 = static_cast<uint8_t>(cursor.GetInt());
    for (uint32_t& hash : record->hashes) hash = cursor.GetHash();
    return 1;
}
int32_t ReadFunyaConfig_FUNYA_PASSIVE_SKILL_CONFIG_INFO_LIST_END(varo::CParamCursor& cursor) {
    return Close(cursor, &GDSFunyaConfig::m_passiveSkills);
}

namespace {
template <class T>
uint32_t PositionIn(const TRecordList<T>& list, uint32_t id) {
    // Scans instead of searching by key, so it works whether or not the list was sorted. With
    // duplicate ids the lowest position wins.
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        const T* record = list.At(static_cast<int32_t>(i));
        // A found position is at most 65535 after the cast, so it cannot be mistaken for kAbsent.
        if (record != nullptr && T::GetKey(*record) == id) return static_cast<uint16_t>(i);
    }
    return GDSFunyaConfig::kAbsent;
}
}  // namespace

uint32_t GDSFunyaConfig::GetPosition(uint32_t list, uint32_t id) const {
    // Lists above 1 are refused here, which lets the line below treat anything but 0 as the
    // passive skills.
    if (!IsLoaded() || list > 1) return kAbsent;
    return list == 0 ? PositionIn(m_traits, id) : PositionIn(m_passiveSkills, id);
}

bool LoadFunyaConfig(GDSFunyaConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<FunyaConfigContext>(table, areaId, data, size, GetFunyaConfigTagTable(),
                                                {false, false});
}

varo::ResDataLoadFn GDSFunyaConfig::GetLoadCallback() {
    return &LoadFunyaConfigCallback;
}

}  // namespace vesk
