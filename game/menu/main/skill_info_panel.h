// The skill information panel: one battle skill's icon, name, description and level, and for the
// skill and its first two Funya variants (the same skill powered up by Funya companions) the
// element, power and MP cost, with the Funya icons and how many Funya each variant needs. The
// skill list's items, the main menu's member pages and the facility menus fill it; the skill
// list's items also show the battle shortcut the skill sits on. Part names come from the naming
// table of the layer's first copy. A missing table, record, part or component skips its piece
// and the panel keeps what it showed. Main thread only.
#pragma once

#include <cstdint>

#include "game/save/play_handles.h"

namespace varo {
class CMenuLayerObject;
class CMenuObject;
}  // namespace varo

namespace vesk {

// What the panel asks of the battle about one command. The battle sits above the menus and
// answers through a seam (game/system/seam.h); without an answer no command has data or a cost.
struct SKILL_CMD_FACTS {
    int32_t kind = 0;  // its first effect entry's id; 1000: `power` is the command's power
    int32_t power = 0;
    uint8_t element = 0;  // its hit attribute's element
};
class IBattleSkillLookup {
public:
    // False, `out` as it was, for a command the battle data lacks or one without effect entries.
    virtual bool LookupCmd(uint32_t cmdId, SKILL_CMD_FACTS& out) const = 0;
    // What the command costs, without a character to adjust it (0 for an unknown command).
    virtual uint32_t GetCmdMpCost(uint32_t cmdId) const = 0;
    // The last command of a command list: the last charge entry's command of the list's command,
    // else that command itself; 0 for a command the battle data lacks.
    virtual uint32_t GetLastListCommand(uint32_t listId) const = 0;

protected:
    ~IBattleSkillLookup() = default;
};

// One row of the panel: the skill itself (row 0) or one of its variants.
struct SKILL_INFO_ROW {
    uint32_t nameId = 0;  // its BattleSkillText word, 0 none
    uint32_t descriptionId = 0;
    int32_t power = 0;
    uint32_t iconId = 0;
    uint32_t mp = 0;  // the cost divided by the battle's MP divisor
    uint8_t element = 0;
};

// `source` with its "VALUE1" grammar filled and its <VALUE1> tag replaced by the value ("%d"),
// into out[capacity]; a null source gives an empty text. False when cut.
bool FormatValueText(char* out, uint32_t capacity, const char* source, int32_t value);
// The command a skill stands for: the last command of the command list its record names; 0
// without the skill's record (the list itself without the battle's answer).
uint32_t GetSkillCommand(uint32_t skillId);
// Row values of a command at a skill level: element and power (the command's own 16-bit power
// after its redirect, else for kind 1000 the looked-up power, plus the level bonus of the
// command at that level) and MP (the cost divided by the battle's MP divisor, a divisor of 0
// leaving it undivided).
void FillSkillCmdRow(SKILL_INFO_ROW& row, uint32_t cmdId, uint8_t level);

// The panel on `layer` of `menu`. `funyaCmdId` selects a variant (0 none): the variants up to
// the selected one show even when the character has not learned them, and `highlight` (may be
// null) marks the selected one. False, nothing changed, without the layer's naming table or icon
// component, or without the skill texts.
bool FillSkillInfo(varo::CMenuObject& menu, varo::CMenuLayerObject& layer, uint32_t skillId,
                   CharaHandle chara, uint32_t funyaCmdId, varo::CMenuLayerObject* highlight);
// The facility menus' panel: the icon from the "skill_ex" pack, only learned variants, no
// selection.
bool FillSkillExInfo(varo::CMenuObject& menu, varo::CMenuLayerObject& layer, uint32_t skillId,
                     CharaHandle chara);
// The facility lists' skill panel (the dodiv development list's items and skill pane): the
// facility form above.
bool FillSkillPanel(varo::CMenuObject& menu, varo::CMenuLayerObject& layer, uint32_t skillId,
                    CharaHandle chara);
// The magic development list's panel: `secondSkillId` (0 none) names the variant to select, the
// way a Funya command selects one above, so a variant not learned yet shows and `highlight` (may
// be null) marks it.
bool FillMagicSkillPanel(varo::CMenuObject& menu, varo::CMenuLayerObject& layer, uint32_t skillId,
                         CharaHandle chara, uint32_t secondSkillId, varo::CMenuLayerObject* highlight);
// The item's "text_button": the battle shortcut (up, right, down, left) of the member's battle
// data that first holds the skill, drawn only when one does.
void SetupSkillButtonHint(varo::CMenuObject& menu, varo::CMenuLayerObject& item, uint32_t skillId,
                          CharaHandle chara);

}  // namespace vesk
