// The per-character material values the character shaders read, each a property that answers the
// model's per-mesh draw query ("gmdCObjectOnRender") by binding a uniform block and refreshes its
// blocks on "uniBlockPropUpdate" (sent by the model component in update phase 0x8):
// - CCharaEditParam: the colours of an editable character, a skin colour and a colour pair for
//   each of five body parts (vertex and pixel slots 11 and 12; mesh parts 5 and up bind nothing);
// - CCharaIBLParam: image-based lighting terms (vertex slot 11);
// - CCharaMetalAdvParam: three environment matrices of the render pipeline, one chosen per
//   material by its metal index (pixel slot 13, main pass only).
// Uploads run on the main thread; draw queries run on draw-context workers and only read what
// the last upload wrote.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/property/property.h"
#include "engine/render/uniform_block_property.h"

namespace varo {
class CDrawContext;
class CUniformBlock;
struct MODEL_RENDER_EVENT;
}  // namespace varo

namespace vesk {

class CCharaEditParam : public varo::TAddPropertyCreator<CCharaEditParam, varo::CUniformBlockProperty> {
public:
    static constexpr uint8_t kBlockArea = 15;
    static constexpr uint32_t kBlockBytes = 32;
    static constexpr uint32_t kPartCount = 5;  // hair and eyes, head, body, legs, feet
    static constexpr uint32_t kMainSlot = 11;
    static constexpr uint32_t kPartSlot = 12;

    VARO_PROPERTY_TABLE_DECLARE();

    CCharaEditParam();
    ~CCharaEditParam() override;

    // Frees the five part blocks, then the main block.
    void Detach() override;
    // "uniBlockPropUpdate": the blocks take the colours (answers true); "gmdCObjectOnRender" with
    // the draw record: the main block at slot 11 and the mesh part's block at slot 12 (false for
    // mesh parts 5 and up). Anything else answers false.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // The main block (area 15) when there is none, then the five part blocks; when one of these
    // fails all five are given back.
    void Register() override;

    void Upload();
    bool OnRender(varo::MODEL_RENDER_EVENT& event);
    const void* GetPartData(uint32_t part) const { return part < kPartCount ? m_pPartData[part] : nullptr; }

    // ---- properties (their names are those of the table) ----
    varo::TVector4 m_skin_color{1.0f, 1.0f, 1.0f, 0.0f};
    varo::TVector4 m_mainSecond{1.0f, 1.0f, 1.0f, 0.0f};  // the main block's second vector
    varo::TVector4 m_hair_color{1.0f, 1.0f, 1.0f, 0.0f};
    varo::TVector4 m_eyes_color{1.0f, 1.0f, 1.0f, 0.0f};
    varo::TVector4 m_head_color1{1.0f, 1.0f, 1.0f, 0.0f};
    varo::TVector4 m_head_color2{1.0f, 1.0f, 1.0f, 0.0f};
    varo::TVector4 m_body_color1{1.0f, 1.0f, 1.0f, 0.0f};
    varo::TVector4 m_body_color2{1.0f, 1.0f, 1.0f, 0.0f};
    varo::TVector4 m_legs_color1{1.0f, 1.0f, 1.0f, 0.0f};
    varo::TVector4 m_legs_color2{1.0f, 1.0f, 1.0f, 0.0f};
    varo::TVector4 m_foot_color1{1.0f, 1.0f, 1.0f, 0.0f};
    varo::TVector4 m_foot_color2{1.0f, 1.0f, 1.0f, 0.0f};

private:
    void FreePartBlocks();
    // The part's pair of colours.
    void PartColours(uint32_t part, varo::TVector4 out[2]) const;

    // Per part: its 32 bytes and the block made from them for one context's frame.
    void* m_pPartData[kPartCount] = {};
    varo::CUniformBlock* m_pPartBlock[kPartCount] = {};
    const varo::CDrawContext* m_pPartContext[kPartCount] = {};
    uint32_t m_partFrame[kPartCount] = {};
    uint8_t m_partArea = 0;
};

class CCharaIBLParam : public varo::TAddPropertyCreator<CCharaIBLParam, varo::CUniformBlockProperty> {
public:
    static constexpr uint8_t kBlockArea = 15;
    static constexpr uint32_t kBlockBytes = 48;
    static constexpr uint32_t kSlot = 11;

    VARO_PROPERTY_TABLE_DECLARE();

    CCharaIBLParam();

    // "uniBlockPropUpdate": the three rows (answers true); "gmdCObjectOnRender": the block at
    // vertex slot 11 (answers true). Anything else answers false.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // The 48-byte block (area 15) when there is none.
    void Register() override;
    void Upload();

    float m_fresnelBias = 0.0f;
    float m_fresnelPow = 5.0f;
    float m_reflectRate = 1.2f;
    float m_reflectShadowRate = 0.0f;
    float m_illuminatePower = 1.2f;
    float m_illuminateRate = 1.0f;
    float m_shadowBias = 5.0f;
    varo::TVector3 m_lightColor{1.0f, 1.0f, 1.0f};
    float m_lightRate = 0.5f;
};

class CCharaMetalAdvParam : public varo::TAddPropertyCreator<CCharaMetalAdvParam, varo::CProperty> {
public:
    static constexpr uint32_t kSlot = 13;
    static constexpr uint32_t kMatrixCount = 3;

    CCharaMetalAdvParam();

    // Clears the owner link.
    void Detach() override;
    // "uniBlockPropUpdate": the pipeline's three matrices (answers true); "gmdCObjectOnRender" in
    // the main pass: the matrix of the drawn material's metal index at pixel slot 13 (false in
    // any other pass). Anything else answers false.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void Register() override {}

    void Upload();
    bool OnRender(varo::MODEL_RENDER_EVENT& event);
    // The metal index of the drawn primitive's material: the w of its fourth parameter vector
    // (the mesh part's live values when it has them, else the mesh's own) truncated when above 0,
    // else 0; above 2 means matrix 2.
    static uint32_t MetalIndex(const varo::MODEL_RENDER_EVENT& event);
    const varo::TMatrix34& GetMatrix(uint32_t i) const { return m_matrices[i < kMatrixCount ? i : kMatrixCount - 1]; }

private:
    varo::TMatrix34 m_matrices[kMatrixCount];
};

// Give the registry's lines their creators (start-up; tests may call it).
bool CompleteCharaMaterialParamClasses();

}  // namespace vesk
