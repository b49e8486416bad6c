// The minimap's unexplored-area cover (see menu_map_hide_property.h).
#include "game/menu/map/menu_map_hide_property.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/model_requests.h"
#include "engine/model/render_event.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/render_buffer.h"
#include "engine/render/render_target.h"
#include "engine/render/res_texture.h"
#include "engine/render/shader_library.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/save/game_data_container.h"
#include "game/save/map_menu_hide_mask.h"

namespace vesk {
namespace menu_map_hide_detail {

using varo::operator""_h;

// Feeds the explored-cell bits of the current map and floor to the pixel shader that draws the
// minimap's cover. Two messages drive it: the uniform update copies the bits in UpdateFrom, and
// the render query binds them in OnRender. The draw relies on the buffer, the valid flag, the
// resolution and the map size left by the last update, so it adds nothing until one has succeeded.
// Register takes a reference on the texture pack, which Detach or the destructor gives back.
constexpr const char* kCommonPackPath = "#/menu/minimap/common/common.q7tx";
constexpr uint8_t kCommonPackArea = 28;
constexpr uint32_t kCommonTexture = "mmp_common"_h;

void CompleteAtStartup() {
    CompleteMenuMapHidePropertyClass();
}
VARO_STARTUP_RECORD(kMenuMapHidePropertyRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);

}  // namespace menu_map_hide_detail

using namespace menu_map_hide_detail;

// clang-format off
VARO_PROPERTY_TABLE(CMenuMapHideProperty, varo::CProperty::PropertyTable()){
    VARO_PROP(m_samplingOffset),
    VARO_PROP(m_samplingCount),
    VARO_PROP(m_neighborWeight),
    VARO_PROP(m_hideMaskColor),
    VARO_PROP(m_isEnable),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CMenuMapHideProperty::~CMenuMapHideProperty() {
    ReleaseBuffers();
    // Detach sets m_pack to null, so the reference is dropped once whether or not Detach ran
    // before.
    if (m_pack != nullptr) m_pack->DecRef();
}

void CMenuMapHideProperty::Register() {
    m_receivesMessages = 1;
    // A repeated call keeps the pack already held, so no second reference is taken.
    if (m_pack != nullptr) return;
    m_pack = varo::RequestTextureLoad(kCommonPackArea, kCommonPackPath, false);
    if (m_pack == nullptr) return;
    m_pack->AddRef();
    // The pack's name count while it is still loading: looked up again before each draw.
    m_textureIndex = static_cast<uint16_t>(m_pack->IsLoaded() ? m_pack->FindTextureIndex(kCommonTexture) : 0xFFFF);
}

void CMenuMapHideProperty::Detach() {
    if (m_pack != nullptr) m_pack->DecRef();
    m_pack = nullptr;
    ReleaseBuffers();
    // Forgetting the map makes the next update build new buffers. Otherwise the same map at the
    // same resolution would look unchanged and be left without a buffer.
    m_currentMap = 0;
    m_dataValid = false;
    varo::CProperty::Detach();
    SetObject(nullptr);
}

void CMenuMapHideProperty::ReleaseBuffers() {
    for (varo::CUniformBlock& block : m_buffers.blocks) block.Release();
    // UpdateFrom and OnRender both test this pointer to learn whether there is a buffer, so it
    // must not outlast the blocks.
    m_buffers.current = nullptr;
}

bool CMenuMapHideProperty::Update() {
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) {
        m_dataValid = false;
        return false;
    }
    return UpdateFrom(GetRpgInfoAreaBlock(), data->mapMenuHideMask);
}

bool CMenuMapHideProperty::UpdateFrom(const RPG_INFO_AREA_BLOCK* area, const CGDDMapMenuHideMask& masks) {
    // Switched off, the last bits and their flag stay untouched; OnRender tests the same switch
    // and does not draw them.
    if (!m_isEnable) return false;
    // Cleared before the tests, so every early exit below also stops the draw from using older
    // bits. Only a finished copy sets it again.
    m_dataValid = false;
    if (area == nullptr) return false;
    m_mapSize = area->sizeX;
    const uint32_t n = masks.GetHideMaskSize(&area->mapId);
    // The area block counts floors from 1, the masks from 0: floor 3 reads index 2, floor 1 index
    // 0. Zero and negative floors also read index 0.
    const uint32_t floor = area->floor > 0 ? static_cast<uint32_t>(area->floor - 1) : 0;
    const uint32_t* bits = masks.GetHideMaskFloorData(&area->mapId, floor);
    if (!(m_mapSize > 0.0f) || n == 0 || bits == nullptr) return false;
    // One bit per cell, in n rows of n / 32 words: n = 128 gives 128 * 4 = 512 words, or 2048
    // bytes. The division is whole, so the count is exact for multiples of 32.
    const uint32_t words = n * (n / 32);
    // A change of floor alone keeps the buffer: the word count depends only on n, and the copy
    // below replaces the bits.
    if (area->mapId != m_currentMap || m_resolution != n) {
        m_currentMap = area->mapId;
        m_resolution = n;
        ReleaseBuffers();
        uint8_t allocator = static_cast<uint8_t>(GetMemHandle() & 0x7F);
        // If the low seven bits of the property's own handle are 0, the owning model object's
        // handle is used, when there is an owner.
        if (allocator == 0 && GetObject() != nullptr) allocator = GetObject()->GetMemHandle();
        varo::CreateDoubleBuffer(&m_buffers, allocator, words, varo::CUniformBlock::kKindShaderResource, 4);
    }
    if (m_buffers.current == nullptr) return true;
    varo::MapBufferScope scope(m_buffers.current, nullptr);
    // The mapping discards the old contents, so the whole mask is copied each time and not just
    // the changed cells.
    if (varo::MapBufferWriteDiscard(&scope) && scope.write != nullptr) {
        std::memcpy(scope.write, bits, words * sizeof(uint32_t));
        m_dataValid = true;
        varo::UnmapBufferScope(&scope);
    }
    return true;
}

MAP_HIDE_CONSTANTS CMenuMapHideProperty::BuildConstants(uint32_t textureWidth, uint32_t textureHeight) const {
    MAP_HIDE_CONSTANTS constants;
    const float n = static_cast<float>(m_resolution);
    constants.resolution[0] = constants.resolution[1] = n;
    constants.wordsPerRow = n / 32.0f;
    constants.samplingCount = static_cast<float>(m_samplingCount);
    // A sampling count or a map size of 0 sends 0 rather than dividing by it.
    constants.samplingStep = m_samplingCount != 0 ? 1.0f / static_cast<float>(m_samplingCount) : 0.0f;
    // With the default offset 10 and a map size of 500 this is 0.02. On a texture 250 wide the
    // horizontal scale below is 500 / 250 = 2.
    constants.samplingOffset = m_mapSize > 0.0f ? static_cast<float>(m_samplingOffset) / m_mapSize : 0.0f;
    constants.neighborWeight = m_neighborWeight;
    constants.textureScale[0] = textureWidth != 0 ? m_mapSize / static_cast<float>(textureWidth) : 0.0f;
    constants.textureScale[1] = textureHeight != 0 ? m_mapSize / static_cast<float>(textureHeight) : 0.0f;
    constants.color[0] = m_hideMaskColor.x;
    constants.color[1] = m_hideMaskColor.y;
    constants.color[2] = m_hideMaskColor.z;
    constants.color[3] = m_hideMaskColor.w;
    return constants;
}

bool CMenuMapHideProperty::OnRender(varo::MODEL_RENDER_EVENT& event) {
    if (!m_isEnable) return false;
    varo::CDrawContext* context = event.context;
    // While something is missing the event is still answered with true, but its technique and the
    // context's bindings stay as they were.
    if (context == nullptr || m_buffers.current == nullptr || !m_dataValid || m_pack == nullptr || !m_pack->IsLoaded())
        return true;
    // 0xFFFF marks a name not found yet; the result is kept, so the search stops once it succeeds.
    if (m_textureIndex == 0xFFFF) m_textureIndex = static_cast<uint16_t>(m_pack->FindTextureIndex(kCommonTexture));
    const varo::CTextureView* texture = m_pack->GetTexture(m_textureIndex);
    if (texture == nullptr) return true;
    context->SetBufferResource(varo::CDrawContext::kStagePixel, kBufferSlot, m_buffers.current);
    context->SetSamplerState(kTextureSlot, 1, 1);
    context->SetSamplerState(kTextureSlot, 2, 1);
    context->SetTexture(varo::CDrawContext::kStagePixel, kTextureSlot, texture, nullptr);
    const MAP_HIDE_CONSTANTS constants = BuildConstants(texture->GetWidth(), texture->GetHeight());
    context->SetPixelUniformBlock(kConstantSlot, sizeof constants, &constants);
    // The world map's cover is drawn over its own texture.
    const uint32_t technique = m_currentMap == "w01"_h ? "hide_mask_tex"_h : "hide_mask"_h;
    // The technique is replaced only if the current effect has it; otherwise the event keeps the
    // one it came with.
    if (varo::CShaderLibrary::FindTechnique(context->GetEffect(), technique, 0) != 0xFFFF) event.technique = technique;
    return true;
}

bool CMenuMapHideProperty::OnMessage(uint32_t hash, void* argument, int32_t, const void*) {
    if (hash == "uniBlockPropUpdate"_h) return Update();
    if (hash == "gmdCObjectOnRender"_h)
        return argument != nullptr && OnRender(*static_cast<varo::MODEL_RENDER_EVENT*>(argument));
    return false;
}

bool CompleteMenuMapHidePropertyClass() {
    return varo::CompleteAndBindClass<CMenuMapHideProperty>("CMenuMapHideProperty"_h);
}

}  // namespace vesk
