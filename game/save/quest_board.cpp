// The Zaduzorav request board (posting by local time, accepting, progress, rewards, reporting) and
// the quest clear reward. The order table's records keep their values by position: an order's
// value 3 is its order type, value 4 its map id and its flag the unique mark; an order target's
// values 2 and 3 are its minimum and maximum count and its optional value the reward rate; the
// three item tables (one per order type) hold the point, experience and money bases as values
// 2 to 4. All random numbers come from channel 0.
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/runtime/random_channels.h"
#include "game/data/limit_config.h"
#include "game/data/loaded_table.h"
#include "game/data/items/quest_config.h"
#include "game/data/items/zaduzorav_quest_config.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/party_bonuses.h"
#include "game/save/access/party_phase_operations.h"
#include "game/save/access/play_counters.h"
#include "game/save/access/quest_texts.h"
#include "game/save/game_data_container.h"
#include "game/save/play_notices.h"
#include "game/save/quest_status.h"

namespace vesk {
namespace quest_board_detail {

// FireTrigger sends these kinds with the order id: the first once a request stands in the accepted
// list, the second once a reported request has left it.
constexpr uint8_t kTriggerAccepted = 66;
constexpr uint8_t kTriggerReported = 67;

// Null while the table is not loaded, so the board operations test the result before they touch a
// list.
const GDSZaduzoravQuestConfig* Orders() {
    return LoadedGameTable<GDSZaduzoravQuestConfig>(GameDataSlot::ZaduzoravQuestConfig);
}

// With one choice or none, or without a random channel, the result is 0 and no number is drawn.
// Callers use the result as an index or an offset, so it has to stay below n.
uint32_t RandBelow(uint32_t n) {
    varo::IRand* random = varo::GetRandomChannel(0);
    return n <= 1 || random == nullptr ? 0 : random->Rand(n);
}

void MarkQuestListChanged() {
    MarkPlayQuestListChanged();
}

void FireTrigger(uint8_t kind, uint32_t id) {
    QueuePlayTrigger(kind, id, 0);
}

// An order id of 0 is the sole mark of a free entry, so zeroing an entry is enough to free it.
bool IsFree(const VS_QUEST_ZADUZORAV_INFO& e) {
    return e.orderId == 0;
}

// The order's target record of that id within its data range, or null.
const ZaduzoravOrderData* TargetOf(const GDSZaduzoravQuestConfig& table, const ZaduzoravOrderRecord& order,
                                   uint32_t targetId) {
    // dataRefs holds the first index and the number of records: {40, 3} reads records 40, 41 and
    // 42. Null records are passed over and the first match is returned.
    for (uint32_t i = 0; i < order.dataRefs[1]; ++i) {
        const ZaduzoravOrderData* d = table.GetOrderData(static_cast<uint16_t>(order.dataRefs[0] + i));
        if (d != nullptr && d->value1 == targetId) return d;
    }
    return nullptr;
}

// The order type picks the table that holds the bases. An unknown type or target gives null, and
// CalcZaduzoravReward then leaves points, experience and money as the caller set them.
const ZaduzoravItemRecord* RewardBaseOf(const GDSZaduzoravQuestConfig& table, uint8_t orderType, uint32_t targetId) {
    switch (orderType) {
        case 1: return table.FindConsumeItem(targetId);
        case 2: return table.FindEquipItem(targetId);
        case 3: return table.FindDefeatMonster(targetId);
        default: return nullptr;
    }
}

// base x rate x need in single precision, in that order, truncated; negatives and NaN give 0.
uint32_t Reward(uint16_t base, float rate, uint8_t need) {
    // A base of 120 at rate 1.5 for 4 pieces gives 720. Another order of multiplication or double
    // precision could round differently and change the truncated result.
    const float value = static_cast<float>(base) * rate * static_cast<float>(need);
    // Written as a negated comparison because a comparison with NaN is false, so NaN ends here
    // too.
    if (!(value > 0.0f)) return 0;
    // The limit is 2^32, which a float holds exactly, while the largest uint32_t is not
    // representable as one. Converting a float at or above the limit would be undefined behaviour,
    // so it is cut off before the cast.
    return value >= 4294967296.0f ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(value);
}

// Reward amounts are unsigned 32-bit but are handed on as signed ones: 3000000000 becomes
// 2147483647 instead of turning negative.
int32_t ClampI32(uint64_t v) {
    return v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                            : static_cast<int32_t>(v);
}

// The sum is formed in 64 bits, so two 32-bit amounts cannot overflow before the clamp; the
// pending amount then stops at the int32_t limits.
void AddPendingExp(int32_t& pending, int64_t exp) {
    const int64_t sum = int64_t{pending} + exp;
    pending = static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                       std::numeric_limits<int32_t>::max()));
}

}  // namespace quest_board_detail

