// The Zaduzorav quest file's readers and in-place loader. Each list has its own running index,
// reset by its opening; an opening whose count is below 1 is refused and the list keeps what it
// had. Record entries past a list's count are refused. The reference entries complete the order
// read last; an order entry that is refused, and the sort at the order list's end, forget it, so a
// reference can never land in another order.
#include "game/data/items/zaduzorav_quest_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/talk_quest_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Fills the quest table directly from the file and answers whether a quest-add condition holds.
// LoadZaduzoravQuestConfig walks the file with a ZaduzoravContext, which carries one running index
// per list and the order being completed. The readers are thin: shared templates take a list and
// its index as member pointers, and do the opening, the stepping and the sorting. For each list
// the sequence is opening, entries, end. Orders refer to data and rewards by plain position, so
// those two lists must stay in file order, while orders, items and monsters are sorted by id at
// their end.
struct ZaduzoravContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "ZaduzoravQuestConfigContext"_h;
    int32_t nextOrder = 0;
    ZaduzoravOrderRecord* order = nullptr;  // the order the reference entries complete
    int32_t nextData = 0;
    int32_t nextReward = 0;
    int32_t nextConsume = 0;
    int32_t nextEquip = 0;
    int32_t nextDefeat = 0;
    int32_t nextValid = 0;
};

ZaduzoravContext* ZaduzoravContextOf(varo::CParamCursor& cursor) {
    return ImageOf<ZaduzoravContext>(cursor);
}
// The cast is unchecked; it holds because LoadZaduzoravQuestConfig starts the walk with a table of
// this type.
GDSZaduzoravQuestConfig* ZaduzoravTableOf(ZaduzoravContext& context) {
    return static_cast<GDSZaduzoravQuestConfig*>(context.table);
}

// Opens one of the table's lists and points its running index at the first record.
template <class T>
int32_t OpenZaduzoravList(varo::CParamCursor& cursor, TRecordList<T> GDSZaduzoravQuestConfig::*list,
                          int32_t ZaduzoravContext::*next) {
    ZaduzoravContext* context = ZaduzoravContextOf(cursor);
    if (context == nullptr) return 0;
    const int32_t taken =
        OpenList(*context, cursor, ZaduzoravTableOf(*context)->*list, kOpenRefusingCount | kOpenNoIndexReset);
    // The index goes back to 0 only when the opening was accepted. If 3 of 5 records are filled
    // and a second opening is refused, the next entry still goes to the fourth record instead of
    // overwriting the first.
    if (taken != 0) context->*next = 0;
    return taken;
}
// The next record of a list (its index advances), cleared; null past the list's count.
template <class T>
T* NextZaduzoravRecord(ZaduzoravContext* context, TRecordList<T> GDSZaduzoravQuestConfig::*list,
                       int32_t ZaduzoravContext::*next) {
    // Accepting null here lets callers pass the result of ZaduzoravContextOf straight in and test
    // just the returned record.
    if (context == nullptr) return nullptr;
    T* record = NextRecord(context->*next, ZaduzoravTableOf(*context)->*list);
    // Clearing gives optional values their default: whatever the entry leaves out stays 0, and an
    // unread condition stays null.
    if (record != nullptr) *record = {};
    return record;
}
template <class T>
int32_t SortZaduzoravList(varo::CParamCursor& cursor, TRecordList<T> GDSZaduzoravQuestConfig::*list) {
    // Puts a list into the order of its records' GetKey, the id order the table promises for its
    // lookups by id. It changes positions, so it must not be used on a list that others refer to
    // by position.
    ZaduzoravContext* context = ZaduzoravContextOf(cursor);
    if (context == nullptr) return 0;
    varo::SortRecordsByIdOnce(ZaduzoravTableOf(*context)->*list);
    return 1;
}
// The list end for lists used by position: it leaves the entries in file order and just confirms
// that a context exists. After a sort, an order with data references 2 and 0 would no longer find
// the third and first entries of the file. Despite the name it does not touch the remembered
// order.
int32_t KeepZaduzoravOrder(varo::CParamCursor& cursor) {
    return ZaduzoravContextOf(cursor) != nullptr ? 1 : 0;
}

