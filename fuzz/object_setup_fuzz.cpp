// Object set-up files, either form, as the object loader parses one: the result's names,
// parameter tables and property records are read back and released.
#include <cstring>

#include "engine/script/object_setup_file.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_object_setup {

namespace {

using namespace varo;

void Touch(const ParamValueTable& table) {
    for (uint32_t i = 0; i < table.m_count; ++i) {
        const ParamValue& v = table.m_pRecords[i].m_value;
        if (const char* text = v.GetText()) (void)std::strlen(text);
        for (uint32_t e = 0; e < v.m_count && e < 64; ++e) (void)v.GetInt(e);
    }
}

}  // namespace

VARO_FUZZ_TARGET(object_setup) {
    fuzz::SetUpEnvironment();
    const uint64_t before = fuzz::LiveBlocks();
    {
        ObjectSetupResult result;
        ParseObjectSetupFile(&result, data, static_cast<uint32_t>(size));
        Touch(result.setupParams);
        Touch(result.setupPropParams);
        for (uint32_t r = 0; r < result.recordCount; ++r) {
            if (result.records == nullptr || result.records[r] == nullptr) __builtin_trap();
            Touch(result.records[r]->params);
        }
        result.Release();
    }
    fuzz::ExpectLiveBlocks(before, "object set-up file");
    return 0;
}

}  // namespace fuzz_object_setup
