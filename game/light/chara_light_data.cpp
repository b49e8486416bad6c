// The character light property: defaults, property table, upload and blends.
#include "game/light/chara_light_data.h"

#include <cmath>
#include <cstddef>

#include "engine/foundation/registration.h"
#include "engine/light/point_light.h"
#include "engine/model/render_event.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/uniform_block.h"
#include "game/light/chara_light_params.h"

namespace vesk {

using varo::operator""_h;
using varo::CHARA_LIGHT_PARAM;

namespace chara_light_data_detail {

// The current buffer of the owner's wetness, or null (no wetness, or its buffers failed).
const varo::CUniformBlock* FindWetBuffer(varo::CObject* owner) {
    if (owner == nullptr) return nullptr;
    for (varo::CObjectLink* link = owner->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        // The search ends at the first property that implements the interface, even when that one
        // answers null; a second wetness source on the same owner is not asked.
        if (const auto* wet = dynamic_cast<const ICharaWetBufferSource*>(link)) return wet->GetCurrentWetBuffer();
    }
    return nullptr;
}

}  // namespace chara_light_data_detail

using chara_light_data_detail::FindWetBuffer;

CCharaLightData::CCharaLightData() {
    vesk::InitCharaLightParams(&m_params);
    vesk::InitCharaLightParams(&m_baseParams);
    m_receivesMessages = 1;
}

void CCharaLightData::Register() {
    AllocData(kBlockArea, kBlockBytes);
}

bool CCharaLightData::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash == "uniBlockPropUpdate"_h) {
        UploadParams();
        return true;
    }
    if (hash == "updateCharaLightParams"_h) {
        void* const* args = static_cast<void* const*>(argument);
        // The blend factor is dereferenced below, so its pointer must be there. A null target is
        // let through: UpdateParams then changes nothing, and the message still counts as handled.
        if (args == nullptr || count < 2 || args[1] == nullptr) return false;
        UpdateParams(static_cast<const CHARA_LIGHT_PARAM*>(args[0]), *static_cast<const float*>(args[1]));
        return true;
    }
    if (hash == "gmdCObjectOnRender"_h && argument != nullptr)
        return OnRender(*static_cast<varo::MODEL_RENDER_EVENT*>(argument));
    return false;
}

bool CCharaLightData::OnRender(varo::MODEL_RENDER_EVENT& event) {
    // Drawing goes by the in-use values that UploadParams took, not by m_isRefMapLight and
    // m_pMapLight, so a map light bound or switched between two uploads does not change the draws
    // until the next one.
    if (m_mapLightInUse) {
        // The map object is looked up again by its handle: a stale one means it is gone.
        varo::IObjectSearch* search = varo::GetObjectSearch();
        // The lookup only proves that the map object is still there; the light itself is reached
        // through the stored pointer. That pointer must not be used before the lookup has
        // succeeded, since the light is a property of that object. Handle 0 stands for no map
        // light and skips the search.
        varo::CObject* mapObject =
            search != nullptr && m_mapLightInUseHandle != 0 ? search->Get(m_mapLightInUseHandle) : nullptr;
        if (mapObject == nullptr || m_pMapLightInUse == nullptr) return false;
        // The map light gets the same event and its answer is ignored. Slots 7, 9 and 10 are not
        // set here in this case, but the character's own block and wetness buffer are still bound
        // below.
        m_pMapLightInUse->OnMessage("gmdCObjectOnRender"_h, &event, 1, nullptr);
    } else if (event.context != nullptr) {
        varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
        if (m_pStatusTexture != nullptr) {
            // The status texture's three address modes.
            for (uint32_t i = varo::sampler_state::kAddressU; i <= varo::sampler_state::kAddressW; ++i)
                event.context->SetSamplerState(7, i, 1);
            // The pointer is stored untyped, so whoever answers "charaLightUpdateUniform" must
            // hand over a varo::CTextureView; the cast cannot check it.
            event.context->SetPixelTexture(7, static_cast<const varo::CTextureView*>(m_pStatusTexture), nullptr);
        } else {
            // Whatever the last character left at slot 7 must not tint this one.
            event.context->SetPixelTexture(7, pipeline.GetDefaultTextureView(), nullptr);
        }
        event.context->SetPixelTexture(9, pipeline.GetGlobalTexture(0), nullptr);
        event.context->SetPixelTexture(10, pipeline.GetGlobalTexture(1), nullptr);
    }
    // The context is tested again because the map light branch is also taken when the event has
    // none.
    if (event.context != nullptr) {
        Bind(event.context, kBindVertex, 9);
        Bind(event.context, kBindPixel, 9);
        // Without a wetness buffer, pixel slot 19 is left as the previous draw set it; there is no
        // default binding as there is for texture slot 7.
        if (const varo::CUniformBlock* wet = FindWetBuffer(m_pObject)) {
            event.context->SetBufferResource(varo::CDrawContext::kStagePixel, 19, wet);
        }
    }
    return true;
}

