// CCharaLightData: a character's light, a property holding the character light parameter block
// (current and base: the base is where blends start) and the 688-byte uniform data made from the
// current block once a frame. The stored ambient colour is never changed by the upload; the
// ambient rate only scales the uploaded copy.
#pragma once

#include <cstdint>

#include "engine/light/chara_light_params.h"
#include "engine/object/class_registry.h"
#include "engine/render/uniform_block_property.h"

namespace varo {
class PointLightPool;
}

namespace varo {
class CUniformBlock;
struct MODEL_RENDER_EVENT;
}

namespace vesk {

// What the status-effect component hands the light data: the status colour, the rim colour,
// power in/out/distance and the UV centre, the UV scale and move, the hit colour and parameter.
struct CHARA_STATUS_PARAMS {
    varo::TVector3 color;
    float rimColor[4] = {};
    float powInOutDis[4] = {};
    float uvCenter[3] = {};
    float uvSclMove[4] = {};
    float hitColor[4] = {};
    float hitParam[2] = {};
};

// What a character's wetness gives its light data to draw with: the profile buffer of the frame,
// bound at pixel slot 19 (null when it has none).
class ICharaWetBufferSource {
public:
    virtual const varo::CUniformBlock* GetCurrentWetBuffer() const = 0;

protected:
    ~ICharaWetBufferSource() = default;
};

class CCharaLightData : public varo::TAddPropertyCreator<CCharaLightData, varo::CUniformBlockProperty> {
public:
    VARO_PROPERTY_TABLE_DECLARE();

    static constexpr uint8_t kBlockArea = 15;
    static constexpr uint32_t kBlockBytes = sizeof(varo::CHARA_LIGHT_PARAM);

    // Both blocks at their defaults, ambient rate (1, 1, 1, 1), update-param set, messages on.
    CCharaLightData();

    // Allocates the uniform data (688 bytes, area 15) when there is none.
    void Register() override;
    // "uniBlockPropUpdate" uploads; "updateCharaLightParams" ([0] pointer to the target block,
    // [1] pointer to the blend factor) blends; "gmdCObjectOnRender" with the draw record binds
    // (OnRender). Anything else answers false.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // The draw query of one mesh part: with a map light in use, that light's binding first (false,
    // nothing bound, when its map object is gone); else the status texture at pixel slot 7. Then
    // the block at vertex and pixel slot 9, and the owner's wetness buffer at pixel slot 19.
    bool OnRender(varo::MODEL_RENDER_EVENT& event);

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
    // The nine ambient-probe rows' x, y, z: from nine 4-vectors, or from 27 packed floats.
    void SetProbeRows(const varo::TVector4 rows[9]);
    void SetProbeRowsPacked(const float values[27]);
    // Rows 24-28, 38 and the x, y of row 39.
    void SetStatusParams(const CHARA_STATUS_PARAMS& status);
    // Rows 34-36: the wetness multipliers, the wet diffuse and the wet specular colour.
    void SetWetParams(const varo::TVector4& param, const varo::TVector3& diffuse, const varo::TVector3& specular);
    // The map light of the map object the character stands in (its CMapLightData and search
    // handle; both cleared when it has none). Taken up by the next upload.
    void BindMapLight(varo::CObject* mapObject);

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
    // The map light (a CMapLightData) and its map object's search handle, and the pair in use,
    // taken at each upload.
    varo::CObjectLink* m_pMapLight = nullptr;
    uint32_t m_mapLightHandle = 0;
    varo::CObjectLink* m_pMapLightInUse = nullptr;
    uint32_t m_mapLightInUseHandle = 0;
    friend struct CharaLightDataPeek;  // read accessors only tests use
};

// The way light falls at a point for a character lit by `light`: its character light direction
// (its length the light's strength) plus, for each of the four nearest point lights of the pool's
// snapshot that reach the point, the unit direction from the light to the point weighted by the
// light's intensity and by how far inside its radius the point lies (1 at the light, 0 at the rim).
varo::TVector3 CalcLightDirectionAt(const varo::PointLightPool& lights, const varo::TVector3& at,
                                    const CCharaLightData& light);

// Gives the class registry's "CCharaLightData" line its creator and size (the start-up pass does
// this; tests may call it). False when it was already given.
bool CompleteCharaLightDataClass();

}  // namespace vesk
