// The sound command property of menu layer models (see menu_sound_cmd_property.h).
#include "game/menu/menu_sound_cmd_property.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/res_property.h"

namespace vesk {
namespace menu_sound_cmd_detail {

using varo::operator""_h;

void CompleteMenuSoundCmdPropertyClass() {
    varo::CompleteAndBindClass<CMenuSoundCmdProperty>("CMenuSoundCmdProperty"_h);
}

VARO_STARTUP_RECORD(kMenuSoundCmdPropertyRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteMenuSoundCmdPropertyClass, nullptr, nullptr);

}  // namespace menu_sound_cmd_detail

// The case labels are name hashes worked out at compile time, so two commands whose hashes
// collided would stop the build as duplicate cases.
uint32_t GetDefaultMenuCommandSound(uint32_t commandHash) {
    using varo::operator""_h;
    switch (commandHash) {
        case "CMD_ENTER"_h:
            return "sy0001"_h;
        case "CMD_BACK"_h:
            return "sy0006"_h;
        case "CMD_FCS_BACK"_h:
        case "CMD_FCS_NEXT"_h:
        case "CMD_FCS_PAGE_BACK"_h:
        case "CMD_FCS_PAGE_NEXT"_h:
            return "sy0004"_h;
        default:
            return 0;
    }
}

void CMenuSoundCmdProperty::Detach() {
    CProperty::Detach();
    SetObject(nullptr);
}

// A single-value entry returns at once, even with sound 0, so it can silence a command that has a
// default. Entries with keys return only on a match. With entries {A, 1} and {B, 2} and value1 =
// 3, neither matches and B, the later one, is returned.
uint32_t CMenuSoundCmdProperty::GetCommandSound(uint32_t commandHash, int32_t value1, int32_t value2) const {
    const varo::CResProperty* record = GetResProperty();
    if (record == nullptr) return GetDefaultMenuCommandSound(commandHash);
    const varo::ParamValueTable& list = record->GetAppliedValues();
    uint32_t lastSound = 0;
    for (uint32_t i = 0; i < list.m_count && list.m_pRecords != nullptr; ++i) {
        const varo::PropertyValueRecord& entry = list.m_pRecords[i];
        const varo::ParamValue& value = entry.m_value;
        // An entry without a value is passed over as if it were not listed, so the default can
        // still apply.
        if (entry.m_nameHash != commandHash || value.m_count == 0 || value.m_type == varo::kParamNone) continue;
        const uint32_t sound = static_cast<uint32_t>(value.GetInt(0));
        if (value.m_count == 1) return sound;
        if (value.GetInt(1) == value1 && (value.m_count == 2 || value.GetInt(2) == value2)) return sound;
        // Reached when the keys differ; zero sounds are not remembered, so they cannot hide an
        // earlier non-zero fallback.
        if (sound != 0) lastSound = sound;
    }
    return lastSound != 0 ? lastSound : GetDefaultMenuCommandSound(commandHash);
}

}  // namespace vesk