void CCharaLightData::UploadParams() {
    varo::TVector3& dir = m_params.charaLightDir;
    // The stored direction itself is made unit length, not just a copy: (0, 3, 4) has length 5 and
    // becomes (0, 0.6, 0.8). A zero vector stays zero, which avoids a division by 0.
    const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    if (len > 0.0f) {
        dir.x /= len;
        dir.y /= len;
        dir.z /= len;
    }
    // These three are taken together so that every draw until the next upload sees one matching
    // set of switch, light and handle.
    m_mapLightInUse = m_isRefMapLight;
    m_pMapLightInUse = m_pMapLight;
    m_mapLightInUseHandle = m_mapLightHandle;
    // It starts as null for each upload, so a status texture from the last frame is dropped when
    // nobody answers the event. The event has to go out before SetData, so that rows the owner's
    // components write in answer to it are part of this upload.
    void* statusTexture = nullptr;
    if (m_pObject != nullptr) m_pObject->SendEvent("charaLightUpdateUniform"_h, &statusTexture, 1);
    m_pStatusTexture = statusTexture;
    // The unscaled ambient is put back after the upload, because the scaling would otherwise pile
    // up: with a rate of 0.5, an ambient of 0.8 would go up as 0.4 in one frame and 0.2 in the
    // next.
    const varo::TVector4 ambient = m_params.charaAmbient;
    m_params.charaAmbient = {ambient.x * m_ambientRate.x, ambient.y * m_ambientRate.y,
                             ambient.z * m_ambientRate.z, ambient.w * m_ambientRate.w};
    SetData(&m_params, kBlockBytes);
    m_params.charaAmbient = ambient;
}

void CCharaLightData::BindMapLight(varo::CObject* mapObject) {
    // The map light lives above this module: it is found by its class name and asked to bind
    // through its own draw query.
    varo::CObjectLink* light = mapObject != nullptr ? mapObject->FindProperty("CMapLightData"_h, false) : nullptr;
    m_pMapLight = light;
    // The handle is the map object's, not the light's, as OnRender checks the object before it
    // uses the light. It stays 0 for an object without a map light, even if that object has a
    // handle of its own.
    m_mapLightHandle = light != nullptr ? mapObject->GetSearchHandle() : 0;
}

