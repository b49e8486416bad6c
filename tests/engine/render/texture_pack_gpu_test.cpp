// DDS images of texture packs: where the pixel data begin for images at the size limits, with
// and without the DX10 header, and the textures made from them on the recording device.
#include "engine/render/texture_pack_gpu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/file/res_texture_format.h"
#include "engine/render/render_target.h"
#include "tools/texpack/texture_pack_writer.h"
#include "tests/engine/render/render_test_support.h"

namespace varo {
namespace {

std::vector<uint8_t> Resized(std::vector<uint8_t> image, size_t size) {
    image.resize(size);
    return image;
}

TEST(TexturePackDdsLocate, PixelDataOffsets) {
    const std::vector<uint8_t> plain = test::MakeDdsImage(2, 2);
    const std::vector<uint8_t> dx10 = test::MakeDdsImage(2, 2, true);
    std::vector<uint8_t> codeWithoutFlag = dx10;
    codeWithoutFlag[80] = 0;  // "DX10" stays, the four-character-code flag goes
    std::vector<uint8_t> badMagic = plain;
    badMagic[0] = 'X';
    std::vector<uint8_t> badHeaderSize = plain;
    badHeaderSize[4] = 123;
    std::vector<uint8_t> badFormatSize = plain;
    badFormatSize[76] = 31;
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        bool ok;
        uint32_t offset;
    };
    const Case kCases[] = {
        {"127 bytes", Resized(plain, 127), false, 0},
        {"128 bytes", Resized(plain, 128), true, 128},
        {"whole plain image", plain, true, 128},
        {"DX10 at 147 bytes", Resized(dx10, 147), false, 0},
        {"DX10 at 148 bytes", Resized(dx10, 148), true, 148},
        {"code without the flag", Resized(codeWithoutFlag, 148), true, 128},
        {"bad magic", badMagic, false, 0},
        {"header size 123", badHeaderSize, false, 0},
        {"pixel-format size 31", badFormatSize, false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        uint32_t offset = 0;
        EXPECT_EQ(LocateDdsPixelData(c.image.data(), c.image.size(), &offset), c.ok);
        if (c.ok) {
            EXPECT_EQ(offset, c.offset);
        }
    }
    EXPECT_FALSE(LocateDdsPixelData(nullptr, 200, nullptr));
}

class TexturePackGpuTest : public test::RenderDeviceTest {};

TEST_F(TexturePackGpuTest, CreatesTexturesOnlyFromWholeImages) {
    for (const bool dx10 : {false, true}) {
        SCOPED_TRACE(dx10 ? "DX10" : "plain");
        const std::vector<uint8_t> image = test::MakeDdsImage(4, 2, dx10);
        TEXTURE_IMAGE_DESC desc{};
        desc.imageSize = static_cast<uint32_t>(image.size());
        CTextureView entry;
        ASSERT_TRUE(CreateTextureFromDdsImage(image.data(), desc, &entry));
        ASSERT_NE(entry.m_pTexture, nullptr);
        EXPECT_TRUE(entry.HasShaderView());
        EXPECT_EQ(entry.GetWidth(), 4u);
        EXPECT_NE(entry.m_pTexture->GetDesc().bindFlags & plat::gfx::bind::kShaderResource, 0u);

        // A header without its pixels reaches the loader with none and is refused there; the
        // view is cleared and the texture left as it was.
        plat::gfx::Texture* kept = entry.m_pTexture;
        desc.imageSize = dx10 ? 148 : 128;
        EXPECT_FALSE(CreateTextureFromDdsImage(image.data(), desc, &entry));
        EXPECT_FALSE(entry.HasShaderView());
        EXPECT_EQ(entry.m_pTexture, kept);
        entry.Release();
        EXPECT_EQ(Live(), 0u);
    }
    TEXTURE_IMAGE_DESC desc{};
    desc.imageSize = 200;
    CTextureView entry;
    EXPECT_FALSE(CreateTextureFromDdsImage(nullptr, desc, &entry));
    SetRenderDeviceObjects({});
    const std::vector<uint8_t> image = test::MakeDdsImage(4, 2);
    desc.imageSize = static_cast<uint32_t>(image.size());
    EXPECT_FALSE(CreateTextureFromDdsImage(image.data(), desc, &entry));  // no device
    EXPECT_EQ(entry.m_pTexture, nullptr);
}

}  // namespace
}  // namespace varo
