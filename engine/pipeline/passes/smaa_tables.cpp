// Lookup image generators for the morphological antialiasing pass. Everything is computed in
// double precision and quantised to 8 bits by rounding; the output depends on nothing but the
// constants below, so two calls always give identical bytes.
#include "engine/pipeline/passes/smaa_tables.h"

#include "engine/foundation/hash.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace varo {

namespace smaa_tables_detail {

// ---------------------------------------------------------------------------------------------
// Search image.
//
// The search shader fetches the edge image bilinearly at (-0.25, -0.125) from a texel, so one
// sample blends four edge bits e0 (up-left), e1 (up), e2 (left), e3 (this texel) with weights
// 1/32, 3/32, 7/32 and 21/32. Every subset sums to a distinct multiple of 1/32, so the fetched
// value identifies the four edges exactly. The image maps a pair of such values (left-edge
// channel, top-edge channel) to the number of extra texels the search must step.

int DecodeBilinearEdges(int key32) {
    for (int bits = 0; bits < 16; ++bits) {
        const int sum =
            (bits & 1) * 1 + ((bits >> 1) & 1) * 3 + ((bits >> 2) & 1) * 7 + ((bits >> 3) & 1) * 21;
        if (sum == key32) return bits;
    }
    return -1;
}

bool EdgeBit(int bits, int i) {
    return ((bits >> i) & 1) != 0;
}

int SearchDeltaLeft(int left, int top) {
    int d = 0;
    if (EdgeBit(top, 3)) d += 1;  // an edge continues
    // A second edge with no crossing edge in between lets the search step once more.
    if (d == 1 && EdgeBit(top, 2) && !EdgeBit(left, 1) && !EdgeBit(left, 3)) d += 1;
    return d;
}

int SearchDeltaRight(int left, int top) {
    int d = 0;
    if (EdgeBit(top, 3) && !EdgeBit(left, 1) && !EdgeBit(left, 3)) d += 1;
    if (d == 1 && EdgeBit(top, 2) && !EdgeBit(left, 0) && !EdgeBit(left, 2)) d += 1;
    return d;
}

// ---------------------------------------------------------------------------------------------
// Orthogonal areas.

constexpr double kOrthoOffsets[kSmaaOrthoOffsetCount] = {0.0, -0.25, 0.25, -0.125, 0.125, -0.375, 0.375};
constexpr double kDiagOffsets[kSmaaDiagOffsetCount][2] = {
    {0.0, 0.0}, {0.25, -0.25}, {-0.25, 0.25}, {0.125, -0.125}, {-0.125, 0.125}};
constexpr double kSmoothMaxDistance = 32.0;
constexpr int kDiagSamples = 30;

// Block position (x, y) in the 5x5 orthogonal grid for each pattern: each end's crossing
// edges are encoded 0 none, 1 up, 3 down, 4 both (the bilinear fetch of two edge bits).
constexpr uint8_t kOrthoBlock[16][2] = {{0, 0}, {3, 0}, {0, 3}, {3, 3}, {1, 0}, {4, 0}, {1, 3}, {4, 3},
                                        {0, 1}, {3, 1}, {0, 4}, {3, 4}, {1, 1}, {4, 1}, {1, 4}, {4, 4}};
// Block position in the 4x4 diagonal grid.
constexpr uint8_t kDiagBlock[16][2] = {{0, 0}, {1, 0}, {0, 2}, {1, 2}, {2, 0}, {3, 0}, {2, 2}, {3, 2},
                                       {0, 1}, {1, 1}, {0, 3}, {1, 3}, {2, 1}, {3, 1}, {2, 3}, {3, 3}};

struct Vec2 {
    double x;
    double y;
};

void SetPair(double out[2], double a, double b) {
    out[0] = a;
    out[1] = b;
}

// Area between the line p1->p2 and the axis over the texel [x, x+1]: out[0] is the part below
// the axis, out[1] the part above.
void LineArea(Vec2 p1, Vec2 p2, double x, double out[2]) {
    const double dx = p2.x - p1.x;
    const double dy = p2.y - p1.y;
    const double x1 = x;
    const double x2 = x + 1.0;
    const double y1 = p1.y + dy * (x1 - p1.x) / dx;
    const double y2 = p1.y + dy * (x2 - p1.x) / dx;
    const bool inside = (x1 >= p1.x && x1 < p2.x) || (x2 > p1.x && x2 <= p2.x);
    if (!inside) return SetPair(out, 0.0, 0.0);
    const bool trapezoid =
        std::copysign(1.0, y1) == std::copysign(1.0, y2) || std::fabs(y1) < 1e-4 || std::fabs(y2) < 1e-4;
    if (trapezoid) {
        const double a = (y1 + y2) / 2.0;
        if (a < 0.0) return SetPair(out, std::fabs(a), 0.0);
        return SetPair(out, 0.0, std::fabs(a));
    }
    // The line crosses the axis inside the texel: two triangles.
    const double cross = -p1.y * dx / dy + p1.x;
    double whole = 0.0;
    const double frac = std::modf(cross, &whole);
    const double a1 = cross > p1.x ? y1 * frac / 2.0 : 0.0;
    const double a2 = cross < p2.x ? y2 * (1.0 - frac) / 2.0 : 0.0;
    const double a = std::fabs(a1) > std::fabs(a2) ? a1 : -a2;
    if (a < 0.0) return SetPair(out, std::fabs(a1), std::fabs(a2));
    SetPair(out, std::fabs(a2), std::fabs(a1));
}

// Short U shapes get a rounder profile, blending to the plain areas at kSmoothMaxDistance.
void SmoothArea(double d, const double a1[2], const double a2[2], double out[2]) {
    const double p = std::clamp(d / kSmoothMaxDistance, 0.0, 1.0);
    for (int i = 0; i < 2; ++i) {
        const double b1 = std::sqrt(a1[i] * 2.0) * 0.5;
        const double b2 = std::sqrt(a2[i] * 2.0) * 0.5;
        out[i] = (b1 + (a1[i] - b1) * p) + (b2 + (a2[i] - b2) * p);
    }
}

// ---------------------------------------------------------------------------------------------
// Diagonal areas (brute-force sampled coverage).

// The share of a 30x30 grid of points over the texel at p (corners included) that lies on the
// positive side of the line through p1 and p2 (all of it for a degenerate line).
//
// Each grid point's test is a * (x - xm) + b * (y - ym) > 0 with x and y the point's
// coordinates. The two products depend on the column and on the row alone, so they are formed
// once per column (u) and once per row (v), exactly as the point test forms them. Each is
// monotonic in its index (every rounding step is), so after putting both in ascending order the
// points that pass form a staircase: row by row, the passing columns are a suffix that only
// grows. Walking that staircase counts the hits with about 60 tests in place of 900, and every
// test made is the point test itself, so the count is the same bit for bit.
double DiagCoverage(Vec2 p1, Vec2 p2, Vec2 p) {
    constexpr int n = kDiagSamples;
    if (p1.x == p2.x && p1.y == p2.y) return 1.0;
    const double xm = (p1.x + p2.x) / 2.0;
    const double ym = (p1.y + p2.y) / 2.0;
    const double a = p2.y - p1.y;
    const double b = p1.x - p2.x;
    double u[n];
    double v[n];
    for (int i = 0; i < n; ++i) {
        u[i] = a * ((p.x + i / double(n - 1)) - xm);
        v[i] = b * ((p.y + i / double(n - 1)) - ym);
    }
    if (u[0] > u[n - 1]) std::reverse(u, u + n);
    if (v[0] > v[n - 1]) std::reverse(v, v + n);
    int hits = 0;
    int first = n;  // the first passing column of the row before
    for (int row = 0; row < n; ++row) {
        while (first > 0 && u[first - 1] + v[row] > 0.0) --first;
        hits += n - first;
    }
    return hits / double(n * n);
}

void DiagArea(uint32_t pattern, Vec2 p1, Vec2 p2, double left, const double offset[2], double out[2]) {
    if (kDiagBlock[pattern][0] > 0) p1 = Vec2{p1.x + offset[0], p1.y + offset[1]};
    if (kDiagBlock[pattern][1] > 0) p2 = Vec2{p2.x + offset[0], p2.y + offset[1]};
    const double a1 = DiagCoverage(p1, p2, Vec2{1.0 + left, 0.0 + left});
    const double a2 = DiagCoverage(p1, p2, Vec2{1.0 + left, 1.0 + left});
    SetPair(out, 1.0 - a1, a2);
}

// Each diagonal pattern names one or two (start, end) line choices; two are averaged because
// the far end of the line is not known. Start/end points are given relative to (0,0) and to
// (d,d) respectively.
struct DiagLine {
    Vec2 start;
    Vec2 endBase;
};
struct DiagPattern {
    int count;
    DiagLine lines[2];
};
constexpr DiagPattern kDiagPatterns[16] = {
    {2, {{{1, 1}, {1, 1}}, {{1, 0}, {1, 0}}}},  // 0
    {2, {{{1, 0}, {0, 0}}, {{1, 0}, {1, 0}}}},  // 1
    {2, {{{0, 0}, {1, 0}}, {{1, 0}, {1, 0}}}},  // 2
    {1, {{{1, 0}, {1, 0}}, {}}},  // 3
    {2, {{{1, 1}, {0, 0}}, {{1, 1}, {1, 0}}}},  // 4
    {2, {{{1, 1}, {0, 0}}, {{1, 0}, {1, 0}}}},  // 5
    {1, {{{1, 1}, {1, 0}}, {}}},  // 6
    {2, {{{1, 1}, {1, 0}}, {{1, 0}, {1, 0}}}},  // 7
    {2, {{{0, 0}, {1, 1}}, {{1, 0}, {1, 1}}}},  // 8
    {1, {{{1, 0}, {1, 1}}, {}}},  // 9
    {2, {{{0, 0}, {1, 1}}, {{1, 0}, {1, 0}}}},  // 10
    {2, {{{1, 0}, {1, 1}}, {{1, 0}, {1, 0}}}},  // 11
    {1, {{{1, 1}, {1, 1}}, {}}},  // 12
    {2, {{{1, 1}, {1, 1}}, {{1, 0}, {1, 1}}}},  // 13
    {2, {{{1, 1}, {1, 1}}, {{1, 1}, {1, 0}}}},  // 14
    {2, {{{1, 1}, {1, 1}}, {{1, 0}, {1, 0}}}},  // 15
};

void SmaaAreaDiag(uint32_t pattern, double left, double right, const double offset[2], double out[2]) {
    const double d = left + right + 1.0;
    const DiagPattern& pat = kDiagPatterns[pattern];
    SetPair(out, 0.0, 0.0);
    for (int i = 0; i < pat.count; ++i) {
        const DiagLine& line = pat.lines[i];
        double a[2];
        DiagArea(pattern, line.start, Vec2{line.endBase.x + d, line.endBase.y + d}, left, offset, a);
        out[0] += a[0] / pat.count;
        out[1] += a[1] / pat.count;
    }
}

uint8_t QuantiseArea(double v) {
    const double scaled = std::round(std::clamp(v, 0.0, 1.0) * 255.0);
    return static_cast<uint8_t>(scaled);
}

}  // namespace smaa_tables_detail

