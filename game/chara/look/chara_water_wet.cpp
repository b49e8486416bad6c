// The character wetness (see chara_water_wet.h).
#include "game/chara/look/chara_water_wet.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/physics/ray_query.h"
#include "engine/render/render_buffer.h"
#include "engine/runtime/frame_clock.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_param.h"

namespace vesk {

using varo::operator""_h;

namespace chara_water_wet_detail {

constexpr uint32_t kWetWaterGroup = 0x40;
constexpr uint32_t kWetWaterGroundBit = 0x400;

// Puts the pair back to its default state: each block is released, then overwritten with a newly
// built one. Clearing current matters as much, because UpdatePhase08 and GetCurrentWetBuffer take
// a null there to mean that no buffers exist.
void ReleaseWetBlocks(varo::DoubleUniformBlock& pair) {
    for (varo::CUniformBlock& block : pair.blocks) {
        block.Release();
        varo::CUniformBlock fresh;
        block.MoveFrom(fresh);
    }
    pair.current = nullptr;
}

void CompleteAtStartup() {
    CompleteCharaWaterWetClass();
}
VARO_STARTUP_RECORD(kCharaWaterWetRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);

}  // namespace chara_water_wet_detail

using namespace chara_water_wet_detail;

// clang-format off
VARO_PROPERTY_TABLE(CCharaWaterWetComponent, varo::CComponent::PropertyTable()){
    VARO_PROP(m_wetFadeLen),
    VARO_PROP(m_diffuseMulParam),
    VARO_PROP(m_diffuseClr),
    VARO_PROP(m_specularClr),
    VARO_PROP(m_dryTime),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CCharaWaterWetComponent::StaticComponentType() {
    // The mask has to name both phases: 0x2 computes the profile and 0x8 uploads it.
    static varo::CComponentType s_type("CCharaWaterWetComponent", varo::kPhase02 | varo::kPhase08);
    return &s_type;
}

CCharaWaterWetComponent::CCharaWaterWetComponent() {
    m_receivesMessages = 1;
}

CCharaWaterWetComponent::~CCharaWaterWetComponent() {
    ReleaseBuffers();
}

// Reached from Register, Detach and the destructor, so it also runs on blocks that were never
// created or were already released.
void CCharaWaterWetComponent::ReleaseBuffers() {
    ReleaseWetBlocks(m_buffers);
}

void CCharaWaterWetComponent::Register() {
    varo::CComponent::Register();
    SetEnable(true);
    // The height is read only here, so a later change in the character's parameters has no effect
    // until the next Register. Without parameters the present value stays, at first 1.5.
    if (const CCharaParam* param = FindCharaParam(GetObject())) m_height = param->m_height;
    // Registering again must start from an empty pair, or the earlier buffers would still be held
    // when new ones are made.
    ReleaseBuffers();
    // The component's own memory area comes first; 0 means it has none, and the owner's is used
    // instead.
    uint8_t area = static_cast<uint8_t>(GetMemHandle());
    if (area == 0 && GetObject() != nullptr) area = GetObject()->GetMemHandle();
    // Either buffer failing leaves none (CreateDoubleBuffer releases both).
    varo::CreateDoubleBuffer(&m_buffers, area, kBandCount, varo::CUniformBlock::kKindShaderResource, 4);
}

void CCharaWaterWetComponent::Detach() {
    varo::CComponent::Detach();
    ReleaseBuffers();
}

bool CCharaWaterWetComponent::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash == "CharaStateFreeze"_h) {
        // The flag stays set until an update sees a time step above zero, so a freeze during a
        // stopped frame is not lost.
        m_frozen = 1;
        return true;
    }
    if (hash == "charaLightUpdateUniform"_h) {
        varo::CObject* owner = GetObject();
        auto* light = owner != nullptr ? dynamic_cast<CCharaLightData*>(owner->FindProperty("CCharaLightData"_h)) : nullptr;
        if (light == nullptr) return false;
        // The reciprocal turns a height in world units into a fraction of the body: with a height
        // of 1.6 it is 0.625, so 0.8 maps to 0.5.
        const float inverse = 1.0f / (m_height > 0.0f ? m_height : kDefaultHeight);
        light->SetWetParams(varo::TVector4(m_diffuseMulParam.x, m_diffuseMulParam.y, inverse, inverse), m_diffuseClr,
                            m_specularClr);
        return true;
    }
    if (hash == "physicsClothVertexUpdate"_h) {
        if (m_stillWet == 0 || count < 6 || argument == nullptr) return false;
        void* const* args = static_cast<void* const*>(argument);
        // These pointers are dereferenced below or needed for the write. The mesh, args[4], is
        // left out because WriteClothWetHeights tests it itself.
        if (args[0] == nullptr || args[1] == nullptr || args[2] == nullptr || args[3] == nullptr || args[5] == nullptr)
            return false;
        return WriteClothWetHeights(static_cast<uint8_t*>(args[0]), *static_cast<const uint32_t*>(args[1]),
                                    static_cast<const uint8_t*>(args[2]), *static_cast<const uint32_t*>(args[3]),
                                    static_cast<const plat::physics::ClothingAsset*>(args[4]),
                                    *static_cast<const uint32_t*>(args[5]), m_height > 0.0f ? m_height : kDefaultHeight);
    }
    return false;
}

