// The named parts of a filled panel (see menu_panel_parts.h).
#include "game/menu/menu_panel_parts.h"

#include <cstdio>

#include "engine/foundation/hash.h"

#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_text_resolve.h"

namespace vesk {

bool HasFillablePanelModel(const varo::CMenuLayerObject& layer) {
    const varo::CObject* model = layer.GetModelObject();
    return model != nullptr && !model->HasFlag(varo::kObjectPendingDelete);
}

uint32_t MenuPanelParts::Name(uint32_t group, uint32_t n) const {
    return naming != nullptr ? naming->GetName(group, n) : 0u;
}

void MenuPanelParts::Text(uint32_t group, const char* text, uint32_t n) const {
    // Name 0 stands for no part, so the layer is touched only when the lookup gives a real name.
    if (const uint32_t node = Name(group, n)) CopyMenuLayerText(layer, node, text != nullptr ? text : "");
}

void MenuPanelParts::Number(uint32_t group, int64_t value, uint32_t n) const {
    // The longest value, -9223372036854775808, takes 20 characters and the terminator, so 24 bytes
    // hold every int64_t.
    char text[24];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    Text(group, text, n);
}

void MenuPanelParts::Font(uint32_t group, uint32_t font) const {
    const uint32_t node = Name(group);
    // The layout text is tried first, and a true result ends the step. Only a false one goes on to
    // the text component joined under the same name, so a part is set through one path, not both.
    if (node == 0 || font == 0 || varo::SetMenuLayerTextFont(layer, node, font)) return;
    if (varo::CMenuText* part = varo::FindMenuLayerTextPart(layer, node)) part->SetFontId(font);
}

void MenuPanelParts::TextVisible(uint32_t group, bool on, uint32_t n) const {
    const uint32_t node = Name(group, n);
    if (node == 0 || varo::SetMenuLayerTextVisible(layer, node, on)) return;
    if (varo::CMenuText* part = varo::FindMenuLayerTextPart(layer, node)) part->SetVisible(on);
}

void MenuPanelParts::Gray(uint32_t group, float level) const {
    const uint32_t node = Name(group);
    // Unlike Font and TextVisible this has no layout text step: the fade goes to a text component
    // or nowhere.
    if (varo::CMenuText* part = node != 0 ? varo::FindMenuLayerTextPart(layer, node) : nullptr) part->SetFade(level);
}

void MenuPanelParts::Node(uint32_t group, bool on, uint32_t n) const {
    if (const uint32_t node = Name(group, n)) layer.SetNodeVisible(node, on);
}

void MenuPanelParts::FixedNode(uint32_t node, bool on) const { layer.SetNodeVisible(node, on); }

void MenuPanelParts::ItemIcon(CMenuIconSwapComponent& icons, uint32_t itemId, uint8_t showWhenApplied) const {
    using varo::operator""_h;
    const uint32_t node = Name("mesh_iconmesh"_h);
    const uint32_t slot = Name("tex_iconmesh"_h);
    // Both names are checked before the request is built, so a table that names just one of the
    // pair leaves the icon as it was.
    if (node == 0 || slot == 0) return;
    ICON_SWAP_REQUEST request;
    request.node = node;
    request.textureSlot = slot;
    request.kind = CMenuIconSwapComponent::kItemIcon;
    request.a = itemId;
    request.showWhenApplied = showWhenApplied;
    request.hideUntilApplied = 1;
    icons.SetIcon(request);
}

bool MenuPanelParts::Icon(CMenuIconSwapComponent* icons, uint32_t meshGroup, uint32_t textureGroup, uint8_t kind,
                          uint32_t a, uint32_t b, uint32_t c, uint32_t n) const {
    ICON_SWAP_REQUEST request;
    request.node = Name(meshGroup, n);
    request.textureSlot = Name(textureGroup, n);
    // The names are resolved before icons is tested, which costs only a table lookup.
    if (icons == nullptr || request.node == 0 || request.textureSlot == 0) return false;
    request.kind = kind;
    request.a = a;
    request.b = b;
    request.c = c;
    icons->SetIcon(request);
    // True says the request was handed to the component, not that the icon is already showing. The
    // show and hide fields keep the request's defaults here, where ItemIcon sets them.
    return true;
}

}  // namespace vesk
