// Compiled conditions of the event data. A compiled condition is an expression the event system
// evaluates; until that system is complete, its evaluator is installed by whoever owns the
// conditions (tests, the event data loader). Invariant: a null condition is never true.
#pragma once

namespace vesk {

struct COMPILED_CONDITION;

using ConditionEvaluatorFn = bool (*)(const COMPILED_CONDITION* condition);

// True when the compiled condition holds; false for null or without an evaluator.
bool EvaluateCondition(const COMPILED_CONDITION* condition);
// Installs the evaluator (null: none).
void SetConditionEvaluator(ConditionEvaluatorFn evaluator);

}  // namespace vesk