// All checks come before the first write, so a false result leaves the vertices untouched. The
// byte size of the vertex data is not passed in; the caller must supply every block the element
// list describes.
bool WriteClothWetHeights(uint8_t* vertices, uint32_t vertexCount, const uint8_t* elements, uint32_t elementCount,
                          const plat::physics::ClothingAsset* mesh, uint32_t channelHash, float height) {
    if (vertices == nullptr || elements == nullptr || mesh == nullptr || !(height > 0.0f)) return false;
    constexpr uint8_t kHeightKind = 10;
    constexpr uint32_t kHeightUsage = 2;
    uint64_t offset = 0;
    uint32_t size = 0;
    bool found = false;
    for (uint32_t e = 0; e < elementCount && !found; ++e) {
        const uint8_t* element = elements + uint64_t{e} * 8;
        uint32_t usage = 0;
        std::memcpy(&usage, element + 4, sizeof usage);
        if (element[0] == kHeightKind) {
            if (usage != kHeightUsage) return false;
            size = element[3];
            found = true;
        } else {
            // Blocks lie one after another, so each earlier element moves the start by its whole
            // block. With 100 vertices, elements of 12 and 8 bytes put the next block at 2000;
            // vertex 3 of a 16-byte element there has its fourth float at 2000 + 48 + 12 = 2060.
            offset += uint64_t{element[3]} * vertexCount;
        }
    }
    // The fourth float must lie inside the element's entry.
    if (!found || size < 16) return false;
    const plat::physics::ClothingChannel* channel = nullptr;
    for (uint32_t i = 0; i < mesh->GetChannelCount() && channel == nullptr; ++i) {
        const plat::physics::ClothingChannel* c = mesh->GetChannel(i);
        if (c != nullptr && varo::CalcNameHash(c->name.c_str()) == channelHash) channel = c;
    }
    if (channel == nullptr || channel->count != vertexCount) return false;
    const uint32_t entry = plat::physics::GetDataFormatSize(channel->format);
    // The second float occupies bytes 4 to 7 of an entry, hence the minimum of 8.
    if (entry < 8 || channel->data.size() < uint64_t{entry} * vertexCount) return false;
    for (uint32_t k = 0; k < vertexCount; ++k) {
        float value = 0.0f;
        std::memcpy(&value, channel->data.data() + uint64_t{k} * entry + 4, sizeof value);
        value /= height;
        std::memcpy(vertices + offset + uint64_t{k} * size + 12, &value, sizeof value);
    }
    return true;
}

