// The DDS loader on images made by a tiny writer here: legacy and DX10 headers, cubes, 3D, mip
// chains, the size cap, generated mips, and corrupt images of every kind (short headers, short
// pixel data, bad counts and dimensions), each answering its error with nothing left created.
#include "engine/render/dds_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/engine/render/render_test_support.h"

namespace varo {
namespace {

using namespace plat::gfx;

// Writes DDS images; fields are written as given so tests can corrupt them.
struct DdsWriter {
    DDS_HEADER header{};
    DDS_HEADER_DXT10 dx10{};
    bool useDx10 = false;
    std::vector<uint8_t> pixels;

    // Sizes 124 and 32 are what the DDS format requires of the header and its pixel format. Only
    // the height flag is set, so a test that needs depth or no height changes the flags itself.
    DdsWriter(uint32_t w, uint32_t h, uint32_t mips) {
        header.size = 124;
        header.flags = dds::kHeightFlag;
        header.width = w;
        header.height = h;
        header.mipMapCount = mips;
        header.ddspf.size = 32;
    }
    DdsWriter& Rgba() {
        header.ddspf.flags = dds::kPfRgb;
        header.ddspf.rgbBitCount = 32;
        // Red is in the lowest byte, so the pixels are R, G, B, A in memory and the loader should
        // answer kR8G8B8A8Unorm.
        header.ddspf.rBitMask = 0xFF;
        header.ddspf.gBitMask = 0xFF00;
        header.ddspf.bBitMask = 0xFF0000;
        header.ddspf.aBitMask = 0xFF000000;
        return *this;
    }
    DdsWriter& FourCC(uint32_t code) {
        header.ddspf.flags = dds::kPfFourCC;
        header.ddspf.fourCC = code;
        return *this;
    }
    DdsWriter& Dx10(Format format, uint32_t dimension, uint32_t arraySize, uint32_t misc = 0) {
        // The four-character code DX10 announces the second header, so the code and useDx10 have
        // to be set together; otherwise Build would write an image whose headers contradict each
        // other.
        FourCC(dds::FourCC('D', 'X', '1', '0'));
        useDx10 = true;
        dx10.dxgiFormat = static_cast<uint32_t>(format);
        dx10.resourceDimension = dimension;
        dx10.arraySize = arraySize;
        dx10.miscFlag = misc;
        return *this;
    }
    DdsWriter& Pixels(uint64_t bytes) {
        pixels.resize(bytes);
        // Since 7 is odd, the pattern takes all 256 byte values before it repeats, so data read
        // from a slightly wrong offset doesn't match.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
        return *this;
    }
    std::vector<uint8_t> Build() const {
        // The magic number and the header take 4 + 124 = 128 bytes, and the DX10 header another
        // 20, so pixels start at byte 128 or 148. The short-image tests cut just below these
        // sizes.
        std::vector<uint8_t> out(4 + sizeof header + (useDx10 ? sizeof dx10 : 0));
        const uint32_t magic = kDdsMagic;
        std::memcpy(out.data(), &magic, 4);
        std::memcpy(out.data() + 4, &header, sizeof header);
        if (useDx10) std::memcpy(out.data() + 128, &dx10, sizeof dx10);
        out.insert(out.end(), pixels.begin(), pixels.end());
        return out;
    }
};

// Bytes of a full chain of `levels` levels of an RGBA8 w x h image.
uint64_t ChainBytes(uint32_t w, uint32_t h, uint32_t levels, uint32_t bpp = 4) {
    // For 8 x 4 with 3 levels this adds 8 * 4 * 4 = 128, 4 * 2 * 4 = 32 and 2 * 1 * 4 = 8, which
    // is 168 bytes.
    uint64_t total = 0;
    for (uint32_t i = 0; i < levels; ++i) {
        // Widening the first factor makes the whole product 64 bits wide, so large sizes don't
        // overflow.
        total += uint64_t{w} * h * bpp;
        // A side stops at 1 while the other goes on halving, as in any mip chain.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return total;
}

class DdsLoaderTest : public test::RenderDeviceTest {
protected:
    Result Load(const std::vector<uint8_t>& image, Texture** texture, ShaderResourceView** view,
                uint64_t maxSize = 0, DdsAlphaMode* alpha = nullptr) {
        return LoadDdsTexture(&m_device, image.data(), image.size(), texture, view, maxSize, alpha);
    }
};

TEST_F(DdsLoaderTest, LegacyRgbaWithAMipChainLoadsEveryLevel) {
    const auto image = DdsWriter(8, 4, 3).Rgba().Pixels(ChainBytes(8, 4, 3)).Build();
    Ref<Texture> texture;
    Ref<ShaderResourceView> view;
    ASSERT_EQ(Load(image, texture.Out(), view.Out()), Result::kOk);
    EXPECT_EQ(texture->GetDesc().format, Format::kR8G8B8A8Unorm);
    EXPECT_EQ(texture->GetDesc().mipLevels, 3u);
    EXPECT_EQ(view->GetDesc().dimension, ViewDimension::kTexture2D);
    // Level 2 is 2 x 1 pixels, 8 bytes, and lies behind the 128 header bytes, the 128 bytes of
    // level 0 and the 32 of level 1, at byte 288.
    EXPECT_EQ(std::memcmp(texture->GetBytes(2), image.data() + 128 + 8 * 4 * 4 + 4 * 2 * 4, 2 * 1 * 4), 0);
}

TEST_F(DdsLoaderTest, ShortOrCorruptImagesFail) {
    // 4 x 4 pixels of 4 bytes are exactly 64, so taking away one byte is enough to run out of
    // data.
    const auto good = DdsWriter(4, 4, 1).Rgba().Pixels(64).Build();
    Texture* texture = nullptr;
    ShaderResourceView* view = nullptr;
    // 127 bytes are one short of the magic number and header; 147 below is one short of the same
    // with the DX10 header.
    EXPECT_EQ(LoadDdsTexture(&m_device, good.data(), 127, &texture, &view, 0, nullptr), Result::kFail);
    auto dx10 = DdsWriter(4, 4, 1).Dx10(Format::kR8G8B8A8Unorm, 3, 1).Pixels(64).Build();
    EXPECT_EQ(LoadDdsTexture(&m_device, dx10.data(), 147, &texture, &view, 0, nullptr), Result::kFail);
    EXPECT_EQ(LoadDdsTexture(&m_device, good.data(), good.size() - 1, &texture, &view, 0, nullptr),
              Result::kHandleEof);
    // With neither output wanted there is nothing to answer, so the call is refused. Either one
    // alone may be null, as later tests show.
    EXPECT_EQ(LoadDdsTexture(&m_device, good.data(), good.size(), nullptr, nullptr, 0, nullptr),
              Result::kInvalidArg);

    struct Case {
        const char* what;
        size_t offset;  // byte of the image to overwrite
        uint32_t value;
        Result result;
    };
    // Offsets count from the start of the file, so header fields add 4 for the magic number:
    // height is at 8, width at 12, mip count at 24 and the pixel format at 72 of the header. Three
    // mip levels would need 64 + 16 + 4 = 84 bytes where 64 exist. The huge width lacks data as
    // well, but the answer is the unsupported size.
    const Case cases[] = {
        {"magic", 0, 0x12345678, Result::kFail},
        {"header size", 4, 120, Result::kFail},
        {"pixel-format size", 4 + 72, 24, Result::kFail},
        {"unknown masks", 4 + 72 + 16, 0x1234, Result::kNotSupported},
        {"16 mip levels", 4 + 24, 16, Result::kNotSupported},
        {"huge width", 4 + 12, 0x40000000, Result::kNotSupported},
        {"mip chain past the data", 4 + 24, 3, Result::kHandleEof},
        {"zero height", 4 + 8, 0, Result::kInvalidData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so exactly one field is wrong at a time.
        auto image = good;
        std::memcpy(image.data() + c.offset, &c.value, 4);
        EXPECT_EQ(Load(image, &texture, &view), c.result);
        EXPECT_EQ(texture, nullptr);
        EXPECT_EQ(view, nullptr);
    }
    // Nothing may stay alive on the device after the failures.
    EXPECT_EQ(Live(), 0u);
}

TEST_F(DdsLoaderTest, Dx10HeadersAreChecked) {
    struct Case {
        const char* what;
        Format format;
        uint32_t dimension, arraySize, misc;
        uint32_t height, flags;
        Result result;
    };
    // Dimensions 2, 3 and 4 mean 1D, 2D and 3D. The 3D array sets the depth flag so that only its
    // array size is wrong. One cube has six faces of 64 bytes, 384 in all, and so runs past the 64
    // bytes given.
    const Case cases[] = {
        {"array size 0", Format::kR8G8B8A8Unorm, 3, 0, 0, 4, dds::kHeightFlag, Result::kInvalidData},
        {"format 112", Format(112), 3, 1, 0, 4, dds::kHeightFlag, Result::kNotSupported},
        {"format beyond the table", Format(200), 3, 1, 0, 4, dds::kHeightFlag, Result::kNotSupported},
        {"1D with a height", Format::kR8G8B8A8Unorm, 2, 1, 0, 4, dds::kHeightFlag, Result::kInvalidData},
        {"3D without depth flag", Format::kR8G8B8A8Unorm, 4, 1, 0, 4, dds::kHeightFlag, Result::kInvalidData},
        {"3D array", Format::kR8G8B8A8Unorm, 4, 2, 0, 4, dds::kHeightFlag | dds::kDepthFlag,
         Result::kNotSupported},
        {"dimension 5", Format::kR8G8B8A8Unorm, 5, 1, 0, 4, dds::kHeightFlag, Result::kNotSupported},
        {"cube past the data", Format::kR8G8B8A8Unorm, 3, 1, dds::kDx10MiscCube, 4, dds::kHeightFlag,
         Result::kHandleEof},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DdsWriter w(4, c.height, 1);
        w.Dx10(c.format, c.dimension, c.arraySize, c.misc).Pixels(64);
        // The flags replace those from the constructor, because the 3D cases differ in whether
        // depth is declared.
        w.header.flags = c.flags;
        w.header.depth = 1;
        Texture* texture = nullptr;
        ShaderResourceView* view = nullptr;
        EXPECT_EQ(Load(w.Build(), &texture, &view), c.result);
        EXPECT_EQ(texture, nullptr);
    }
    EXPECT_EQ(Live(), 0u);
}

TEST_F(DdsLoaderTest, CubesArraysAndVolumes) {
    {
        DdsWriter legacy(4, 4, 1);
        // A legacy cube stores six faces one after the other, and they become six array slices of
        // the texture.
        legacy.Rgba().Pixels(64 * 6);
        legacy.header.caps2 = dds::kCaps2Cubemap | dds::kCaps2AllFaces;
        Ref<Texture> texture;
        Ref<ShaderResourceView> view;
        ASSERT_EQ(Load(legacy.Build(), texture.Out(), view.Out()), Result::kOk);
        EXPECT_EQ(texture->GetDesc().arraySize, 6u);
        EXPECT_EQ(view->GetDesc().dimension, ViewDimension::kTextureCube);
        legacy.header.caps2 = dds::kCaps2Cubemap | 0x0600;  // only some faces
        Texture* none = nullptr;
        EXPECT_EQ(Load(legacy.Build(), &none, nullptr), Result::kNotSupported);
    }
    {
        DdsWriter cubes(4, 4, 1);
        // In a DX10 header the array size of a cube image counts whole cubes: 2 cubes are 12 faces
        // of 64 bytes. The view's slice count below is in cubes too.
        cubes.Dx10(Format::kR8G8B8A8Unorm, 3, 2, dds::kDx10MiscCube).Pixels(64 * 12);
        Ref<ShaderResourceView> view;
        // Only the view is asked for, so it has to keep the texture alive by itself.
        ASSERT_EQ(Load(cubes.Build(), nullptr, view.Out()), Result::kOk);
        EXPECT_EQ(view->GetDesc().dimension, ViewDimension::kTextureCubeArray);
        EXPECT_EQ(view->GetDesc().sliceCount, 2u);
    }
    {
        DdsWriter volume(4, 4, 2);
        // Depth halves along with the other sides: level 0 is 4 x 4 x 2 pixels or 128 bytes, level
        // 1 is 2 x 2 x 1 or 16 bytes.
        volume.Rgba().Pixels(4 * 4 * 2 * 4 + 2 * 2 * 1 * 4);
        volume.header.flags |= dds::kDepthFlag;
        volume.header.depth = 2;
        Ref<Texture> texture;
        ASSERT_EQ(Load(volume.Build(), texture.Out(), nullptr), Result::kOk);
        EXPECT_EQ(texture->GetDesc().dimension, ResourceDimension::kTexture3D);
        volume.pixels.pop_back();
        Texture* none = nullptr;
        EXPECT_EQ(Load(volume.Build(), &none, nullptr), Result::kHandleEof);
    }
    {
        DdsWriter line(8, 1, 1);
        line.Dx10(Format::kR8G8B8A8Unorm, 2, 3).Pixels(8 * 4 * 3);
        // A 1D image must not declare a height, so the flag set by the constructor is cleared.
        line.header.flags = 0;
        Ref<ShaderResourceView> view;
        ASSERT_EQ(Load(line.Build(), nullptr, view.Out()), Result::kOk);
        EXPECT_EQ(view->GetDesc().dimension, ViewDimension::kTexture1DArray);
    }
    EXPECT_EQ(Live(), 0u);
}

TEST_F(DdsLoaderTest, SizeLimitsAndTheCap) {
    {
        DdsWriter wide(16384, 1, 1);
        wide.Rgba().Pixels(16384 * 4);
        Ref<Texture> texture;
        EXPECT_EQ(Load(wide.Build(), texture.Out(), nullptr), Result::kOk);
        wide.header.width = 16385;
        // The pixel data grows with the width, so the refusal comes from the size limit of 16384
        // and not from missing bytes.
        wide.Pixels(16385 * 4);
        Texture* none = nullptr;
        EXPECT_EQ(Load(wide.Build(), &none, nullptr), Result::kNotSupported);
    }
    // A 4096 x 4096 BC1 chain of 13 levels capped at 1024 skips the first two levels.
    DdsWriter big(4096, 4096, 13);
    big.FourCC(dds::FourCC('D', 'X', 'T', '1'));
    uint64_t bytes = 0;
    // Thirteen halvings lead from 4096 down to 1. BC1 stores whole 4 x 4 blocks of 8 bytes, so the
    // 2 x 2 and 1 x 1 levels still take a full block, and ChainBytes, which counts single pixels,
    // wouldn't fit.
    for (uint32_t s = 4096, i = 0; i<13; ++i, s = s> 1 ? s / 2 : 1) {
        uint64_t total = 0;
        GetDdsSurfaceInfo(s, s, Format::kBc1Unorm, &total, nullptr);
        bytes += total;
    }
    big.Pixels(bytes);
    Ref<Texture> texture;
    // The start value is one the loader isn't expected to answer, so the check below proves that
    // the mode was written.
    DdsAlphaMode alpha = DdsAlphaMode::kCustom;
    ASSERT_EQ(Load(big.Build(), texture.Out(), nullptr, 1024, &alpha), Result::kOk);
    // Going from 4096 over 2048 to 1024 drops two levels, which leaves 13 - 2 = 11.
    EXPECT_EQ(texture->GetDesc().width, 1024u);
    EXPECT_EQ(texture->GetDesc().mipLevels, 11u);
    EXPECT_EQ(alpha, DdsAlphaMode::kUnknown);
    // Mip count 0 loads one level; "DXT2" reports premultiplied alpha.
    DdsWriter one(4, 4, 0);
    one.FourCC(dds::FourCC('D', 'X', 'T', '2')).Pixels(16);
    Ref<Texture> single;
    ASSERT_EQ(Load(one.Build(), single.Out(), nullptr, 0, &alpha), Result::kOk);
    EXPECT_EQ(single->GetDesc().mipLevels, 1u);
    EXPECT_EQ(alpha, DdsAlphaMode::kPremultiplied);
}

TEST_F(DdsLoaderTest, SurfaceInfoAndLegacyFormats) {
    // Block formats round up to whole blocks: 5 x 5 in BC1 is 2 x 2 blocks of 8 bytes, so a row is
    // 16 and the total 32. Packed formats round up to pixel pairs: 3 pixels in YUY2 are 2 pairs of
    // 4 bytes. NV12 adds half as many rows for chroma: 4 * (2 + 1) = 12. NV11 rounds 5 up to 8
    // bytes a row and doubles the rows: 8 * 4 = 32.
    const struct {
        uint32_t w, h;
        Format format;
        uint64_t total, row;
    } rows[] = {
        {5, 5, Format::kBc1Unorm, 32, 16}, {1, 1, Format::kBc3Unorm, 16, 16},
        {3, 2, Format::kYuy2, 16, 8},      {3, 2, Format::kY210, 32, 16},
        {4, 2, Format::kNv12, 12, 4},      {5, 2, Format::kNv11, 32, 8},
        {3, 3, Format::kR8Unorm, 9, 3},    {3, 1, Format::kR16G16B16A16Float, 24, 24},
    };
    for (const auto& r : rows) {
        uint64_t total = 0, row = 0;
        GetDdsSurfaceInfo(r.w, r.h, r.format, &total, &row);
        EXPECT_EQ(total, r.total) << static_cast<int>(r.format);
        EXPECT_EQ(row, r.row) << static_cast<int>(r.format);
    }
    EXPECT_EQ(DdsBitsPerPixel(Format::kUnknown), 0u);
    // Sixteen bits with one mask for luminance and one for alpha become a two-channel format.
    DDS_PIXELFORMAT pf{32, dds::kPfLuminance, 0, 16, 0xFF, 0, 0, 0xFF00};
    EXPECT_EQ(DdsLegacyFormat(pf), Format::kR8G8Unorm);
    // Some legacy formats put a plain number in the four-character field instead of letters.
    pf = DDS_PIXELFORMAT{32, dds::kPfFourCC, 113, 0, 0, 0, 0, 0};
    EXPECT_EQ(DdsLegacyFormat(pf), Format::kR16G16B16A16Float);
    EXPECT_EQ(DdsSrgbForm(Format::kBc7Unorm), Format::kBc7UnormSrgb);
    // A format without an sRGB form comes back unchanged, so the function can be called on any of
    // them.
    EXPECT_EQ(DdsSrgbForm(Format::kR16Float), Format::kR16Float);
}

TEST_F(DdsLoaderTest, GeneratedMipsUploadTheTopLevels) {
    const auto image = DdsWriter(8, 8, 1).Rgba().Pixels(8 * 8 * 4).Build();
    Ref<Texture> texture;
    Ref<ShaderResourceView> view;
    ASSERT_EQ(LoadDdsTexture(&m_device, &Immediate(), image.data(), image.size(), texture.Out(), view.Out()),
              Result::kOk);
    // The image has one level, but the texture gets the full chain for 8 x 8: sides 8, 4, 2 and 1.
    EXPECT_EQ(texture->GetDesc().mipLevels, 4u);
    EXPECT_NE(texture->GetDesc().miscFlags & misc::kGenerateMips, 0u);
    // Only the top level exists in the image, so it is the one level that can be compared with the
    // source bytes.
    EXPECT_EQ(std::memcmp(texture->GetBytes(0), image.data() + 128, 8 * 8 * 4), 0);
}

}  // namespace
}  // namespace varo
