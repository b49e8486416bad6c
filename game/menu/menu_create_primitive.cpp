// The number display component of menu layers (see menu_create_primitive.h).
#include "game/menu/menu_create_primitive.h"

#include <cstdio>
#include <new>

#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_ref_model_primitive.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/res_property.h"
#include "engine/render/res_texture.h"

namespace vesk {

using varo::operator""_h;

namespace create_primitive_detail {

// Draws numbers on a menu layer as rows of textured quads. Setup, reached from the layer's message
// or from GetOrAddCreatePrimitiveComponent, turns each property record into a config and a display
// that share one index, and CreateDigits reserves hidden quads for it. SetNumber and HideNumber
// then edit those reserved quads and add none. The component keeps hashes instead of pointers to
// the menu, layer and primitive, looks them up again on use and draws nothing when one is gone.
// The arrays come from the menu's layer heap and go back in FreeDisplays.
void CompleteCreatePrimitiveClass() {
    varo::CompleteAndBindClass<CMenuCreatePrimitiveComponent>("CMenuCreatePrimitiveComponent"_h);
}
VARO_STARTUP_RECORD(kCreatePrimitiveClassRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteCreatePrimitiveClass, nullptr, nullptr);

// One display's configuration from its list entry; the three floats follow the last integer read.
void ReadNumberDisplayEntry(const varo::ParamValue& value, NUMBER_DISPLAY_CONFIG& config, float floats[3]) {
    const uint32_t count = value.m_type == varo::kParamNone ? 0 : value.m_count;
    // An index past the record's values reads as 0, so a short record gives defaults.
    auto intAt = [&](uint32_t i) { return i < count ? value.GetInt(i) : 0; };
    config.maxDigits = static_cast<uint16_t>(intAt(0));
    config.styleHash = static_cast<uint32_t>(intAt(1));
    config.jointHash = static_cast<uint32_t>(intAt(2));
    config.materialNodeHash = static_cast<uint32_t>(intAt(3));
    // Meaning goes by position. A record of nine values has the font kind at 4, the alignment at 5
    // and the three floats at 6, 7 and 8.
    const uint32_t fontKind = count >= 5 ? static_cast<uint32_t>(intAt(4)) : 0;
    config.alignment = count >= 6 ? static_cast<uint8_t>(intAt(5)) : 0;
    const uint32_t first = count <= 4 ? 4 : (count == 5 ? 5 : 6);
    for (uint32_t i = 0; i < 3; ++i) floats[i] = first + i < count ? value.GetFloat(first + i) : 0.0f;

    const char* prefix = GetNumberFontPrefix(fontKind);
    char name[32];
    for (uint32_t digit = 0; digit < 10; ++digit) {
        // Font kind 0 and digit 7 give "inv_no07". The longest prefix has 10 characters, so the
        // buffer has room for both name forms.
        std::snprintf(name, sizeof name, "%s%02u", prefix, digit);
        config.digitTextures[digit] = varo::CalcNameHash(name);
    }
    std::snprintf(name, sizeof name, "%s%s", prefix, "_par");
    config.parTexture = varo::CalcNameHash(name);
}

// Starts at 1 so that 0 still takes one digit. 1234 goes through 123 and 12 to 1 and gives 4; the
// largest 32-bit value gives 10.
uint32_t CountDecimalDigits(uint32_t value) {
    uint32_t n = 1;
    while (value >= 10) {
        value /= 10;
        ++n;
    }
    return n;
}

}  // namespace create_primitive_detail

CMenuCreatePrimitiveComponent* GetOrAddCreatePrimitiveComponent(varo::CMenuLayerObject& layer) {
    varo::CObject* model = layer.GetModelObject();
    if (model == nullptr) return nullptr;
    if (auto* numbers = varo::FindComponent<CMenuCreatePrimitiveComponent>(model)) return numbers;
    // The cast also turns a failed creation into null, which the caller has to check.
    auto* numbers = dynamic_cast<CMenuCreatePrimitiveComponent*>(
        varo::CreateRegisteredObject(model, layer.m_heapId, "CMenuCreatePrimitiveComponent"_h));
    if (numbers != nullptr) numbers->Setup(layer.GetMenuId(), layer.m_nameHash, layer.m_instance);
    return numbers;
}

const char* GetNumberFontPrefix(uint32_t fontKind) {
    static constexpr const char* kPrefixes[10] = {"inv_no",    "db_no",     "tac_no",    "wp_min_fnt", "wp_01_fnt",
                                                  "wp_02_fnt", "wp_03_fnt", "wp_max_fnt", "rdd_msn",   "rdd_msnc"};
    return kPrefixes[fontKind < 10 ? fontKind : 0];
}

// The position found in the list is dropped; callers need the pack itself and ask it for the
// texture index of a digit.
varo::CResTexture* FindNumberDigitPack(uint32_t textureHash) {
    uint32_t index = 0;
    return varo::CResTexture::FindInList(varo::TResListRegistry<varo::CResTexture>::GetCurrentList(), textureHash,
                                         &index);
}

void SetDigitQuadTexture(varo::CRefModelMenuPrimitive::QUAD& quad, const varo::CResTexture& pack, uint32_t index) {
    varo::TexUvRect uv{};
    quad.texture = pack.GetTextureAndUv(index < pack.GetTextureCount() ? index : 0u, &uv);
    // The rectangle goes in as a corner and an extent, so du and dv are sizes and not the opposite
    // corner.
    quad.u = uv.u;
    quad.v = uv.v;
    quad.du = uv.width;
    quad.dv = uv.height;
}

varo::CComponentType* CMenuCreatePrimitiveComponent::StaticComponentType() {
    static varo::CComponentType s_type("CMenuCreatePrimitiveComponent", varo::kPhase02);
    return &s_type;
}

CMenuCreatePrimitiveComponent::CMenuCreatePrimitiveComponent() { m_receivesMessages = 1; }

bool CMenuCreatePrimitiveComponent::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash != "CMenuLayerObjectSetupDone"_h) return false;
    const auto* args = static_cast<const uint32_t*>(argument);
    if (args == nullptr || count < 2 || args[0] == 0 || args[1] == 0) return false;
    // Two arguments are enough; the offset is then 0. The true answer means the message was taken,
    // not that displays were built, because Setup reports no result.
    Setup(args[0], args[1], count >= 3 ? args[2] : 0);
    return true;
}

