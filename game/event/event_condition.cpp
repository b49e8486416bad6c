// EvaluateCondition over the installed evaluator.
#include "game/event/event_condition.h"

namespace vesk {

namespace event_condition_detail {
// Holds one process-wide evaluator pointer that SetConditionEvaluator replaces and
// EvaluateCondition calls; until one is installed, or after null is set, every condition evaluates
// to false.
ConditionEvaluatorFn g_conditionEvaluator = nullptr;
}

bool EvaluateCondition(const COMPILED_CONDITION* condition) {
    if (condition == nullptr || event_condition_detail::g_conditionEvaluator == nullptr) return false;
    return event_condition_detail::g_conditionEvaluator(condition);
}

void SetConditionEvaluator(ConditionEvaluatorFn evaluator) {
    event_condition_detail::g_conditionEvaluator = evaluator;
}

}  // namespace vesk
