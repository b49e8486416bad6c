// CCharaLightData: a character's light, a property holding the character light parameter block
// (current and base: the base is where blends start) and the 688-byte uniform data made from the
// current block once a frame. The stored ambient colour is never changed by the upload; the
// ambient rate only scales the uploaded copy.
#pragma once

#include <cstdint>

#include "engine/light/chara_light_params.h"
#include "engine/object/class_registry.h"
#include "engine/render/uniform_block_property.h"

namespace vesk {

class CCharaLightData : public varo::TAddPropertyCreator<CCharaLightData, varo::CUniformBlockProperty> {
public:
    VARO_PROPERTY_TABLE_DECLARE();

    static constexpr uint8_t kBlockArea = 15;
    static constexpr uint32_t kBlockBytes = sizeof(varo::CHARA_LIGHT_PARAM);

    // Both blocks at their defaults, ambient rate (1, 1, 1, 1), update-param set, messages on.
    CCharaLightData();

    // Allocates the uniform data (688 bytes, area 15) when there is none.
    void Register() override;
    // "uniBlockPropUpdate" uploads (answers true); anything else answers false.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;

    // The frame's upload: unit light direction, the owner asked for its rows
    // ("charaLightUpdateUniform" with a pointer to the status-texture pointer), the ambient scaled
    // by the ambient rate in the copy only.
    void UploadParams();
    // Blends the current block from the base towards `target`; without "m_isUpdateParam" the
    // colours, light direction and drop-shadow pair keep their values.
    void UpdateParams(const varo::CHARA_LIGHT_PARAM* target, float t);
    void StoreBaseParams();
    void SetWind(const varo::TVector3& dir, float power, float t);
    void SetSelfShadow(const varo::TMatrix44& matrix, float width, float height);
    void ResetProbeRows();
    // Binds the map light object the character stands in (null: none).
    void BindMapLight(varo::CObject* mapLight);

    varo::CHARA_LIGHT_PARAM m_params;
    varo::TVector4 m_ambientRate{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_isRefMapLight = false;
    bool m_mapLightInUse = false;
    bool m_isUpdateParam = true;
    varo::CHARA_LIGHT_PARAM m_baseParams;
    void* m_pUserPointer = nullptr;
    float m_userValue = 0.0f;
    void* m_pStatusTexture = nullptr;
    // The light block the character fades towards, the fade's progress in [0, 1] and whether a
    // first block is taken at once (weight 1) rather than faded in.
    const varo::CHARA_LIGHT_PARAM* m_pFollowBlock = nullptr;
    float m_fadeWeight = 0.0f;
    bool m_fadeStart = false;
    varo::CObject* m_pMapLight = nullptr;
};

// Gives the class registry's "CCharaLightData" line its creator and size (the start-up pass does
// this; tests may call it). False when it was already given.
bool CompleteCharaLightDataClass();

}  // namespace vesk
