/*
 * Works out where experience takes a funya and puts the result on the growth screen, and keeps the
 * motion and feeding requests of the growth list. ShowExpInfo and ShowExpPrediction each fill
 * m_panel and then call WriteExpPanel, which prints it; the prediction takes its numbers from
 * PredictFunyaExp. Requests are only stored in m_motion and m_giveItem here.
 */
#include "game/menu/funya_grow_lists.h"

#include <algorithm>
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_text_component.h"

namespace vesk {

using varo::operator""_h;

// Takes each level's need off the sum in turn. Level 1 with 30 experience, a gain of 100 and needs
// of 50 and 100 reaches level 2 with 80 left, so 20 is still needed. The clamp to 1..10 keeps
// level + 1 inside the table, and the 64-bit sum cannot wrap.
FUNYA_EXP_PREDICTION PredictFunyaExp(const FUNYA_GROW_ENTRY& entry, uint32_t gain) {
    FUNYA_EXP_PREDICTION result;
    uint32_t level = std::clamp<uint32_t>(entry.level, 1, kFunyaGrowMaxLevel);
    uint64_t total = static_cast<uint64_t>(entry.exp) + gain;
    while (level < kFunyaGrowMaxLevel) {
        const uint32_t need = entry.needByLevel[level + 1];
        if (total < need) break;
        total -= need;
        ++level;
        result.leveled = true;
    }
    result.level = level;
    result.max = level >= kFunyaGrowMaxLevel;
    result.stillNeeded = result.max ? 0 : static_cast<uint32_t>(entry.needByLevel[level + 1] - total);
    return result;
}

const FUNYA_GROW_ENTRY* CMenuFunyaGrowListView::GetSelectedEntry() const {
    const int32_t index = GetCursorIndex();
    return index >= 0 && static_cast<size_t>(index) < m_entries.size() ? &m_entries[static_cast<size_t>(index)]
                                                                        : nullptr;
}

void CMenuFunyaGrowListView::PlayMotion(uint32_t motion, bool loop) {
    m_motion.motion = motion;
    m_motion.startTime = 0.0f;
    m_motion.loop = loop;
    m_motion.blendTime = 0.3f;
    m_motion.speed = -1.0f;
    ++m_motion.serial;
}

// A refused feed leaves the waiting one untouched.
bool CMenuFunyaGrowListView::DecideItem(int32_t gain, uint32_t itemId, float duration) {
    if (m_giveItem.pending) return false;
    m_giveItem = GIVE_ITEM{gain, itemId, duration, true};
    return true;
}

// The comparison before the subtraction keeps the unsigned result from wrapping. With 30 of 120
// experience, 90 is still needed and the bar stands at 0.25.
void CMenuFunyaGrowListView::ShowExpInfo(const FUNYA_GROW_ENTRY& entry) {
    m_panel.level = entry.level;
    m_panel.stillNeeded = entry.nextLevelExp > entry.exp ? entry.nextLevelExp - entry.exp : 0;
    m_panel.nextLevelFont = false;
    m_panel.max = entry.level >= kFunyaGrowMaxLevel;
    m_panel.bar = m_panel.max || (entry.nextLevelExp != 0 && entry.exp >= entry.nextLevelExp) ? 1.0f
                  : entry.nextLevelExp == 0                                                    ? 0.0f
                      : static_cast<float>(entry.exp) / static_cast<float>(entry.nextLevelExp);
    WriteExpPanel();
}

// The bar keeps showing the current experience, not the gain, and drops to 0 once the preview
// reaches a higher level.
void CMenuFunyaGrowListView::ShowExpPrediction(uint32_t gain, const FUNYA_GROW_ENTRY& entry) {
    const FUNYA_EXP_PREDICTION prediction = PredictFunyaExp(entry, gain);
    m_panel.level = prediction.level;
    m_panel.stillNeeded = prediction.stillNeeded;
    m_panel.nextLevelFont = prediction.leveled;
    m_panel.max = prediction.max;
    m_panel.bar = prediction.leveled || entry.nextLevelExp == 0
                      ? 0.0f
                      : std::min(1.0f, static_cast<float>(entry.exp) / static_cast<float>(entry.nextLevelExp));
    WriteExpPanel();
}

// The panel's texts, on the growth screen's "funya_grow_exp_info" layer when it is there.
void CMenuFunyaGrowListView::WriteExpPanel() const {
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerObject("funya_grow_exp_info"_h, 0) : nullptr;
    if (layer == nullptr) return;
    // Sixteen characters hold the ten digits of the largest 32-bit number and its terminator.
    char text[16];
    if (varo::CMenuText* part = varo::FindMenuLayerTextPart(*layer, "text_lv"_h)) {
        std::snprintf(text, sizeof(text), "%u", m_panel.level);
        part->SetString(text);
    }
    if (varo::CMenuText* part = varo::FindMenuLayerTextPart(*layer, "text_next_lv_exp"_h)) {
        std::snprintf(text, sizeof(text), "%u", m_panel.stillNeeded);
        part->SetString(text);
    }
}

void CMenuFunyaGrowItemListView::Rebuild() {
    m_updateReserved = false;
    ++m_rebuildCount;
    ForceRedraw();
}

}  // namespace vesk
