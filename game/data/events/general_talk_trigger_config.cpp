// The general talk trigger file's readers and in-place loader. Each list has its own cursor. A
// candidate entry needs its six values (a seventh is optional) and a run entry its two: shorter
// ones are refused and reported, so no record is left half written for the next entry to finish.
// A trigger entry writes the trigger at the cursor; its run entry moves on.
#include "game/data/events/general_talk_trigger_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/list_readers.h"
#include "game/data/table_loader.h"
#include "game/data/tags/event_talk_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Each opening rewinds only its own index, so filling one list leaves the place in the other
// untouched.
struct GeneralTalkContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "GeneralTalkTriggerContext"_h;
    int32_t infoIndex = 0;
    int32_t dataIndex = 0;
};

// The cast is unchecked; it holds because LoadGeneralTalkTrigger is what starts a load with this
// context type, and it takes a GDSGeneralTalkTrigger.
GDSGeneralTalkTrigger* TableOf(GeneralTalkContext* context) {
    return static_cast<GDSGeneralTalkTrigger*>(context->table);
}

// The two member pointers pair a list with the index that fills it, and must name the same list.
// The index is rewound before OpenList judges the count, so a refused opening rewinds it as well.
template <class T>
int32_t Open(varo::CParamCursor& cursor, TRecordList<T> GDSGeneralTalkTrigger::*member,
             int32_t GeneralTalkContext::*index) {
    GeneralTalkContext* context = ImageOf<GeneralTalkContext>(cursor);
    if (context == nullptr) return 0;
    context->*index = 0;
    return OpenList(*context, cursor, TableOf(context)->*member, kOpenRefusingCount | kOpenNoIndexReset);
}

// Adapts the callback's argument order to the loader. The downcast has no runtime check, so this
// callback may only be paired with a GDSGeneralTalkTrigger.
bool LoadGeneralTalkCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadGeneralTalkTrigger(static_cast<GDSGeneralTalkTrigger*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return Open(cursor, &GDSGeneralTalkTrigger::m_data, &GeneralTalkContext::dataIndex);
}
// Values are taken strictly in file order, which differs from the field order of the record. An
// entry 10, 20, 5, 0, 3 and a condition gives value1 10, value2 20, weight 5, match1 0 (matches
// any), match2 3 and value7 0.
int32_t ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_DATA(varo::CParamCursor& cursor) {
    GeneralTalkContext* context = ImageOf<GeneralTalkContext>(cursor);
    if (context == nullptr) return 0;
    if (cursor.GetCount() == 0) return 1;  // nothing to read: nothing changes
    // Tested before NextRecord, so a refused entry uses up no record and the next entry lands in
    // its place.
    if (cursor.GetCount() < 6) {
        varo::ReportBadEntry(cursor, "%s: talk data entry of %u values refused (six needed)", context->name,
                             cursor.GetCount());
        return 0;
    }
    GeneralTalkTriggerData* record = NextRecord(context->dataIndex, TableOf(context)->m_data);
    if (record == nullptr) return 0;
    *record = {};
    record->value1 = cursor.GetInt();
    record->value2 = cursor.GetInt();
    // Only the low 16 bits are kept: 65537 is stored as weight 1.
    record->weight = static_cast<uint16_t>(cursor.GetInt());
    record->match1 = cursor.GetInt();
    record->match2 = cursor.GetInt();
    record->condition = ReadCondition(*context, cursor);
    record->value7 = cursor.GetInt();  // 0 when absent
    return 1;
}
// The candidates must not be sorted here: trigger runs name them by position in the file and point
// straight into this list.
int32_t ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_DATA_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<GeneralTalkContext>(cursor) != nullptr ? 1 : 0;
}
int32_t ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return Open(cursor, &GDSGeneralTalkTrigger::m_infos, &GeneralTalkContext::infoIndex);
}
// RecordAt leaves infoIndex where it is. Two trigger entries without a run entry between them
// therefore write the same record, and the second replaces the first. The reset also clears data
// and dataCount, so the run entry has to follow its trigger.
int32_t ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_INFO(varo::CParamCursor& cursor) {
    GeneralTalkContext* context = ImageOf<GeneralTalkContext>(cursor);
    GeneralTalkTriggerInfo* record =
        context != nullptr ? RecordAt(context->infoIndex, TableOf(context)->m_infos) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->id = static_cast<uint32_t>(cursor.GetInt());
    // Without a second value the chance stays 0, which no random number from 1 to 100 can meet.
    if (cursor.HasValue()) record->chance = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
// The candidate list must come before the triggers: the run is resolved here.
int32_t ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_INFO_REF_DATA(varo::CParamCursor& cursor) {
    GeneralTalkContext* context = ImageOf<GeneralTalkContext>(cursor);
    if (context == nullptr) return 0;
    // Refused before infoIndex moves, so the next trigger entry overwrites the trigger that was
    // left without a run.
    if (cursor.GetCount() < 2) {
        varo::ReportBadEntry(cursor, "%s: talk data run without its count refused", context->name);
        return 0;
    }
    GDSGeneralTalkTrigger* table = TableOf(context);
    // Returns the trigger just written at infoIndex and steps past it.
    GeneralTalkTriggerInfo* record = NextRecord(context->infoIndex, table->m_infos);
    if (record == nullptr) return 0;
    const int32_t first = cursor.GetInt();
    const uint16_t count = static_cast<uint16_t>(cursor.GetInt());
    record->data = table->m_data.At(first);
    record->dataCount = 0;
    // The trigger is kept with an empty run and the entry still succeeds. A start outside the list
    // is reported only when the count asks for records; a count of 0 is a plain way to say "no
    // candidates".
    if (record->data == nullptr) {
        if (count != 0) {
            varo::ReportBadEntry(cursor, "%s: talk data run at %d lies outside the %u records", context->name,
                                 first, table->m_data.GetCount());
        }
        return 1;
    }
    // The subtraction cannot wrap, because a non-null record means first lies inside the list.
    // With 10 candidates, a run of 5 at 7 has 3 inside, so it is reported and dataCount becomes 3.
    const uint32_t inside = table->m_data.GetCount() - static_cast<uint32_t>(first);
    if (count > inside) {
        varo::ReportBadEntry(cursor, "%s: talk data run of %u at %d passes the %u records", context->name,
                             count, first, table->m_data.GetCount());
    }
    record->dataCount = static_cast<uint16_t>(count > inside ? inside : count);
    return 1;
}
// Sorting by id moves the trigger records but not the candidates, so the run pointers resolved
// earlier stay valid.
int32_t ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_INFO_LIST_END(varo::CParamCursor& cursor) {
    GeneralTalkContext* context = ImageOf<GeneralTalkContext>(cursor);
    return context != nullptr ? CloseUnguarded(TableOf(context)->m_infos) : 0;
}

bool LoadGeneralTalkTrigger(GDSGeneralTalkTrigger* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<GeneralTalkContext>(table, areaId, data, size, GetGeneralTalkTriggerTagTable(),
                                                {true, false});
}

varo::ResDataLoadFn GDSGeneralTalkTrigger::GetLoadCallback() {
    return &LoadGeneralTalkCallback;
}

}  // namespace vesk
