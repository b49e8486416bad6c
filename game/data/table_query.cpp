// The condition test the table queries share.
#include "game/data/table_query.h"

namespace vesk {
namespace table_query_detail {
ConditionEvaluatorFn g_evaluator = nullptr;
}  // namespace table_query_detail

ConditionEvaluatorFn SetConditionEvaluator(ConditionEvaluatorFn evaluator) {
    const ConditionEvaluatorFn previous = table_query_detail::g_evaluator;
    table_query_detail::g_evaluator = evaluator;
    return previous;
}

bool ConditionHolds(const DecodedCondition* condition) {
    if (condition == nullptr) return true;
    if (condition->kind != 0) return false;
    return table_query_detail::g_evaluator == nullptr || table_query_detail::g_evaluator(*condition);
}

}  // namespace vesk
