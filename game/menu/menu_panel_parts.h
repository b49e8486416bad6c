// One filled panel: a layer and the naming table its variable parts are named through. Each step
// names its part by (group, n) and is skipped when the table (or the group) names none. Main
// thread only.
#pragma once

#include <cstdint>

namespace varo {
class CMenuLayerObject;
class CMenuNamingSetting;
}  // namespace varo

namespace vesk {

class CMenuIconSwapComponent;

struct MenuPanelParts {
    varo::CMenuLayerObject& layer;
    const varo::CMenuNamingSetting* naming;

    // The part-name hash of name n of the group; 0 without a table or name.
    uint32_t Name(uint32_t group, uint32_t n = 0) const;
    // The text copied into the part (a null text is empty).
    void Text(uint32_t group, const char* text, uint32_t n = 0) const;
    void Number(uint32_t group, int64_t value, uint32_t n = 0) const;
    // A layout text's style, or the font of a menu text component joined as a text part; nothing
    // for font 0.
    void Font(uint32_t group, uint32_t font) const;
    // The font a naming group names (0 when it names none).
    uint32_t FontOfGroup(uint32_t group) const { return Name(group); }
    // A layout text drawn or not, else the text part of that name.
    void TextVisible(uint32_t group, bool on, uint32_t n = 0) const;
    // The gray level of a text part.
    void Gray(uint32_t group, float level) const;
    void Node(uint32_t group, bool on, uint32_t n = 0) const;
    // A visible node by its own name (the layout's fixed parts).
    void FixedNode(uint32_t node, bool on) const;
    // The item's icon into "mesh_iconmesh" / "tex_iconmesh" (both must be named), hidden until
    // it arrives.
    void ItemIcon(CMenuIconSwapComponent& icons, uint32_t itemId, uint8_t showWhenApplied) const;
    // An icon request {kind, a, b, c} into the mesh and texture parts the two groups name (their
    // name n); nothing without the component or either name. Whether it was asked for.
    bool Icon(CMenuIconSwapComponent* icons, uint32_t meshGroup, uint32_t textureGroup, uint8_t kind, uint32_t a,
              uint32_t b = 0, uint32_t c = 0, uint32_t n = 0) const;
};

// The layer has a layout model to fill, and the model is not excluded (object flag bit 3, which
// takes it out of the frame: a model leaving with its layer). The item and quest panels refuse
// any other layer and change nothing on it.
bool HasFillablePanelModel(const varo::CMenuLayerObject& layer);

}  // namespace vesk
