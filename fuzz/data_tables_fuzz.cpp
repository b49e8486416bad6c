// The game data tables read from binary configuration images, as their load callbacks fill them:
// a text table (plain texts and nouns, the nouns' shared forms), a parameter array (the function
// point table: one array per kind, records filled by field name) and a text map. Every record
// is read back through the tables' lookups, and each table is released by its release callback.
#include <cstring>

#include "engine/file/param_array.h"
#include "engine/file/res_text.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "game/data/maps/func_point_config.h"
#include "game/data/text_map.h"

namespace fuzz_data_tables {

namespace {

constexpr uint8_t kArea = 13;  // DATA_STATIC_SWITCH

void ReadText(const char* text) {
    if (text != nullptr) (void)std::strlen(text);
}

}  // namespace

VARO_FUZZ_TARGET(data_tables) {
    using namespace varo;
    // Each list head takes the count it announces, zero-filled; the lookups read every record and
    // the sorts and the noun preparation pass over them: the budget bounds what an announced
    // count costs (16 MB holds a million text records, far more than a language's texts).
    fuzz::SetUpEnvironment(16u << 20);
    const uint64_t before = fuzz::LiveBlocks();
    const uint32_t bytes = static_cast<uint32_t>(size);
    {
        CResText texts;
        if (LoadTextTable(&texts, kArea, data, bytes)) {
            for (uint32_t i = 0; i < texts.m_texts.GetCount(); ++i) {
                const TextInfoRecord& r = texts.m_texts.Data()[i];
                ReadText(r.text);
                // The list is sorted at its end entry; a file without one leaves lookups that
                // may miss, never read outside.
                if (const char* const* found = texts.Find(r.idHash, r.variant)) ReadText(*found);
            }
            for (uint32_t i = 0; i < texts.m_nouns.GetCount(); ++i) {
                const NounInfoRecord& r = texts.m_nouns.Data()[i];
                for (const char* form : r.forms) ReadText(form);
                (void)texts.FindWord(r.idHash, r.variant);
            }
        }
        ReleaseTextTable(kArea, &texts);

        vesk::GDSFuncPointConfig points;
        if (ReadParamArray(&points, kArea, data, bytes)) {
            for (const ParamKindEntry* kind = points.GetKindTable(); kind->name != nullptr; ++kind) {
                const ParamArrayDescriptor* array = points.FindArray(kind->tagHash);
                if (array == nullptr) continue;
                const auto* records = static_cast<const uint8_t*>(array->elements);
                volatile uint8_t last = 0;
                for (uint32_t i = 0; records != nullptr && i < array->count; ++i)
                    last = records[uint64_t{i} * kind->recordSize + kind->recordSize - 1];
                (void)last;
            }
            uint32_t count = 0;
            const auto* moves = points.GetRecords<vesk::MovePointInfo>(CalcNameHash("FUNC_MOVE_POINT_INFO"), &count);
            for (uint32_t i = 0; moves != nullptr && i < count; ++i) ReadText(moves[i].name);
        }
        ReleaseParamArray(kArea, &points);

        vesk::GDSTextMap map;
        if (vesk::LoadTextMap(&map, kArea, data, bytes)) {
            for (uint32_t i = 0; i < map.m_records.GetCount(); ++i) {
                const vesk::TextMapRecord& r = map.m_records.Data()[i];
                ReadText(r.voiceCue);
                ReadText(r.secondVoiceCue);
                // Sorted at the map's end entry, like the text list: a miss is no finding.
                (void)map.Find(r.textIdHash, r.variant);
            }
        }
        vesk::ReleaseTextMap(kArea, &map);
    }
    fuzz::ExpectLiveBlocks(before, "game data tables");
    return 0;
}

}  // namespace fuzz_data_tables
