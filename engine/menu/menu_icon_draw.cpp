// The menu icon layer (see menu_icon_draw.h).
#include "engine/menu/menu_icon_draw.h"

#include <cmath>
#include <cstring>

#include "engine/camera/camera_setting.h"
#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_render.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/object/object.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/main_render_target.h"
#include "engine/render/render_target.h"
#include "engine/render/res_texture.h"
#include "engine/render/screen_layout.h"
#include "engine/render/shader_library.h"

namespace varo {
namespace menu_icon_draw_detail {

// Draws a layer of small icons into an off-screen target and then composites that image, with two
// mask textures, into the output target. Setup has to succeed first, since the update phases do
// nothing until m_ready is set. Icons gathered by AddIcon are sorted and copied by BuildDrawRecord
// into a record from a pool shared by the icon layers, and UpdatePhase80 queues that record as a
// draw node. The draw works from the record and not from the component, so what it needs has to be
// copied beforehand.
void CompleteMenuIconDrawClass() {
    CompleteAndBindClass<CMenuIconDraw>("CMenuIconDraw"_h);
}
VARO_STARTUP_RECORD(kMenuIconDrawClassRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompleteMenuIconDrawClass, nullptr, nullptr);

// The frame's icon draw records. The first icon layer drawn in a frame starts the pool again,
// after the last frame's kicked draws (which read the records) have finished.
class CMenuIconDrawPool {
public:
    // Shared by the icon layers of one frame: once 8 records are taken, Take gives null and
    // UpdatePhase80 queues nothing for that layer.
    static constexpr uint32_t kCapacity = 8;