// The shared form of the item and monster lists.
int32_t ReadZaduzoravItem(varo::CParamCursor& cursor,
                          TRecordList<ZaduzoravItemRecord> GDSZaduzoravQuestConfig::*list,
                          int32_t ZaduzoravContext::*next) {
    ZaduzoravItemRecord* record = NextZaduzoravRecord(ZaduzoravContextOf(cursor), list, next);
    if (record == nullptr) return 0;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    // Narrowed to 16 bits without a range check: 70000 would be stored as 4464.
    record->value2 = static_cast<uint16_t>(cursor.GetInt());
    // One test covers both optional values; an entry that stops after two leaves them at 0 from
    // the clearing.
    if (cursor.HasValue()) {
        record->value3 = static_cast<uint16_t>(cursor.GetInt());
        record->value4 = static_cast<uint16_t>(cursor.GetInt());
    }
    return 1;
}

bool LoadZaduzoravCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadZaduzoravQuestConfig(static_cast<GDSZaduzoravQuestConfig*>(table), areaId, data, size);
}

}  // namespace

// The string pointer is just dropped, not freed, since the copy belongs to the table's allocation
// group. The destructor calls this after Release.
void GDSZaduzoravQuestConfig::ClearLists() {
    m_orders.Clear();
    m_orderData.Clear();
    m_orderRewards.Clear();
    m_consumeItems.Clear();
    m_equipItems.Clear();
    m_defeatMonsters.Clear();
    m_questAddValid.Clear();
    m_pStringTable = nullptr;
}

// A single entry without a condition is enough to make this false. Unlike the lookups it does not
// test IsLoaded, so a table emptied by ClearLists answers true.
bool GDSZaduzoravQuestConfig::NoQuestAddConditionHolds() const {
    return NoConditionHolds(m_questAddValid.Data(), m_questAddValid.GetCount(),
                            [](const QuestAddValidEntry& e) { return e.condition; });
}

// ---- Items and monsters -------------------------------------------------------------------------

int32_t ReadZaduzoravQuestConfig_COMSUME_ITEM_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    // The list and the index named here must be the same pair as in the entry reader below; a
    // mismatch would place records by another list's progress.
    return OpenZaduzoravList(cursor, &GDSZaduzoravQuestConfig::m_consumeItems,
                             &ZaduzoravContext::nextConsume);
}
int32_t ReadZaduzoravQuestConfig_COMSUME_ITEM_INFO(varo::CParamCursor& cursor) {
    return ReadZaduzoravItem(cursor, &GDSZaduzoravQuestConfig::m_consumeItems,
                             &ZaduzoravContext::nextConsume);
}
int32_t ReadZaduzoravQuestConfig_COMSUME_ITEM_INFO_LIST_END(varo::CParamCursor& cursor) {
    // The sort has to wait for the last entry, because the index counts file positions: sorting
    // earlier could move filled records into places still to be written.
    return SortZaduzoravList(cursor, &GDSZaduzoravQuestConfig::m_consumeItems);
}
int32_t ReadZaduzoravQuestConfig_EQUIP_ITEM_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenZaduzoravList(cursor, &GDSZaduzoravQuestConfig::m_equipItems, &ZaduzoravContext::nextEquip);
}
int32_t ReadZaduzoravQuestConfig_EQUIP_ITEM_INFO(varo::CParamCursor& cursor) {
    return ReadZaduzoravItem(cursor, &GDSZaduzoravQuestConfig::m_equipItems, &ZaduzoravContext::nextEquip);
}
int32_t ReadZaduzoravQuestConfig_EQUIP_ITEM_INFO_LIST_END(varo::CParamCursor& cursor) {
    return SortZaduzoravList(cursor, &GDSZaduzoravQuestConfig::m_equipItems);
}
int32_t ReadZaduzoravQuestConfig_DEFEAT_MONSTER_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenZaduzoravList(cursor, &GDSZaduzoravQuestConfig::m_defeatMonsters,
                             &ZaduzoravContext::nextDefeat);
}
int32_t ReadZaduzoravQuestConfig_DEFEAT_MONSTER_INFO(varo::CParamCursor& cursor) {
    // Monsters share the item record's form but have their own list and index, so reading them
    // never disturbs the progress of the item lists.
    return ReadZaduzoravItem(cursor, &GDSZaduzoravQuestConfig::m_defeatMonsters,
                             &ZaduzoravContext::nextDefeat);
}
int32_t ReadZaduzoravQuestConfig_DEFEAT_MONSTER_INFO_LIST_END(varo::CParamCursor& cursor) {
    return SortZaduzoravList(cursor, &GDSZaduzoravQuestConfig::m_defeatMonsters);
}