varo::CMenuLayerObject* CMenuCreatePrimitiveComponent::Layer() const {
    varo::CMenuObject* menu = m_menuId != 0 ? varo::GetMenuObject(m_menuId) : nullptr;
    return menu != nullptr ? menu->FindLayerObject(m_layerHash, m_layerOffset) : nullptr;
}

// Display 0 can stand for the others because CreateDigits builds the primitive's name from the
// layer hash and offset alone.
varo::CRefModelMenuPrimitive* CMenuCreatePrimitiveComponent::FindNumberPrimitive() const {
    varo::CMenuLayerObject* layer = Layer();
    if (layer == nullptr || m_displays == nullptr || m_displayCount == 0) return nullptr;
    return layer->FindPrimitive(m_displays[0].primitiveHash);
}

void CMenuCreatePrimitiveComponent::Setup(uint32_t menuId, uint32_t layerHash, uint32_t layerOffset) {
    m_menuId = menuId;
    m_layerHash = layerHash;
    m_layerOffset = layerOffset;
    varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    varo::CMenuLayerObject* layer = menu != nullptr ? menu->FindLayerObject(layerHash, layerOffset) : nullptr;
    const varo::CResProperty* record = GetResProperty();
    if (layer == nullptr || record == nullptr) return;
    m_allocatorId = menu->m_layerHeapId;
    const varo::ParamValueTable& list = record->GetAppliedValues();
    // Building again would drop the pointers to the arrays and to the quad ids they hold.
    if (m_displays != nullptr || m_configs != nullptr) return;
    // The count is stored in 16 bits, so a list of 70000 records is cut to 65535 instead of
    // wrapping. A table without records counts as empty.
    const uint32_t count = list.m_pRecords != nullptr ? (list.m_count < 0xFFFF ? list.m_count : 0xFFFF) : 0;
    if (count == 0) return;
    void* displays = varo::AllocateZeroedFromAllocator(sizeof(NUMBER_DISPLAY) * count, m_allocatorId);
    void* configs = varo::AllocateZeroedFromAllocator(sizeof(NUMBER_DISPLAY_CONFIG) * count, m_allocatorId);
    // Both arrays or neither: other methods check one of them and then index both.
    if (displays == nullptr || configs == nullptr) {
        varo::FreeToAllocator(displays, m_allocatorId);
        varo::FreeToAllocator(configs, m_allocatorId);
        return;
    }
    m_displays = new (displays) NUMBER_DISPLAY[count];
    m_configs = new (configs) NUMBER_DISPLAY_CONFIG[count];
    m_displayCount = static_cast<uint16_t>(count);
    for (uint32_t i = 0; i < count; ++i) {
        float floats[3];
        create_primitive_detail::ReadNumberDisplayEntry(list.m_pRecords[i].m_value, m_configs[i], floats);
        CreateDigits(*layer, m_displays[i], m_configs[i], m_configs[i].maxDigits);
        // These must follow CreateDigits, which replaces the whole display with a blank one and
        // would wipe them.
        m_displays[i].startX = floats[0];
        m_displays[i].y = floats[1];
        m_displays[i].spacing = floats[2];
    }
}

