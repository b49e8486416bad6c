// The talk text map search over the event's map and the field's talk maps.
#include "game/data/text_map_lookup.h"

#include "game/data/game_data_root.h"
#include "game/data/text_map.h"
#include "game/data/text_queries.h"
#include "game/system/seam.h"

namespace vesk {

const TextMapRecord* FindEventTalkTextMapRecord(uint32_t textId, uint8_t variant) {
    const GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr || textId == 0) return nullptr;
    const IEventTextSlot* source = Seam<IEventTextSlot>::Get();
    // Without a registered source, slot 0 is searched. The range test that follows guards the
    // array index against whatever slot the source reports.
    const uint32_t slot = source != nullptr ? source->GetEventTextSlot() : 0;
    if (slot >= kEventSlotCount) return nullptr;
    const GDSTextMap* event = root->m_eventTextMaps[slot];
    return event != nullptr && event->IsLoaded() ? event->Find(textId, variant) : nullptr;
}

const TextMapRecord* FindTalkTextMapRecord(uint32_t textId, uint8_t variant) {
    const GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr || textId == 0) return nullptr;
    // The event's record wins over the field maps. A null here may mean no slot, no loaded map or
    // no such record, and each of these falls through to the field maps.
    if (const TextMapRecord* record = FindEventTalkTextMapRecord(textId, variant)) return record;
    // The order is the priority: when NpcTextMap and CommonTalkTextMap both hold the same id and
    // variant, the NpcTextMap record is returned. Reordering the list changes who speaks such a
    // text.
    constexpr GameDataSlot kTalkMaps[] = {GameDataSlot::RandomDungeonNpcTalkTextMap, GameDataSlot::NpcTextMap,
                                          GameDataSlot::CommonTalkTextMap, GameDataSlot::ZozozTalkTextMap};
    for (GameDataSlot mapSlot : kTalkMaps) {
        const GDSTextMap* table = root->GetTable<GDSTextMap>(mapSlot);
        if (table == nullptr || !table->IsLoaded()) continue;
        if (const TextMapRecord* record = table->Find(textId, variant)) return record;
    }
    return nullptr;
}

}  // namespace vesk
