// A Vulkan device (lavapipe where there is no GPU) with the validation layers on, shared by the
// device tests of one program: each test fails on any validation message, and reads its pixels
// back through a staging texture as the engine would.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/gfx/shader_blob_writer.h"

namespace plat::gfx::vktest {

inline std::mutex g_messageMutex;
inline std::vector<std::string> g_messages;

inline void CaptureValidation(const char* message) {
    std::lock_guard<std::mutex> lock(g_messageMutex);
    g_messages.emplace_back(message);
}

template <size_t N>
std::string_view SpirvBytes(const uint32_t (&words)[N]) {
    return {reinterpret_cast<const char*>(words), sizeof words};
}

class VulkanDeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetValidationHook(&CaptureValidation);
        DeviceSetting setting;
        setting.backend = BackendKind::kVulkan;
        setting.validation = true;
        s_result = CreateDeviceWithSetting(setting, &s_device);
        // The driver and the layers keep caches in their globals for the process's life: kept
        // loaded, those stay reachable, where an unload at the instance's end would leave them
        // to the leak check as blocks of no module.
        for (const char* lib : {"libvulkan_lvp.so", "libVkLayer_khronos_validation.so"})
            dlopen(lib, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        s_error = GetLastDeviceError();
    }
    static void TearDownTestSuite() {
        if (s_device != nullptr) {
            const LeakReport report = s_device->Shutdown();
            EXPECT_TRUE(report.empty()) << report.objects.size() << " objects left";
            DestroyDevice(s_device);
        }
        s_device = nullptr;
        SetValidationHook(nullptr);
    }
    void SetUp() override {
        ASSERT_EQ(s_result, Result::kOk) << "no Vulkan device: " << s_error;
        std::lock_guard<std::mutex> lock(g_messageMutex);
        g_messages.clear();
    }
    void TearDown() override {
        if (s_device != nullptr) s_device->GetImmediateContext()->ClearState();
        std::lock_guard<std::mutex> lock(g_messageMutex);
        std::string all;
        for (const std::string& m : g_messages) all += m + "\n";
        EXPECT_TRUE(g_messages.empty()) << "validation messages:\n" << all;
    }

    Device& D() { return *s_device; }
    Context& C() { return *s_device->GetImmediateContext(); }

    Shader* MakeShader(Stage stage, const ShaderBlobWriter& writer) {
        const std::vector<uint8_t> blob = writer.Build();
        Shader* shader = nullptr;
        EXPECT_EQ(D().CreateShader(stage, blob.data(), blob.size(), &shader), Result::kOk);
        return shader;
    }

    struct Target {
        Ref<Texture> texture;
        Ref<RenderTargetView> view;
    };
    Target MakeTarget(uint32_t w, uint32_t h, Format format = Format::kR8G8B8A8Unorm, uint32_t samples = 1,
                      uint32_t extraBind = 0) {
        TextureDesc desc;
        desc.width = w;
        desc.height = h;
        desc.format = format;
        desc.samples.count = samples;
        desc.bindFlags = bind::kRenderTarget | extraBind;
        Target target;
        EXPECT_EQ(D().CreateTexture(desc, nullptr, target.texture.Out()), Result::kOk);
        if (target.texture)
            EXPECT_EQ(D().CreateRenderTargetView(target.texture.Get(), nullptr, target.view.Out()),
                      Result::kOk);
        return target;
    }

    // The texture's first subresource as the GPU holds it, through a staging copy.
    std::vector<uint8_t> ReadBack(Texture* texture) {
        TextureDesc desc = texture->GetDesc();
        desc.usage = Usage::kStaging;
        desc.bindFlags = 0;
        desc.cpuAccess = cpu_access::kRead;
        desc.miscFlags = 0;
        Ref<Texture> staging;
        EXPECT_EQ(D().CreateTexture(desc, nullptr, staging.Out()), Result::kOk);
        if (!staging) return {};
        EXPECT_EQ(C().CopyResource(staging.Get(), texture), Result::kOk);
        MappedSubresource mapped;
        EXPECT_EQ(C().Map(staging.Get(), 0, MapKind::kRead, 0, &mapped), Result::kOk);
        const SubresourceLayout* layout = staging->GetLayout(0);
        std::vector<uint8_t> bytes(static_cast<const uint8_t*>(mapped.data),
                                   static_cast<const uint8_t*>(mapped.data) + layout->size);
        C().Unmap(staging.Get(), 0);
        return bytes;
    }
    // RGBA8 pixel (x, y) of a read-back image `width` wide.
    static uint32_t Pixel(const std::vector<uint8_t>& bytes, uint32_t width, uint32_t x, uint32_t y) {
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + (size_t{y} * width + x) * 4, 4);
        return value;
    }

    static inline Device* s_device = nullptr;
    static inline Result s_result = Result::kOk;
    static inline std::string s_error;
};

// 0xAABBGGRR, as an RGBA8 texel reads in memory.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

}  // namespace plat::gfx::vktest