using namespace quest_board_detail;

// Results are compared and subtracted to find the age of a request and the time since the last
// posting. RefreshZaduzoravBoard takes a result of 0 as no posting yet.
uint32_t CalcRealTimeSeconds(const VS_REAL_TIME& time) {
    GameDate date{time.year, time.month, time.day, time.hour, time.minute, time.second, 0};
    return DateToSeconds(date);
}

// The last byte is padding, set to 0 because the record is saved as one 8-byte field and would
// otherwise carry a stray value.
VS_REAL_TIME GetCurrentRealTime() {
    GameDate now;
    GetCurrentDate(now);
    return VS_REAL_TIME{now.year, now.month, now.day, now.hour, now.minute, now.second, 0};
}

// The pointer leads into the container itself, so changes made through it are changes to the
// player's progress.
CGDDQuestStatus* GetQuestStatus() {
    GameDataTableSet* c = GetGameDataContainer();
    return c != nullptr ? &c->questStatus : nullptr;
}

// ---- Lists ---------------------------------------------------------------------------------

VS_QUEST_ZADUZORAV_INFO* CGDDQuestStatus::FindFreeZaduzoravSlot(bool board) {
    VS_QUEST_ZADUZORAV_INFO* list = board ? m_Permanent.board : m_Permanent.accept;
    // The lists are packed at the front, so the first free entry directly follows the last used
    // one and new requests line up in the order they were added.
    for (uint32_t i = 0; i < kZaduzoravListSize; ++i) {
        if (IsFree(list[i])) return &list[i];
    }
    return nullptr;
}

// The test for id 0 is needed because free entries hold 0 and would otherwise match. The pointer
// is good until RemoveZaduzoravEntry next packs the lists, after which it may show another request
// or a free entry.
VS_QUEST_ZADUZORAV_INFO* CGDDQuestStatus::FindBoardZaduzoravQuest(uint32_t id) {
    for (VS_QUEST_ZADUZORAV_INFO& e : m_Permanent.board) {
        if (id != 0 && e.orderId == id) return &e;
    }
    return nullptr;
}

// Same lookup in the accepted list, with the same refusal of id 0 and the same limit on how long
// the pointer can be kept.
VS_QUEST_ZADUZORAV_INFO* CGDDQuestStatus::FindAcceptedZaduzoravQuest(uint32_t id) {
    for (VS_QUEST_ZADUZORAV_INFO& e : m_Permanent.accept) {
        if (id != 0 && e.orderId == id) return &e;
    }
    return nullptr;
}

// An id stands in at most one of the two lists outside AcceptZaduzoravQuest, so searching the
// board first does not affect the result.
VS_QUEST_ZADUZORAV_INFO* CGDDQuestStatus::FindZaduzoravQuest(uint32_t id) {
    VS_QUEST_ZADUZORAV_INFO* e = FindBoardZaduzoravQuest(id);
    return e != nullptr ? e : FindAcceptedZaduzoravQuest(id);
}

// The cast is harmless since the lookup changes nothing. Posting uses this test to keep an order
// from standing in the lists twice.
bool CGDDQuestStatus::InLists(uint32_t id) const {
    return const_cast<CGDDQuestStatus*>(this)->FindZaduzoravQuest(id) != nullptr;
}