void CCharaLightData::UpdateParams(const CHARA_LIGHT_PARAM* target, float t) {
    if (target == nullptr) return;
    // The blend starts from m_baseParams and not from the last result, so t is the whole progress
    // from base to target. A caller fading over several frames passes a growing t and leaves the
    // base alone meanwhile.
    if (m_isUpdateParam) {
        vesk::BlendCharaLightParams(&m_params, &m_baseParams, target, t);
        return;
    }
    // The whole block is blended and the held fields are then put back from this copy. Fields
    // missing from the list, such as charaAmbLightParam and charaProbLightParam, keep what the
    // blend gave them, so a new field that must hold still has to be added here.
    const CHARA_LIGHT_PARAM kept = m_params;
    vesk::BlendCharaLightParams(&m_params, &m_baseParams, target, t);
    CHARA_LIGHT_PARAM& p = m_params;
    p.charaAmbient = kept.charaAmbient;
    p.charaHighLightColor = kept.charaHighLightColor;
    p.charaShadowColor1 = kept.charaShadowColor1;
    p.charaShadowColor2 = kept.charaShadowColor2;
    p.depthEdgeParam = kept.depthEdgeParam;
    p.occlusionParam = kept.occlusionParam;
    p.charaShadowBias = kept.charaShadowBias;
    p.charaShadowParam = kept.charaShadowParam;
    p.charaUnderRimColor = kept.charaUnderRimColor;
    p.charaBlendRateParam = kept.charaBlendRateParam;
    p.pointLightToonParam = kept.pointLightToonParam;
    p.pointLightBlendParam = kept.pointLightBlendParam;
    p.charaGrTParam = kept.charaGrTParam;
    p.pointLightRimParam = kept.pointLightRimParam;
    p.charaLightDir.x = kept.charaLightDir.x;
    p.charaLightDir.y = kept.charaLightDir.y;
    p.charaLightDir.z = kept.charaLightDir.z;
    p.charaDropShadowRate = kept.charaDropShadowRate;
    p.charaDropShadowRateMax = kept.charaDropShadowRateMax;
}

void CCharaLightData::StoreBaseParams() {
    // The destination comes first: the current block becomes the base. Call it before a new blend
    // that should start from the present look; otherwise UpdateParams starts again from the older
    // base.
    CopyCharaLightParams(&m_baseParams, &m_params);
}

void CCharaLightData::SetWind(const varo::TVector3& dir, float power, float t) {
    // Only the current block gets the wind; the base keeps its own until StoreBaseParams copies it
    // over.
    vesk::BlendCharaWind(&m_params, dir, power, t);
}

void CCharaLightData::SetSelfShadow(const varo::TMatrix44& matrix, float width, float height) {
    m_params.selfShadowMatrix = matrix;
    // The target's size is followed by its reciprocals: 1024 by 512 gives (1024, 512, 1/1024,
    // 1/512). A size of 0 gives a reciprocal of 0 instead of infinity.
    m_params.selfShadowTarget = {width, height, width != 0.0f ? 1.0f / width : 0.0f,
                                 height != 0.0f ? 1.0f / height : 0.0f};
}

void CCharaLightData::ResetProbeRows() {
    // Row 0 becomes white and the other eight black. The w of each row is kept, here and in both
    // setters below, so whatever is stored there outlives a probe change.
    m_params.ambientProbe[0] = {1.0f, 1.0f, 1.0f, m_params.ambientProbe[0].w};
    for (int i = 1; i < 9; ++i) {
        m_params.ambientProbe[i].x = m_params.ambientProbe[i].y = m_params.ambientProbe[i].z = 0.0f;
    }
}

void CCharaLightData::SetProbeRows(const varo::TVector4 rows[9]) {
    for (int i = 0; i < 9; ++i) {
        m_params.ambientProbe[i].x = rows[i].x;
        m_params.ambientProbe[i].y = rows[i].y;
        m_params.ambientProbe[i].z = rows[i].z;
    }
}

void CCharaLightData::SetProbeRowsPacked(const float values[27]) {
    for (int i = 0; i < 9; ++i) {
        // The rows are packed without a w, three floats each: row 4 reads values 12 to 14, and row
        // 8 ends at value 26.
        m_params.ambientProbe[i].x = values[3 * i];
        m_params.ambientProbe[i].y = values[3 * i + 1];
        m_params.ambientProbe[i].z = values[3 * i + 2];
    }
}

void CCharaLightData::SetStatusParams(const CHARA_STATUS_PARAMS& s) {
    CHARA_LIGHT_PARAM& p = m_params;
    p.charaStatusColor.x = s.color.x;
    p.charaStatusColor.y = s.color.y;
    p.charaStatusColor.z = s.color.z;
    p.charaStatusRimColor = {s.rimColor[0], s.rimColor[1], s.rimColor[2], s.rimColor[3]};
    // The property table exposes these four as a single float[4] starting at charaStatusRimPow, so
    // they must stay next to each other and in this order in CHARA_LIGHT_PARAM.
    p.charaStatusRimPow = s.powInOutDis[0];
    p.charaStatusTexIn = s.powInOutDis[1];
    p.charaStatusTexOut = s.powInOutDis[2];
    p.charaStatusDistotion = s.powInOutDis[3];
    p.charaStatusUvCenter.x = s.uvCenter[0];
    p.charaStatusUvCenter.y = s.uvCenter[1];
    p.charaStatusUvCenter.z = s.uvCenter[2];
    p.charaStatusUvSclMove = {s.uvSclMove[0], s.uvSclMove[1], s.uvSclMove[2], s.uvSclMove[3]};
    p.charaStatusHitColor = {s.hitColor[0], s.hitColor[1], s.hitColor[2], s.hitColor[3]};
    p.charaStatusHitParam.x = s.hitParam[0];
    p.charaStatusHitParam.y = s.hitParam[1];
}

