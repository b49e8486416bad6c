// plat::gfx light types: result codes, the numeric enumerations that data files carry (formats,
// bind/usage/CPU/misc flags, blend, comparison, stencil, cull, fill, address and filter values,
// topologies), the creation descriptions and forward declarations of the device's objects.
// Engine headers include this file only; the device itself is in platform/gfx/gfx.h.
// Every numeric value here keeps the number the engine's data uses for it.
#pragma once

#include <cstdint>

namespace plat::gfx {

class Object;
class Device;
class Context;
class Resource;
class Buffer;
class Texture;
class View;
class RenderTargetView;
class DepthStencilView;
class ShaderResourceView;
class UnorderedAccessView;
class Shader;
class InputLayout;
class BlendState;
class DepthStencilState;
class RasterizerState;
class SamplerState;
class Query;
class CommandList;
class SwapChain;
class Factory;
class Adapter;
class Output;

// Negative values are failures, 0 success, 1 "not ready / nothing done" (a success).
enum class Result : int32_t {
    kOk = 0,
    kNotReady = 1,
    kInvalidArg = -1,
    kFail = -2,
    kOutOfMemory = -3,
    kUnexpected = -4,
    kPointer = -5,  // a required pointer was null
    kNotSupported = -6,
    kInvalidData = -7,
    kHandleEof = -8,
    kInvalidCall = -9,  // the call is not allowed on this object or context now
    kNotFound = -10,  // enumeration past the end
    kNotCurrentlyAvailable = -11,
    kDeviceLost = -12,
    kMoreData = -13,  // a list was longer than the room given (what fitted was written)
};
constexpr bool Failed(Result r) {
    return static_cast<int32_t>(r) < 0;
}
constexpr bool Succeeded(Result r) {
    return static_cast<int32_t>(r) >= 0;
}
const char* ResultName(Result r);

// Pixel and element formats, with the numbers data files store.
enum class Format : uint32_t {
    kUnknown = 0,
    kR32G32B32A32Typeless = 1,
    kR32G32B32A32Float = 2,
    kR32G32B32A32Uint = 3,
    kR32G32B32A32Sint = 4,
    kR32G32B32Typeless = 5,
    kR32G32B32Float = 6,
    kR32G32B32Uint = 7,
    kR32G32B32Sint = 8,
    kR16G16B16A16Typeless = 9,
    kR16G16B16A16Float = 10,
    kR16G16B16A16Unorm = 11,
    kR16G16B16A16Uint = 12,
    kR16G16B16A16Snorm = 13,
    kR16G16B16A16Sint = 14,
    kR32G32Typeless = 15,
    kR32G32Float = 16,
    kR32G32Uint = 17,
    kR32G32Sint = 18,
    kR32G8X24Typeless = 19,
    kD32FloatS8X24Uint = 20,
    kR32FloatX8X24Typeless = 21,
    kX32TypelessG8X24Uint = 22,
    kR10G10B10A2Typeless = 23,
    kR10G10B10A2Unorm = 24,
    kR10G10B10A2Uint = 25,
    kR11G11B10Float = 26,
    kR8G8B8A8Typeless = 27,
    kR8G8B8A8Unorm = 28,
    kR8G8B8A8UnormSrgb = 29,
    kR8G8B8A8Uint = 30,
    kR8G8B8A8Snorm = 31,
    kR8G8B8A8Sint = 32,
    kR16G16Typeless = 33,
    kR16G16Float = 34,
    kR16G16Unorm = 35,
    kR16G16Uint = 36,
    kR16G16Snorm = 37,
    kR16G16Sint = 38,
    kR32Typeless = 39,
    kD32Float = 40,
    kR32Float = 41,
    kR32Uint = 42,
    kR32Sint = 43,
    kR24G8Typeless = 44,
    kD24UnormS8Uint = 45,
    kR24UnormX8Typeless = 46,
    kX24TypelessG8Uint = 47,
    kR8G8Typeless = 48,
    kR8G8Unorm = 49,
    kR8G8Uint = 50,
    kR8G8Snorm = 51,
    kR8G8Sint = 52,
    kR16Typeless = 53,
    kR16Float = 54,
    kD16Unorm = 55,
    kR16Unorm = 56,
    kR16Uint = 57,
    kR16Snorm = 58,
    kR16Sint = 59,
    kR8Typeless = 60,
    kR8Unorm = 61,
    kR8Uint = 62,
    kR8Snorm = 63,
    kR8Sint = 64,
    kA8Unorm = 65,
    kR1Unorm = 66,
    kR9G9B9E5SharedExp = 67,
    kR8G8B8G8Unorm = 68,
    kG8R8G8B8Unorm = 69,
    kBc1Typeless = 70,
    kBc1Unorm = 71,
    kBc1UnormSrgb = 72,
    kBc2Typeless = 73,
    kBc2Unorm = 74,
    kBc2UnormSrgb = 75,
    kBc3Typeless = 76,
    kBc3Unorm = 77,
    kBc3UnormSrgb = 78,
    kBc4Typeless = 79,
    kBc4Unorm = 80,
    kBc4Snorm = 81,
    kBc5Typeless = 82,
    kBc5Unorm = 83,
    kBc5Snorm = 84,
    kB5G6R5Unorm = 85,
    kB5G5R5A1Unorm = 86,
    kB8G8R8A8Unorm = 87,
    kB8G8R8X8Unorm = 88,
    kR10G10B10XrBiasA2Unorm = 89,
    kB8G8R8A8Typeless = 90,
    kB8G8R8A8UnormSrgb = 91,
    kB8G8R8X8Typeless = 92,
    kB8G8R8X8UnormSrgb = 93,
    kBc6hTypeless = 94,
    kBc6hUf16 = 95,
    kBc6hSf16 = 96,
    kBc7Typeless = 97,
    kBc7Unorm = 98,
    kBc7UnormSrgb = 99,
    kAyuv = 100,
    kY410 = 101,
    kY416 = 102,
    kNv12 = 103,
    kP010 = 104,
    kP016 = 105,
    kOpaque420 = 106,
    kYuy2 = 107,
    kY210 = 108,
    kY216 = 109,
    kNv11 = 110,
    kAi44 = 111,
    kIa44 = 112,
    kP8 = 113,
    kA8P8 = 114,
    kB4G4R4A4Unorm = 115,
};
inline constexpr uint32_t kFormatCount = 116;

// Resource dimensions, with the numbers the texture file headers carry.
enum class ResourceDimension : uint32_t {
    kUnknown = 0,
    kBuffer = 1,
    kTexture1D = 2,
    kTexture2D = 3,
    kTexture3D = 4,
};

enum class Usage : uint32_t {
    kDefault = 0,
    kImmutable = 1,
    kDynamic = 2,
    kStaging = 3,
};

namespace bind {
inline constexpr uint32_t kVertexBuffer = 0x1;
inline constexpr uint32_t kIndexBuffer = 0x2;
inline constexpr uint32_t kConstantBuffer = 0x4;
inline constexpr uint32_t kShaderResource = 0x8;
inline constexpr uint32_t kStreamOutput = 0x10;
inline constexpr uint32_t kRenderTarget = 0x20;
inline constexpr uint32_t kDepthStencil = 0x40;
inline constexpr uint32_t kUnorderedAccess = 0x80;
inline constexpr uint32_t kAll = 0xFF;
}  // namespace bind

namespace cpu_access {
inline constexpr uint32_t kWrite = 0x10000;
inline constexpr uint32_t kRead = 0x20000;
}  // namespace cpu_access

namespace misc {
inline constexpr uint32_t kGenerateMips = 0x1;
inline constexpr uint32_t kShared = 0x2;
inline constexpr uint32_t kTextureCube = 0x4;
inline constexpr uint32_t kDrawIndirectArgs = 0x10;
// Bytes of the arguments of one indexed instanced indirect draw (five u32).
inline constexpr uint32_t kDrawIndexedIndirectArgsBytes = 20;
inline constexpr uint32_t kAllowRawViews = 0x20;
inline constexpr uint32_t kStructured = 0x40;
inline constexpr uint32_t kResourceClamp = 0x80;
inline constexpr uint32_t kKnown = 0xF7;
}  // namespace misc

// What a format can do on this device (CheckFormatSupport bits).
namespace format_support {
inline constexpr uint32_t kBuffer = 0x1;
inline constexpr uint32_t kVertexBuffer = 0x2;
inline constexpr uint32_t kIndexBuffer = 0x4;
inline constexpr uint32_t kTexture1D = 0x10;
inline constexpr uint32_t kTexture2D = 0x20;
inline constexpr uint32_t kTexture3D = 0x40;
inline constexpr uint32_t kTextureCube = 0x80;
inline constexpr uint32_t kShaderLoad = 0x100;
inline constexpr uint32_t kShaderSample = 0x200;
inline constexpr uint32_t kShaderSampleComparison = 0x400;
inline constexpr uint32_t kMip = 0x1000;
inline constexpr uint32_t kMipAutogen = 0x2000;
inline constexpr uint32_t kRenderTarget = 0x4000;
inline constexpr uint32_t kBlendable = 0x8000;
inline constexpr uint32_t kDepthStencil = 0x10000;
inline constexpr uint32_t kCpuLockable = 0x20000;
inline constexpr uint32_t kMultisampleResolve = 0x40000;
inline constexpr uint32_t kDisplay = 0x80000;
inline constexpr uint32_t kMultisampleRenderTarget = 0x200000;
inline constexpr uint32_t kMultisampleLoad = 0x400000;
inline constexpr uint32_t kTypedUnorderedAccess = 0x2000000;
}  // namespace format_support

enum class FeatureLevel : uint32_t {
    k9_1 = 0x9100,
    k9_2 = 0x9200,
    k9_3 = 0x9300,
    k10_0 = 0xA000,
    k10_1 = 0xA100,
    k11_0 = 0xB000,
};

// Shader stages, numbered as the draw code numbers them.
enum class Stage : uint8_t {
    kVertex = 0,
    kGeometry = 1,
    kPixel = 2,
    kCompute = 3,
};
inline constexpr uint32_t kStageCount = 4;

inline constexpr uint32_t kConstantBufferSlots = 14;
inline constexpr uint32_t kShaderResourceSlots = 128;
inline constexpr uint32_t kSamplerSlots = 16;
inline constexpr uint32_t kUnorderedAccessSlots = 8;
inline constexpr uint32_t kVertexBufferSlots = 32;
inline constexpr uint32_t kRenderTargetSlots = 8;
inline constexpr uint32_t kViewportSlots = 16;
inline constexpr uint32_t kMaxConstantBufferBytes = 65536;
inline constexpr uint32_t kMaxInputElements = 32;

enum class Topology : uint32_t {
    kUndefined = 0,
    kPointList = 1,
    kLineList = 2,
    kLineStrip = 3,
    kTriangleList = 4,
    kTriangleStrip = 5,
    kLineListAdj = 10,
    kLineStripAdj = 11,
    kTriangleListAdj = 12,
    kTriangleStripAdj = 13,
};

enum class Blend : uint8_t {
    kZero = 1,
    kOne = 2,
    kSrcColor = 3,
    kInvSrcColor = 4,
    kSrcAlpha = 5,
    kInvSrcAlpha = 6,
    kDestAlpha = 7,
    kInvDestAlpha = 8,
    kDestColor = 9,
    kInvDestColor = 10,
    kSrcAlphaSat = 11,
    kBlendFactor = 14,
    kInvBlendFactor = 15,
    kSrc1Color = 16,
    kInvSrc1Color = 17,
    kSrc1Alpha = 18,
    kInvSrc1Alpha = 19,
};

enum class BlendOp : uint8_t { kAdd = 1, kSubtract = 2, kRevSubtract = 3, kMin = 4, kMax = 5 };

enum class Comparison : uint8_t {
    kNever = 1,
    kLess = 2,
    kEqual = 3,
    kLessEqual = 4,
    kGreater = 5,
    kNotEqual = 6,
    kGreaterEqual = 7,
    kAlways = 8,
};

enum class StencilOp : uint8_t {
    kKeep = 1,
    kZero = 2,
    kReplace = 3,
    kIncrSat = 4,
    kDecrSat = 5,
    kInvert = 6,
    kIncr = 7,
    kDecr = 8,
};

enum class FillMode : uint8_t { kWireframe = 2, kSolid = 3 };
enum class CullMode : uint8_t { kNone = 1, kFront = 2, kBack = 3 };
enum class AddressMode : uint8_t { kWrap = 1, kMirror = 2, kClamp = 3, kBorder = 4, kMirrorOnce = 5 };

// Sampler filter bits: 0x1 linear mip, 0x4 linear magnification, 0x10 linear minification,
// 0x55 anisotropic, 0x80 comparison.
namespace filter {
inline constexpr uint32_t kMipLinear = 0x1;
inline constexpr uint32_t kMagLinear = 0x4;
inline constexpr uint32_t kMinLinear = 0x10;
inline constexpr uint32_t kAnisotropic = 0x55;
inline constexpr uint32_t kComparison = 0x80;
}  // namespace filter

enum class MapKind : uint32_t {
    kRead = 1,
    kWrite = 2,
    kReadWrite = 3,
    kWriteDiscard = 4,
    kWriteNoOverwrite = 5,
};

namespace clear_flags {
inline constexpr uint32_t kDepth = 0x1;
inline constexpr uint32_t kStencil = 0x2;
}  // namespace clear_flags

enum class QueryKind : uint32_t {
    kEvent = 0,
    kOcclusion = 1,
    kTimestamp = 2,
    kTimestampDisjoint = 3,
    kOcclusionPredicate = 5,
};

namespace query_flags {
inline constexpr uint32_t kPredicateHint = 0x1;
}

// Which view of which part of a resource. One description serves all four view kinds; the
// fields a dimension does not use are ignored.
enum class ViewDimension : uint8_t {
    kUnknown = 0,
    kBuffer,
    kTexture1D,
    kTexture1DArray,
    kTexture2D,
    kTexture2DArray,
    kTexture2DMs,
    kTexture2DMsArray,
    kTexture3D,
    kTextureCube,
    kTextureCubeArray,
};

namespace view_flags {
inline constexpr uint32_t kRawBuffer = 0x1;  // shader-resource and unordered-access buffer views
inline constexpr uint32_t kReadOnlyDepth = 0x2;  // depth-stencil views
inline constexpr uint32_t kReadOnlyStencil = 0x4;
}  // namespace view_flags

struct SampleDesc {
    uint32_t count = 1;
    uint32_t quality = 0;
};

struct BufferDesc {
    uint32_t byteWidth = 0;
    Usage usage = Usage::kDefault;
    uint32_t bindFlags = 0;
    uint32_t cpuAccess = 0;
    uint32_t miscFlags = 0;
    uint32_t structureStride = 0;
};

struct TextureDesc {
    ResourceDimension dimension = ResourceDimension::kTexture2D;
    uint32_t width = 0;
    uint32_t height = 1;
    uint32_t depth = 1;  // 3D only
    uint32_t mipLevels = 1;  // 0: the full chain
    uint32_t arraySize = 1;  // 1D and 2D only
    Format format = Format::kUnknown;
    SampleDesc samples;  // 2D only
    Usage usage = Usage::kDefault;
    uint32_t bindFlags = 0;
    uint32_t cpuAccess = 0;
    uint32_t miscFlags = 0;
};

// Initial data of one subresource: rows `rowPitch` apart, slices `slicePitch` apart.
struct SubresourceData {
    const void* data = nullptr;
    uint32_t rowPitch = 0;
    uint32_t slicePitch = 0;
};

struct ViewDesc {
    Format format = Format::kUnknown;
    ViewDimension dimension = ViewDimension::kUnknown;
    uint32_t mostDetailedMip = 0;  // the mip slice for target and unordered-access views
    uint32_t mipLevels = 1;  // shader-resource views; UINT32_MAX: all from mostDetailedMip
    uint32_t firstSlice = 0;  // array slice, or first depth slice of a 3D target view
    uint32_t sliceCount = 1;  // UINT32_MAX: all from firstSlice
    uint32_t firstElement = 0;  // buffers
    uint32_t elementCount = 0;
    uint32_t flags = 0;
};

struct MappedSubresource {
    void* data = nullptr;
    uint32_t rowPitch = 0;
    uint32_t depthPitch = 0;
};

struct Box {
    uint32_t left = 0, top = 0, front = 0;
    uint32_t right = 0, bottom = 1, back = 1;
};

struct Viewport {
    float x = 0, y = 0, width = 0, height = 0, minDepth = 0, maxDepth = 1;
    friend bool operator==(const Viewport&, const Viewport&) = default;
};

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct TargetBlendDesc {
    bool enable = false;
    Blend src = Blend::kOne;
    Blend dest = Blend::kZero;
    BlendOp op = BlendOp::kAdd;
    Blend srcAlpha = Blend::kOne;
    Blend destAlpha = Blend::kZero;
    BlendOp opAlpha = BlendOp::kAdd;
    uint8_t writeMask = 0x0F;
    friend bool operator==(const TargetBlendDesc&, const TargetBlendDesc&) = default;
};

struct BlendDesc {
    bool alphaToCoverage = false;
    bool independentBlend = false;
    TargetBlendDesc targets[kRenderTargetSlots];
    friend bool operator==(const BlendDesc&, const BlendDesc&) = default;
};

struct StencilFaceDesc {
    StencilOp failOp = StencilOp::kKeep;
    StencilOp depthFailOp = StencilOp::kKeep;
    StencilOp passOp = StencilOp::kKeep;
    Comparison func = Comparison::kAlways;
    friend bool operator==(const StencilFaceDesc&, const StencilFaceDesc&) = default;
};

struct DepthStencilDesc {
    bool depthEnable = true;
    bool depthWrite = true;
    Comparison depthFunc = Comparison::kLess;
    bool stencilEnable = false;
    uint8_t stencilReadMask = 0xFF;
    uint8_t stencilWriteMask = 0xFF;
    StencilFaceDesc front;
    StencilFaceDesc back;
    friend bool operator==(const DepthStencilDesc&, const DepthStencilDesc&) = default;
};

struct RasterizerDesc {
    FillMode fill = FillMode::kSolid;
    CullMode cull = CullMode::kBack;
    bool frontCounterClockwise = false;
    int32_t depthBias = 0;
    float depthBiasClamp = 0.0f;
    float slopeScaledDepthBias = 0.0f;
    bool depthClip = true;
    bool scissor = false;
    bool multisample = false;
    bool antialiasedLines = false;
    friend bool operator==(const RasterizerDesc&, const RasterizerDesc&) = default;
};

struct SamplerDesc {
    uint32_t filter = filter::kMinLinear | filter::kMagLinear | filter::kMipLinear;
    AddressMode addressU = AddressMode::kClamp;
    AddressMode addressV = AddressMode::kClamp;
    AddressMode addressW = AddressMode::kClamp;
    float mipLodBias = 0.0f;
    uint32_t maxAnisotropy = 1;
    uint8_t comparison = 0;  // a Comparison value; 0 = none (only with comparison filters)
    float borderColor[4] = {0, 0, 0, 0};
    float minLod = 0.0f;
    float maxLod = 3.402823466e+38f;
    friend bool operator==(const SamplerDesc&, const SamplerDesc&) = default;
};

// One vertex element of an input layout. The semantic name is matched against the shader's
// declared inputs without regard to case.
struct InputElementDesc {
    const char* semantic = nullptr;
    uint32_t semanticIndex = 0;
    Format format = Format::kUnknown;
    uint32_t inputSlot = 0;
    uint32_t alignedOffset = 0;  // kAppendAligned: right after the previous element of the slot
    bool perInstance = false;
    uint32_t stepRate = 0;  // must be 0 for per-vertex data
};
inline constexpr uint32_t kAppendAligned = 0xFFFFFFFFu;

struct QueryDesc {
    QueryKind kind = QueryKind::kOcclusion;
    uint32_t flags = 0;  // query_flags
};

// The result record of a timestamp-disjoint query (16 bytes).
struct TimestampDisjointData {
    uint64_t frequency = 0;
    uint32_t disjoint = 0;
    uint32_t reserved = 0;
};
static_assert(sizeof(TimestampDisjointData) == 16);

enum class ObjectType : uint8_t {
    kBuffer,
    kTexture,
    kRenderTargetView,
    kDepthStencilView,
    kShaderResourceView,
    kUnorderedAccessView,
    kVertexShader,
    kGeometryShader,
    kPixelShader,
    kComputeShader,
    kInputLayout,
    kBlendState,
    kDepthStencilState,
    kRasterizerState,
    kSamplerState,
    kQuery,
    kCommandList,
    kDeferredContext,
    kSwapChain,
    kCount,
};
const char* ObjectTypeName(ObjectType type);

}  // namespace plat::gfx
