// The parts hit check table: sorted by the compiler, bisected by hash.
#include "game/battle/parts_hit_checks.h"

#include <algorithm>
#include <array>

#include "engine/foundation/hash.h"

namespace vesk {
namespace {

// Maps the CRC-32 of six fixed names to a check function through a table sorted during
// compilation. All six rows share this one function, which answers false whatever the character or
// arguments, while an unlisted hash yields null, so a caller can still tell a known name from an
// unknown one.
bool NoHitCheckYet(const void*, const varo::ParamValue*, uint32_t) {
    return false;
}

struct HitCheckRow {
    uint32_t hash;
    PartsHitCheckFn check;
};

consteval std::array<HitCheckRow, 6> SortedChecks() {
    std::array<HitCheckRow, 6> rows = {{
        {varo::ConstCrc32("CheckHitFpMode"), &NoHitCheckYet},
        {varo::ConstCrc32("CheckHPUnder"), &NoHitCheckYet},
        {varo::ConstCrc32("CheckHPOver"), &NoHitCheckYet},
        {varo::ConstCrc32("CheckEnableParts"), &NoHitCheckYet},
        {varo::ConstCrc32("CheckIsAddStatusId"), &NoHitCheckYet},
        {varo::ConstCrc32("CheckIsControlCharaLength"), &NoHitCheckYet},
    }};
    // Row order in the list above is free, because sorting by hash establishes the order the
    // bisection needs.
    std::sort(rows.begin(), rows.end(), [](const HitCheckRow& a, const HitCheckRow& b) { return a.hash < b.hash; });
    return rows;
}

constexpr std::array<HitCheckRow, 6> kChecks = SortedChecks();

}  // namespace

PartsHitCheckFn FindPartsHitCheck(uint32_t nameHash) {
    const auto it = std::lower_bound(kChecks.begin(), kChecks.end(), nameHash,
                                     [](const HitCheckRow& row, uint32_t hash) { return row.hash < hash; });
    // The end test comes first because a hash above the largest key leaves no row to dereference.
    return it != kChecks.end() && it->hash == nameHash ? it->check : nullptr;
}

}  // namespace vesk