// ---- Order data, rewards and quest conditions ---------------------------------------------------

int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenZaduzoravList(cursor, &GDSZaduzoravQuestConfig::m_orderData, &ZaduzoravContext::nextData);
}
int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_DATA(varo::CParamCursor& cursor) {
    ZaduzoravContext* context = ZaduzoravContextOf(cursor);
    ZaduzoravOrderData* record =
        NextZaduzoravRecord(context, &GDSZaduzoravQuestConfig::m_orderData, &ZaduzoravContext::nextData);
    if (record == nullptr) return 0;
    // Set after the record was cleared, which made it 0, and before the optional fifth value is
    // read, which may replace it.
    record->optionalValue = 1.0f;
    record->value1 = static_cast<uint32_t>(cursor.GetInt());
    record->value2 = static_cast<uint8_t>(cursor.GetInt());
    record->value3 = static_cast<uint8_t>(cursor.GetInt());
    // Needs the context because the condition is decoded inside the string-table copy that the
    // context holds.
    record->condition = ReadCondition(*context, cursor);
    if (cursor.HasValue()) record->optionalValue = cursor.GetFloat();
    return 1;
}
int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_DATA_LIST_END(varo::CParamCursor& cursor) {
    // No sort here: ZaduzoravOrderRecord::dataRefs holds positions in this list.
    return KeepZaduzoravOrder(cursor);
}
int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_REWARD_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenZaduzoravList(cursor, &GDSZaduzoravQuestConfig::m_orderRewards, &ZaduzoravContext::nextReward);
}
int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_REWARD(varo::CParamCursor& cursor) {
    ZaduzoravOrderReward* record = NextZaduzoravRecord(
        ZaduzoravContextOf(cursor), &GDSZaduzoravQuestConfig::m_orderRewards, &ZaduzoravContext::nextReward);
    if (record == nullptr) return 0;
    record->value1 = static_cast<uint32_t>(cursor.GetInt());
    record->value2 = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_REWARD_LIST_END(varo::CParamCursor& cursor) {
    // File order is kept for the same reason as in the order data: rewardRefs holds positions.
    return KeepZaduzoravOrder(cursor);
}
int32_t ReadZaduzoravQuestConfig_QUEST_ADD_VALID_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenZaduzoravList(cursor, &GDSZaduzoravQuestConfig::m_questAddValid, &ZaduzoravContext::nextValid);
}
int32_t ReadZaduzoravQuestConfig_QUEST_ADD_VALID_INFO(varo::CParamCursor& cursor) {
    ZaduzoravContext* context = ZaduzoravContextOf(cursor);
    QuestAddValidEntry* record =
        NextZaduzoravRecord(context, &GDSZaduzoravQuestConfig::m_questAddValid, &ZaduzoravContext::nextValid);
    if (record == nullptr) return 0;
    // The call is still needed to step over the number; without it the condition would be read
    // from the wrong value.
    cursor.GetInt();  // a number the entry carries and nothing uses
    record->condition = ReadCondition(*context, cursor);
    return 1;
}
int32_t ReadZaduzoravQuestConfig_QUEST_ADD_VALID_INFO_LIST_END(varo::CParamCursor& cursor) {
    return KeepZaduzoravOrder(cursor);
}