void CMenuCreatePrimitiveComponent::CreateDigits(varo::CMenuLayerObject& layer, NUMBER_DISPLAY& display,
                                                 const NUMBER_DISPLAY_CONFIG& config, uint32_t maxDigits) {
    // The old ids have to be freed before the next line overwrites the pointer to them.
    if (display.quadIds != nullptr) varo::FreeToAllocator(display.quadIds, display.quadIdsAllocatorId);
    display = NUMBER_DISPLAY{};
    char name[48];
    // Layer hash 0x1a2b with offset 3 gives "_text_no_1a2b_3". The same layer gives the same name
    // again, which is how an existing primitive is found.
    std::snprintf(name, sizeof name, "_text_no_%x_%u", m_layerHash, m_layerOffset);
    display.primitiveHash = varo::CalcNameHash(name);
    varo::CRefModelMenuPrimitive* primitive = layer.FindPrimitive(display.primitiveHash);
    if (primitive == nullptr) {
        // The config's material, joint and style take effect here alone; a primitive that already
        // exists keeps its own.
        primitive = layer.CreatePrimitive(config.materialNodeHash, config.jointHash, config.styleHash, name);
        if (primitive == nullptr) return;
    }
    primitive->Clear();
    // Digit 0 stands for the whole font: the pack that holds it is expected to hold the other
    // digits too. Without a pack the display keeps no quad ids, and SetNumber returns early.
    varo::CResTexture* pack = FindNumberDigitPack(config.digitTextures[0]);
    if (pack == nullptr || maxDigits == 0) return;
    display.quadIds = static_cast<uint32_t*>(varo::AllocateZeroedFromAllocator(sizeof(uint32_t) * maxDigits, m_allocatorId));
    display.quadIdsAllocatorId = m_allocatorId;
    if (display.quadIds == nullptr) return;
    varo::CRefModelMenuPrimitive::QUAD quad;
    SetDigitQuadTexture(quad, *pack, 0);
    quad.enabled = 0;
    for (uint32_t i = 0; i < maxDigits; ++i) {
        uint32_t id = 0;
        // Once the primitive is full the id stays 0. The loops over the ids stop at the first 0,
        // so the row is simply shorter.
        if (primitive->GetQuadCount() < varo::CRefModelMenuPrimitive::kQuadCapacity) primitive->AddQuad(quad, &id);
        display.quadIds[i] = id;
    }
    display.digitCount = maxDigits;
}

