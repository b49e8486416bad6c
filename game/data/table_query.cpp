// The condition test the table queries share.
#include "game/data/table_query.h"

namespace vesk {

bool ConditionHolds(const DecodedCondition* condition) {
    return EvaluateCondition(condition);
}

}  // namespace vesk