using namespace smaa_tables_detail;

void SmaaAreaOrtho(uint32_t pattern, double left, double right, double offset, double out[2]) {
    SetPair(out, 0.0, 0.0);
    const double d = left + right + 1.0;
    const double o1 = 0.5 + offset;  // line end at an upward crossing edge
    const double o2 = 0.5 + offset - 1.0;  // line end at a downward crossing edge
    const Vec2 mid{d / 2.0, 0.0};
    double a1[2];
    double a2[2];
    // Z patterns with an offset blend the straight line with two half L shapes, so that texels
    // that see the whole Z and texels that only see an L near its ends agree.
    auto zShape = [&](double from, double to) {
        if (std::fabs(offset) > 0.0) {
            double z[2];
            double h1[2];
            double h2[2];
            LineArea(Vec2{0.0, from}, Vec2{d, to}, left, z);
            LineArea(Vec2{0.0, from}, mid, left, h1);
            LineArea(mid, Vec2{d, to}, left, h2);
            SetPair(out, (z[0] + h1[0] + h2[0]) / 2.0, (z[1] + h1[1] + h2[1]) / 2.0);
        } else {
            LineArea(Vec2{0.0, from}, Vec2{d, to}, left, out);
        }
    };
    switch (pattern) {
        // No crossing edge, or crossing edges through both sides at one end: nothing to blend.
        case 0:
        case 5:
        case 10:
        case 15:
            return;
        // L shapes are only offset on the side of their crossing edge, and only the shorter
        // half of the line is blended, so they converge with the unblended pattern 0.
        case 1:
            if (left <= right) LineArea(Vec2{0.0, o2}, mid, left, out);
            return;
        case 2:
            if (left >= right) LineArea(mid, Vec2{d, o2}, left, out);
            return;
        case 4:
            if (left <= right) LineArea(Vec2{0.0, o1}, mid, left, out);
            return;
        case 8:
            if (left >= right) LineArea(mid, Vec2{d, o1}, left, out);
            return;
        case 3:  // U opening upwards
            LineArea(Vec2{0.0, o2}, mid, left, a1);
            LineArea(mid, Vec2{d, o2}, left, a2);
            return SmoothArea(d, a1, a2, out);
        case 12:  // U opening downwards
            LineArea(Vec2{0.0, o1}, mid, left, a1);
            LineArea(mid, Vec2{d, o1}, left, a2);
            return SmoothArea(d, a1, a2, out);
        case 6:
            return zShape(o1, o2);
        case 9:
            return zShape(o2, o1);
        case 7:
        case 14:
            return LineArea(Vec2{0.0, o1}, Vec2{d, o2}, left, out);
        case 11:
        case 13:
            return LineArea(Vec2{0.0, o2}, Vec2{d, o1}, left, out);
        default:
            return;
    }
}

