// The Zozoz talk file's readers and staged loader, and the talk pick. The scratch list of holding
// infos is sized by the info count (one place per info record that can hold), never by the entry
// count.
#include "game/data/events/zozoz_talk_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/data/table_loader.h"
#include "game/data/tags/talk_quest_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Loads talk infos, each with a condition and a run of weighted entries, and picks one entry among
// the infos whose condition holds. The readers fill two staged lists, and a run is linked by
// pointer into the data list, so the data has to be read before the infos that refer to it.
// MoveInto installs both lists and the strings. PickZozozTalk then prefers a forced entry and
// otherwise draws by weight.
struct ZozozImage : TableImage {
    static constexpr uint32_t kImageKind = "ZozozTalkConfigImage"_h;
    TRecordList<ZozozTalkInfo> infos;
    TRecordList<ZozozTalkData> data;
    template <class F>
    void ForEachList(F f) {
        f(infos);
        f(data);
    }
    void MoveInto(GDSZozozTalkConfig& table) {
        MoveRecordList(table.m_infos, infos);
        MoveRecordList(table.m_data, data);
        table.m_pStringTable = strings;
    }
};

bool LoadZozozCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadZozozTalkConfig(static_cast<GDSZozozTalkConfig*>(table), areaId, data, size);
}

}  // namespace

// The openings do not test the count: 0 gives no block, a negative count no request.
int32_t ReadZozozTalkConfig_ZOZOZ_TALK_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    ZozozImage* image = ImageOf<ZozozImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->data, kOpenUntestedCount) : 0;
}
int32_t ReadZozozTalkConfig_ZOZOZ_TALK_DATA(varo::CParamCursor& cursor) {
    ZozozImage* image = ImageOf<ZozozImage>(cursor);
    if (image == nullptr) return 0;
    ZozozTalkData* record = NextRecord(image->current, image->data);
    if (record == nullptr) return 0;
    record->value1 = cursor.GetInt();
    record->forced = static_cast<uint16_t>(cursor.GetInt());
    record->weight = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadZozozTalkConfig_ZOZOZ_TALK_DATA_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<ZozozImage>(cursor) != nullptr ? 1 : 0;
}
int32_t ReadZozozTalkConfig_ZOZOZ_TALK_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    ZozozImage* image = ImageOf<ZozozImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->infos, kOpenUntestedCount) : 0;
}
// Sets only the value and the condition; the entries come from the reference entry that follows
// the info.
int32_t ReadZozozTalkConfig_ZOZOZ_TALK_INFO(varo::CParamCursor& cursor) {
    ZozozImage* image = ImageOf<ZozozImage>(cursor);
    if (image == nullptr) return 0;
    ZozozTalkInfo* record = NextRecord(image->current, image->infos);
    if (record == nullptr) return 0;
    record->value1 = cursor.GetInt();
    record->condition = ReadCondition(*image, cursor);
    return 1;
}
// The run is linked to the data list as it stands: a first index outside it gives a null pointer
// and keeps the count; a run that starts inside keeps only the records that lie inside, so a walk
// over a linked run stays in the list. Users test the pointer first.
int32_t ReadZozozTalkConfig_ZOZOZ_TALK_INFO_REF_DATA(varo::CParamCursor& cursor) {
    ZozozImage* image = ImageOf<ZozozImage>(cursor);
    if (image == nullptr) return 0;
    // The run goes to the info read last, so a reference entry must stand behind its own info and
    // ahead of the next one.
    ZozozTalkInfo* record = LastRecord(image->current, image->infos);
    if (record == nullptr) return 0;
    const int32_t first = cursor.GetInt();
    const auto count = static_cast<uint16_t>(cursor.GetInt());
    record->entries = image->data.At(first);
    // With 10 talk data, a run of 5 at 8 has 2 records inside and is cut to 2. For a null pointer
    // the count itself is used, so the line below leaves it unchanged.
    const int64_t inside = record->entries != nullptr ? int64_t{image->data.GetCount()} - first : count;
    record->count = static_cast<uint16_t>(count < inside ? count : inside);
    // Reports a run that was cut or that has no valid start. An empty run is not reported, even
    // when its first index lies outside the list.
    if ((record->entries == nullptr && count != 0) || record->count != count) {
        varo::ReportBadEntry(cursor, "%s: talk data run of %u at %d passes the %u talk data", image->name, count,
                             first, image->data.GetCount());
    }
    return 1;
}
int32_t ReadZozozTalkConfig_ZOZOZ_TALK_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<ZozozImage>(cursor) != nullptr ? 1 : 0;
}

