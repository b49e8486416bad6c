// The quest status part: field tables and the entry accessors.
#include "game/save/quest_status.h"

#include <cstring>

namespace vesk {

// clang-format off
VARO_PROPERTY_TABLE(VS_QUEST_NORMAL_INFO, nullptr){
    // Padding bytes are not listed in these tables, just the fields that carry a value.
    VARO_PROP(phase),
    VARO_PROP(orderIdx),
    VARO_PROP(newFlg),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(VS_ZADUZORAV_INFO, nullptr){
    VARO_PROP(target_id_crc),
    VARO_PROP(need_num),
    VARO_PROP(count),
} VARO_PROPERTY_TABLE_END;

// The parent table supplies phase, orderIdx and newFlg, which works because both records hold them
// at the same offsets.
VARO_PROPERTY_TABLE(VS_QUEST_ZADUZORAV_INFO, VS_QUEST_NORMAL_INFO::PropertyTable()){
    VARO_PROP(orderId),
    VARO_PROP(orderMapId),
    VARO_PROP(time),
    VARO_PROP(info),
    VARO_PROP(orderType),
    VARO_PROP(isUnique),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(VS_QUEST_STATUS_P, nullptr){
    VARO_PROP(story),
    VARO_PROP(normal),
    VARO_PROP(scout),
    VARO_PROP(kingdom),
    VARO_PROP(board),
    VARO_PROP(accept),
    VARO_PROP(QuestNaviId),
    VARO_PROP(LastRegistTime),
    VARO_PROP(normalOrderNum),
} VARO_PROPERTY_TABLE_END;

// The other members, such as the pending experience and the last report, are not in the table.
VARO_PROPERTY_TABLE(CGDDQuestStatus, nullptr){
    VARO_PROP(m_Permanent),
} VARO_PROPERTY_TABLE_END;
// clang-format on

void CGDDQuestStatus::Reset() {
    // Clears padding too, and makes all board entries free, since a free entry is one with order
    // id 0.
    std::memset(static_cast<void*>(&m_Permanent), 0, sizeof m_Permanent);
    m_lastReport = {};
    m_pendingExp = 0;
    m_storyQuestId = 0;
    m_storyOpened = 0;
    m_questTimer = {};
    m_pendingQuest = {};
    m_savedNaviId = varo::hash32{};
    m_infoRefreshSuppressed = 0;
    m_sequenceWord = 0;
}

// Casting const away is allowed because this overload is called on a non-const object; the bounds
// stay in one place.
VS_QUEST_NORMAL_INFO* CGDDQuestStatus::Entry(int32_t kind, uint32_t index) {
    return const_cast<VS_QUEST_NORMAL_INFO*>(static_cast<const CGDDQuestStatus*>(this)->Entry(kind, index));
}

const VS_QUEST_NORMAL_INFO* CGDDQuestStatus::Entry(int32_t kind, uint32_t index) const {
    // The bounds must match the array sizes in VS_QUEST_STATUS_P. The accessors below turn null
    // into a 0 or an ignored write.
    switch (kind) {
    case 5: return index < 100 ? &m_Permanent.story[index] : nullptr;
    case 0: return index < 100 ? &m_Permanent.normal[index] : nullptr;
    case 1: return index < 110 ? &m_Permanent.scout[index] : nullptr;
    case 2: return index < 70 ? &m_Permanent.kingdom[index] : nullptr;
    default: return nullptr;
    }
}

uint8_t CGDDQuestStatus::GetQuestPhase(int32_t kind, uint32_t index) const {
    const VS_QUEST_NORMAL_INFO* e = Entry(kind, index);
    return e != nullptr ? e->phase : 0;
}

void CGDDQuestStatus::SetQuestPhase(int32_t kind, uint32_t index, uint8_t phase) {
    VS_QUEST_NORMAL_INFO* e = Entry(kind, index);
    if (e == nullptr) return;
    // The number is taken on the step from below 2 to 2 or more: 1 to 2 takes one, 2 to 255 keeps
    // it. Going back to 1 and starting again takes a new one. Story quests (kind 5) take none.
    if (kind != 5 && e->phase < 2 && phase >= 2) {
        m_Permanent.normalOrderNum = static_cast<uint8_t>(m_Permanent.normalOrderNum + 1);
        e->orderIdx = m_Permanent.normalOrderNum;
    }
    e->phase = phase;
}

uint8_t CGDDQuestStatus::GetQuestNewFlag(int32_t kind, uint32_t index) const {
    const VS_QUEST_NORMAL_INFO* e = Entry(kind, index);
    return e != nullptr && e->newFlg ? 1 : 0;
}

void CGDDQuestStatus::SetQuestNewFlag(int32_t kind, uint32_t index, uint8_t value) {
    if (VS_QUEST_NORMAL_INFO* e = Entry(kind, index)) e->newFlg = value != 0;
}

// Story quests read 0 here even though their records have the field.
uint8_t CGDDQuestStatus::GetQuestOrderIdx(int32_t kind, uint32_t index) const {
    const VS_QUEST_NORMAL_INFO* e = kind != 5 ? Entry(kind, index) : nullptr;
    return e != nullptr ? e->orderIdx : 0;
}

void CGDDQuestStatus::SetQuestOrderIdx(int32_t kind, uint32_t index, uint8_t value) {
    if (VS_QUEST_NORMAL_INFO* e = kind != 5 ? Entry(kind, index) : nullptr) e->orderIdx = value;
}

}  // namespace vesk
