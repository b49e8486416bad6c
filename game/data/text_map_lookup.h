// Who speaks a talk text: the text map record of (text id, variant) from the text maps a talk can
// come from, the running event's own first, then the field's talk tables. Tables that are not
// loaded are passed over. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct TextMapRecord;

// The first record of (id, variant) in: the event text map of the slot the event controller plays
// from, "RandomDungeonNpcTalkTextMap", "NpcTextMap", "CommonTalkTextMap", "ZozozTalkTextMap".
// Null for id 0 or when none holds it.
const TextMapRecord* FindTalkTextMapRecord(uint32_t textId, uint8_t variant);
// The record of (id, variant) in the event text map of the slot the event controller plays from
// only; null for id 0, a map that is not loaded or a record it does not hold.
const TextMapRecord* FindEventTalkTextMapRecord(uint32_t textId, uint8_t variant);

}  // namespace vesk