bool LoadZozozTalkConfig(GDSZozozTalkConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<ZozozImage>(table, areaId, data, size, GetZozozTalkConfigTagTable(), true,
                                       &ReleaseStagedTable<GDSZozozTalkConfig>);
}

varo::ResDataLoadFn GDSZozozTalkConfig::GetLoadCallback() {
    return &LoadZozozCallback;
}

// Looks at the first 255 entries at most, and only a value of exactly 1 counts as forced.
const ZozozTalkData* GDSZozozTalkConfig::FindForcedZozozEntry(const ZozozTalkInfo* info) {
    if (info == nullptr || info->entries == nullptr) return nullptr;
    const uint32_t count = info->count < 255 ? info->count : 255;
    for (uint32_t i = 0; i < count; ++i) {
        if (info->entries[i].forced == 1) return &info->entries[i];
    }
    return nullptr;
}

const ZozozTalkData* GDSZozozTalkConfig::GetZozozEntryAt(const ZozozTalkInfo* info, uint8_t position) {
    if (info == nullptr || info->entries == nullptr || position >= info->count) return nullptr;
    return &info->entries[position];
}

// Works in two passes: the first gathers the holding infos and adds up their weights, the second
// finds the entry that the draw falls on. Null when nothing is loaded, no condition holds, all
// weights are 0, or the scratch list or the random channel is not to be had.
const ZozozTalkData* GDSZozozTalkConfig::PickZozozTalk() const {
    if (!IsLoaded() || m_data.GetCount() == 0 || m_infos.GetCount() == 0) return nullptr;
    const uint32_t infoCount = m_infos.GetCount();
    auto** holding = static_cast<const ZozozTalkInfo**>(
        varo::AllocateFromAllocator(uint64_t{infoCount} * sizeof(const ZozozTalkInfo*), kScratchAreaId));
    if (holding == nullptr) return nullptr;
    uint32_t held = 0;
    uint64_t total = 0;
    const ZozozTalkData* answer = nullptr;
    // A forced entry ends the pass at once, so it wins over the weights gathered before it, and
    // the conditions of later infos are not evaluated.
    for (uint32_t i = 0; i < infoCount && answer == nullptr; ++i) {
        const ZozozTalkInfo* info = m_infos.At(static_cast<int32_t>(i));
        if (info == nullptr || !EvaluateCondition(info->condition)) continue;
        // Each info is stored at most once, so held cannot pass the allocated infoCount places.
        holding[held++] = info;
        for (uint32_t e = 0; info->entries != nullptr && e < info->count; ++e) {
            total += info->entries[e].weight;
            if (info->entries[e].forced == 1) {
                answer = &info->entries[e];
                break;
            }
        }
    }
    varo::IRand* random = varo::GetRandomChannel(kRandomChannel);
    // The sum is kept in 64 bits so that it cannot wrap before this test; Rand takes 32 bits, and
    // a larger total gives no pick. With a forced answer no number is drawn.
    if (answer == nullptr && total != 0 && total <= 0xFFFFFFFFu && random != nullptr) {
        const uint64_t draw = random->Rand(static_cast<uint32_t>(total));
        uint64_t sum = 0;
        // Walks the stored infos in the order they were summed, without evaluating conditions
        // again, so the running sum ends at the same total.
        for (uint32_t h = 0; h < held && answer == nullptr; ++h) {
            for (uint32_t e = 0; holding[h]->entries != nullptr && e < holding[h]->count; ++e) {
                sum += holding[h]->entries[e].weight;
                // With weights 3, 0 and 5 the sums are 3, 3 and 8: a draw of 2 picks the first
                // entry and a draw of 3 the third. The strict comparison keeps an entry of weight
                // 0 from being picked.
                if (sum > draw) {
                    answer = &holding[h]->entries[e];
                    break;
                }
            }
        }
    }
    // The loops break instead of returning so that every path after the allocation passes here.
    // The answer points to a talk data record, not into the scratch list, and stays valid after
    // the free.
    varo::FreeToAllocator(holding, kScratchAreaId);
    return answer;
}

}  // namespace vesk
