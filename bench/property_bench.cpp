// Property access by name hash against a direct member write, a property resolved once against a
// direct member read, and applying stored values with correct and with stale index hints.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/object/object_link.h"

namespace {

class CBenchProp : public varo::CProperty {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    int32_t m_a = 0;
    float m_speed = 0.0f;
    float m_pos[3] = {};
    uint32_t m_flags = 0;
    int32_t m_last = 0;
};
// clang-format off
VARO_PROPERTY_TABLE(CBenchProp, varo::CProperty::PropertyTable()){
    VARO_PROP(m_a),
    VARO_PROP(m_speed),
    VARO_PROP(m_pos),
    VARO_PROP(m_flags),
    VARO_PROP(m_last),
} VARO_PROPERTY_TABLE_END;
// clang-format on

using varo::operator""_h;

void BM_DirectMemberWrite(benchmark::State& state) {
    CBenchProp prop;
    int32_t v = 0;
    for (auto _ : state) {
        prop.m_last = ++v;
        benchmark::DoNotOptimize(prop);
    }
}
BENCHMARK(BM_DirectMemberWrite);

// The read a per-frame reader makes: the object comes through a volatile pointer, so every
// iteration loads the member again (the sums keep the loads).
void BM_DirectMemberRead(benchmark::State& state) {
    CBenchProp prop;
    prop.m_last = 3;
    const CBenchProp* volatile source = &prop;
    int64_t sum = 0;
    for (auto _ : state) {
        const CBenchProp* object = source;
        sum += object->m_last;
    }
    benchmark::DoNotOptimize(static_cast<const int64_t&>(sum));
}
BENCHMARK(BM_DirectMemberRead);

// The same read through a property resolved once (the table checked on every read).
void BM_ResolvedPropertyRead(benchmark::State& state) {
    CBenchProp prop;
    prop.m_last = 3;
    const varo::PropertyDescTable* table = prop.GetPropertyTable();
    varo::ResolvedProperty last("m_last"_h);
    const CBenchProp* volatile source = &prop;
    int64_t sum = 0;
    for (auto _ : state) {
        const CBenchProp* object = source;
        sum += last.ReadValue<int32_t>(table, object, 0);
    }
    benchmark::DoNotOptimize(static_cast<const int64_t&>(sum));
}
BENCHMARK(BM_ResolvedPropertyRead);

void BM_SetValueByHash(benchmark::State& state) {
    CBenchProp prop;
    const varo::PropertyDescTable* table = prop.GetPropertyTable();
    int32_t v = 0;
    for (auto _ : state) {
        table->SetValueByHash("m_last"_h, &prop, varo::ParamValue::Int(++v));
        benchmark::DoNotOptimize(prop);
    }
}
BENCHMARK(BM_SetValueByHash);

void BM_SetFloatFromIntByHash(benchmark::State& state) {
    CBenchProp prop;
    const varo::PropertyDescTable* table = prop.GetPropertyTable();
    int32_t v = 0;
    for (auto _ : state) {
        table->SetValueByHash("m_speed"_h, &prop, varo::ParamValue::Int(++v));
        benchmark::DoNotOptimize(prop);
    }
}
BENCHMARK(BM_SetFloatFromIntByHash);

void BM_GetRawByHash(benchmark::State& state) {
    CBenchProp prop;
    const varo::PropertyDescTable* table = prop.GetPropertyTable();
    int32_t out = 0;
    for (auto _ : state) {
        table->GetRawByHash("m_last"_h, &prop, &out, 4);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_GetRawByHash);

// Per record: arg 0 = hints correct, 1 = every hint stale (looked up by hash and repaired, then
// spoiled again so each iteration pays the search).
void BM_ApplyValues(benchmark::State& state) {
    CBenchProp prop;
    const varo::PropertyDescTable* table = prop.GetPropertyTable();
    const uint32_t names[5] = {"m_a"_h, "m_speed"_h, "m_pos"_h, "m_flags"_h, "m_last"_h};
    std::vector<varo::PropertyValueRecord> records(5);
    for (uint32_t i = 0; i < 5; ++i) {
        records[i].m_nameHash = names[i];
        records[i].m_value = varo::ParamValue::Int(static_cast<int32_t>(i));
        uint32_t index = 0;
        table->Find(names[i], &index);
        records[i].m_indexHint = index;
    }
    const bool stale = state.range(0) != 0;
    for (auto _ : state) {
        if (stale) {
            for (auto& r : records) r.m_indexHint = 0;
        }
        varo::ApplyPropertyValues(table, &prop, records.data(), 5);
        benchmark::DoNotOptimize(prop);
    }
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_ApplyValues)->Arg(0)->Arg(1);

}  // namespace
