// The map screen's area name labels (see menu_map.h): copies of the label layers placed over the
// picture at the shown floor's area records, and the teleport map's label under its cursor.
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_list_view.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/model/bone_pose.h"
#include "engine/object/object.h"
#include "game/data/events/event_condition.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/maps/oneplace_config.h"
#include "game/data/text_queries.h"
#include "game/menu/map/menu_map.h"
#include "game/menu/menu_panel_parts.h"
#include "game/save/access/area_path_queries.h"
#include "game/world/map/map_queries.h"

namespace vesk {

using varo::operator""_h;

namespace menu_map_labels_detail {

// Lays area names over the map picture by filling, moving and showing existing copies of label
// layers. BindAreaLabelLayers has to run first: it notes whether the layers exist and evaluates
// the records' conditions, and UpdateAreaLabels reads those stored results. Each update hides all
// labels, then passes the shown floor's records through its filters and gives each one left the
// next free copy. UpdateCursorAreaLabel serves the teleport map's single label from the selected
// list entry and the cursor. As UpdateAreaLabels hides that label too, the cursor update has to
// come later if both run.
constexpr uint32_t kTeleportLabel = "map_areaname_teleport"_h;
constexpr uint32_t kPlainLabel = "map_areaname_normal"_h;
constexpr uint32_t kTeleSpotLabel = "map_areaname_telespot_map"_h;
constexpr uint32_t kLabelText = "text_area_name"_h;
constexpr uint32_t kHideBit = varo::CMenuLayerObject::kBitListHidden;

// The height of the label's text part `n`: its bone's scale (0 without the bone).
float LabelPartHeight(varo::CMenuLayerObject& label, const MenuPanelParts& parts, uint32_t n) {
    // A missing name, bone or pose ends in height 0, so callers place the label as if its text
    // took no room.
    const uint32_t part = parts.Name(kLabelText, n);
    const uint16_t bone = part != 0 ? varo::FindMenuLayerBone(label, part) : 0xFFFF;
    const varo::BONE_POSE* pose = bone != 0xFFFF ? varo::GetMenuLayerBonePose(label, bone) : nullptr;
    return pose != nullptr ? pose->scale.y : 0.0f;
}

// The label's text part `n` takes a system text (empty when missing).
void SetLabelText(const MenuPanelParts& parts, uint32_t textId, uint32_t n) {
    // Starting from an empty string means that a missing text clears the part; a reused copy would
    // otherwise keep the name of its former area.
    char text[256] = "";
    if (const WordEntry word = GetSystemText(textId)) varo::FormatNameByGrammar(text, sizeof text, word, nullptr);
    parts.Text(kLabelText, text, n);
}

}  // namespace menu_map_labels_detail

const OneplaceMinimapDataRecord* CMenuMap::ShownFloorAreas(uint32_t* count) const {
    const auto* areas = LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    *count = 0;
    // The count is zeroed beforehand, so without a loaded table callers get null together with 0.
    return areas != nullptr ? areas->GetMinimapData(areas->FindMinimapInfo(m_shownFloor), count) : nullptr;
}

bool CMenuMap::BindAreaLabelLayers() {
    using namespace menu_map_labels_detail;
    varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    // Cleared first, so a missing menu or a group other than map_main leaves the area labels off.
    m_areaLabelsBound = false;
    if (menu == nullptr) return true;
    if (m_group == "map_main"_h) {
        // A screen without the label layers shows no labels (its set-up does not wait for them).
        m_areaLabelsBound = menu->FindLayerInstance(kTeleportLabel, 0) != nullptr &&
                            menu->FindLayerInstance(kPlainLabel, 0) != nullptr;
        uint32_t count = 0;
        const OneplaceMinimapDataRecord* records = ShownFloorAreas(&count);
        for (uint32_t k = 0; records != nullptr && k < count && k < kAreaLabelResultCapacity; ++k) {
            // Records without a condition leave their slot unwritten; UpdateAreaLabels does not
            // look at the slot for them.
            if (records[k].condition != nullptr) m_areaLabelPassed[k] = EvaluateCondition(records[k].condition) ? 1 : 0;
        }
    }
    return true;
}

void CMenuMap::HideAreaLabels() {
    using namespace menu_map_labels_detail;
    varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    if (menu == nullptr) return;
    for (const uint32_t name : {kTeleportLabel, kPlainLabel}) {
        for (uint32_t n = 0; n < kAreaLabelCapacity; ++n) {
            varo::CMenuLayerObject* label = menu->FindLayerInstance(name, n);
            // Copies are numbered from 0 without gaps, so the first missing one ends the walk for
            // this style.
            if (label == nullptr) break;
            // Mind the argument: with this bit, false takes the label off the screen and true, as
            // used further down, shows it.
            label->SetHidden(false, kHideBit);
        }
    }
    if (varo::CMenuLayerObject* label = menu->FindLayerInstance(kTeleSpotLabel, 0)) label->SetHidden(false, kHideBit);
}

uint32_t CMenuMap::UpdateAreaLabels() {
    using namespace menu_map_labels_detail;
    // Hiding comes before the early return and the walk, so a copy used last time but not needed
    // now does not linger.
    HideAreaLabels();
    varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    if (menu == nullptr || !m_areaLabelsBound) return 0;
    uint32_t count = 0;
    const OneplaceMinimapDataRecord* records = ShownFloorAreas(&count);
    const uint8_t kind = m_shownMap != 0 ? GetMapKind(m_shownMap) : 1;
    const GDSMinimapTypeConfig* types = LoadedGameTable<GDSMinimapTypeConfig>(GameDataSlot::MenuMinimapTypeConfig);
    // Each style has its own run of copies starting at 0, hence two counters.
    uint32_t used[2] = {0, 0};  // teleport-style, plain
    uint32_t shown = 0;
    for (uint32_t k = 0; records != nullptr && k < count; ++k) {
        const OneplaceMinimapDataRecord& area = records[k];
        if (area.kind != 1 && area.kind != 2) continue;
        // A condition at an index beyond the result table was never evaluated, so its record stays
        // hidden. A record without a condition passes at any index.
        if (area.condition != nullptr && (k >= kAreaLabelResultCapacity || m_areaLabelPassed[k] == 0)) continue;
        // An exact zoom of 2 shows the name at level 2 only. With an exact zoom of 0 the minimum
        // decides: a minimum of 3 shows it at level 3 and above.
        if (area.labelExactZoom != 0 ? static_cast<uint32_t>(area.labelExactZoom) != m_targetZoomLevel
                                     : m_targetZoomLevel < area.labelMinZoom)
            continue;
        const LayoutPoint* point = FindLayoutGroup(area.layoutPoint);
        if (point == nullptr) continue;
        float px = 0.0f, py = 0.0f;
        WorldToImage(point->x, point->z, &px, &py);
        // Tested before a copy is taken, so areas outside the drawn range do not use up the
        // limited copies.
        if (!IsInsideDrawRange(px, py)) continue;
        const bool teleport = area.kind == 1;
        uint32_t& next = used[teleport ? 0 : 1];
        // The walk of a style ends at its last copy.
        varo::CMenuLayerObject* label =
            next < kAreaLabelCapacity ? menu->FindLayerInstance(teleport ? kTeleportLabel : kPlainLabel, next) : nullptr;
        // The walk goes on instead of ending here, since the other style may still have copies
        // left.
        if (label == nullptr) continue;
        // The copy is spent from here on, even if its model is not ready or the cell turns out
        // unrevealed; it then stays hidden and the next record takes the following copy.
        ++next;
        const varo::CMenuNamingSetting* naming = varo::FindLayerNamingSetting(*label);
        if (naming == nullptr || label->m_model == nullptr || !varo::IsMenuLayerModelReady(*label)) continue;
        const MenuPanelParts parts{*label, naming};
        // Teleport-style labels carry their name in text part 1, plain ones in part 0. The same
        // index is used to measure the height below.
        const uint32_t part = teleport ? 1 : 0;
        SetLabelText(parts, area.textId, part);
        // On a 1920 by 1080 screen, px = 100 and py = 300 give x = 960 + 100 = 1060 and y = 300 -
        // 540 = -240.
        float x = m_screenW * 0.5f + px, y = py - m_screenH * 0.5f;
        if (teleport) {
            const MinimapIconRecord* icon = types != nullptr ? types->FindIcon(static_cast<int32_t>(area.iconType)) : nullptr;
            const float iconHeight = icon != nullptr ? icon->values8To9[1] : 0.0f;
            x += area.labelOffsetX;
            // The name is set off from the icon by half of both heights: offset 5, icon height 40
            // and text height 20 add -5 + 20 + 10 = 25. The vertical offset is subtracted, while
            // the horizontal one is added.
            y += -area.labelOffsetY + iconHeight * 0.5f + LabelPartHeight(*label, parts, part) * 0.5f;
        }
        // Only x and y change; the model keeps its own z.
        label->m_model->SetLocalPos(varo::TVector3(x, y, label->m_model->GetLocalPos().z));
        ClipAreaLabel(*label);
        // On maps with an unexplored-area mask a label shows once its point's cell is revealed.
        if ((kind == 2 || kind == kMapKindWorld) && !IsMapCellRevealed(point->x, point->z)) continue;
        // Shown last, once text, position and clipping are set, so the copy does not appear with
        // its former area's values.
        label->SetHidden(true, kHideBit);
        ++shown;
    }
    return shown;
}

void CMenuMap::ClipAreaLabel(varo::CMenuLayerObject& label) const {
    // The names are cut at the map's frame, the rectangle in whole pixels; without one they are not.
    const int32_t x = static_cast<int32_t>(m_areaNameScissorRectX), y = static_cast<int32_t>(m_areaNameScissorRectY);
    const int32_t w = static_cast<int32_t>(m_areaNameScissorRectW), h = static_cast<int32_t>(m_areaNameScissorRectH);
    // Tested after the cut to whole pixels, so a width of 0.5 counts as no frame. The label's
    // clipping is then left as it is.
    if (w <= 0 || h <= 0) return;
    // The rectangle goes to two places, the model's scissor callback and the layer's own clip
    // below. The layer clip is applied even when no callback is available.
    if (varo::CDrawSettingCallBackMenuScissor* scissor = varo::GetOrAddScissorCallback(label.m_model)) {
        scissor->m_x = x;
        scissor->m_y = y;
        scissor->m_width = w;
        scissor->m_height = h;
        scissor->m_enabled = 1;
    }
    varo::MENU_CLIP_RECT rect;
    rect.x = static_cast<float>(x);
    rect.y = static_cast<float>(y);
    rect.w = static_cast<float>(w);
    rect.h = static_cast<float>(h);
    varo::ApplyMenuLayerClip(label, rect);
}

bool CMenuMap::UpdateCursorAreaLabel() {
    using namespace menu_map_labels_detail;
    varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    varo::CMenuLayerObject* label = menu != nullptr ? menu->FindLayerInstance(kTeleSpotLabel, 0) : nullptr;
    // The cursor layer has to exist, though the position comes from m_cursorX and m_cursorY. The
    // false exits do not touch the label, so it keeps its present visibility.
    if (label == nullptr || menu->FindLayerInstance("map_cursor"_h, 0) == nullptr) return false;
    const varo::CMenuNamingSetting* naming = varo::FindLayerNamingSetting(*label);
    if (naming == nullptr || label->m_model == nullptr || !varo::IsMenuLayerModelReady(*label)) return false;
    const MenuPanelParts parts{*label, naming};
    // No selection is a negative index. That, or a table not loaded yet, leaves the entry null,
    // and the text is then looked up with id 0.
    const MapListEntry* entry =
        m_table != nullptr && m_table->IsLoaded() && m_selectedEntry >= 0 ? m_table->m_listEntries.At(m_selectedEntry) : nullptr;
    SetLabelText(parts, entry != nullptr ? static_cast<uint32_t>(entry->value1) : 0, 1);
    const GDSMinimapTypeConfig* types = LoadedGameTable<GDSMinimapTypeConfig>(GameDataSlot::MenuMinimapTypeConfig);
    const MinimapIconRecord* icon = types != nullptr ? types->FindIcon(static_cast<int32_t>("mm_telespot"_h)) : nullptr;
    const float iconHeight = icon != nullptr ? icon->values8To9[1] : 0.0f;
    // Unlike the area labels this adds the full icon height: a cursor y of 100, icon height 40 and
    // text height 20 give 100 + 40 + 10 = 150.
    label->m_model->SetLocalPos(varo::TVector3(m_cursorX, m_cursorY + iconHeight + LabelPartHeight(*label, parts, 1) * 0.5f,
                                               label->m_model->GetLocalPos().z));
    label->SetHidden(true, kHideBit);
    return true;
}

}  // namespace vesk
