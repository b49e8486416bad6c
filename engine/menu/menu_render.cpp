// The menu renderer component: its type, class registration, set-up and render list.
#include "engine/menu/menu_render.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"

namespace varo {
namespace menu_render_detail {

CMenuRender* g_pCurrentMenuRender = nullptr;

const char* const kMenuRenderShaderNames[CMenuRender::kShaderCount] = {
    "Depth",         "Depth",         "InstanceDraw",          "InstanceDrawIndirect",
    "InstanceDepth", "InstanceDepth", "InstanceDepthIndirect", "InstanceDepthIndirect",
};
const CMenuRender::SETUP_INFO kMenuRenderStartupSetup = {kMenuRenderShaderNames, CMenuRender::kShaderCount};

void CompleteMenuRenderClass() {
    using varo::operator""_h;
    if (CompleteClassRegistration("CMenuRender"_h, &CMenuRender::Create,
                                  static_cast<uint32_t>(sizeof(CMenuRender)))) {
        CMenuRender::BindRegistration(FindClassRegistration("CMenuRender"_h));
    }
}

VARO_STARTUP_RECORD(kMenuRenderClassRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompleteMenuRenderClass, nullptr, nullptr);

}  // namespace menu_render_detail

CMenuRender::~CMenuRender() {
    if (menu_render_detail::g_pCurrentMenuRender == this) menu_render_detail::g_pCurrentMenuRender = nullptr;
}

CComponentType* CMenuRender::StaticComponentType() {
    static CComponentType s_type("CMenuRender", kPhaseMask);
    return &s_type;
}

bool CMenuRender::Setup(const SETUP_INFO* setup) {
    if (setup == nullptr) return false;
    m_entryCount = 0;
    for (RENDER_INIT_INFO& entry : m_entries) entry = RENDER_INIT_INFO{};
    const uint32_t count = setup->shaderNames != nullptr ? setup->shaderCount : 0;
    for (uint32_t i = 0; i < kShaderCount; ++i) {
        const char* name = i < count ? setup->shaderNames[i] : nullptr;
        m_shaderHashes[i] = name != nullptr && name[0] != '\0' ? CalcNameHash(name) : 0;
    }
    m_renderScale = 1.0f;
    m_active = 1;
    menu_render_detail::g_pCurrentMenuRender = this;
    return true;
}

bool CMenuRender::Append(const RENDER_INIT_INFO& info) {
    if (m_enabled == 0 || m_entryCount >= kEntryCount) return false;
    RENDER_INIT_INFO& entry = m_entries[m_entryCount++];
    entry = info;
    entry.m_skip = 0;
    return true;
}

uint32_t CMenuRender::DrawPass(uint32_t pass, bool depthEntries) {
    uint16_t order[kEntryCount];
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_entryCount; ++i) {
        const RENDER_INIT_INFO& entry = m_entries[i];
        if (entry.m_skip != 0 || entry.m_pass != pass || ((entry.m_depthEntry & 1u) != 0) != depthEntries) continue;
        const uint32_t value = entry.m_sortValue;
        uint32_t at = count;  // the tail unless a place is found
        if (count == 0 || value <= m_entries[order[0]].m_sortValue) {
            at = 0;
        } else {
            for (uint32_t k = 0; k + 1 < count; ++k) {
                if (m_entries[order[k]].m_sortValue <= value && value <= m_entries[order[k + 1]].m_sortValue) {
                    at = k + 1;
                    break;
                }
            }
        }
        for (uint32_t k = count; k > at; --k) order[k] = order[k - 1];
        order[at] = static_cast<uint16_t>(i);
        ++count;
    }
    if (depthEntries) {
        // Within each run of one sort value, deepest first.
        for (uint32_t k = 0; k < count; ++k) {
            uint32_t deepest = k;
            for (uint32_t j = k + 1; j < count && m_entries[order[j]].m_sortValue == m_entries[order[k]].m_sortValue; ++j) {
                if (m_entries[order[j]].m_depth > m_entries[order[deepest]].m_depth) deepest = j;
            }
            const uint16_t swap = order[k];
            order[k] = order[deepest];
            order[deepest] = swap;
        }
    }
    for (uint32_t k = 0; k < count; ++k) {
        if (CComponent* component = m_entries[order[k]].m_pComponent) component->UpdatePhase80();
    }
    return count;
}

void CMenuRender::UpdatePhase80() {
    DrawPass(2, true);
    DrawPass(2, false);
}

void CMenuRender::UpdatePhase100() {
    DrawPass(3, false);
    m_entryCount = 0;
}

void CMenuRender::Detach() {
    CComponent::Detach();
    m_active = 0;
    if (menu_render_detail::g_pCurrentMenuRender == this) menu_render_detail::g_pCurrentMenuRender = nullptr;
}

CMenuRender* GetCurrentMenuRender() {
    return menu_render_detail::g_pCurrentMenuRender;
}

const CMenuRender::SETUP_INFO& GetMenuRenderStartupSetup() {
    return menu_render_detail::kMenuRenderStartupSetup;
}

}  // namespace varo