void CMenuCreatePrimitiveComponent::SetNumber(uint32_t index, uint32_t value) {
    if (index >= m_displayCount) return;
    varo::CRefModelMenuPrimitive* primitive = FindNumberPrimitive();
    NUMBER_DISPLAY& display = m_displays[index];
    const NUMBER_DISPLAY_CONFIG& config = m_configs[index];
    varo::CResTexture* pack = primitive != nullptr ? FindNumberDigitPack(config.digitTextures[0]) : nullptr;
    if (pack == nullptr || display.quadIds == nullptr) return;

    const uint32_t n = create_primitive_detail::CountDecimalDigits(value);
    display.digitCount = n;
    if (n > config.maxDigits) return;  // not drawn: the old digits stay
    float x = display.startX;
    const float width = primitive->m_width;
    const float advance = width + display.spacing;
    // The place value of the leading digit: 407 has three digits and gives 100. Ten digits give
    // 1000000000, which still fits.
    uint32_t power = 1;
    for (uint32_t i = 1; i < n; ++i) power *= 10;
    // 407 yields 4 with 7 left, then 0, then 7. After the last digit power is 0, but the remaining
    // quads take the branch that hides them and do not divide by it.
    for (uint32_t i = 0; i < config.maxDigits && display.quadIds[i] != 0; ++i) {
        varo::CRefModelMenuPrimitive::QUAD* quad = primitive->EditQuad(display.quadIds[i] - 1);
        if (quad == nullptr) break;
        if (i >= n) {
            quad->enabled = 0;
            continue;
        }
        quad->y = display.y;
        const uint32_t digit = value / power;
        SetDigitQuadTexture(*quad, *pack, pack->FindTextureIndex(config.digitTextures[digit < 10 ? digit : 0]));
        quad->x = x;
        quad->enabled = 1;
        // The last digit adds no spacing, so x ends at the right edge of the row. With start 0,
        // width 10 and spacing 2, three digits stand at 0, 12 and 24, and x ends at 34.
        x += i + 1 == n ? width : advance;
        value %= power;
        power /= 10;
    }
    float shift = 0.0f;
    // The row is laid out from the left first, since its right edge is known only afterwards. In
    // the example above, centring moves it by 17 and right alignment by 34, so that it ends at 0.
    if (config.alignment == kAlignCentre) {
        shift = x / 2.0f;
    } else if (config.alignment == kAlignRight) {
        shift = x;
    } else {
        return;
    }
    if (shift == 0.0f) return;
    // Hidden quads are left out; they get a fresh x when a longer number shows them.
    for (uint32_t i = 0; i < n && i < config.maxDigits && display.quadIds[i] != 0; ++i) {
        if (varo::CRefModelMenuPrimitive::QUAD* quad = primitive->EditQuad(display.quadIds[i] - 1)) quad->x -= shift;
    }
}

void CMenuCreatePrimitiveComponent::HideNumber() {
    varo::CRefModelMenuPrimitive* primitive = FindNumberPrimitive();
    if (primitive == nullptr || m_displays[0].quadIds == nullptr) return;
    // Goes by the configured maximum and not by digitCount, which changes with the value shown. A
    // primitive found above also proves that display 0 exists.
    const uint32_t reserved = m_configs[0].maxDigits;
    for (uint32_t i = 0; i < reserved && m_displays[0].quadIds[i] != 0; ++i) {
        if (varo::CRefModelMenuPrimitive::QUAD* quad = primitive->EditQuad(m_displays[0].quadIds[i] - 1)) quad->enabled = 0;
    }
}

void CMenuCreatePrimitiveComponent::FreeDisplays() {
    if (m_displays != nullptr) {
        // The id arrays go first, each to the allocator noted beside it, because their pointers
        // live in the array freed next.
        for (uint32_t i = 0; i < m_displayCount; ++i) {
            if (m_displays[i].quadIds != nullptr) varo::FreeToAllocator(m_displays[i].quadIds, m_displays[i].quadIdsAllocatorId);
        }
        varo::FreeToAllocator(m_displays, m_allocatorId);
    }
    if (m_configs != nullptr) varo::FreeToAllocator(m_configs, m_allocatorId);
    // Detach and the destructor both come here; the cleared pointers leave the second call nothing
    // to free.
    m_displays = nullptr;
    m_configs = nullptr;
    m_displayCount = 0;
}

void CMenuCreatePrimitiveComponent::Detach() {
    FreeDisplays();
    varo::CComponent::Detach();
}

}  // namespace vesk
