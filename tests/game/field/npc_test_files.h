// A common NPC file of the NPC tests: ranges, a far range, hearing and two motion sets, the
// second ("shop") built on the first ("base").
#pragma once

#include "tools/cfgwriter/writer.h"

namespace vesk::test {

inline cfgw::Writer CommonNpcFile() {
    cfgw::Writer w;
    w.Entry("NEAR_RANGE").Float(3.0f).Float(45.0f).Float(4.0f);
    w.Entry("FAR_RANGE").Float(9.0f);
    w.Entry("HEARING_RANGE").Float(2.0f).Float(3.0f).Int(7);
    w.Entry("ACT_TYPE_NUM").Int(2);
    w.Entry("ACT_TYPE_BEGIN").Str("base");
    w.Entry("ACT_TYPE").Int(1).Str("stroll");
    w.Entry("ACT_TYPE_END");
    w.Entry("ACT_TYPE_BEGIN").Str("shop").Str("base");
    w.Entry("ACT_TYPE").Int(3).Str("bow");
    w.Entry("ACT_TYPE_END");
    return w;
}

}  // namespace vesk::test