uint32_t CGDDQuestStatus::CountBoardZaduzoravQuests() const {
    uint32_t n = 0;
    for (const VS_QUEST_ZADUZORAV_INFO& e : m_Permanent.board) n += IsFree(e) ? 0 : 1;
    return n;
}

uint32_t CGDDQuestStatus::CountAcceptedZaduzoravQuests() const {
    uint32_t n = 0;
    for (const VS_QUEST_ZADUZORAV_INFO& e : m_Permanent.accept) n += IsFree(e) ? 0 : 1;
    return n;
}

uint32_t CGDDQuestStatus::GetLastRegistSeconds() const {
    return CalcRealTimeSeconds(m_Permanent.LastRegistTime);
}

// The entry may belong to either list. Packing moves later entries forward, so pointers and
// indexes into both lists taken before this call must be looked up again by id.
void CGDDQuestStatus::RemoveZaduzoravEntry(VS_QUEST_ZADUZORAV_INFO* entry) {
    if (entry == nullptr) return;
    std::memset(static_cast<void*>(entry), 0, sizeof *entry);
    for (VS_QUEST_ZADUZORAV_INFO* list : {m_Permanent.accept, m_Permanent.board}) {
        for (uint32_t i = 0; i < kZaduzoravListSize; ++i) {
            // Each gap takes the next used entry behind it, which keeps the order: A, free, C, D
            // becomes A, C, D, free, with C moving first and D then filling the gap C left.
            if (!IsFree(list[i])) continue;
            for (uint32_t j = i + 1; j < kZaduzoravListSize; ++j) {
                if (IsFree(list[j])) continue;
                list[i] = list[j];
                list[i].padding3 = 0;
                std::memset(static_cast<void*>(&list[j]), 0, sizeof list[j]);
                break;
            }
        }
    }
}

// An id that is not in the accepted list changes nothing.
void CGDDQuestStatus::RemoveAcceptedZaduzoravQuest(uint32_t id) {
    if (VS_QUEST_ZADUZORAV_INFO* e = FindAcceptedZaduzoravQuest(id)) RemoveZaduzoravEntry(e);
}

void CGDDQuestStatus::RemoveBoardZaduzoravQuest(uint32_t id) {
    if (VS_QUEST_ZADUZORAV_INFO* e = FindBoardZaduzoravQuest(id)) RemoveZaduzoravEntry(e);
}

// ---- Posting -------------------------------------------------------------------------------

void CGDDQuestStatus::RefreshZaduzoravBoard() {
    const uint32_t last = GetLastRegistSeconds();
    const VS_REAL_TIME nowTime = GetCurrentRealTime();
    const uint32_t now = CalcRealTimeSeconds(nowTime);
    // On the first run, or when the clock was set back, the interval starts anew without a
    // posting. Without this test the unsigned difference below would wrap to a huge number and
    // fill the board at once.
    if (last == 0 || last > now) {
        m_Permanent.LastRegistTime = nowTime;
        return;
    }
    // Whole intervals count: after 1500 seconds n is 2. The remaining 300 seconds are lost,
    // because a posting stamps the current time.
    uint32_t n = (now - last) / kZaduzoravPostInterval;
    if (n == 0) return;
    // A day away would make 144 postings; more than the board's 12 entries would just push out
    // requests posted a moment earlier.
    n = std::min(n, kZaduzoravListSize);
    // Without the table the interval restarts, so time spent waiting for it is not made up later.
    if (Orders() == nullptr) {
        m_Permanent.LastRegistTime = nowTime;
        return;
    }
    // Null lets the board choose the order. A successful posting moves LastRegistTime to the
    // present, which makes n 0 on the next call.
    for (uint32_t i = 0; i < n; ++i) PostZaduzoravQuest(nullptr);
}

void CGDDQuestStatus::DropOldestBoardQuest() {
    VS_QUEST_ZADUZORAV_INFO* oldest = nullptr;
    uint32_t oldestSeconds = 0;
    for (VS_QUEST_ZADUZORAV_INFO& e : m_Permanent.board) {
        // Unique requests are passed over. If the board holds nothing else, oldest stays null, the
        // removal does nothing and the posting that asked for room gives up.
        if (IsFree(e) || e.isUnique) continue;
        const uint32_t seconds = CalcRealTimeSeconds(e.time);
        // The strict comparison keeps the entry nearer the front when seconds are equal, which is
        // common for requests posted in one refresh.
        if (oldest == nullptr || seconds < oldestSeconds) {
            oldest = &e;
            oldestSeconds = seconds;
        }
    }
    RemoveZaduzoravEntry(oldest);
}

