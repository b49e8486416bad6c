// The character's self shadow: its target, the light near the head and the draw hook of the sender
// and the receiver (see chara_self_shadow.h).
#include "game/chara/look/chara_self_shadow.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/camera/camera.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/model/model.h"
#include "engine/model/render_event.h"
#include "engine/model/res_mesh.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/render_target.h"
#include "game/light/chara_light_data.h"

namespace vesk {

using varo::operator""_h;

namespace chara_self_shadow_detail {

void CompleteAtStartup() {
    CompleteCharaSelfShadowClass();
}
VARO_STARTUP_RECORD(kCharaSelfShadowRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);

// OnRender passes these as state indices to SetSamplerState on the depth slot. The border pair is
// an inclusive range, so 11 to 14 covers four states.
constexpr uint32_t kSamplerFilter = 10;
constexpr uint32_t kSamplerBorderFirst = 11;
constexpr uint32_t kSamplerBorderLast = 14;

// The row-vector 4x4 of a column-vector 3x4, as the draw context takes world matrices.
varo::TMatrix44 WorldRows(const varo::TMatrix34& m) {
    // Starting from zero matters: the loop fills only the first three columns, so the fourth
    // column stays 0 except for the corner set last.
    varo::TMatrix44 out{};
    for (uint32_t r = 0; r < 3; ++r) {
        // Element (r, c) moves to (c, r), which takes the translation from the last column to the
        // last row: an x offset of 5 in m.m[0][3] ends up in out.m[3][0].
        for (uint32_t c = 0; c < 4; ++c) out.m[c][r] = m.m[r][c];
    }
    // The 3x4 has no fourth row to copy, so the corner is written by hand. Left at 0, a
    // transformed point would lose its w of 1.
    out.m[3][3] = 1.0f;
    return out;
}

// The mesh and node name hash of the primitive a draw record names; null when it has none.
const varo::CResMesh* DrawnMesh(const varo::MODEL_RENDER_EVENT& event, uint32_t* nodeHash) {
    auto* model = const_cast<varo::gmdCObjModel*>(event.model);
    const varo::MESH_PART_INFO* part = model != nullptr ? model->GetPart(static_cast<uint8_t>(event.meshIndex)) : nullptr;
    const varo::CResMesh* mesh = part != nullptr ? part->m_pMesh : nullptr;
    const varo::MESH_RES_DATA* data = mesh != nullptr ? mesh->GetMeshData() : nullptr;
    // The index is checked against nodeCount before the hash table is read. On every null return
    // nodeHash is left untouched, so callers must test the mesh before they use the hash.
    if (data == nullptr || data->nodeNameHashes == nullptr || event.subIndex >= data->nodeCount) return nullptr;
    *nodeHash = data->nodeNameHashes[event.subIndex];
    return mesh;
}

}  // namespace chara_self_shadow_detail

using namespace chara_self_shadow_detail;

// clang-format off
VARO_PROPERTY_TABLE(CCharaSelfShadow, varo::CProperty::PropertyTable()){
    // m_rtBufferSize is read by Register when it makes the target. An existing target is not
    // resized by a later write to it.
    VARO_PROP(m_selfLightVec),
    VARO_PROP(m_areaRadius),
    VARO_PROP(m_applyLen),
    VARO_PROP(m_distortion),
    VARO_PROP(m_rtBufferSize),
    VARO_PROP(m_attachBoneNameCrc),
    VARO_PROP(m_senderMeshNameCrc),
    VARO_PROP(m_receiverMeshNameCrc),
    VARO_PROP(m_isEnable),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CCharaSelfShadow::CCharaSelfShadow() : m_attachBoneNameCrc("c_head"_h) {
    // Both the light update and the draw hook arrive through OnMessage, so this property has to
    // take messages.
    m_receivesMessages = 1;
}

CCharaSelfShadow::~CCharaSelfShadow() {
    // Detach may already have run by now. It nulls the view and target pointers after freeing
    // them, so this second call has nothing to free twice.
    Detach();
}

uint16_t CCharaSelfShadow::GetTargetSize() const {
    // The limit is applied in 32 bits, before the narrowing. A size of 65536 gives 4096 here,
    // where a cast alone would wrap it to 0.
    return static_cast<uint16_t>(m_rtBufferSize < kMaxTargetSize ? m_rtBufferSize : kMaxTargetSize);
}

void CCharaSelfShadow::Register() {
    LinkNodeAtTail();
    // A repeated Register keeps the target it has, so nothing is allocated twice.
    if (m_pTarget != nullptr) return;
    void* record = varo::AllocateFromAllocator(sizeof(varo::RenderTarget), kTargetArea, {16, 0});
    if (record == nullptr) return;
    // The target record is zeroed instead of constructed, which is why Detach releases and frees
    // it without a destructor call. The view below is built with placement new and does get one.
    std::memset(record, 0, sizeof(varo::RenderTarget));
    m_pTarget = static_cast<varo::RenderTarget*>(record);
    // A size from data is limited, so that a bad value cannot ask for a huge texture; 0 makes
    // no depth buffer.
    const uint16_t size = GetTargetSize();
    varo::RENDER_TARGET_DESC desc{};
    desc.name = "RT_SelfShadow";
    desc.allocatorId = kTargetArea;
    desc.width = size;
    desc.height = size;
    desc.hasDepth = size != 0 ? 1 : 0;
    // With size 0 the depth entry is never created. DrawSender tests that entry with
    // IsTargetEntryReady and then draws nothing.
    if (m_pTarget->Setup(desc) && size != 0) m_pTarget->CreateDepth(plat::gfx::Format::kD32Float, 1);
    void* view = varo::AllocateFromAllocator(sizeof(varo::CTextureView), kTargetArea, {16, 0});
    if (view == nullptr) return;
    m_pDepthView = ::new (view) varo::CTextureView();
    m_pDepthView->SetDepthTarget(m_pTarget, 0);
}

void CCharaSelfShadow::Detach() {
    UnlinkNode();
    varo::CProperty::Detach();
    // The view was set up on the target's depth, so it goes first, while the target it refers to
    // still exists. Each pointer is nulled to make a repeated call harmless.
    if (m_pDepthView != nullptr) {
        m_pDepthView->Release();
        m_pDepthView->~CTextureView();
        varo::FreeToAllocator(m_pDepthView, kTargetArea);
        m_pDepthView = nullptr;
    }
    if (m_pTarget != nullptr) {
        m_pTarget->Release();
        varo::FreeToAllocator(m_pTarget, kTargetArea);
        m_pTarget = nullptr;
    }
}

bool CCharaSelfShadow::OnMessage(uint32_t hash, void* argument, int32_t, const void*) {
    if (hash == "charaLightUpdateUniform"_h) return UpdateLight();
    if (hash == "gmdCObjectOnRender"_h && argument != nullptr)
        return OnRender(*static_cast<varo::MODEL_RENDER_EVENT*>(argument));
    return false;
}

bool CCharaSelfShadow::UpdateLight() {
    using namespace varo;
    CModelObject* owner = GetOwnerObject();
    // A radius of 0 or less has no area to project onto.
    if (!m_isEnable || owner == nullptr || !(m_areaRadius > 0.0f)) {
        // The radius test is written as a negated comparison so that NaN ends here too. Clearing
        // m_active also switches off OnRender, for the sender and the receiver alike.
        m_active = false;
        return false;
    }
    if (owner->GetModel().GetSkeleton() == nullptr || !owner->IsActiveInHierarchy() ||
        (owner->GetFlags() & kObjectDisplay) == 0) {
        return false;
    }
    uint32_t cell = 0;
    const TMatrix34* node = owner->GetNodeWorldMatrix(&cell, m_attachBoneNameCrc);
    if (node == nullptr) return false;
    const TVector3 head(node->m[0][3], node->m[1][3], node->m[2][3]);
    CCamera* camera = GetCurrentCamera();
    const TMatrix34* eyeMatrix = camera != nullptr ? &camera->GetWorldMatrix() : nullptr;
    // The null test comes first and guards the matrix reads, so without a current camera the
    // shadow is off. A camera at exactly m_applyLen still counts as near.
    m_active = eyeMatrix != nullptr &&
               LengthVec3(SubVec3(TVector3(eyeMatrix->m[0][3], eyeMatrix->m[1][3], eyeMatrix->m[2][3]), head)) <= m_applyLen;
    if (!m_active) return false;
    TVector3 d = m_selfLightVec;
    // A zero vector cannot be normalised, so it falls back to +Z.
    d = LengthVec3(d) > 0.0f ? NormalizeVec3(d) : TVector3(0.0f, 0.0f, 1.0f);
    // The direction is turned by the bone's matrix, so the light follows the head as it rotates.
    // It sits one radius away: 0.3 units from the head with the default radius.
    const TVector3 eye = AddVec3(head, ScaleVec3(RotateVectorByMatrix(*node, d), m_areaRadius));
    const float r = m_areaRadius;
    m_lightView = MakeLookAtMatrix(eye, head, 0.0f);
    // An orthographic projection: w stays 1, and x and y are divided by the radius. With a radius
    // of 0.3, a view-space x of 0.3 lands at 1, and a view-space z of -0.3 gives depth 1.
    m_lightProjection = TMatrix44{};
    m_lightProjection.m[0][0] = m_lightProjection.m[1][1] = 1.0f / r;
    m_lightProjection.m[2][2] = -1.0f / r;
    m_lightProjection.m[3][3] = 1.0f;
    CCharaLightData* light = nullptr;
    // The walk stops at the first light data among the owner's properties.
    for (CObjectLink* link = owner->GetFirstProperty(); link != nullptr && light == nullptr; link = link->GetNextLink())
        light = dynamic_cast<CCharaLightData*>(link);
    if (light == nullptr) return false;
    // The receiver's lookup: the view scaled row by row, the area widened by the distortion.
    const float wx = 2.0f * r + m_distortion.x;
    const float wy = 2.0f * r + m_distortion.y;
    const float scale[4] = {wx != 0.0f ? 2.0f / wx : 0.0f, wy != 0.0f ? 2.0f / wy : 0.0f, -1.0f / r, 1.0f};
    TMatrix44 rows{};
    for (int j = 0; j < 4; ++j) {
        for (int c = 0; c < 4; ++c) rows.m[j][c] = scale[j] * m_lightView.m[j][c];
    }
    const float size = static_cast<float>(GetTargetSize());
    light->SetSelfShadow(rows, size, size);
    return true;
}

int32_t CCharaSelfShadow::SavedSlot(const varo::CDrawContext* context, bool claim) {
    for (uint32_t i = 0; i < kSavedTechniqueSlots; ++i) {
        // Workers search this table at the same time without a lock. A context that has claimed a
        // slot finds the same one again, since nothing here hands slots back.
        const varo::CDrawContext* held = m_savedContexts[i].load(std::memory_order_acquire);
        if (held == context) return static_cast<int32_t>(i);
        if (held == nullptr && claim) {
            // A failed exchange writes the actual holder into expected. If that is this very
            // context the slot is still its own; otherwise the search moves on. With all eight
            // slots held by others the result is -1.
            const varo::CDrawContext* expected = nullptr;
            if (m_savedContexts[i].compare_exchange_strong(expected, context, std::memory_order_acq_rel) ||
                expected == context)
                return static_cast<int32_t>(i);
        }
    }
    return -1;
}

uint32_t CCharaSelfShadow::GetSavedTechnique(const varo::CDrawContext* context) const {
    for (uint32_t i = 0; i < kSavedTechniqueSlots; ++i) {
        if (m_savedContexts[i].load(std::memory_order_acquire) == context) return m_savedTechniques[i];
    }
    return 0;
}

void CCharaSelfShadow::DrawSender(varo::MODEL_RENDER_EVENT& event, uint32_t primitive) const {
    using namespace varo;
    CDrawContext& context = *event.context;
    uint32_t nodeHash = 0;
    const CResMesh* mesh = DrawnMesh(event, &nodeHash);
    if (mesh == nullptr || m_pTarget == nullptr || !IsTargetEntryReady(m_pTarget->depth)) return;
    // The technique is remembered because this draw is slipped into the context's running pass,
    // and what follows must find it unchanged.
    const uint32_t previous = context.GetTechniqueHash();
    context.SetTechnique("main"_h, 0);
    context.Clear(m_pTarget, nullptr, 2);  // depth only
    context.PushRenderTarget(m_pTarget, 0, true);
    context.SetShader(mesh->GetPrimitiveProgram(primitive));
    context.SetTechnique("Depth"_h, 0);
    // The three transforms set below are scoped by this push and the pop after the draw, so the
    // light's view and projection do not reach later draws.
    context.PushTransforms();
    // Slot 2 takes the world matrix, slot 1 the view and slot 0 the projection. Without a world
    // matrix in the record, slot 2 keeps what the context already had.
    if (event.worldMatrix != nullptr) context.SetTransform(2, WorldRows(*event.worldMatrix));
    context.SetTransform(1, m_lightView);
    context.SetTransform(0, m_lightProjection);
    mesh->DrawPrimitive(context, primitive);
    context.PopTransforms();
    context.SetTechnique(previous, 0);
    context.PopRenderTarget();
}

bool CCharaSelfShadow::OnRender(varo::MODEL_RENDER_EVENT& event) {
    if (!m_isEnable || !m_active || event.context == nullptr) return false;
    uint32_t node = 0;
    if (DrawnMesh(event, &node) == nullptr) return false;
    // The sender's depth is an extra draw. The call still goes on to return false below, because
    // only main-pass changes are reported as true.
    if (event.passCode == kPassShadow && node == m_senderMeshNameCrc) DrawSender(event, event.subIndex);
    if (event.passCode != kPassMain) return false;
    varo::CDrawContext& context = *event.context;
    if (node != m_receiverMeshNameCrc) {
        // Nothing is claimed here, so a context that has not drawn a receiver takes up no slot.
        const int32_t slot = SavedSlot(&context, false);
        if (slot < 0 || m_savedTechniques[slot] == 0) return false;
        context.SetTechnique(m_savedTechniques[slot], 0);
        // Zero marks the saved technique as used, so only the first other mesh after a receiver
        // restores it.
        m_savedTechniques[slot] = 0;
        return true;
    }
    const uint32_t current = context.GetTechniqueHash();
    // Two receiver primitives can follow each other. The first saves, say, "main"; the second
    // already sees "selfShadow" and must not save that, or the next mesh would be restored to the
    // wrong technique.
    if (current != "selfShadow"_h) {
        const int32_t slot = SavedSlot(&context, true);
        if (slot >= 0) m_savedTechniques[slot] = current;
    }
    context.SetTechnique("selfShadow"_h, 0);
    context.SetSamplerState(kDepthSlot, kSamplerFilter, 5);
    for (uint32_t i = varo::sampler_state::kAddressU; i <= varo::sampler_state::kAddressW; ++i)
        context.SetSamplerState(kDepthSlot, i, 4);
    for (uint32_t i = kSamplerBorderFirst; i <= kSamplerBorderLast; ++i) context.SetSamplerState(kDepthSlot, i, 255);
    context.SetPixelTextureView(kDepthSlot, m_pDepthView);
    return true;
}

bool CompleteCharaSelfShadowClass() {
    return varo::CompleteAndBindClass<CCharaSelfShadow>("CCharaSelfShadow"_h);
}

}  // namespace vesk
