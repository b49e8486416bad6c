// CRefMapLightData: an object that borrows the lighting of the map under it. Each frame (phase
// 0x4) it asks the map actors at its owner's position which map it stands in and keeps that
// map's light data; the draw binding hands the draw on to that light data when the light
// manager's draw filter accepts the light that lights it.
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/object/component_type.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/res_texture.h"
#include "game/map/lights/map_light_data.h"
#include "game/world/map/map_events.h"

namespace vesk {

using varo::operator""_h;

// The type object is a function-local static, built on the first call and returned by address on
// later ones.
varo::CComponentType* CRefMapLightData::StaticComponentType() {
    static varo::CComponentType s_type("CRefMapLightData", varo::kPhase02 | varo::kPhase04);
    return &s_type;
}

void CRefMapLightData::UpdatePhase04() {
    Lookup();
}

// The early exits differ: without an owner or an actor controller m_found keeps its earlier
// content, while a failed query or a map without light data resets it. Both leave m_foundThisFrame
// false, which Commit tests.
void CRefMapLightData::Lookup() {
    m_foundThisFrame = false;
    varo::CObject* owner = GetObject();
    varo::IMapActorController* actors = varo::GetMapActorController();
    if (owner == nullptr || actors == nullptr) return;
    const varo::TMatrix34& world = owner->GetWorldMatrix();
    // The position is the fourth column of the 3x4 world matrix.
    const float at[3] = {world.m[0][3], world.m[1][3], world.m[2][3]};
    const uint32_t flags = 0x7u | (m_isBuiltAreaOnly ? 0x400u : 0u);
    varo::MapActorResult result;
    if (!actors->CalcActorAtPoint(&result, at, flags) || result.activeMap == nullptr) {
        m_found = RefMapLightFound();
        return;
    }
    CMapLightData* light = FindMapLightData(result.activeMap->owner);
    if (light == nullptr) {
        m_found = RefMapLightFound();
        return;
    }
    // The texture search runs only when the light data changes; otherwise the index already in
    // m_found stays valid.
    if (light != m_found.light) {
        // The cubemap texture of the newly found light data, searched in its first pack.
        m_found.cubemapIndex = -1;
        const varo::CResTexture* pack = light->GetTextureA(0).pack;
        if (pack != nullptr && m_refCubemapTexNameCRC != 0) {
            const uint32_t index = pack->FindTextureIndex(m_refCubemapTexNameCRC);
            // An index at or past the texture count means no match; cubemapIndex then stays -1 and
            // Bind leaves texture slot 9 alone.
            if (index < pack->GetTextureCount()) m_found.cubemapIndex = static_cast<int32_t>(index);
        }
    }
    m_found.light = light;
    m_found.value = result.activeMap->mapId;
    // Set only when the query answered with a slot other than the light data's own. With own slot
    // 3 and answer 5, slot becomes 5 and further is slot 5's data; with answer 3, further is null.
    m_found.further = result.lightSlot != light->GetLightSlot() ? varo::FindSlotLightData(result.lightSlot) : nullptr;
    m_found.slot = result.lightSlot != 0xFFFF ? result.lightSlot : light->GetLightSlot();
    // Written only on success, so it outlives later misses.
    m_last = m_found;
    m_foundThisFrame = true;
}

void CRefMapLightData::Commit() {
    // With m_useLastEnableParam set, a frame that found nothing falls back to the last success;
    // without it, m_found is taken even when it was reset. Bind reads m_current alone, so a lookup
    // reaches draws only after this copy.
    m_current = !m_useLastEnableParam || m_foundThisFrame ? m_found : m_last;
}

void CRefMapLightData::Bind(varo::MODEL_RENDER_EVENT& event) const {
    const varo::CLightManager* lights = varo::GetLightManager();
    if (lights == nullptr || !lights->AcceptsDraw(m_current.slot, event) || m_current.light == nullptr) {
        event.mapLit = 0;
        return;
    }
    m_current.light->Bind(event);
    varo::CDrawContext& context = *event.context;
    // This follows the light data's own Bind, so these blocks are what index 6 holds for the draw
    // in both stages.
    if (m_current.further != nullptr && m_current.further->m_mapLightBlocks.current != nullptr) {
        context.SetUniformBlock(varo::CDrawContext::kStageVertex, 6, m_current.further->m_mapLightBlocks.current);
        context.SetUniformBlock(varo::CDrawContext::kStagePixel, 6, m_current.further->m_mapLightBlocks.current);
    }
    const varo::CResTexture* pack = m_current.light->GetTextureA(0).pack;
    if (m_current.cubemapIndex >= 0 && pack != nullptr)
        context.SetTexture(varo::CDrawContext::kStagePixel, 9, pack->GetTexture(static_cast<uint32_t>(m_current.cubemapIndex)),
                           nullptr);
}

bool CRefMapLightData::OnMessage(uint32_t hash, void* argument, int32_t, const void*) {
    // The message is answered with true even when the argument is null and nothing is bound.
    if (hash == map_event::kGmdCObjectOnRender) {
        if (argument != nullptr) Bind(*static_cast<varo::MODEL_RENDER_EVENT*>(argument));
        return true;
    }
    if (hash == map_event::kUniBlockPropUpdate) {
        Commit();
        return true;
    }
    return false;
}

// clang-format off
VARO_PROPERTY_TABLE(CRefMapLightData, varo::CComponent::PropertyTable()){
    VARO_PROP(m_refCubemapTexNameCRC),
    VARO_PROP(m_isBuiltAreaOnly),
    VARO_PROP(m_useLastEnableParam),
} VARO_PROPERTY_TABLE_END;
// clang-format on

bool CompleteMapLightDataClasses() {
    bool done = varo::CompleteAndBindClass<CMapLightData>("CMapLightData"_h);
    // Using &= rather than && completes the remaining classes even after one has failed.
    done &= varo::CompleteAndBindClass<CMapRsCtrlFromMaterial>("CMapRsCtrlFromMaterial"_h);
    done &= varo::CompleteAndBindClass<CRefMapLightData>("CRefMapLightData"_h);
    return done;
}

namespace map_light_data_detail {
void Complete() {
    CompleteMapLightDataClasses();
}
VARO_STARTUP_RECORD(kMapLightDataRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame, &Complete,
                    nullptr, nullptr);
}  // namespace map_light_data_detail

}  // namespace vesk
