// The system global parameters: the one static record of system-wide display and language
// settings, registered as the global parameter set "CSystemGlobalParam". Its initial values are
// part of the program image (constant-initialised, no constructor runs). Twenty members are named
// in its property table; the others are read and written directly by the subsystems that own them.
#pragma once

#include <cstdint>

#include "engine/object/property/property.h"

namespace varo {

// Region of the language tag; negative means none.
enum REGION_CODE : int32_t {
    REGION_CODE_NONE = -1,
    REGION_CODE_US = 0,
    REGION_CODE_EU = 1,
};

// Languages, in the order of the language-code table.
enum LANGUAGE_CODE : int32_t {
    LANGUAGE_CODE_JA = 0,
    LANGUAGE_CODE_EN,
    LANGUAGE_CODE_FR,
    LANGUAGE_CODE_ES,
    LANGUAGE_CODE_PT,
    LANGUAGE_CODE_NL,
    LANGUAGE_CODE_DE,
    LANGUAGE_CODE_IT,
    LANGUAGE_CODE_DA,
    LANGUAGE_CODE_FI,
    LANGUAGE_CODE_NO,
    LANGUAGE_CODE_SV,
    LANGUAGE_CODE_RU,
    LANGUAGE_CODE_AR,
    LANGUAGE_CODE_PL,
    LANGUAGE_CODE_TR,
    LANGUAGE_CODE_TZH,
    LANGUAGE_CODE_CZH,
    LANGUAGE_CODE_KO,
};

// The code types are values of their own in property tables: 4 bytes, one element, no flags.
template <>
struct TypeDescTraits<REGION_CODE> {
    static constexpr TypeDescInfo kInfo = {nullptr, 4, 1, 0, 0, 0};
};
template <>
struct TypeDescTraits<LANGUAGE_CODE> {
    static constexpr TypeDescInfo kInfo = {nullptr, 4, 1, 0, 0, 0};
};

struct CSystemGlobalParam {
    bool useRegion = true;  // the language tag includes the region
    REGION_CODE regionCode = REGION_CODE_NONE;
    LANGUAGE_CODE languageCode = LANGUAGE_CODE_JA;
    uint8_t m_titleMode = 0;  // compared with 1 and 3 by the title scene and menus
    uint16_t m_displayWidth = 1920;
    uint16_t m_renderHeightLimit = 1080;  // upper limit of renderHeight3d under dynamic resolution
    unsigned short renderHeight3d = 1080;
    uint16_t m_renderTargetGroupSize = 0;  // 0: leave the group of render targets as it is
    bool isChangePostRenderHeight = false;
    bool isAutoVariableResolution = true;
    bool isVirtualViewportMode = false;
    bool isChangeFpsVirtualViewportModePs4 = false;
    bool is4kMode = false;
    uint8_t m_holdRenderHeight = 1;  // while set, dynamic resolution holds renderHeight3d
    bool isCan4kMode = false;  // read-only through the table
    bool isHdr = false;
    uint8_t m_hdrActive = 1;  // kept in step with isHdr by the application shell
    bool isCanHdr = false;  // read-only through the table
    unsigned char baseSyncInterval = 1;
    bool waitForceVsync = true;
    bool isExcecuteApexJob = true;
    uint8_t m_shellState[3] = {0, 0, 0};  // the shell's main component and menus
    unsigned char textureFiltering = 1;
    float hdrIntensity = 3.0f;
    float hdrGamma = 2.2f;
    float hdrMinLum = 0.0f;
    float hdrMaxLum = 3.0f;
    uint8_t m_screenMode = 3;
    uint16_t m_resolutionIndexFirstMode = 0xFFFF;
    uint16_t m_resolutionIndexOtherMode = 0xFFFF;
    uint8_t m_pendingScreenMode = 3;  // pending screen-mode change state
    uint16_t m_pendingResolutionIndex = 0xFFFF;
    uint8_t m_windowState[4] = {0, 0, 0, 0};  // window and option state
    bool isFlipEnterCancel = false;  // the running confirm/cancel exchange of the options

    // The twenty named members, built once (thread-safe) on first use; no base table.
    static const PropertyDescTable* PropertyTable();
};

// The static record (never null).
CSystemGlobalParam& GetSystemGlobalParam();
// Registry getters of the set.
void* GetSystemGlobalParamInstance();
const PropertyDescTable* GetSystemGlobalParamTable(void* object);

// The tag that names language-dependent files: "<region>_<language>" ("us_en") when useRegion is
// set and regionCode is not negative, else the language alone ("en"). Kept in a buffer of the
// calling thread until its next call.
const char* GetSystemLanguageTag(const CSystemGlobalParam& param);

}  // namespace varo
