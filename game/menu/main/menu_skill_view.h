// CMenuSkillView: the main menu's skill list of one character: either the skills it has learned
// (type 0) or the positions of the filled entries of its battle data's 32 passive slots (type 1). The type takes effect at the next
// rebuild. Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/menu_list_view.h"
#include "engine/object/property/property.h"
#include "game/save/party/party_status.h"

namespace vesk {

class CMenuSkillView : public varo::TAddPropertyCreator<CMenuSkillView, varo::CMenuListView> {
public:
    static constexpr uint32_t kSkillCapacity = 128;
    static constexpr uint8_t kTypeLearned = 0;
    static constexpr uint8_t kTypeSlots = 1;

    // Menu data sets the type as "m_skillViewType".
    VARO_PROPERTY_TABLE_DECLARE();

    bool OnSetup(varo::CMenuLayerObject& list) override { (void)list; return true; }
    // The data set-up: false (tried again) while the view has no character; else the list
    // rebuilt and reset, cursor and scroll at the top.
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    int32_t GetItemCount() override { return static_cast<int32_t>(m_skillCount); }
    // A learned-skills list fills the item with its entry's panel and battle shortcut
    // (FillSkillViewItem); other types leave the item to the scripts. A refresh that only moved
    // the focus skips the index handled last.
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    // The list emptied and filled for the character and type; false when the handle names no
    // character (the list stays empty).
    bool BuildSkillList();
    // The entry under the cursor; 0 for an empty list.
    uint32_t GetCurrentSkillId() const;

    uint32_t m_charaHandle = 0;
    uint8_t m_viewType = kTypeLearned;
    uint32_t m_skillIds[kSkillCapacity] = {};
    uint32_t m_skillCount = 0;
    int32_t m_lastIndex = -1;
};

// A skill list item: the skill's information panel for the character (no variant selected) and
// the battle shortcut the skill sits on.
void FillSkillViewItem(varo::CMenuObject& screen, varo::CMenuLayerObject& item, uint32_t skillId, CharaHandle chara);

// The skill pages' scroll events: "scroll_y" moves the cursor a row up while the right stick is
// above 0.1, down while below -0.1 (game sound "sy0005" when the list moved); "scroll_y_up" and
// "scroll_y_down" move it a row (interface sound "sy0005"). Other events do nothing.
void StepListByScrollEvent(varo::CMenuListView& view, uint32_t eventHash);

// One line of the equalizer effect list: the icon (a texture of the pack file), the message id
// and the summed value of every pick that gives that icon.
struct SKILL_EFFECT_ENTRY {
    uint32_t textureFile = 0;
    uint32_t iconName = 0;
    uint32_t messageId = 0;
    int32_t value = 0;
};

// The equalizer's pick entries and the texture pack every effect icon comes from.
inline constexpr uint32_t kEqualizerPickEntries = 17;
inline constexpr const char* kEqualizerEffectTexture = "elz00_02.q7tx";

// The effect lines of the picks, in pick order: an entry with a picked side (left first) is listed
// when `listed[e]` says its equalizer record exists; picks that share an icon are summed into
// the first line with it. At most `capacity` lines; their count.
uint32_t ComposeEqualizerEffects(const EQUALIZER_PICK& picks, const bool* listed, SKILL_EFFECT_ENTRY* out,
                                 uint32_t capacity);

// The equalizer effect list: what the party's current equalizer picks give, one line per effect
// with its summed value. Built at data set-up when `m_skillEffectViewType` is 0.
class CMenuSkillEffectView : public varo::TAddPropertyCreator<CMenuSkillEffectView, varo::CMenuListView> {
public:
    static constexpr uint8_t kEffectAllocator = 27;

    VARO_PROPERTY_TABLE_DECLARE();
    ~CMenuSkillEffectView() override { FreeEffects(); }

    void Detach() override;
    bool OnSetup(varo::CMenuLayerObject& list) override { (void)list; return true; }
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    int32_t GetItemCount() override { return static_cast<int32_t>(m_effectCount); }
    // "scroll_y" (by the right stick), "scroll_y_up" and "scroll_y_down" move the cursor a row.
    bool OnListEvent(uint32_t eventHash, int32_t value) override;

    // The lines rebuilt from the party's picks (empty without the party status or any pick, or
    // when the lines cannot be allocated).
    void BuildEqualizerEffectList();
    void FreeEffects();
    const SKILL_EFFECT_ENTRY* GetEffect(uint32_t index) const {
        return index < m_effectCount ? &m_effects[index] : nullptr;
    }
    uint32_t GetEffectCount() const { return m_effectCount; }

    uint8_t m_skillEffectViewType = 0;

private:
    SKILL_EFFECT_ENTRY* m_effects = nullptr;
    uint32_t m_effectCount = 0;
};

}  // namespace vesk