void CCharaLightData::SetWetParams(const varo::TVector4& param, const varo::TVector3& diffuse,
                                   const varo::TVector3& specular) {
    m_params.wetParam = param;
    // The colours come with three components, so the w already in the block is carried over;
    // wetParam above is replaced whole.
    m_params.wetDiffuseColor = {diffuse.x, diffuse.y, diffuse.z, m_params.wetDiffuseColor.w};
    m_params.wetSpecularColor = {specular.x, specular.y, specular.z, m_params.wetSpecularColor.w};
}

// A TVector3 entry is given 12 bytes, its three floats, whatever the size of the type, so that
// copying through the table cannot run into the field after it. Other types use their own size.
#define CHARA_LIGHT_PROP(Type, name, path)                                                             \
    ::varo::MakePropEntry<Type>(name, static_cast<uint32_t>(offsetof(VaroPropClass, path)),            \
                                std::is_same_v<Type, ::varo::TVector3> ? 12u : uint32_t{sizeof(Type)}, \
                                ::varo::CopyFieldOut, ::varo::CopyFieldIn)

using varo::CVector2;
using varo::TVector3;
using varo::TVector4;

// clang-format off
VARO_PROPERTY_TABLE(CCharaLightData, CUniformBlockProperty::PropertyTable()){
    // The entries point into the current block, so a later UpdateParams can overwrite what was set
    // through them. Some overlap: charaShadowEnable, charaShadowAlphaRate and charaShadowBlendRate
    // are the x, z and w of charaShadowParam, and whichever is written last wins.
    CHARA_LIGHT_PROP(TVector4, "charaAmbient", m_params.charaAmbient),
    CHARA_LIGHT_PROP(TVector4, "charaHighLightColor", m_params.charaHighLightColor),
    CHARA_LIGHT_PROP(TVector4, "charaShadowColor1", m_params.charaShadowColor1),
    CHARA_LIGHT_PROP(TVector4, "charaShadowColor2", m_params.charaShadowColor2),
    CHARA_LIGHT_PROP(TVector4, "depthEdgeParam", m_params.depthEdgeParam),
    CHARA_LIGHT_PROP(TVector4, "occlusionParam", m_params.occlusionParam),
    CHARA_LIGHT_PROP(TVector3, "charaLightDir", m_params.charaLightDir),
    CHARA_LIGHT_PROP(TVector4, "charaShadowBias", m_params.charaShadowBias),
    CHARA_LIGHT_PROP(TVector4, "charaShadowParam", m_params.charaShadowParam),
    CHARA_LIGHT_PROP(float, "charaShadowEnable", m_params.charaShadowParam.x),
    CHARA_LIGHT_PROP(float, "charaShadowAlphaRate", m_params.charaShadowParam.z),
    CHARA_LIGHT_PROP(float, "charaShadowBlendRate", m_params.charaShadowParam.w),
    CHARA_LIGHT_PROP(TVector4, "charaUnderRimColor", m_params.charaUnderRimColor),
    CHARA_LIGHT_PROP(TVector4, "charaBlendRateParam", m_params.charaBlendRateParam),
    CHARA_LIGHT_PROP(CVector2, "charaAmbLightParam", m_params.charaAmbLightParam),
    CHARA_LIGHT_PROP(TVector4, "charaGrTParam", m_params.charaGrTParam),
    CHARA_LIGHT_PROP(CVector2, "charaProbLightParam", m_params.charaProbLightParam),
    CHARA_LIGHT_PROP(TVector3, "charaStatusColor", m_params.charaStatusColor),
    CHARA_LIGHT_PROP(TVector4, "charaStatusRimColor", m_params.charaStatusRimColor),
    CHARA_LIGHT_PROP(float[4], "charaStatusPowInOutDis", m_params.charaStatusRimPow),
    CHARA_LIGHT_PROP(TVector3, "charaStatusUvCenter", m_params.charaStatusUvCenter),
    CHARA_LIGHT_PROP(TVector4, "charaStatusUvSclMove", m_params.charaStatusUvSclMove),
    CHARA_LIGHT_PROP(TVector4, "charaStatusHitColor", m_params.charaStatusHitColor),
    CHARA_LIGHT_PROP(TVector4, "charaStatusHitParam", m_params.charaStatusHitParam),
    CHARA_LIGHT_PROP(TVector3, "charaWindDir", m_params.charaWindDir),
    CHARA_LIGHT_PROP(float, "charaWindPower", m_params.charaWindPower),
    CHARA_LIGHT_PROP(float, "charaWindRate", m_params.charaWindRate),
    CHARA_LIGHT_PROP(TVector4, "pointLightToonParam", m_params.pointLightToonParam),
    CHARA_LIGHT_PROP(TVector4, "pointLightBlendParam", m_params.pointLightBlendParam),
    CHARA_LIGHT_PROP(TVector4, "pointLightRimParam", m_params.pointLightRimParam),
    CHARA_LIGHT_PROP(float, "charaDropShadowRate", m_params.charaDropShadowRate),
    CHARA_LIGHT_PROP(float, "charaDropShadowRateMax", m_params.charaDropShadowRateMax),
    CHARA_LIGHT_PROP(TVector4, "m_ambientRate", m_ambientRate),
    CHARA_LIGHT_PROP(bool, "m_isRefMapLight", m_isRefMapLight),
    CHARA_LIGHT_PROP(bool, "m_isUpdateParam", m_isUpdateParam),
} VARO_PROPERTY_TABLE_END;
// clang-format on

