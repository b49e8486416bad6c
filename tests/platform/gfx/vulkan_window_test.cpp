// A swap chain presenting into a real window: an SDL window of the test's own on an X server
// (the one in DISPLAY, else an Xvfb the test starts and stops), found through the window
// resolver, presented with vsync on and off and after a resize, under the validation layers.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/platform/gfx/vulkan_test_support.h"

extern char** environ;

namespace plat::gfx::vktest {
namespace {

constexpr uint64_t kWindowHandle = 0x5157;

class VulkanWindow : public VulkanDeviceTest {
protected:
    static void SetUpTestSuite() {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || display[0] == '\0') {
            // Xvfb picks a free display and writes its number once it accepts clients, so test
            // programs running side by side each get their own.
            int ready[2];
            if (pipe(ready) == 0) {
                const std::string fd = std::to_string(ready[1]);
                const char* args[] = {"Xvfb",       "-displayfd", fd.c_str(), "-screen", "0",
                                      "640x480x24", "-nolisten",  "tcp",      nullptr};
                if (posix_spawnp(&s_xvfb, "Xvfb", nullptr, nullptr, const_cast<char**>(args), environ) != 0)
                    s_xvfb = 0;
                close(ready[1]);
                char number[16] = {};
                const ssize_t got = s_xvfb != 0 ? read(ready[0], number, sizeof number - 1) : 0;
                close(ready[0]);
                std::string name = ":" + std::string(number, got > 0 ? static_cast<size_t>(got) : 0);
                while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
                if (got > 0) setenv("DISPLAY", name.c_str(), 1);
            }
        }
        // The test's window needs no session bus; SDL's connection to one is never closed, and
        // the leak check would report it.
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        if (SDL_Init(SDL_INIT_VIDEO) == 0) {
            s_window = SDL_CreateWindow("vulkan window test", 0, 0, 64, 48,
                                        SDL_WINDOW_VULKAN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
        }
        if (s_window == nullptr) s_sdlError = SDL_GetError();
        SetNativeWindowResolver(
            [](uint64_t handle) -> void* { return handle == kWindowHandle ? s_window : nullptr; });
        VulkanDeviceTest::SetUpTestSuite();
    }
    static void TearDownTestSuite() {
        // The device goes first: its surfaces are made from the window.
        VulkanDeviceTest::TearDownTestSuite();
        SetNativeWindowResolver(nullptr);
        if (s_window != nullptr) SDL_DestroyWindow(s_window);
        s_window = nullptr;
        SDL_Quit();
        if (s_xvfb != 0) {
            kill(s_xvfb, SIGTERM);
            waitpid(s_xvfb, nullptr, 0);
            unsetenv("DISPLAY");
        }
        s_xvfb = 0;
    }
    void SetUp() override {
        VulkanDeviceTest::SetUp();
        ASSERT_NE(s_window, nullptr) << "no SDL window: " << s_sdlError;
    }

    // Clears the chain's back buffer and presents it.
    Result ClearAndPresent(SwapChain* chain, const float color[4], uint32_t syncInterval) {
        Ref<Texture> back;
        EXPECT_EQ(chain->GetBuffer(0, back.Out()), Result::kOk);
        Ref<RenderTargetView> view;
        EXPECT_EQ(D().CreateRenderTargetView(back.Get(), nullptr, view.Out()), Result::kOk);
        C().ClearRenderTarget(view.Get(), color);
        return chain->Present(syncInterval, 0);
    }

    static inline pid_t s_xvfb = 0;
    static inline SDL_Window* s_window = nullptr;
    static inline std::string s_sdlError;
};

TEST_F(VulkanWindow, PresentsWithAndWithoutVsyncAndAfterAResize) {
    Ref<Factory> factory;
    ASSERT_EQ(CreateFactory(factory.Out()), Result::kOk);
    SwapChainDesc desc;
    desc.mode.width = 64;
    desc.mode.height = 48;
    desc.mode.format = Format::kR8G8B8A8Unorm;
    desc.window = kWindowHandle;
    Ref<SwapChain> chain;
    ASSERT_EQ(factory->CreateSwapChain(&D(), desc, chain.Out()), Result::kOk);
    const BackendStats before = D().GetBackendStats();
    const float red[4] = {1, 0, 0, 1};
    EXPECT_EQ(ClearAndPresent(chain.Get(), red, 1), Result::kOk);
    EXPECT_EQ(ClearAndPresent(chain.Get(), red, 1), Result::kOk);
    BackendStats after = D().GetBackendStats();
    EXPECT_EQ(after.windowPresents, before.windowPresents + 2);
    EXPECT_EQ(after.windowChainsMade, before.windowChainsMade + 1);
    // Vsync off: another present mode, so another chain.
    EXPECT_EQ(ClearAndPresent(chain.Get(), red, 0), Result::kOk);
    after = D().GetBackendStats();
    EXPECT_EQ(after.windowPresents, before.windowPresents + 3);
    EXPECT_EQ(after.windowChainsMade, before.windowChainsMade + 2);

    // The window grows; the swap chain's buffers follow it and the next present remakes the chain.
    SDL_SetWindowSize(s_window, 96, 64);
    SDL_PumpEvents();
    ASSERT_EQ(chain->ResizeBuffers(0, 96, 64, Format::kUnknown, 0), Result::kOk);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ClearAndPresent(chain.Get(), red, 1), Result::kOk);
    after = D().GetBackendStats();
    EXPECT_EQ(after.windowPresents, before.windowPresents + 6);
    EXPECT_GE(after.windowChainsMade, before.windowChainsMade + 3);
    Ref<Texture> back;
    ASSERT_EQ(chain->GetBuffer(0, back.Out()), Result::kOk);
    EXPECT_EQ(back->GetDesc().width, 96u);
}

}  // namespace
}  // namespace plat::gfx::vktest
