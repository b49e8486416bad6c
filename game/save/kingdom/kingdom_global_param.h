// CKingdomGlobalParam: the kingdom's tuning values (tick lengths, stock and treasury figures, the
// function rank thresholds, resident experience and production factors, development boosts and
// the kingdom camera's feel). One record with the built-in values from process start; game code
// reads the fields directly, tools and scripts by name through the global parameter registry.
// A value set to 0 where it divides (a tick length) is read as 1 by the kingdom code.
#pragma once

#include <cstdint>

#include "engine/object/property/property.h"

namespace vesk {

struct CKingdomGlobalParam {
    uint32_t checkKGSec = 30;  // seconds per treasury income tick
    uint32_t checkMatSec = 30;  // base seconds per material production tick
    uint32_t checkExpSec = 30;  // seconds per resident experience tick
    uint32_t checkDevSec = 30;  // seconds per development tick
    uint32_t stockMatMaxBase = 100;  // material stock capacity before technologies
    uint32_t kingdomPowerInit = 1000;  // kingdom power of an empty kingdom
    float stockKgParam1 = 3.8e-6f;  // treasury income per second per point of power
    float stockKgParam2 = 0.1f;  // treasury income per second, fixed part
    uint32_t checkNpcEventSec = 10;  // seconds per event countdown tick
    uint32_t checkNpcEventEnableCount = 60;  // countdown that enables an event again
    uint32_t rankMinistySParam = 50000;  // function power for rank 5
    uint32_t rankMinistyAParam = 10000;  // rank 4
    uint32_t rankMinistyBParam = 5000;  // rank 3
    uint32_t rankMinistyCParam = 1000;  // rank 2 (below: rank 1)
    uint32_t rankMinistyDParam = 0;
    uint32_t rank2Exp = 5000;  // shown experience a rank-0 resident needs
    uint32_t rank3Exp = 10000;  // shown experience a rank-1 resident needs
    uint32_t addExpPerSec = 1;
    float rank1MatCheckScale = 0.8f;  // production time factor of a suited worker of rank 0
    float rank2MatCheckScale = 0.65f;
    float rank3MatCheckScale = 0.5f;
    float skillMatchDevScale = 1.5f;  // development power factor of a suited worker
    float addExpBuildingScale = 2.0f;  // experience factor in buildings of function 19
    uint32_t developBoostAddBase = 10;  // base boost percentage
    float developBoostKGScale = 1.5f;  // boost price per point of the starting cost
    float mouseMoveLenMax = 500.0f;
    float mouseMoveScale = 0.08f;
    float mouseDecideWait = 0.3f;
    float mouseInertiaWait = 1.0f;
    float mouseInertiaScale = 0.9f;
    float playerFadeTime = 0.18f;

    static constexpr uint32_t kPropertyCount = 31;
    static const varo::PropertyDescTable* PropertyTable();
};

CKingdomGlobalParam& GetKingdomGlobalParam();
// Every value back to its built-in one.
void SetKingdomGlobalParamDefaults();

}  // namespace vesk