void CCharaWaterWetComponent::UpdatePhase02() {
    const float dt = m_frozen != 0 ? varo::GetFrameTime() : GetDeltaTime();
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(dt > 0.0f)) return;
    m_frozen = 0;
    m_measuredLevel = 0.0f;
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;

    // The fallbacks keep every division below finite and the drying never negative.
    const float h = m_height > 0.0f ? m_height : kDefaultHeight;
    const float f = m_wetFadeLen >= kMinFadeLength ? m_wetFadeLen : kMinFadeLength;
    const float dryTime = m_dryTime > 0.0f ? m_dryTime : kDefaultDryTime;

    const varo::TMatrix34& world = owner->GetWorldMatrix();
    const varo::TVector3 position(world.m[0][3], world.m[1][3], world.m[2][3]);
    if (CCharaActParam* act = FindCharaActParam(owner); act != nullptr && (act->m_charaColGroundMat & kWetWaterGroundBit) != 0) {
        // Cleared before the cast so that a miss reads as no depth. Off water ground this method
        // leaves the field alone.
        act->m_waterDepth = 0.0f;
        const uint32_t filter[4] = {kWetWaterGroup, 0, 0, 0};
        varo::RAY_QUERY_INFO query;
        // The ray starts h + f above the feet and ends at them, so a hit gives a depth between 0
        // and h + f.
        varo::InitRaycastQuery(query, varo::TVector4(position.x, position.y + h + f, position.z, 1.0f),
                               varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f), h + f, filter,
                               varo::kRayOutDistance | varo::kRayOutPosition, 0.0f);
        varo::RAY_HIT_RESULT hit;
        if (varo::RaycastNearestBlock(query, &hit)) {
            act->m_waterDepth = hit.position.y - position.y;
            // The fade length is added so that bands up to the surface are fully wet and the fade
            // lies above it.
            m_measuredLevel = act->m_waterDepth + f;
        }
    }

    m_currentLevel = m_measuredLevel;
    m_forcedTime = m_forcedTime - dt > 0.0f ? m_forcedTime - dt : 0.0f;
    // A forced wetting replaces the measured level, even a higher one. Ratio 1 gives h + f, which
    // puts low at 1 and soaks all bands.
    if (m_forcedTime > 0.0f) m_currentLevel = (h + f) * m_forcedRatio;
    // Once every band is zero and there is no level, the profile needs no work.
    if (m_stillWet == 0 && !(m_currentLevel > 0.0f)) return;

    m_stillWet = 0;
    const float top = m_currentLevel / h;
    const float low = (m_currentLevel - f) / h;
    const float k = 1.0f / (top - low);
    // A fully wet band loses its wetness in dryTime seconds: a step of 0.05 with 5 seconds takes
    // off 0.01, so 100 updates.
    const float drop = dt / dryTime;
    for (uint32_t i = 0; i < kBandCount; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(kBandCount);
        float value = m_profile[i] - drop;
        if (top >= x) {
            // Wetness falls from 1 at low to 0 at top along a parabola. With h 1.5, f 0.15 and
            // depth 0.6, top is 0.5, low 0.4 and k 10; band 28 has x 0.4375, edge 0.375 and
            // wetness about 0.86.
            float edge = (x - low) * k;
            edge = edge < 0.0f ? 0.0f : edge > 1.0f ? 1.0f : edge;
            const float wet = 1.0f - edge * edge;
            // The larger value wins, so water never makes a band drier than its own drying would.
            if (wet > value) value = wet;
        }
        if (value > 0.0f) {
            // One band above zero keeps the updates and the cloth writes going after the character
            // has left the water.
            m_stillWet = 1;
        } else {
            value = 0.0f;
        }
        m_profile[i] = value;
    }
}

void CCharaWaterWetComponent::UpdatePhase08() {
    if (m_buffers.current == nullptr) return;
    // Flipping before the write sends the new profile to the other buffer, leaving the one that
    // earlier draws were recorded with unchanged.
    m_buffers.Flip();
    varo::MapBufferScope scope(m_buffers.current, nullptr);
    if (varo::MapBufferWriteDiscard(&scope) && scope.write != nullptr) {
        std::memcpy(scope.write, m_profile, sizeof m_profile);
        varo::UnmapBufferScope(&scope);
    }
}

CCharaWaterWetComponent* FindCharaWaterWetComponent(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    return dynamic_cast<CCharaWaterWetComponent*>(object->FindProperty("CCharaWaterWetComponent"_h, false));
}

CCharaWaterWetComponent* FindOrAddCharaWaterWetComponent(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    return dynamic_cast<CCharaWaterWetComponent*>(object->FindProperty("CCharaWaterWetComponent"_h, true));
}

bool CompleteCharaWaterWetClass() {
    return varo::CompleteAndBindClass<CCharaWaterWetComponent>("CCharaWaterWetComponent"_h);
}

}  // namespace vesk
