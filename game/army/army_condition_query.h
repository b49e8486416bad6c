// The army battle's answers to the condition predicates, installed once at start-up.
#pragma once

namespace vesk {

void InstallArmyConditionQuery();

}  // namespace vesk
