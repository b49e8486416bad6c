// CMenuCreatePrimitiveComponent: numbers drawn on a menu layer as rows of digit quads. Each entry
// of its resource property list is one number display: {maximum digits, primitive style hash,
// joint hash, material node hash[, font kind[, alignment]], start x, y, spacing}. When the layer
// is set up, every display reserves one hidden quad per possible digit on the layer's one number
// primitive; SetNumber then gives the digits their textures from the font's pack, places them in
// a row and aligns the row. The primitive belongs to the layer and stays when the component goes.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/menu_ref_model_primitive.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CComponentType;
class CMenuLayerObject;
class CRefModelMenuPrimitive;
class CResTexture;
}  // namespace varo

namespace vesk {

struct NUMBER_DISPLAY {
    uint32_t primitiveHash = 0;
    uint32_t* quadIds = nullptr;  // one per possible digit: quad id - 1 of the primitive, 0 none
    uint8_t quadIdsAllocatorId = 0;
    uint32_t digitCount = 0;  // quads reserved after creation, digits shown after SetNumber
    float startX = 0.0f;
    float y = 0.0f;
    float spacing = 0.0f;
};

struct NUMBER_DISPLAY_CONFIG {
    uint32_t digitTextures[10] = {};
    uint32_t parTexture = 0;  // kept for the font; nothing here draws it
    uint32_t styleHash = 0;
    uint32_t jointHash = 0;
    uint32_t materialNodeHash = 0;
    uint16_t maxDigits = 0;
    uint8_t alignment = 0;  // 0 left, 1 centred, 2 right
};

class CMenuCreatePrimitiveComponent
    : public varo::TAddPropertyCreator<CMenuCreatePrimitiveComponent, varo::TComponent<CMenuCreatePrimitiveComponent>> {
public:
    enum Alignment : uint8_t { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CMenuCreatePrimitiveComponent"; }

    CMenuCreatePrimitiveComponent();
    ~CMenuCreatePrimitiveComponent() override { FreeDisplays(); }
    CMenuCreatePrimitiveComponent(const CMenuCreatePrimitiveComponent&) = delete;
    CMenuCreatePrimitiveComponent& operator=(const CMenuCreatePrimitiveComponent&) = delete;

    // "CMenuLayerObjectSetupDone" {menu id, layer hash, layer offset} with a non-zero menu and
    // layer: Setup, answered true.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void Detach() override;

    // Keeps the layer; the first time the menu, the layer and the list are there, builds the
    // displays from the list. A later call does not rebuild them.
    void Setup(uint32_t menuId, uint32_t layerHash, uint32_t layerOffset);
    // Shows the value on display `index`: nothing for an index past the displays, without the
    // layer, its primitive or the digit pack, and when the value has more digits than allowed.
    void SetNumber(uint32_t index, uint32_t value);
    // Hides every reserved digit of display 0.
    void HideNumber();

    const NUMBER_DISPLAY* GetDisplay(uint32_t index) const {
        return m_displays != nullptr && index < m_displayCount ? &m_displays[index] : nullptr;
    }
    const NUMBER_DISPLAY_CONFIG* GetConfig(uint32_t index) const {
        return m_configs != nullptr && index < m_displayCount ? &m_configs[index] : nullptr;
    }
    // The layer's number primitive, or null.
    varo::CRefModelMenuPrimitive* FindNumberPrimitive() const;

private:
    varo::CMenuLayerObject* Layer() const;
    // Empties the layer's number primitive and reserves the display's digit quads on it.
    void CreateDigits(varo::CMenuLayerObject& layer, NUMBER_DISPLAY& display, const NUMBER_DISPLAY_CONFIG& config,
                      uint32_t maxDigits);
    void FreeDisplays();

    uint32_t m_menuId = 0;
    uint32_t m_layerHash = 0;
    uint32_t m_layerOffset = 0;
    uint8_t m_allocatorId = 0;
    NUMBER_DISPLAY* m_displays = nullptr;
    NUMBER_DISPLAY_CONFIG* m_configs = nullptr;
    uint16_t m_displayCount = 0;
    friend struct MenuCreatePrimitiveComponentPeek;  // read accessors only tests use
};

// The number component of the layer's model, made (and set up for the layer) when it has none;
// null without a model or when none can be made.
CMenuCreatePrimitiveComponent* GetOrAddCreatePrimitiveComponent(varo::CMenuLayerObject& layer);

// The texture name prefix of a digit font kind ("inv_no" for 0 and any kind above 9).
const char* GetNumberFontPrefix(uint32_t fontKind);
// The pack of the current texture list that holds the texture, or null.
varo::CResTexture* FindNumberDigitPack(uint32_t textureHash);
// The quad draws texture `index` of the pack (the first one for an index past its textures) with
// that texture's UV rectangle.
void SetDigitQuadTexture(varo::CRefModelMenuPrimitive::QUAD& quad, const varo::CResTexture& pack, uint32_t index);

}  // namespace vesk