bool CGDDQuestStatus::PostZaduzoravQuest(const ZaduzoravOrderRecord* record) {
    const GDSZaduzoravQuestConfig* table = Orders();
    if (table == nullptr) return false;
    VS_QUEST_ZADUZORAV_INFO* slot = FindFreeZaduzoravSlot(true);
    if (slot == nullptr) {
        DropOldestBoardQuest();
        // Searched again because packing puts the free entry at the end of the board, not where
        // the dropped request stood.
        slot = FindFreeZaduzoravSlot(true);
        if (slot == nullptr) return false;
    }
    if (record != nullptr && InLists(record->id)) return false;
    if (record == nullptr) {
        // Unique orders come first: the first one in table order whose condition holds and which
        // is in neither list is taken without a draw.
        for (uint32_t i = 0; i < table->m_orders.GetCount() && record == nullptr; ++i) {
            const ZaduzoravOrderRecord* r = table->m_orders.At(static_cast<int32_t>(i));
            if (r->flag != 0 && EvaluateCondition(r->condition) && !InLists(r->id)) record = r;
        }
    }
    if (record == nullptr) {
        std::vector<const ZaduzoravOrderRecord*> candidates;
        for (uint32_t i = 0; i < table->m_orders.GetCount(); ++i) {
            const ZaduzoravOrderRecord* r = table->m_orders.At(static_cast<int32_t>(i));
            if (EvaluateCondition(r->condition) && !InLists(r->id)) candidates.push_back(r);
        }
        // Must come before the draw: RandBelow gives 0 for an empty list, and index 0 would lie
        // outside the vector.
        if (candidates.empty()) return false;
        record = candidates[RandBelow(static_cast<uint32_t>(candidates.size()))];
    }
    // The target: each holding target gets a random number, the lowest wins (ties: table order).
    const ZaduzoravOrderData* target = nullptr;
    uint32_t best = 0;
    for (uint32_t i = 0; i < record->dataRefs[1]; ++i) {
        const ZaduzoravOrderData* d = table->GetOrderData(static_cast<uint16_t>(record->dataRefs[0] + i));
        if (d == nullptr || !EvaluateCondition(d->condition)) continue;
        // Targets whose condition fails take no number. Draws of 7300, 1200 and 1200 choose the
        // second target, since an equal number does not replace the best.
        const uint32_t number = RandBelow(10000);
        if (target == nullptr || number < best) {
            target = d;
            best = number;
        }
    }
    // Left before the slot is written, so an order without a usable target does not leave a
    // half-filled entry.
    if (target == nullptr) return false;
    uint32_t need = target->value2;
    // The added 1 makes the maximum reachable: for 3 to 5, RandBelow(3) gives 0 to 2 and the need
    // is 3, 4 or 5. A maximum not above the minimum leaves the minimum as it is.
    if (target->value3 > target->value2) need += RandBelow(uint32_t{target->value3} - target->value2 + 1u);
    VS_QUEST_ZADUZORAV_INFO& e = *slot;
    e = {};
    e.info.target_id_crc = varo::hash32(target->value1);
    // The saved field is one byte, so a larger need is held at 255 instead of wrapping to a small
    // one.
    e.info.need_num = static_cast<uint8_t>(std::min<uint32_t>(need, 255));
    e.info.count = 0;
    e.orderId = varo::hash32(record->id);
    e.orderType = record->value3;
    e.orderMapId = varo::hash32(record->value4);
    e.isUnique = record->flag != 0;
    e.time = GetCurrentRealTime();
    e.phase = 1;
    e.newFlg = true;
    // Postings by id stamp the time as well, so they put off the next timed posting by a full
    // interval.
    m_Permanent.LastRegistTime = e.time;
    return true;
}

