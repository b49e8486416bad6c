// Additional content over "DLCItemConfig" and the global bit flags.
#include "game/data/access/content_queries.h"

#include "game/data/access/loaded_table_internal.h"
#include "game/data/flag_queries.h"
#include "game/data/item_config.h"
#include "game/event/event_condition.h"

namespace vesk {
namespace content_queries_detail {

// Tells which content items wait and which were handed out. The table holds the packages and their
// conditions, while the received state lives apart in the global bit flags under each record's
// flag hash: MarkContentItemReceived sets that flag, and the state and pending queries read it
// back through IsReceived.
const GDSDLCItemConfig* Contents() {
    return LoadedGameTable<GDSDLCItemConfig>(GameDataSlot::DLCItemConfig);
}

bool IsReceived(const DlcSettingRecord& record) {
    return GetGlobalBitFlag(&record.flagHash);
}

}  // namespace content_queries_detail

void MarkContentItemReceived(uint32_t itemId) {
    const GDSDLCItemConfig* contents = content_queries_detail::Contents();
    // Id 0 names no item (records without one carry 0).
    if (contents == nullptr || itemId == 0) return;
    const TRecordList<DlcSettingRecord>& list = contents->m_settings;
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        const DlcSettingRecord& record = list.Data()[i];
        if (record.itemId == itemId) {
            SetGlobalBitFlag(&record.flagHash, 1);
            return;
        }
    }
}

uint32_t GetContentItemState(const DlcSettingRecord* record) {
    if (record == nullptr) return 0;
    return content_queries_detail::IsReceived(*record) ? kContentItemReceived : kContentItemAvailable;
}

uint32_t GetContentItemStateById(uint32_t contentId) {
    const GDSDLCItemConfig* contents = content_queries_detail::Contents();
    // An unknown id arrives as a null record, which GetContentItemState answers with 0.
    return contents != nullptr ? GetContentItemState(contents->FindDlcSetting(contentId)) : 0;
}

bool IsAnyContentItemPending() {
    const GDSDLCItemConfig* contents = content_queries_detail::Contents();
    if (contents == nullptr) return false;
    const TRecordList<DlcSettingRecord>& list = contents->m_settings;
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        const DlcSettingRecord& record = list.Data()[i];
        // Records without an item are left out first: MarkContentItemReceived never marks id 0, so
        // such a record could stay pending for good.
        if (record.itemId != 0 && EvaluateCondition(record.condition) && !content_queries_detail::IsReceived(record))
            return true;
    }
    return false;
}

}  // namespace vesk
