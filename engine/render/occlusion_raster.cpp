// Clip-space clipping and the pixel-centre depth scan of the CPU occluder rasterizer, the box
// test, and the frame's depth buffer.
#include "engine/render/occlusion_raster.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/render/draw/draw_context_transform.h"
#include "engine/render/occlusion.h"

namespace varo {
namespace occlusion_raster_detail {

// Signed distance to plane p (inside when >= 0).
float PlaneDistance(const TVector4& v, uint32_t plane) {
    // The planes are tested before the divide by w, so points behind the eye are handled too. The
    // point (2, 0, 0, 1) gives 1 - 2 = -1 on plane 1 and is outside; a point exactly on a plane
    // gives 0 and stays inside.
    switch (plane) {
        case 0:
            return v.x + v.w;
        case 1:
            return v.w - v.x;
        case 2:
            return v.y + v.w;
        case 3:
            return v.w - v.y;
        case 4:
            return v.z + v.w;
        default:
            return v.w - v.z;
    }
}

// The point on the edge from `in` to `out` where the plane is met.
TVector4 Cut(const TVector4& in, const TVector4& out, float din, float dout) {
    // Callers pass din >= 0 and dout < 0, so the divisor is above zero. With din 1 and dout -3, t
    // is 0.25: a quarter of the way towards the outside vertex.
    const float t = din / (din - dout);
    return TVector4(in.x + (out.x - in.x) * t, in.y + (out.y - in.y) * t, in.z + (out.z - in.z) * t,
                    in.w + (out.w - in.w) * t);
}

// Row vector times matrix: a 1 in v[3] adds row 3, the translation. The result is left undivided
// because clipping needs w.
TVector4 Transform(const float v[4], const TMatrix44& m) {
    TVector4 r;
    r.x = v[0] * m.m[0][0] + v[1] * m.m[1][0] + v[2] * m.m[2][0] + v[3] * m.m[3][0];
    r.y = v[0] * m.m[0][1] + v[1] * m.m[1][1] + v[2] * m.m[2][1] + v[3] * m.m[3][1];
    r.z = v[0] * m.m[0][2] + v[1] * m.m[1][2] + v[2] * m.m[2][2] + v[3] * m.m[3][2];
    r.w = v[0] * m.m[0][3] + v[1] * m.m[1][3] + v[2] * m.m[2][3] + v[3] * m.m[3][3];
    return r;
}

// The board spans -1 to 1 in x and y at z 0. Both triangles share the diagonal from (-1, 1) to (1,
// -1), so they cover the square without a gap.
constexpr float kBoardTriangles[2][3][4] = {{{-1, 1, 0, 1}, {1, -1, 0, 1}, {-1, -1, 0, 1}},
                                            {{-1, 1, 0, 1}, {1, 1, 0, 1}, {1, -1, 0, 1}}};

}  // namespace occlusion_raster_detail

// Each call handles one plane and hands the surviving pieces to plane + 1; past plane 5 a piece is
// stored. A full clip starts with plane and *count at 0, and pieces beyond the capacity are
// dropped without a sign to the caller.
void ClipTriangle(CLIP_TRIANGLE* out, uint32_t* count, uint32_t capacity, const CLIP_TRIANGLE& triangle,
                  uint32_t plane) {
    using occlusion_raster_detail::Cut;
    using occlusion_raster_detail::PlaneDistance;
    if (out == nullptr || count == nullptr) return;
    if (plane >= 6) {
        if (*count < capacity) out[*count] = triangle;
        if (*count < capacity) ++*count;
        return;
    }
    float d[3];
    uint32_t outside = 0;
    for (int i = 0; i < 3; ++i) {
        d[i] = PlaneDistance(triangle.v[i], plane);
        if (d[i] < 0.0f) ++outside;
    }
    if (outside == 0) {
        ClipTriangle(out, count, capacity, triangle, plane + 1);
    } else if (outside == 1) {
        // One vertex outside leaves the quad pa, a, b, pb, split along pa-b. Taking a and b
        // cyclically after o keeps the winding. For d = {1, -1, 2}, o is 1, a is 2 and b is 0, so
        // pa lies 2/3 of the way from vertex 2 to vertex 1 and pb halfway from vertex 0 to vertex
        // 1.
        int o = 0;
        while (d[o] >= 0.0f) ++o;
        const int a = (o + 1) % 3;
        const int b = (o + 2) % 3;
        const TVector4 pa = Cut(triangle.v[a], triangle.v[o], d[a], d[o]);
        const TVector4 pb = Cut(triangle.v[b], triangle.v[o], d[b], d[o]);
        ClipTriangle(out, count, capacity, CLIP_TRIANGLE{{pa, triangle.v[a], triangle.v[b]}}, plane + 1);
        ClipTriangle(out, count, capacity, CLIP_TRIANGLE{{pa, triangle.v[b], pb}}, plane + 1);
    } else if (outside == 2) {
        // Only the corner at the inside vertex is left, so one triangle is enough.
        int in = 0;
        while (d[in] < 0.0f) ++in;
        const int a = (in + 1) % 3;
        const int b = (in + 2) % 3;
        CLIP_TRIANGLE t;
        t.v[0] = triangle.v[in];
        t.v[1] = Cut(triangle.v[in], triangle.v[a], d[in], d[a]);
        t.v[2] = Cut(triangle.v[in], triangle.v[b], d[in], d[b]);
        ClipTriangle(out, count, capacity, t, plane + 1);
    }
    // Three outside: dropped.
}

void RasterizeTriangle(float* depth, uint32_t width, const float tri[3][3], const float bounds[4]) {
    if (depth == nullptr || tri == nullptr || bounds == nullptr) return;
    const float x0 = tri[0][0], y0 = tri[0][1], z0 = tri[0][2];
    const float ex1 = tri[1][0] - x0, ey1 = tri[1][1] - y0, ez1 = tri[1][2] - z0;
    const float ex2 = tri[2][0] - x0, ey2 = tri[2][1] - y0, ez2 = tri[2][2] - z0;
    const float d = ex1 * ey2 - ex2 * ey1;  // twice the signed area
    if (d == 0.0f || !std::isfinite(d)) return;
    // Sampling starts at the centre of the pixel that holds the lower bound: 3.7 gives 3.5. That
    // centre may miss the triangle, which the weight test below sorts out. An upper bound of 256
    // ends the scan at 255.5, so the column index stays at most 255.
    const float minX = std::floor(bounds[0]) + 0.5f;
    const float minY = std::floor(bounds[1]) + 0.5f;
    for (float py = minY; py < bounds[3]; py += 1.0f) {
        for (float px = minX; px < bounds[2]; px += 1.0f) {
            const float dx = px - x0;
            const float dy = py - y0;
            // The weights of vertices 1 and 2 solve (dx, dy) = w1 * e1 + w2 * e2. For (0,0),
            // (4,0), (0,4), d is 16 and the point (0.5, 0.5) gives 0.125 for both. Dividing by the
            // signed d makes either winding work.
            const float w1 = (dx * ey2 - ex2 * dy) / d;
            const float w2 = (ex1 * dy - dx * ey1) / d;
            if (w1 < 0.0f || w2 < 0.0f || w1 + w2 > 1.0f) continue;
            const float z = z0 + w1 * ez1 + w2 * ez2;
            float& cell =
                depth[static_cast<uint64_t>(std::floor(py)) * width + static_cast<uint64_t>(std::floor(px))];
            if (z < cell) cell = z;
        }
    }
}

uint32_t RasterizeOccluders(const OCCLUDER_PASSES* passes, uint8_t passIndex,
                            const OCCLUSION_CAMERA& camera) {
    using namespace occlusion_raster_detail;
    if (passes == nullptr || passIndex >= kOccluderPassCount || camera.depth == nullptr ||
        camera.width == 0 || camera.height == 0) {
        return 0;
    }
    const OCCLUDER_PASS& pass = passes->passes[passIndex];
    const float width = static_cast<float>(camera.width);
    const float height = static_cast<float>(camera.height);
    uint32_t visited = 0;
    // This is the list producers are still filling; after a flip it would be the new, empty one.
    for (const DRAW_NODE* node = pass.lists[pass.current & 1].GetFirstNode(); node != nullptr;
         node = node->next) {
        // The callback tells which record a node carries, so it must match before ParameterOf
        // reads the node as a board.
        if (node->callback != kDrawNode<&DrawOccluderBoard>) continue;
        const OCCLUDER_ITEM* item = DrawNodeOf<&DrawOccluderBoard>::ParameterOf(*node);
        if (item == nullptr) continue;
        // Counted before clipping, so a board wholly outside the view still adds to the result.
        ++visited;
        // The item's setup callback is not run here: the board is drawn with its stored world,
        // without the enlargement of ScaleOccluderToScreen.
        const TMatrix44 wvp = MultiplyTransform44(item->world, camera.viewProjection);
        for (const auto& source : kBoardTriangles) {
            CLIP_TRIANGLE clip;
            for (int i = 0; i < 3; ++i) clip.v[i] = Transform(source[i], wvp);
            CLIP_TRIANGLE pieces[kClipTriangleCapacity];
            uint32_t count = 0;
            ClipTriangle(pieces, &count, kClipTriangleCapacity, clip, 0);
            for (uint32_t t = 0; t < count; ++t) {
                float screen[3][3];
                bool usable = true;
                for (int i = 0; i < 3; ++i) {
                    const TVector4& v = pieces[t].v[i];
                    // Clipping still admits w = 0 when x, y and z are 0 as well. The negated
                    // comparison also rejects NaN.
                    if (!(v.w > 0.0f)) usable = false;
                    screen[i][0] = (v.x / v.w + 1.0f) * 0.5f * width;
                    // Y is not flipped: -1 maps to row 0. IsBoxOccluded uses the same mapping, so
                    // the two must change together.
                    screen[i][1] = (v.y / v.w + 1.0f) * 0.5f * height;
                    screen[i][2] = v.z / v.w;
                }
                if (!usable) continue;
                float bounds[4] = {std::min({screen[0][0], screen[1][0], screen[2][0]}),
                                   std::min({screen[0][1], screen[1][1], screen[2][1]}),
                                   std::max({screen[0][0], screen[1][0], screen[2][0]}),
                                   std::max({screen[0][1], screen[1][1], screen[2][1]})};
                // RasterizeTriangle does not check its indices; this clamp keeps its writes inside
                // the buffer when rounding puts a vertex just past an edge.
                bounds[0] = std::clamp(bounds[0], 0.0f, width);
                bounds[1] = std::clamp(bounds[1], 0.0f, height);
                bounds[2] = std::clamp(bounds[2], 0.0f, width);
                bounds[3] = std::clamp(bounds[3], 0.0f, height);
                if (!(bounds[0] < bounds[2]) || !(bounds[1] < bounds[3])) continue;
                RasterizeTriangle(camera.depth, camera.width, screen, bounds);
            }
        }
    }
    return visited;
}

bool IsBoxOccluded(const OCCLUSION_CAMERA& camera, const OCCLUSION_BOX& box, const TMatrix44& world) {
    using occlusion_raster_detail::Transform;
    constexpr float kEyePlaneEpsilon = 1e-6f;
    const TMatrix44 wvp = MultiplyTransform44(world, camera.viewProjection);
    // The start values already count as out of view: if all corners lie beyond x = 2, minX stays 2
    // and the test below still culls the box.
    float minX = 2.0f, maxX = -2.0f, minY = 2.0f, maxY = -2.0f, minDepth = 1.0f;
    for (uint32_t corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of the corner number choose max or min for x, y and z: corner 5 takes
        // max x, min y, max z.
        const float p[4] = {(corner & 1) != 0 ? box.max[0] : box.min[0], (corner & 2) != 0 ? box.max[1] : box.min[1],
                            (corner & 4) != 0 ? box.max[2] : box.min[2], 1.0f};
        const TVector4 v = Transform(p, wvp);
        if (!(v.w > kEyePlaneEpsilon)) return false;
        const float x = v.x / v.w, y = v.y / v.w, z = v.z / v.w;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        minDepth = std::min(minDepth, z);
    }
    if (maxX <= -1.0f || minX >= 1.0f || maxY <= -1.0f || minY >= 1.0f || minDepth >= 1.0f) return true;
    // Checked after the view test, so that a camera without a buffer can still cull by the view.
    if (camera.depth == nullptr || camera.width == 0 || camera.height == 0) return false;

    // Texel range, clamped to the buffer (the floats are clamped before the integer conversion).
    const auto texelRange = [](float lo, float hi, uint32_t size, uint32_t* first, uint32_t* last) {
        // The range is widened outwards and both ends are inclusive, so partly covered texels are
        // tested too. With size 256, lo -0.5 gives 64 and hi 0.1 gives ceil(140.8) = 141.
        const float half = static_cast<float>(size) * 0.5f;
        const float top = static_cast<float>(size - 1);
        *first = static_cast<uint32_t>(std::clamp(std::floor((lo + 1.0f) * half), 0.0f, top));
        *last = static_cast<uint32_t>(std::clamp(std::ceil((hi + 1.0f) * half), 0.0f, top));
    };
    uint32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    texelRange(minX, maxX, camera.width, &x0, &x1);
    texelRange(minY, maxY, camera.height, &y0, &y1);
    for (uint32_t y = y0; y <= y1; ++y) {
        const float* row = camera.depth + size_t{y} * camera.width;
        // One texel at or behind the box's nearest depth makes it visible. A texel left at the
        // clear depth of 1 hides nothing, since minDepth is below 1 here.
        for (uint32_t x = x0; x <= x1; ++x)
            if (row[x] >= minDepth) return false;
    }
    return true;
}

namespace occlusion_raster_detail {

struct FrameOcclusion {
    // 256 x 128 floats are 128 KiB, kept in static storage. The camera's depth points into this
    // array, so a copied store would still refer to the original's depths.
    float depth[kFrameOcclusionWidth * kFrameOcclusionHeight];
    OCCLUSION_CAMERA camera;  // depth null until filled
};

FrameOcclusion& GetFrameOcclusionStore() {
    static FrameOcclusion store{};
    return store;
}

}  // namespace occlusion_raster_detail

uint32_t FillFrameOcclusion(const OCCLUDER_PASSES* passes, const TMatrix44& view, const TMatrix44& projection) {
    occlusion_raster_detail::FrameOcclusion& store = occlusion_raster_detail::GetFrameOcclusionStore();
    // The rasterizer only ever lowers a depth, so values from the previous fill would go on hiding
    // boxes.
    std::fill(std::begin(store.depth), std::end(store.depth), 1.0f);
    // The pipeline's matrices act on column vectors (projection x view); the rasterizer and the
    // box test take rows, so the product is stored transposed.
    const TMatrix44 columns = MultiplyTransform44(projection, view);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) store.camera.viewProjection.m[i][j] = columns.m[j][i];
    }
    store.camera.depth = store.depth;
    store.camera.width = kFrameOcclusionWidth;
    store.camera.height = kFrameOcclusionHeight;
    // The camera is complete by now, so even with null passes later box tests can cull by the
    // view.
    return RasterizeOccluders(passes, kFrameOcclusionPass, store.camera);
}

const OCCLUSION_CAMERA& GetFrameOcclusion() {
    return occlusion_raster_detail::GetFrameOcclusionStore().camera;
}

void ResetFrameOcclusion() {
    // The floats stay as they are; the null depth pointer is what turns the frame test off, and
    // the next fill overwrites them.
    occlusion_raster_detail::GetFrameOcclusionStore().camera = OCCLUSION_CAMERA{};
}

bool IsBoxOccludedInFrame(const OCCLUSION_BOX& box, const TMatrix44& world) {
    const OCCLUSION_CAMERA& camera = GetFrameOcclusion();
    // The null check must come first, because IsBoxOccluded applies the camera's matrix before it
    // looks at the depth pointer.
    return camera.depth != nullptr && IsBoxOccluded(camera, box, world);
}

}  // namespace varo