// Id 0 leaves the choice to the board, while an id the table does not know is refused.
bool CGDDQuestStatus::PostZaduzoravQuestById(uint32_t id) {
    const GDSZaduzoravQuestConfig* table = Orders();
    if (table == nullptr) return false;
    if (id == 0) return PostZaduzoravQuest(nullptr);
    const ZaduzoravOrderRecord* record = table->FindZaduzoravQuestRecord(id);
    return record != nullptr && PostZaduzoravQuest(record);
}

// ---- Accepting, progress, rewards ----------------------------------------------------------

bool CGDDQuestStatus::AcceptZaduzoravQuest(VS_QUEST_ZADUZORAV_INFO* boardEntry) {
    if (Orders() == nullptr || boardEntry == nullptr || IsFree(*boardEntry)) return false;
    // The place is found before anything changes, so a full accepted list leaves the request on
    // the board.
    VS_QUEST_ZADUZORAV_INFO* accepted = FindFreeZaduzoravSlot(false);
    if (accepted == nullptr) return false;
    *accepted = *boardEntry;
    // The id is kept because the removal clears the board entry and packs both lists; the accepted
    // entry is then found again by this id rather than through the old pointer.
    const uint32_t id = accepted->orderId;
    RemoveZaduzoravEntry(boardEntry);
    accepted = FindAcceptedZaduzoravQuest(id);
    accepted->phase = 2;
    // Item requests are counted from what the player already holds, so one can reach phase 255
    // right here. Phase 2 has to be set before this call, or it would overwrite that result.
    // Defeat requests (type 3) start from the count copied from the board.
    if (accepted->orderType != 3) UpdateZaduzoravProgress(accepted->orderType, 0);
    MarkQuestListChanged();
    FireTrigger(kTriggerAccepted, id);
    return true;
}

void CGDDQuestStatus::UpdateZaduzoravProgress(uint8_t orderType, uint32_t targetId) {
    if (Orders() == nullptr) return;
    // The request the info window shows, whose changes rebuild its quest area.
    const IQuestInfoWindow* window = GetQuestInfoWindow();
    // 0 means that no request is on display, and then no change below asks for a rebuild.
    const uint32_t navigated = window != nullptr && window->IsQuestShown() ? m_Permanent.QuestNaviId.value : 0u;
    bool changed = false;
    for (VS_QUEST_ZADUZORAV_INFO& e : m_Permanent.accept) {
        if (IsFree(e) || (orderType != 0 && e.orderType != orderType)) continue;
        const bool shown = navigated != 0 && e.orderId.value == navigated;
        if (e.orderType == 3) {
            // The count is one byte: it stops at 255 instead of wrapping.
            if (targetId != 0 && targetId == e.info.target_id_crc) {
                // A target id of 0 does not get here, so a general update with type 0 and id 0
                // recounts items without adding a defeat. The phase of a defeat request is left
                // alone.
                if (e.info.count < 255) ++e.info.count;
                changed = changed || shown;
            }
        } else if (e.orderType == 1 || e.orderType == 2) {
            const uint8_t before = e.info.count;
            const uint32_t held = GetItemCountResolved(e.info.target_id_crc, false, false, false);
            // With a need of 5, holding 2 gives count 2 and phase 2, and holding 9 gives count 5
            // and phase 255. Losing items later takes a finished request back to phase 2. The cast
            // loses nothing, as held is below a one-byte need here.
            if (held < e.info.need_num) {
                e.info.count = static_cast<uint8_t>(held);
                e.phase = 2;
            } else {
                e.info.count = e.info.need_num;
                e.phase = 255;
            }
            changed = changed || (shown && e.info.count != before);
        }
    }
    // Done once after the loop, so the window is rebuilt from final counts.
    if (changed && window != nullptr) window->ShowZaduzoravQuest(navigated);
}

// Goes by the counts and not by the phase, because progress does not raise the phase of a defeat
// request. A request without a target counts as complete.
bool CGDDQuestStatus::IsZaduzoravQuestComplete(uint32_t id) {
    const VS_QUEST_ZADUZORAV_INFO* e = FindAcceptedZaduzoravQuest(id);
    return e != nullptr && (e->info.target_id_crc == 0 || e->info.count >= e->info.need_num);
}

