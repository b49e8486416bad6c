// The behaviour trigger table: behaviours keyed by two ids, each with its targets (a kind, 0 for
// any, and a key), each target with its execution types (a condition and its events). Filled in
// place with the string table copied for the conditions. The behaviour list is not sorted:
// lookups scan. Queries answer null while the table is not loaded.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "BEHAVIOR_AI_INFO_TARGET_EXE_TYPE" with its "_EVENT" values (the reaction ids). The mode says
// how its reactions run: 0 until one answers 1, 1 until one answers 0. An entry gives the mode as
// an integer before its condition text, or only the text (mode 0).
struct BehaviorExecution {
    const ConditionBuffer* condition;  // null: always
    uint32_t* events;
    uint32_t eventCount;
    int32_t mode;
};
// "BEHAVIOR_AI_INFO_TARGET": kind (value 2) 0 is a wildcard on the key (value 1).
struct BehaviorTarget {
    uint32_t kind;
    uint32_t key;
    uint8_t value3;
    BehaviorExecution* executions;
    uint32_t count;
};
// "BEHAVIOR_AI_INFO": key (second id << 32) | first id.
struct BehaviorRecord {
    uint64_t key;
    BehaviorTarget* targets;
    uint32_t count;
    static uint64_t GetKey(const BehaviorRecord& r) { return r.key; }
};

class GDSBehaviorTriggerConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSBehaviorTriggerConfig";

    ~GDSBehaviorTriggerConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_behaviors.Clear();
        m_pStringTable = nullptr;
    }
    const BehaviorRecord* FindBehavior(uint32_t first, uint32_t second) const;
    // The execution for the target {kind, key}: the exact behaviour first, then the one of the
    // first id alone; in a behaviour, an exact target's first holding execution, else the last
    // wildcard target's.
    const BehaviorExecution* FindBehaviorExecution(uint32_t first, uint32_t second, uint32_t targetKind,
                                                   uint32_t targetKey) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<BehaviorRecord> m_behaviors;  // "BEHAVIOR_AI_INFO"
    const char* m_pStringTable = nullptr;
};

#define VESK_BEHAVIOR_TRIGGER_READERS(X)                                                               \
    X(BEHAVIOR_AI_INFO_LIST_BEG) X(BEHAVIOR_AI_INFO) X(BEHAVIOR_AI_INFO_LIST_END)                      \
    X(BEHAVIOR_AI_INFO_TARGET_LIST_BEG) X(BEHAVIOR_AI_INFO_TARGET) X(BEHAVIOR_AI_INFO_TARGET_LIST_END) \
    X(BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_BEG) X(BEHAVIOR_AI_INFO_TARGET_EXE_TYPE)                   \
    X(BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_END) X(BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT_LIST_BEG)    \
    X(BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT) X(BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT_LIST_END)
#define VESK_DECLARE_BEHAVIOR_TRIGGER_READER(TAG) \
    int32_t ReadBehaviorTriggerConfig_##TAG(varo::CParamCursor& cursor);
VESK_BEHAVIOR_TRIGGER_READERS(VESK_DECLARE_BEHAVIOR_TRIGGER_READER)
#undef VESK_DECLARE_BEHAVIOR_TRIGGER_READER

}  // namespace vesk
