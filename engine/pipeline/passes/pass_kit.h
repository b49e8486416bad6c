// The one set of helpers every pass callback uses: the block of a node, numbered display targets
// and block views, the block's programs and full-screen quad, pushed targets (a push refused by a
// full stack pops nothing, so the caller's levels stay balanced), uniform blocks made for a draw,
// and divisions that never put an infinity into a block. A helper that cannot do its part (no
// device unit, no block, a number past its table) does nothing or answers null / 0.
#pragma once

#include <cstdint>

namespace varo {

class CDrawContext;
class CRenderPipeline;
class CTextureView;
class CUniformBlock;
struct PipelineFrameValues;
struct RenderTarget;

// Positions in the block's views that the passes read (besides those named by PipelineView),
// named after the display target and attachment they show.
enum PassView : uint32_t {
    kViewSmaaEdges = 2,  // "RT_PreEdge" colour 2, shared with "RT_Main" colour 3
    kViewPreEdgeColor4 = 4,  // shared with "RT_Main" colour 5
    kViewPreEdgeColor5 = 5,  // shared with "RT_Main" colour 6
    kViewMainColor1 = 7,
    kViewMainColor2 = 8,
    kViewMainColor4 = 10,
    kViewWorkColor0 = 13,
    kViewWorkColor1 = 14,
    kViewWorkColor2 = 15,
    kViewWorkColor3 = 16,
    kViewWorkColor6 = 19,
    kViewWorkColor7 = 20,
    kViewQuarterColor0 = 23,
    kViewQuarterColor1 = 24,
    kViewEighthColor0 = 25,
    kViewTileColor0 = 29,  // "RT_MotionBlur" colour 0
    kViewTileColor1 = 30,
    kViewShadowCs0Depth = 33,
    kViewShadowCs1Depth = 34,
    kViewPostColor0 = 38,
    kViewPrevColor0 = 39,
    kViewMainDepth = 47,
    kViewTempDepth = 48,
    kViewWorkDepth = 50,
    kViewOneThirdDepth = 51,
    kViewEighthDepth = 52,
};

// ---- the block ---------------------------------------------------------------------------------

// The block the callbacks without user data read (the global block unless a test installs one;
// null restores it).
CRenderPipeline& GetPassPipeline();
void SetPassPipeline(CRenderPipeline* block);

// The block of a node's user data (null for 0).
inline CRenderPipeline* PassBlock(uint64_t userData) {
    return reinterpret_cast<CRenderPipeline*>(userData);
}
inline uint64_t PassUserData(const void* pointer) {
    return reinterpret_cast<uint64_t>(pointer);
}

// A draw callback's block (its user data) and the frame values that block published, held for
// the scope's life. False without a context, a block or published values: the callback then
// draws nothing.
class PassFrameScope {
public:
    PassFrameScope(const CDrawContext* context, uint64_t userData);
    ~PassFrameScope();
    PassFrameScope(const PassFrameScope&) = delete;
    PassFrameScope& operator=(const PassFrameScope&) = delete;
    explicit operator bool() const { return m_frame != nullptr; }
    CRenderPipeline* Block() const { return m_block; }
    const PipelineFrameValues* Frame() const { return m_frame; }

private:
    CRenderPipeline* m_block = nullptr;
    const PipelineFrameValues* m_frame = nullptr;
    uint32_t m_slot = 0;
};

// ---- targets -----------------------------------------------------------------------------------

// Display target `index` of the current device unit (null without a unit or past the table).
RenderTarget* GetPassTarget(uint32_t index);
// Pops a level when `pushed` (a push refused by a full stack leaves nothing to pop).
void PopPassTarget(CDrawContext* context, bool pushed);
// Replaces the top target level with display target `target`, colour attachments `selection`
// (bit c = colour c), with its depth buffer when `depth` is set.
void SetPassTarget(CDrawContext* context, uint32_t target, uint32_t selection, bool depth);

// One pushed target level, popped by Pop() or at the end of the scope.
class PassTargetScope {
public:
    PassTargetScope(CDrawContext* context, RenderTarget* target, uint32_t selection, bool depth);
    ~PassTargetScope() { Pop(); }
    PassTargetScope(const PassTargetScope&) = delete;
    PassTargetScope& operator=(const PassTargetScope&) = delete;
    void Pop() {
        PopPassTarget(m_context, m_pushed);
        m_pushed = false;
    }

private:
    CDrawContext* m_context;
    bool m_pushed;
};
// Display target `target` with only colour `colour` (no depth), for the scope.
inline PassTargetScope ColorPassTarget(CDrawContext* context, uint32_t target, uint32_t colour) {
    return PassTargetScope(context, GetPassTarget(target), 1u << colour, false);
}
// Display target `target`'s depth buffer only, for the scope.
inline PassTargetScope DepthPassTarget(CDrawContext* context, uint32_t target) {
    return PassTargetScope(context, GetPassTarget(target), 0, true);
}

// ---- views -------------------------------------------------------------------------------------

// View `index` of the block (null past the table or for a null block).
const CTextureView* GetPassView(const CRenderPipeline* block, uint32_t index);
// Pixel texture slot `slot` := view `view` of the block (unbound when there is no such view).
void BindPassView(CDrawContext* context, const CRenderPipeline* block, uint32_t slot, uint32_t view);
// Pixel texture slots first..last (inclusive) unbound.
void UnbindPassViews(CDrawContext* context, uint32_t first, uint32_t last);
// Unbinds a pixel slot and drops it from the bound-texture registry.
void ClearPassPixelSlot(CDrawContext* context, uint32_t slot);
// Width and height of the texture behind view `view` (0 when there is none).
float PassViewWidth(const CRenderPipeline* block, uint32_t view);
float PassViewHeight(const CRenderPipeline* block, uint32_t view);

// ---- programs, draws and blocks ----------------------------------------------------------------

// Selects the block's program of technique slot `technique` (PipelineTechnique) on the context.
void SelectPassProgram(CDrawContext* context, const CRenderPipeline* block, uint32_t technique);
// Technique by name hash with the fallback flag set.
void SetPassTechnique(CDrawContext* context, uint32_t nameHash);
// Draws the block's full-screen quad (4-vertex strip) once per pass of the current technique.
void DrawPassQuad(CDrawContext* context, const CRenderPipeline* block);
// A block of `size` bytes of `data` bound at `slot` of the vertex stage, the pixel stage or both
// (one block for both); the block, or null when it could not be made (then nothing is bound and
// the draw goes on).
CUniformBlock* SetPassVertexBlock(CDrawContext* context, uint32_t slot, const void* data, uint32_t size);
CUniformBlock* SetPassPixelBlock(CDrawContext* context, uint32_t slot, const void* data, uint32_t size);
CUniformBlock* SetPassVertexPixelBlock(CDrawContext* context, uint32_t slot, const void* data, uint32_t size);
// `size` bytes from the context's constant frame area, 16-byte aligned, or null.
void* AllocPassFrameMemory(CDrawContext* context, uint32_t size);
// The light data's current uniform block (null without light data or blocks).
const CUniformBlock* GetLightDataBlock(const CRenderPipeline* block);
// Sets a sampler slot's U, V and W addressing to border (4).
void SetSamplerBorder(CDrawContext* context, uint32_t slot);

// ---- arithmetic --------------------------------------------------------------------------------

// 1 / x, and 0 for x == 0 (no infinity reaches a uniform block).
inline float PassReciprocal(float x) {
    return x != 0.0f ? 1.0f / x : 0.0f;
}
// a / b, and 0 for b == 0.
inline float PassDivide(float a, float b) {
    return b != 0.0f ? a / b : 0.0f;
}

}  // namespace varo