void CGDDQuestStatus::CalcZaduzoravReward(uint32_t id, ZADUZORAV_REWARD& out, bool showComplete) {
    const GDSZaduzoravQuestConfig* table = Orders();
    const VS_QUEST_ZADUZORAV_INFO* e = FindZaduzoravQuest(id);
    const ZaduzoravOrderRecord* record = table != nullptr && e != nullptr ? table->FindZaduzoravQuestRecord(id) : nullptr;
    // Leaves out untouched, so the caller sees its own initial values for an unknown request.
    if (record == nullptr) return;
    out.orderId = id;
    out.orderType = record->value3;
    if (e->info.target_id_crc != 0) {
        out.targetId = e->info.target_id_crc;
        out.need = e->info.need_num;
        // The count is for display; the amounts below are worked out from the need, whatever the
        // progress.
        out.count = showComplete ? e->info.need_num : e->info.count;
        const ZaduzoravOrderData* target = TargetOf(*table, *record, e->info.target_id_crc);
        const ZaduzoravItemRecord* base = RewardBaseOf(*table, e->orderType, e->info.target_id_crc);
        // A target no longer found in the order's range gives rate 0, and with it no points,
        // experience or money. The items further down do not depend on it.
        const float rate = target != nullptr ? target->optionalValue : 0.0f;
        if (base != nullptr) {
            out.points = Reward(base->value2, rate, out.need);
            out.exp = ClampI32(Reward(base->value3, rate, out.need));
            out.money = Reward(base->value4, rate, out.need);
        }
    }
    uint32_t items = 0;
    // The reward holds two items. Null records do not use up a place, so the first two that exist
    // are taken.
    for (uint32_t i = 0; i < record->rewardRefs[1] && items < 2; ++i) {
        const ZaduzoravOrderReward* r = table->GetOrderReward(static_cast<uint16_t>(record->rewardRefs[0] + i));
        if (r == nullptr) continue;
        out.itemIds[items] = r->value1;
        out.itemCounts[items] = r->value2;
        ++items;
    }
}

bool CGDDQuestStatus::ReportZaduzoravQuest(uint32_t id) {
    VS_QUEST_ZADUZORAV_INFO* e = FindAcceptedZaduzoravQuest(id);
    if (e == nullptr || Orders() == nullptr) return false;
    ZADUZORAV_REWARD reward;
    // Has to run before the removal at the end, since it looks the request up in the lists.
    CalcZaduzoravReward(id, reward, true);
    m_lastReport = reward;
    // Experience is only collected here; GrantPendingQuestExp hands it to the party later.
    AddPendingExp(m_pendingExp, reward.exp);
    AddZaduzoravPoints(ClampI32(reward.points));
    AddMoney(ClampI32(reward.money));
    for (uint32_t i = 0; i < 2; ++i) {
        if (reward.itemIds[i] != 0) ResolveItemGrant(reward.itemIds[i], reward.itemCounts[i], nullptr);
    }
    // If navigation followed this request it moves to the current story quest, or to 0 without
    // one, so that it does not point at a removed request.
    if (m_Permanent.QuestNaviId == id) {
        const QuestDataRecord* story = GetCurrentStoryQuest();
        m_Permanent.QuestNaviId = varo::hash32(story != nullptr ? story->questId : 0);
    }
    if (GameDataTableSet* c = GetGameDataContainer()) {
        uint32_t& cleared = c->playData.m_Permanent.m_clearZaduzoravQstNum;
        // The counter stops at 999999999, and the trophy check sees the value with this report
        // included.
        if (cleared < 999999999u) ++cleared;
        CheckTrophyConditions(10, false, cleared, 0, false);
    }
    // Looked up again by id, so the removal does not rely on the entry having stayed in place
    // during the grants above.
    RemoveZaduzoravEntry(FindAcceptedZaduzoravQuest(id));
    FireTrigger(kTriggerReported, id);
    MarkQuestListChanged();
    return true;
}

