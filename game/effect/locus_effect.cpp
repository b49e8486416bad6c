// The locus effect's record, properties and registrations (see locus_effect.h).
#include "game/effect/locus_effect.h"

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"

namespace vesk {
using varo::operator""_h;

namespace locus_effect_detail {

// The colours move x, y and z only: the fourth float of their slot is never touched.
constexpr uint32_t kColourBytes = 12;
// Length 0 asks for the whole value: the three floats.
uint32_t Span(uint32_t length, uint32_t offset) {
    const uint32_t rest = kColourBytes - offset;
    return length == 0 || length > rest ? rest : length;
}
bool CopyColourOut(const varo::PropertyDesc* desc, const void* object, void* dest, uint32_t length,
                   uint32_t offset) {
    if (offset >= kColourBytes) return false;
    return varo::CopyFieldOut(desc, object, dest, Span(length, offset), offset);
}
bool CopyColourIn(const varo::PropertyDesc* desc, void* object, const void* source, uint32_t length,
                  uint32_t offset) {
    if (offset >= kColourBytes) return false;
    return varo::CopyFieldIn(desc, object, source, Span(length, offset), offset);
}

}  // namespace locus_effect_detail

// clang-format off
VARO_PROPERTY_TABLE(LOCUS_INFO, nullptr){
    VARO_PROP(max_len),
    VARO_PROP(min_len),
    VARO_PROP(vanishTime),
    VARO_PROP(distortion),
    VARO_PROP(luminance),
    VARO_PROP_NAMED(colorBright, "Color Bright", locus_effect_detail::CopyColourOut, locus_effect_detail::CopyColourIn),
    VARO_PROP_NAMED(colorMiddle, "Color Middle", locus_effect_detail::CopyColourOut, locus_effect_detail::CopyColourIn),
    VARO_PROP_NAMED(colorDark, "Color Dark", locus_effect_detail::CopyColourOut, locus_effect_detail::CopyColourIn),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CLocusEffectComponent, varo::CComponent::PropertyTable()){
    VARO_PROP(m_locusInfo),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CLocusEffectComponent::StaticComponentType() {
    static varo::CComponentType s_type("CLocusEffectComponent", varo::kPhase04 | varo::kPhase08);
    return &s_type;
}

void CLocusEffectComponent::ReleaseBuffers() {
    varo::IAllocator* allocator =
        (m_bufferArea & 0x80) == 0 ? varo::GetAllocator(m_bufferArea & varo::kAreaIdMask) : nullptr;
    for (void*& buffer : m_buffers) {
        if (buffer != nullptr && allocator != nullptr) allocator->Free(buffer);
        buffer = nullptr;
    }
}

void CLocusEffectComponent::Detach() {
    ReleaseBuffers();
    TAddPropertyCreator::Detach();
}

void CLocusMonitorComponent::Detach() {
    m_list.Release();
    TAddPropertyCreator::Detach();
}

namespace locus_effect_detail {
void CompleteAtStartup() {
    varo::CompleteAndBindClass<CLocusEffectComponent>("CLocusEffectComponent"_h);
    varo::CompleteAndBindClass<CLocusMonitorComponent>("CLocusMonitorComponent"_h);
}
VARO_STARTUP_RECORD(kLocusEffectRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace locus_effect_detail

}  // namespace vesk
