// The projected-effect data and the manager's tuning set (see proj_eff_data.h).
#include "game/effect/proj_eff_data.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/global_param.h"
#include "engine/object/object.h"

namespace vesk {
using varo::operator""_h;

namespace proj_eff_data_detail {
PROJ_EFF_DATA_LIST g_list;
}  // namespace proj_eff_data_detail

// clang-format off
VARO_PROPERTY_TABLE(CProjEffData, varo::CProperty::PropertyTable()){
    VARO_PROP(drawArea),
    VARO_PROP(effectType),
    VARO_PROP(isSlant),
    VARO_PROP(maxDrawArea),
    VARO_PROP(slantApplyDelayTime),
    VARO_PROP(slantApplyAngle),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CProjEffManager, nullptr){
    VARO_PROP(m_baseFootSize),
    VARO_PROP(m_footStepBias),
    VARO_PROP(m_footStepGroundBit),
} VARO_PROPERTY_TABLE_END;
// clang-format on

const PROJ_EFF_DATA_LIST& GetProjEffDataList() {
    return proj_eff_data_detail::g_list;
}

void CProjEffData::Register() {
    PROJ_EFF_DATA_LIST& list = proj_eff_data_detail::g_list;
    if (!m_linked) {
        m_pPrevData = list.tail;
        m_pNextData = nullptr;
        if (list.tail != nullptr) list.tail->m_pNextData = this;
        if (list.head == nullptr) list.head = this;
        list.tail = this;
        ++list.count;
        m_linked = true;
    }
    const varo::CObject* owner = GetObject();
    if (owner == nullptr || (owner->GetTag() & kPreBuiltTag) == 0) m_enable = 1;
}

void CProjEffData::Unlink() {
    if (!m_linked) return;
    PROJ_EFF_DATA_LIST& list = proj_eff_data_detail::g_list;
    if (m_pPrevData != nullptr) m_pPrevData->m_pNextData = m_pNextData;
    if (m_pNextData != nullptr) m_pNextData->m_pPrevData = m_pPrevData;
    if (list.head == this) list.head = m_pNextData;
    if (list.tail == this) list.tail = m_pPrevData;
    if (list.count > 0) --list.count;
    m_pPrevData = m_pNextData = nullptr;
    m_linked = false;
}

void CProjEffData::Detach() {
    Unlink();
    TAddPropertyCreator::Detach();
}

CProjEffManager& GetProjEffManager() {
    static CProjEffManager s_manager;
    return s_manager;
}

namespace proj_eff_data_detail {

void* ProjEffManagerInstance() {
    return &GetProjEffManager();
}
const varo::PropertyDescTable* ProjEffManagerTable(void*) {
    return CProjEffManager::PropertyTable();
}

void CompleteAtStartup() {
    varo::CompleteAndBindClass<CProjEffData>("CProjEffData"_h);
}
void BindAtStartup() {
    varo::BindGlobalParam("CProjEffManager"_h, &ProjEffManagerInstance, &ProjEffManagerTable);
}
VARO_STARTUP_RECORD(kProjEffDataRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
VARO_STARTUP_RECORD(kProjEffManagerRecord, varo::StartupKind::kGlobalParams, varo::kStartupRankGame,
                    &BindAtStartup, nullptr, nullptr);

}  // namespace proj_eff_data_detail
}  // namespace vesk