// ---- Table quests --------------------------------------------------------------------------

const QuestDataRecord* GetCurrentStoryQuest() {
    const GDSQuestConfig* quests = LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    const CGDDQuestStatus* status = GetQuestStatus();
    // Null when the quest table or the status is missing, so callers test the record before they
    // read its id.
    return quests != nullptr && status != nullptr ? quests->FindQuestRecord(status->m_storyQuestId) : nullptr;
}

bool IsQuestInfoRefreshSuppressed() {
    const CGDDQuestStatus* status = GetQuestStatus();
    return status != nullptr && status->m_infoRefreshSuppressed != 0;
}

void SetQuestInfoRefreshSuppressed(uint8_t value) {
    if (CGDDQuestStatus* status = GetQuestStatus()) status->m_infoRefreshSuppressed = value;
}

void GrantQuestClearReward(uint32_t questId) {
    const GDSQuestConfig* quests = LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    const QuestDataRecord* quest = quests != nullptr ? quests->FindQuestRecord(questId) : nullptr;
    const QuestRewardRecord* reward = quest != nullptr ? quests->m_rewards.At(quest->rewardIndex) : nullptr;
    CGDDQuestStatus* status = GetQuestStatus();
    GameDataTableSet* c = GetGameDataContainer();
    // All parts are checked before the first grant, so a missing one gives nothing rather than
    // part of the reward.
    if (reward == nullptr || status == nullptr || c == nullptr) return;
    AddMoney(reward->money);
    AddKingdomPoints(reward->kingdomCurrency);
    AddPendingExp(status->m_pendingExp, reward->amount);
    if (reward->grantedId != 0) {
        CHARA_ADD_OPTIONS options;
        // The record's granted count serves as the level here, and 0 is raised to 1.
        options.level = std::max<uint8_t>(1, reward->grantedCount);
        options.rank = reward->value6;
        CharaHandle scouted;
        // The trophy check runs only after a successful scouting, with the people counted
        // afterwards so the newcomer is included.
        if (ScoutKingdomResident(&scouted, static_cast<uint32_t>(reward->grantedId), &options)) {
            CheckTrophyConditions(17, false, CountPeople(), 0, false);
        }
    }
    ITEM_GRANT_OPTIONS grant;
    const auto* limits = LoadedGameTable<GDSCommonLimitConfig>(GameDataSlot::CommonLimitConfig);
    const DlcValueRecord* content = limits != nullptr ? limits->FindDlcQuest(questId) : nullptr;
    grant.contentByte = content != nullptr ? static_cast<uint8_t>(content->value) : 0;
    for (uint32_t i = 0; i < reward->itemCount; ++i) {
        // The items stand in consecutive records: a first item of 20 with a count of 3 reads 20,
        // 21 and 22. The index is formed in 32 bits to keep it from wrapping.
        const QuestRewardItemRecord* item = quests->m_rewardItems.At(static_cast<int32_t>(uint32_t{reward->firstItem} + i));
        if (item != nullptr) ResolveItemGrant(item->itemId, item->count, &grant);
    }
    uint16_t& cleared = c->playData.m_Permanent.m_clearSubQstNum;
    // The counter stops at 999, and the trophy check still runs with that value on later clears.
    if (cleared < 999) ++cleared;
    CheckTrophyConditions(9, false, cleared, 0, false);
    // The purposes that count cleared quests follow the new count; they name no item (id 0).
    const uint32_t noItem = 0;
    UpdateQuestItemProgress(12, noItem, 0);
}

void GrantPendingQuestExp() {
    CGDDQuestStatus* status = GetQuestStatus();
    if (status == nullptr || status->m_pendingExp == 0) return;
    const int32_t pending = status->m_pendingExp;
    // Cleared before the grant, so the same amount cannot be given twice and experience added
    // meanwhile stays for the next call.
    status->m_pendingExp = 0;
    // A negative amount (only a damaged save holds one) gives nothing rather than a wrapped gain.
    if (pending > 0) DistributePartyExp(static_cast<uint32_t>(pending), false);
}

}  // namespace vesk
