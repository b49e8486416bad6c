// Property data files, as the resource property manager reads them: either form is loaded into
// a data set, every class's values are walked (texts read, arrays indexed) and a resource
// property is made from each class over the one before it (its base), which copies and merges
// the values. Everything goes when the set does.
#include <cstring>

#include "engine/object/property/property_file.h"
#include "engine/object/property/res_property.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_property_file {

namespace {

using namespace varo;

constexpr uint8_t kArea = 37;

void TouchValues(const ParamValueTable& table) {
    for (uint32_t i = 0; i < table.m_count; ++i) {
        const ParamValue& v = table.m_pRecords[i].m_value;
        if (const char* text = v.GetText()) (void)std::strlen(text);
        for (uint32_t e = 0; e < v.m_count && e < 64; ++e) (void)v.GetInt(e);
    }
}

}  // namespace

VARO_FUZZ_TARGET(property_file) {
    fuzz::SetUpEnvironment();
    const uint64_t before = fuzz::LiveBlocks();
    {
        PropertyDataSet set;
        set.Load(kArea, data, static_cast<uint32_t>(size));
        CResProperty resources[4];
        for (uint32_t c = 0; c < set.GetClassCount(); ++c) {
            const PropertyClassInfo* info = set.GetClass(c);
            if (info == nullptr) __builtin_trap();
            TouchValues(info->m_values);
            if (c < 4) {
                PropertyClassInfo copy = *info;
                copy.m_instPoolNum = 0;  // class pools live for the process; inputs must not share them
                CResProperty& res = resources[c];
                if (res.Setup(kArea, copy, c > 0 ? &resources[c - 1] : nullptr)) TouchValues(res.GetAppliedValues());
            }
        }
    }
    fuzz::ExpectLiveBlocks(before, "property file");
    return 0;
}

}  // namespace fuzz_property_file