void GenerateSmaaSearchTexture(uint8_t out[kSmaaSearchBytes]) {
    // Conceptually a 66x33 image: left-search deltas in columns 0..32, right-search deltas in
    // 33..65, row/column index k standing for a fetched value of k/32. Only rows 17..32 can
    // hold a continuing edge; they are kept (flipped so row 0 is k = 32) and cropped to 64
    // columns, dropping two right-search columns that are zero anyway.
    std::memset(out, 0, kSmaaSearchBytes);
    for (uint32_t row = 0; row < kSmaaSearchHeight; ++row) {
        const int top = DecodeBilinearEdges(32 - static_cast<int>(row));
        for (uint32_t col = 0; col < kSmaaSearchWidth; ++col) {
            const bool rightSide = col >= 33;
            const int left = DecodeBilinearEdges(static_cast<int>(rightSide ? col - 33 : col));
            if (left < 0 || top < 0) continue;
            const int delta = rightSide ? SearchDeltaRight(left, top) : SearchDeltaLeft(left, top);
            // 127 per step spreads the three values over the byte range.
            out[row * kSmaaSearchWidth + col] = static_cast<uint8_t>(127 * delta);
        }
    }
}

void GenerateSmaaAreaTexture(uint8_t out[kSmaaAreaBytes]) {
    std::memset(out, 0, kSmaaAreaBytes);
    auto put = [out](uint32_t x, uint32_t y, const double a[2]) {
        uint8_t* texel = out + y * kSmaaAreaPitch + x * 2;
        texel[0] = QuantiseArea(a[0]);
        texel[1] = QuantiseArea(a[1]);
    };
    const uint32_t bandHeight = 5 * kSmaaOrthoBlock;
    for (uint32_t band = 0; band < kSmaaOrthoOffsetCount; ++band)
        for (uint32_t pattern = 0; pattern < 16; ++pattern)
            for (uint32_t y = 0; y < kSmaaOrthoBlock; ++y)
                for (uint32_t x = 0; x < kSmaaOrthoBlock; ++x) {
                    double a[2];
                    // Texel coordinates are square roots of the distances.
                    SmaaAreaOrtho(pattern, double(x * x), double(y * y), kOrthoOffsets[band], a);
                    put(kOrthoBlock[pattern][0] * kSmaaOrthoBlock + x,
                        band * bandHeight + kOrthoBlock[pattern][1] * kSmaaOrthoBlock + y, a);
                }
    const uint32_t diagX = 5 * kSmaaOrthoBlock;
    for (uint32_t band = 0; band < kSmaaDiagOffsetCount; ++band)
        for (uint32_t pattern = 0; pattern < 16; ++pattern)
            for (uint32_t y = 0; y < kSmaaDiagBlock; ++y)
                for (uint32_t x = 0; x < kSmaaDiagBlock; ++x) {
                    double a[2];
                    SmaaAreaDiag(pattern, double(x), double(y), kDiagOffsets[band], a);
                    put(diagX + kDiagBlock[pattern][0] * kSmaaDiagBlock + x,
                        band * bandHeight + kDiagBlock[pattern][1] * kSmaaDiagBlock + y, a);
                }
}

