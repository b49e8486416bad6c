// The registered global parameter sets: one line per set, in registration order. A set whose
// owner is not built yet answers a placeholder object with an empty property table (so lookups
// find the set and every value operation fails without touching anything); its owner's issue
// binds the real getters (BindGlobalParam). The two game-data parts answer null until the
// game-data root exists.
#include <array>
#include <cstddef>
#include <utility>

#include "engine/foundation/registration.h"
#include "engine/object/property/global_param.h"
#include "engine/object/property/system_global_param.h"

namespace varo {
namespace registered_global_params_detail {

// How the set's owner keeps its object (the placeholder keeps it the same way).
enum class InstanceKind : uint8_t {
    kStatic,  // a static object
    kFirstCall,  // a function-local static built on first call
    kGameData,  // a part of the game-data root: none while there is no root
    kOwn,  // the line gives its own getters
};

struct GlobalParamLine {
    const char* name;
    InstanceKind kind;
    GlobalParamInstanceFn getInstance;  // kOwn only
    GlobalParamTableFn getTable;  // kOwn only
};

// clang-format off
constexpr GlobalParamLine kGlobalParamLines[] = {
    {"CArmyBattleGlobalParam", InstanceKind::kStatic, nullptr, nullptr},
    {"CBattleGlobalParam", InstanceKind::kStatic, nullptr, nullptr},
    {"CCharaCalcMoveParam", InstanceKind::kStatic, nullptr, nullptr},
    // The reflection probe's own description registers it without the leading "C".
    {"ReflectionProbeGlobalParam", InstanceKind::kFirstCall, nullptr, nullptr},
    {"CSystemSaveData", InstanceKind::kGameData, nullptr, nullptr},
    {"CPlayData_PERMANENT", InstanceKind::kGameData, nullptr, nullptr},
    {"CEffectGlobalParam", InstanceKind::kStatic, nullptr, nullptr},
    {"CProjEffManager", InstanceKind::kFirstCall, nullptr, nullptr},
    {"CKingdomGlobalParam", InstanceKind::kStatic, nullptr, nullptr},
    {"COmnidirectionalShadowManager", InstanceKind::kFirstCall, nullptr, nullptr},
    {"CPostEffectGlobalParam", InstanceKind::kFirstCall, nullptr, nullptr},
    {"CMenuArmyBattleParam", InstanceKind::kStatic, nullptr, nullptr},
    {"CMenuFontColorSetting", InstanceKind::kStatic, nullptr, nullptr},
    {"CMainMenuParam", InstanceKind::kStatic, nullptr, nullptr},
    {"CMenuGlobalParam", InstanceKind::kStatic, nullptr, nullptr},
    {"CMenuShopParam", InstanceKind::kStatic, nullptr, nullptr},
    {"CSystemGlobalParam", InstanceKind::kOwn, &GetSystemGlobalParamInstance, &GetSystemGlobalParamTable},
    {"CGameSystemGlobalParam", InstanceKind::kStatic, nullptr, nullptr},
    {"COptionPresetParam", InstanceKind::kStatic, nullptr, nullptr},
};
// clang-format on

inline constexpr size_t kGlobalParamLineCount = std::size(kGlobalParamLines);
static_assert(kGlobalParamLineCount == 19);

// A set whose owner is not built: no members.
struct PlaceholderGlobalParam {
    uint32_t m_line = 0;
};

const PropertyDescTable* PlaceholderTable(void*) {
    static const PropertyDescTable s_empty{0, nullptr, nullptr};
    return &s_empty;
}

template <size_t I>
void* PlaceholderInstance() {
    if constexpr (kGlobalParamLines[I].kind == InstanceKind::kGameData) {
        return nullptr;
    } else if constexpr (kGlobalParamLines[I].kind == InstanceKind::kFirstCall) {
        static PlaceholderGlobalParam s_object{I};
        return &s_object;
    } else {
        static constinit PlaceholderGlobalParam s_object{I};
        return &s_object;
    }
}

template <size_t... I>
constexpr std::array<GlobalParamInstanceFn, sizeof...(I)> MakePlaceholders(std::index_sequence<I...>) {
    return {&PlaceholderInstance<I>...};
}
constexpr auto kPlaceholderInstances = MakePlaceholders(std::make_index_sequence<kGlobalParamLineCount>());

constinit GlobalParamRegistration g_globalParamRegistrations[kGlobalParamLineCount];

void RegisterAllGlobalParams() {
    for (size_t i = 0; i < kGlobalParamLineCount; ++i) {
        const GlobalParamLine& line = kGlobalParamLines[i];
        if (line.kind == InstanceKind::kOwn) {
            RegisterGlobalParam(&g_globalParamRegistrations[i], line.name, line.getInstance, line.getTable);
        } else {
            RegisterGlobalParam(&g_globalParamRegistrations[i], line.name, kPlaceholderInstances[i],
                                &PlaceholderTable);
        }
    }
}

VARO_STARTUP_RECORD(kGlobalParamRecord, StartupKind::kGlobalParams, kStartupRankObject,
                    &RegisterAllGlobalParams, nullptr, nullptr);

}  // namespace registered_global_params_detail

bool IsGlobalParamPlaceholder(const GlobalParamRegistration* record) {
    if (record == nullptr) return false;
    for (GlobalParamInstanceFn placeholder : registered_global_params_detail::kPlaceholderInstances) {
        if (record->m_getInstance == placeholder) return true;
    }
    return false;
}

}  // namespace varo