    // Records are handed out uncleared, so BuildDrawRecord must write each field the draw reads,
    // or values from an earlier frame show through.
    MENU_ICON_DRAW_RECORD* Take() {
        const uint32_t frame = GetFrameCounter();
        if (frame != m_frame) {
            // Queued nodes hold bare pointers into m_records; handing a record out again before
            // those draws end would change it under them.
            if (CDeviceUnit* unit = GetCurrentDeviceUnit(); unit != nullptr && unit->IsFrameSubmitted())
                unit->FinishKickedDraws();
            m_frame = frame;
            m_count = 0;
        }
        return m_count < kCapacity ? &m_records[m_count++] : nullptr;
    }

private:
    MENU_ICON_DRAW_RECORD m_records[kCapacity];
    uint32_t m_frame = ~0u;
    uint32_t m_count = 0;
};

CMenuIconDrawPool& GetMenuIconDrawPool() {
    static CMenuIconDrawPool s_pool;
    return s_pool;
}

void DrawMenuIconNode(CDrawContext* context, MENU_ICON_DRAW_RECORD* record, uint64_t) {
    if (context != nullptr && record != nullptr) record->drawnQuads = DrawMenuIconRecord(context, *record);
}

// The model of the owner, null when it has none.
gmdCObjModel* MenuIconOwnerModel(CObject* owner) {
    gmdCObjModelComponent* component = owner != nullptr ? FindModelComponent(owner) : nullptr;
    return component != nullptr ? component->GetModel() : nullptr;
}

CMenuRenderComponent* MenuIconOwnerPlacement(CObject* owner) {
    return owner != nullptr ? dynamic_cast<CMenuRenderComponent*>(owner->FindProperty("CMenuRenderComponent"_h)) : nullptr;
}

// The vertex layouts of the two shaders, 40 bytes a vertex: the icons' position xyzw, colour
// rgba and uv; the composite's position xyzw and three uv sets (icon image, mask A, mask B).
constexpr uint32_t kFormatFloat4 = 2;
constexpr uint32_t kFormatFloat2 = 16;
// The offsets follow the order in which PutMenuIconVertex writes: four floats, four floats, two
// floats, so 32 + 8 = 40 bytes. A change here must be matched there and in the draw's kStride.
constexpr VERTEX_DECL_ELEMENT kMenuIconLayout[3] = {
    {1, 0, 0, kFormatFloat4}, {8, 16, 0, kFormatFloat4}, {10, 32, 0, kFormatFloat2}};
constexpr VERTEX_DECL_ELEMENT kMenuCompositeLayout[4] = {
    {1, 0, 0, kFormatFloat4}, {10, 16, 0, kFormatFloat2}, {11, 24, 0, kFormatFloat2}, {12, 32, 0, kFormatFloat2}};

// The program of the effect named `nameHash` over `layout`; 0 when the library lacks that effect.
uint16_t MenuIconProgram(uint32_t nameHash, const VERTEX_DECL_ELEMENT* layout, uint32_t count) {
    CShaderLibrary* library = GetShaderLibrary();
    if (library == nullptr) return 0;
    const SHADER_EFFECT* effect = library->GetEffect(library->FindEffect(&nameHash));
    // The name is compared again after the lookup, so an entry found for some other name is
    // refused and not drawn with.
    if (effect == nullptr || effect->nameHash != nameHash) return 0;
    return library->GetProgramIndex(effect, layout, count);
}

// Called from both Detach and the destructor; the second call finds a null pointer and returns.
void ReleaseMenuIconUniforms(std::unique_ptr<DoubleUniformBlock>& uniforms) {
    if (uniforms == nullptr) return;
    for (CUniformBlock& block : uniforms->blocks) block.Release();
    uniforms.reset();
}

// One 40-byte vertex of the icon quads: position xyzw, colour rgba, uv.
float* PutMenuIconVertex(float* v, const TVector4& p, const float colour[4], float u, float tv) {
    *v++ = p.x;
    *v++ = p.y;
    *v++ = p.z;
    *v++ = p.w;
    for (int i = 0; i < 4; ++i) *v++ = colour[i];
    *v++ = u;
    *v++ = tv;
    // Ten floats further on, so four calls in a row fill the 40 floats of one quad.
    return v;
}

}  // namespace menu_icon_draw_detail

void InitIconDrawEntry(IconDrawEntry* entry) {
    if (entry != nullptr) *entry = IconDrawEntry{};
}

CComponentType* CMenuIconDraw::StaticComponentType() {
    static CComponentType s_type("CMenuIconDraw", kPhase02 | kPhase08);
    return &s_type;
}

// False means the owner's model is busy or its render component has no render object yet. Up to
// that point only m_setup has changed, so the call can be repeated. An owner with no model passes
// here, but its records are built with ownerReady 0 and draw nothing.
bool CMenuIconDraw::Setup(const SETUP_INFO& setup) {
    m_setup = setup;
    using namespace menu_icon_draw_detail;
    const gmdCObjModel* model = MenuIconOwnerModel(GetObject());
    if (model != nullptr && model->IsBusy()) return false;
    // A layer model draws through its render component: until that has its render object there
    // is nothing to hand over.
    CMenuRenderComponent* placement = MenuIconOwnerPlacement(GetObject());
    if (placement != nullptr && placement->GetRenderObject() == nullptr) return false;
    m_iconProgram = MenuIconProgram("2d"_h, kMenuIconLayout, 3);
    m_compositeProgram = MenuIconProgram("Menu_T1M2"_h, kMenuCompositeLayout, 4);
    // Made once and kept over repeated calls, so m_uniformContent is zeroed only on creation. The
    // size is rounded up to whole 16-byte rows: 20 bytes would give (20 + 15) / 16 = 2 rows. If
    // creation fails, the layer still becomes ready, without a uniform block.
    if (m_uniforms == nullptr) {
        auto made = std::make_unique<DoubleUniformBlock>();
        if (CreateDoubleBuffer(made.get(), kAreaMenuObj, (kUniformContentSize + 15) / 16, CUniformBlock::kKindConstant, 16)) {
            m_uniforms = std::move(made);
            std::memset(m_uniformContent, 0, sizeof m_uniformContent);
        }
    }
    // The buffer the draws of the frame in flight may still read is left alone.
    if (m_uniforms != nullptr) {
        m_uniforms->Flip();
        MapBufferScope scope(m_uniforms->current, nullptr);
        if (MapBufferWriteDiscard(&scope) && scope.write != nullptr) {
            // The rounding can make the buffer longer than the content, so the whole of it is
            // zeroed before the copy.
            std::memset(scope.write, 0, m_uniforms->current->GetByteSize());
            std::memcpy(scope.write, m_uniformContent, sizeof m_uniformContent);
        }
    }
    // Icons added before this point are dropped; add them after Setup has succeeded.
    for (IconDrawEntry& icon : m_icons) InitIconDrawEntry(&icon);
    m_iconCount = 0;
    m_ready = 1;
    // The render component's share: the masks (or their fallbacks), both targets, the block the
    // composite reads and the target the icons are drawn into.
    if (placement != nullptr) {
        MENU_RENDER_HANDOVER handOver;
        handOver.renderObject = placement->GetRenderObject();
        handOver.masks[0] = setup.textureA != nullptr ? setup.textureA : setup.fallbackA;
        handOver.masks[1] = setup.textureB != nullptr ? setup.textureB : setup.fallbackB;
        handOver.targets[0] = setup.iconTarget;
        handOver.targets[1] = setup.outputTarget;
        handOver.parameterBlock = m_uniforms != nullptr ? m_uniforms->current : nullptr;
        handOver.view = setup.iconTarget;
        placement->TakeHandOver(handOver);
    }
    return true;
}

// Null when the owner has no model or the model has no texture pack. The entry's uv rectangle is
// discarded, so the caller gets the view alone.
const CTextureView* CMenuIconDraw::FindModelTexture(uint32_t nameHash) const {
    const gmdCObjModel* model = menu_icon_draw_detail::MenuIconOwnerModel(GetObject());
    const CResTexture* pack = model != nullptr ? model->GetTexture() : nullptr;
    TexUvRect uv{};
    return pack != nullptr ? pack->GetTextureAndUv(pack->FindTextureIndex(nameHash), &uv) : nullptr;
}

// Only enters the component in the menu render's list with its sort value. m_drawEnabled is tested
// here and not in UpdatePhase80.
void CMenuIconDraw::UpdatePhase08() {
    CMenuRender* render = GetCurrentMenuRender();
    if (m_ready == 0 || !m_drawEnabled || render == nullptr) return;
    CMenuRender::RENDER_INIT_INFO info;
    info.m_pComponent = this;
    info.m_sortValue = m_sortValue;
    info.m_pass = 2;
    render->Append(info);
}

void CMenuIconDraw::UpdatePhase80() {
    using namespace menu_icon_draw_detail;
    if (m_ready == 0 || GetCurrentMenuRender() == nullptr) return;
    MENU_ICON_DRAW_RECORD* record = GetMenuIconDrawPool().Take();
    if (record == nullptr || !BuildDrawRecord(record)) return;
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    // BuildDrawRecord has already emptied the icon list, so if no unit accepts nodes, this frame's
    // icons are lost and not carried into the next.
    if (unit == nullptr || !unit->IsAcceptingNodes()) return;
    unit->AddNode<&DrawMenuIconNode>(record);
    // The pool gives the same record out again in a later frame, so this pointer is meaningful
    // only together with m_queuedFrame.
    m_queuedRecord = record;
    m_queuedFrame = GetFrameCounter();
}

bool CMenuIconDraw::BuildDrawRecord(MENU_ICON_DRAW_RECORD* record) {
    const CMenuRender* render = GetCurrentMenuRender();
    if (m_ready == 0 || render == nullptr || record == nullptr) return false;
    record->setup = m_setup;
    record->drawnQuads = 0;
    record->iconProgram = m_iconProgram;
    record->compositeProgram = m_compositeProgram;
    record->compositeUniform = m_uniforms != nullptr ? m_uniforms->current : nullptr;
    // The draw thread must not look at the model: whether it may draw is decided here.
    const gmdCObjModel* model = menu_icon_draw_detail::MenuIconOwnerModel(GetObject());
    record->ownerReady = model != nullptr && !model->IsBusy() ? 1 : 0;
    // The identity matrices stay in force when there is no camera setting or owner, or when the
    // placement reports mode 0.
    record->view = GetIdentityMatrix44();
    record->projection = GetIdentityMatrix44();
    record->position[0] = record->position[1] = record->position[2] = 0.0f;
    CObject* owner = GetObject();
    if (m_setup.cameraSetting != nullptr && owner != nullptr) {
        CMenuRender::RENDER_INIT_INFO entry;
        entry.m_pCameraSetting = m_setup.cameraSetting;
        entry.m_pModel = owner;
        CMenuRender::MENU_DRAW_SETUP placed;
        render->PlaceCameraModel(entry, &placed);
        if (placed.mode != 0) {
            record->view = placed.view;
            record->projection = placed.projection;
        }
        // A "2d" camera keeps the composite to the screen edge its owner names.
        if (static_cast<const CAMERA_SETTING*>(m_setup.cameraSetting)->kindHash == "2d"_h) {
            const auto* placement =
                dynamic_cast<const CMenuRenderComponent*>(owner->FindProperty("CMenuRenderComponent"_h));
            if (placement != nullptr && placement->IsRateSet()) {
                CalcAlignOffset(GetMainRenderTarget(), &record->position[0], &record->position[1],
                                render->GetRenderScale(), placement->GetScreenAlign(), placement->m_safeAreaRateH,
                                placement->m_safeAreaRateV);
            }
            // The x and y offsets apply only with a "2d" camera and come on top of the edge
            // alignment; without a placement whose rate is set they start from 0. The z offset
            // below applies in every case.
            record->position[0] += m_setup.offsetX;
            record->position[1] += m_setup.offsetY;
        }
    }
    record->position[2] = m_setup.offsetZ;

    // By priority, lower first: each icon goes before the first one whose priority is not below its
    // own, so icons of equal priority draw in reverse order of adding.
    uint8_t order[kIconCapacity];
    uint32_t count = 0;
    TResList<CResTexture>* textures = TResListRegistry<CResTexture>::GetCurrentList();
    // Priorities 5, 2, 5 for icons 0, 1, 2 give the order 0, then 1 0, then 1 2 0. Icon 0 is drawn
    // last and so lies over icon 2.
    for (uint32_t i = 0; i < m_iconCount; ++i) {
        uint32_t at = 0;
        while (at < count && m_icons[order[at]].priority < m_icons[i].priority) ++at;
        std::memmove(order + at + 1, order + at, count - at);
        order[at] = static_cast<uint8_t>(i);
        ++count;
    }
    record->count = 0;
    for (uint32_t k = 0; k < count; ++k) {
        const IconDrawEntry& icon = m_icons[order[k]];
        CResTexture* pack = icon.texture;
        // A texture given directly wins; the pack hash is looked up only when there is none.
        if (pack == nullptr && textures != nullptr && icon.texturePack != 0) pack = textures->FindByHash(icon.texturePack);
        TexUvRect uv{0.0f, 0.0f, 1.0f, 1.0f};
        // An icon whose pack is not found is still recorded, with a null view and the full 0 to 1
        // uv range.
        const CTextureView* view = pack != nullptr ? pack->GetTextureAndUv(pack->FindTextureIndex(icon.textureEntry), &uv) : nullptr;
        MENU_ICON_DRAW_ICON& out = record->icons[record->count++];
        out.texture = view;
        out.u0 = uv.u;
        out.v0 = uv.v;
        // The pack gives a corner and a size, the record keeps two corners: u 0.25 with width 0.5
        // ends at 0.75.
        out.u1 = uv.u + uv.width;
        out.v1 = uv.v + uv.height;
        out.x = icon.x;
        out.y = icon.y;
        out.width = icon.width;
        out.height = icon.height;
        out.angle = icon.angle;
        out.scale = icon.scale;
        out.colour[0] = out.colour[1] = out.colour[2] = icon.brightness;
        // The layer's alpha scales the icon's own: 0.5 x 0.8 gives 0.4. Brightness goes unscaled
        // into red, green and blue.
        out.colour[3] = m_alpha * icon.alpha;
    }
    // The list lasts for one record, so icons have to be added again for each frame. The early
    // returns above do not reach this line and leave the list as it was.
    m_iconCount = 0;
    return true;
}

CMenuIconDraw::~CMenuIconDraw() {
    menu_icon_draw_detail::ReleaseMenuIconUniforms(m_uniforms);
}

void CMenuIconDraw::Detach() {
    // The block the hand-over names goes with the uniforms.
    if (CMenuRenderComponent* placement = menu_icon_draw_detail::MenuIconOwnerPlacement(GetObject())) {
        // Must come before the uniforms are released, or the render component would keep a pointer
        // to a freed block.
        if (placement->HasHandOver()) placement->ClearHandOver();
    }
    menu_icon_draw_detail::ReleaseMenuIconUniforms(m_uniforms);
    // Stops both update phases until Setup succeeds again.
    m_ready = 0;
    m_queuedRecord = nullptr;
    CComponent::Detach();
}

// Returns the index of the new icon. When the list is full nothing is stored and the result is
// kIconCapacity, which is no valid index.
uint32_t CMenuIconDraw::AddIcon(const IconDrawEntry& entry) {
    if (m_iconCount >= kIconCapacity) return m_iconCount;
    m_icons[m_iconCount] = entry;
    return m_iconCount++;
}

// Returns the quads drawn: 0 when the owner was not ready or a mask or target is missing,
// otherwise the icons plus one for the composite, so 3 icons give 4.
uint32_t DrawMenuIconRecord(CDrawContext* context, const MENU_ICON_DRAW_RECORD& record) {
    using namespace menu_icon_draw_detail;
    const CMenuIconDraw::SETUP_INFO& setup = record.setup;
    const CTextureView* textureA = setup.textureA != nullptr ? setup.textureA : setup.fallbackA;
    const CTextureView* textureB = setup.textureB != nullptr ? setup.textureB : setup.fallbackB;
    if (context == nullptr || record.ownerReady == 0 || textureA == nullptr || textureB == nullptr ||
        setup.iconTarget == nullptr || setup.outputTarget == nullptr)
        return 0;
    constexpr uint16_t kStride = 40;
    float vertices[4 * 10];
    uint32_t quads = 0;
    const float targetW = static_cast<float>(setup.iconTarget->width);
    const float targetH = static_cast<float>(setup.iconTarget->height);
    if (record.count > 0) {
        // Scales target pixels, counted from the centre, to clip space: in a target 512 wide, x =
        // 128 becomes 128 x 2 / 512 = 0.5. A zero size uses 1 to avoid the division.
        const float c = targetW != 0.0f ? 2.0f / targetW : 1.0f;
        const float b = targetH != 0.0f ? 2.0f / targetH : 1.0f;
        context->PushRenderTarget(setup.iconTarget, 1, false);
        const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        context->Clear(setup.iconTarget, clear, 1);
        if (record.iconProgram != 0) context->SetShader(record.iconProgram);
        for (uint32_t i = 0; i < record.count; ++i) {
            const MENU_ICON_DRAW_ICON& icon = record.icons[i];
            context->SetTexture(CDrawContext::kStagePixel, 0, icon.texture,
                                icon.texture != nullptr ? icon.texture->m_pTexture : nullptr);
            // Scale is folded into the sine and cosine, so one step turns and sizes a corner. This
            // is done in pixels, before the factors c and b, so a target that is not square does
            // not skew a turned icon.
            const float cs = std::cos(icon.angle) * icon.scale, sn = std::sin(icon.angle) * icon.scale;
            const float hw = icon.width * 0.5f, hh = icon.height * 0.5f;
            // Triangle strip order: the two corners at -hh, then the two at +hh. The lower pair
            // takes v1 and the upper v0, because v runs down the image while clip y runs up.
            const float corners[4][4] = {{-hw, -hh, icon.u0, icon.v1}, {hw, -hh, icon.u1, icon.v1},
                                         {-hw, hh, icon.u0, icon.v0}, {hw, hh, icon.u1, icon.v0}};
            float* v = vertices;
            for (const auto& corner : corners) {
                const TVector4 p(c * (icon.x + cs * corner[0] - sn * corner[1]),
                                 b * (icon.y + sn * corner[0] + cs * corner[1]), 0.0f, 1.0f);
                v = PutMenuIconVertex(v, p, icon.colour, corner[2], corner[3]);
            }
            context->SetVertexData(vertices, 4 * kStride, kStride, 0);
            context->DrawPrimitives(plat::gfx::Topology::kTriangleStrip, 4);
            ++quads;
        }
        context->PopRenderTarget();
    }

    // The composite: the icon target's size as one quad, through the stored rows at the placed
    // position, then the composite's view and projection; the layer's uniform buffer and the
    // default block (identity world, view and projection, the stored colour) go with it.
    context->PushRenderTarget(setup.outputTarget, 1, false);
    if (record.compositeProgram != 0) context->SetShader(record.compositeProgram);
    if (record.compositeUniform != nullptr)
        context->SetUniformBlock(CDrawContext::kStagePixel, 1, record.compositeUniform);
    // Three matrices of 16 floats each, then the colour at float 48. The matrices are identity
    // because the composite's corners are already taken through view and projection below.
    float block[CMenuIconDraw::kCompositeBlockSize / sizeof(float)] = {};
    const TMatrix44& identity = GetIdentityMatrix44();
    for (int m = 0; m < 3; ++m) std::memcpy(block + 16 * m, &identity, sizeof identity);
    std::memcpy(block + 48, setup.colour, sizeof setup.colour);
    context->SetVertexUniformBlock(0, sizeof block, block);
    // The icon image is the icon target's colour, read at the composite's image slot (0; the two
    // masks take 1 and 2). Its view lives for this draw only: the target may be rebuilt with the
    // display.
    CTextureView iconImage;
    const bool imageBound = iconImage.CreateShaderView(setup.iconTarget, 0, &iconImage);
    if (imageBound) context->SetTexture(CDrawContext::kStagePixel, 0, &iconImage, iconImage.m_pTexture);
    context->SetTexture(CDrawContext::kStagePixel, 1, textureA, textureA->m_pTexture);
    context->SetTexture(CDrawContext::kStagePixel, 2, textureB, textureB->m_pTexture);
    const float hw = targetW * 0.5f, hh = targetH * 0.5f;
    const float corners[4][4] = {{-hw, -hh, 0.0f, 1.0f}, {hw, -hh, 1.0f, 1.0f}, {-hw, hh, 0.0f, 0.0f}, {hw, hh, 1.0f, 0.0f}};
    float* v = vertices;
    for (const auto& corner : corners) {
        // A corner has no depth, so only the first two columns of the rows are used. The
        // translation comes from record.position and not from the fourth column.
        const float (&r)[3][4] = setup.rows;
        const TVector4 world(r[0][0] * corner[0] + r[0][1] * corner[1] + record.position[0],
                             r[1][0] * corner[0] + r[1][1] * corner[1] + record.position[1],
                             r[2][0] * corner[0] + r[2][1] * corner[1] + record.position[2], 1.0f);
        TVector4 seen, clip;
        MulMatrix44Vec4(seen, record.view, world);
        MulMatrix44Vec4(clip, record.projection, seen);
        *v++ = clip.x;
        *v++ = clip.y;
        *v++ = clip.z;
        *v++ = clip.w;
        // Each of the three uv sets gets the same corner values, so the icon image and both masks
        // cover the quad exactly alike.
        for (int set = 0; set < 3; ++set) {
            *v++ = corner[2];
            *v++ = corner[3];
        }
    }
    context->SetVertexData(vertices, 4 * kStride, kStride, 0);
    context->DrawPrimitives(plat::gfx::Topology::kTriangleStrip, 4);
    // Unbound before the release, as the view is a local that ends with this call. It also leaves
    // the icon target no longer bound for reading when it is next drawn into.
    if (imageBound) {
        context->ClearShaderResource(CDrawContext::kStagePixel, 0, true);
        iconImage.Release();
    }
    context->PopRenderTarget();
    return quads + 1;
}

}  // namespace varo