bool CompleteCharaLightDataClass() {
    return varo::CompleteAndBindClass<CCharaLightData>("CCharaLightData"_h);
}

namespace chara_light_data_detail {
void CompleteAtStartup() {
    // The result is dropped, since false only says that the class had been completed already.
    CompleteCharaLightDataClass();
}
VARO_STARTUP_RECORD(kCharaLightDataRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace chara_light_data_detail

varo::TVector3 CalcLightDirectionAt(const varo::PointLightPool& lights, const varo::TVector3& at,
                                    const CCharaLightData& light) {
    varo::TVector3 out = light.m_params.charaLightDir;
    varo::POINT_LIGHT_HDL nearest[4];
    const uint16_t found = lights.FindNearest(nearest, 4, at, 0.0f, 0xFF);
    for (uint16_t i = 0; i < found; ++i) {
        const varo::POINT_LIGHT_DATA* record = lights.GetSnapshotRecord(nearest[i].GetIndex());
        // The test is written so that a NaN radius is skipped as well as 0 or less; the radius is
        // a divisor below.
        if (record == nullptr || !(record->radius > 0.0f)) continue;
        const float dx = at.x - record->position[0];
        const float dy = at.y - record->position[1];
        const float dz = at.z - record->position[2];
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // A point on the light itself has no direction from it.
        if (!(d > 0.0f) || d >= record->radius) continue;
        // The division by d turns the offset into a unit direction. With intensity 2, radius 10
        // and offset (3, 4, 0), d is 5 and w is 2 * 0.5 / 5 = 0.2, which adds (0.6, 0.8, 0). Past
        // the radius the weight would turn negative and point towards the light, hence the skip
        // above.
        const float w = record->intensity * (1.0f - d / record->radius) / d;
        out.x += dx * w;
        out.y += dy * w;
        out.z += dz * w;
    }
    // The sum is not normalised, and it can be close to zero where the lights cancel out, so a
    // caller that needs a unit vector has to check the length first.
    return out;
}

}  // namespace vesk
