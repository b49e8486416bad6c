// The system global parameter record and its property table.
#include "engine/object/property/system_global_param.h"

#include <cstddef>

#include "engine/foundation/text/language_code.h"

namespace varo {
namespace system_global_param_detail {

// Holds one process-wide settings object and describes twenty of its members so that generic
// property code can reach them by name. GetSystemGlobalParam gives typed access and
// GetSystemGlobalParamInstance gives the same object as an untyped pointer, so a value written
// through the table is what direct readers see next. Being constinit, the object already has its
// values before any dynamic initialiser runs.
constinit CSystemGlobalParam g_systemGlobalParam;

// Every entry names "0" as its count source, which no member carries: each has its type's count.
inline constexpr uint32_t kNoCountSource = ConstCrc32("0");

}  // namespace system_global_param_detail

// The member's spelling becomes its property name, so renaming a field also renames the property.
#define VARO_SYSTEM_PARAM(member)                                              \
    VARO_PROP_FULL(member, #member, ::varo::CopyFieldOut, ::varo::CopyFieldIn, \
                   system_global_param_detail::kNoCountSource, 0, 0)
// The null copy-in function is what makes a member read-only through the table; code that holds
// the record can still assign it.
#define VARO_SYSTEM_PARAM_RO(member)                               \
    VARO_PROP_FULL(member, #member, ::varo::CopyFieldOut, nullptr, \
                   system_global_param_detail::kNoCountSource, 0, 0)

// clang-format off
VARO_PROPERTY_TABLE(CSystemGlobalParam, nullptr){
    VARO_SYSTEM_PARAM(useRegion),
    VARO_SYSTEM_PARAM(regionCode),
    VARO_SYSTEM_PARAM(languageCode),
    VARO_SYSTEM_PARAM(isAutoVariableResolution),
    VARO_SYSTEM_PARAM(isVirtualViewportMode),
    VARO_SYSTEM_PARAM(isChangeFpsVirtualViewportModePs4),
    VARO_SYSTEM_PARAM(is4kMode),
    VARO_SYSTEM_PARAM_RO(isCan4kMode),
    VARO_SYSTEM_PARAM(isHdr),
    VARO_SYSTEM_PARAM_RO(isCanHdr),
    VARO_SYSTEM_PARAM(baseSyncInterval),
    VARO_SYSTEM_PARAM(waitForceVsync),
    VARO_SYSTEM_PARAM(renderHeight3d),
    VARO_SYSTEM_PARAM(isChangePostRenderHeight),
    VARO_SYSTEM_PARAM(isExcecuteApexJob),
    VARO_SYSTEM_PARAM(textureFiltering),
    VARO_SYSTEM_PARAM(hdrIntensity),
    VARO_SYSTEM_PARAM(hdrGamma),
    VARO_SYSTEM_PARAM(hdrMinLum),
    VARO_SYSTEM_PARAM(hdrMaxLum),
} VARO_PROPERTY_TABLE_END;
// clang-format on

#undef VARO_SYSTEM_PARAM
#undef VARO_SYSTEM_PARAM_RO

CSystemGlobalParam& GetSystemGlobalParam() {
    return system_global_param_detail::g_systemGlobalParam;
}

void* GetSystemGlobalParamInstance() {
    return &system_global_param_detail::g_systemGlobalParam;
}

const PropertyDescTable* GetSystemGlobalParamTable(void*) {
    return CSystemGlobalParam::PropertyTable();
}

// The region takes part only when both conditions hold. The initial record has useRegion true but
// regionCode -1, so the last argument is false and the tag is the language alone.
const char* GetSystemLanguageTag(const CSystemGlobalParam& param) {
    return GetLanguageName(param.languageCode, param.regionCode, param.useRegion && param.regionCode >= 0);
}

}  // namespace varo