namespace smaa_tables_detail {

uint8_t g_area[kSmaaAreaBytes];
uint8_t g_search[kSmaaSearchBytes];
bool g_ready = false;
bool g_fromFile = false;

uint32_t ImagesCrc(const uint8_t* area, const uint8_t* search) {
    uint32_t crc = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < kSmaaAreaBytes; ++i) crc = CrcStep(crc, area[i]);
    for (uint32_t i = 0; i < kSmaaSearchBytes; ++i) crc = CrcStep(crc, search[i]);
    return ~crc;
}

struct LookupHeader {
    char magic[4];
    uint16_t areaWidth, areaHeight, searchWidth, searchHeight;
    uint32_t crc;
};
static_assert(sizeof(LookupHeader) == kSmaaLookupHeaderBytes);

}  // namespace smaa_tables_detail

void BuildSmaaLookupFile(uint8_t out[kSmaaLookupFileBytes]) {
    uint8_t* area = out + kSmaaLookupHeaderBytes;
    uint8_t* search = area + kSmaaAreaBytes;
    GenerateSmaaAreaTexture(area);
    GenerateSmaaSearchTexture(search);
    const LookupHeader header{{'S', 'M', 'L', 'U'}, uint16_t{kSmaaAreaWidth}, uint16_t{kSmaaAreaHeight},
                              uint16_t{kSmaaSearchWidth}, uint16_t{kSmaaSearchHeight}, ImagesCrc(area, search)};
    std::memcpy(out, &header, sizeof header);
}