// ---- Orders -------------------------------------------------------------------------------------

int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    ZaduzoravContext* context = ZaduzoravContextOf(cursor);
    // Done before the opening and whether or not it is accepted: a new list may replace the
    // storage the remembered order points into, and reference entries must wait for the next
    // order.
    if (context != nullptr) context->order = nullptr;
    return OpenZaduzoravList(cursor, &GDSZaduzoravQuestConfig::m_orders, &ZaduzoravContext::nextOrder);
}
int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_INFO(varo::CParamCursor& cursor) {
    ZaduzoravContext* context = ZaduzoravContextOf(cursor);
    if (context == nullptr) return 0;
    ZaduzoravOrderRecord* record =
        NextZaduzoravRecord(context, &GDSZaduzoravQuestConfig::m_orders, &ZaduzoravContext::nextOrder);
    // Stored before the null test so that a refused order is forgotten too. In a list opened for 2
    // orders, the third is refused and its reference entries then return 0 instead of overwriting
    // the references of the second.
    context->order = record;
    if (record == nullptr) return 0;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    record->textId = static_cast<uint32_t>(cursor.GetInt());
    record->value3 = static_cast<uint8_t>(cursor.GetInt());
    record->value4 = static_cast<uint32_t>(cursor.GetInt());
    // Reduced to 0 or 1; zero and negative values both give 0.
    record->flag = cursor.GetInt() > 0 ? 1 : 0;
    record->condition = ReadCondition(*context, cursor);
    // The seventh value may be absent; the clearing has already left 0 for that case.
    if (cursor.HasValue()) record->optionalValue = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}
int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_INFO_REF_DATA(varo::CParamCursor& cursor) {
    ZaduzoravContext* context = ZaduzoravContextOf(cursor);
    if (context == nullptr || context->order == nullptr) return 0;
    // Positions are stored unchecked, so the data list need not have been read yet; GetOrderData
    // tests them at lookup and gives null outside the list. An order without this entry keeps 0
    // and 0, which name the first data record rather than none.
    context->order->dataRefs[0] = static_cast<uint16_t>(cursor.GetInt());
    context->order->dataRefs[1] = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_INFO_REF_REWARD(varo::CParamCursor& cursor) {
    ZaduzoravContext* context = ZaduzoravContextOf(cursor);
    if (context == nullptr || context->order == nullptr) return 0;
    // Works like the data references, with GetOrderReward doing the range test later. A repeated
    // entry for the same order overwrites the earlier pair.
    context->order->rewardRefs[0] = static_cast<uint16_t>(cursor.GetInt());
    context->order->rewardRefs[1] = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_INFO_LIST_END(varo::CParamCursor& cursor) {
    ZaduzoravContext* context = ZaduzoravContextOf(cursor);
    if (context == nullptr) return 0;
    // The sort moves the orders: the remembered one would now name another.
    context->order = nullptr;
    // The references travel inside each order and point into other lists, so moving the orders
    // does not upset them.
    return SortZaduzoravList(cursor, &GDSZaduzoravQuestConfig::m_orders);
}

// ---- Load ---------------------------------------------------------------------------------------

bool LoadZaduzoravQuestConfig(GDSZaduzoravQuestConfig* table, uint8_t areaId, const void* data,
                              uint32_t size) {
    // There is no staging image here: the readers write into the table's own lists, so entries
    // read before a failure are already in them. The lambda gives the table the string copy that
    // its decoded conditions live in, and ignores its bool.
    return LoadInPlaceTable<ZaduzoravContext>(
        table, areaId, data, size, GetZaduzoravQuestConfigTagTable(), {true, true},
        [](ZaduzoravContext& context, bool) { ZaduzoravTableOf(context)->m_pStringTable = context.strings; });
}

varo::ResDataLoadFn GDSZaduzoravQuestConfig::GetLoadCallback() {
    return &LoadZaduzoravCallback;
}

}  // namespace vesk