const char* CheckSmaaLookupFile(const void* data, uint32_t size) {
    if (data == nullptr || size < kSmaaLookupHeaderBytes) return "shorter than its header";
    LookupHeader header;
    std::memcpy(&header, data, sizeof header);
    if (std::memcmp(header.magic, "SMLU", 4) != 0) return "not a lookup file (no SMLU header)";
    if (header.areaWidth != kSmaaAreaWidth || header.areaHeight != kSmaaAreaHeight ||
        header.searchWidth != kSmaaSearchWidth || header.searchHeight != kSmaaSearchHeight)
        return "its images are not 160x560 and 64x16";
    if (size != kSmaaLookupFileBytes) return "its length is not that of its two images";
    const uint8_t* area = static_cast<const uint8_t*>(data) + kSmaaLookupHeaderBytes;
    if (ImagesCrc(area, area + kSmaaAreaBytes) != header.crc) return "its images do not match their checksum";
    return nullptr;
}

bool SetSmaaLookupImagesFromFile(const void* data, uint32_t size) {
    if (CheckSmaaLookupFile(data, size) != nullptr) return false;
    const uint8_t* area = static_cast<const uint8_t*>(data) + kSmaaLookupHeaderBytes;
    std::memcpy(g_area, area, kSmaaAreaBytes);
    std::memcpy(g_search, area + kSmaaAreaBytes, kSmaaSearchBytes);
    g_ready = g_fromFile = true;
    return true;
}

SmaaLookupImages GetSmaaLookupImages() {
    if (!g_ready) {
        GenerateSmaaAreaTexture(g_area);
        GenerateSmaaSearchTexture(g_search);
        g_ready = true;
    }
    return {g_area, g_search, g_fromFile};
}

}  // namespace varo
