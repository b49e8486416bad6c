// The Vulkan back end: instance, device and queue, frames, and the native side of each object.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/gfx/gfx_format.h"
#include "platform/gfx/vk/vk_backend.h"
#include "platform/gfx/vk/vk_device_internal.h"
#include "platform/gfx/vk/vk_formats.h"

namespace plat::gfx {

namespace {

std::atomic<ValidationHook> g_validationHook{nullptr};
std::mutex g_lastErrorMutex;
std::string g_lastError;

// The fallback that MessengerCallback picks while no hook is stored, so validation output reaches
// stderr without any setup by the program.
void PrintValidation(const char* message) {
    std::fprintf(stderr, "gfx: vulkan: %s\n", message);
}

}  // namespace

// Passing nullptr brings back PrintValidation. The hook is process-wide and atomic because the
// messenger may call it from whichever thread is inside a Vulkan call; a hook must therefore cope
// with being entered on several threads.
void SetValidationHook(ValidationHook hook) {
    g_validationHook.store(hook);
}

void SetLastDeviceError(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_lastErrorMutex);
    g_lastError = text;
}

// Returns a copy made under the lock, so the caller's string stays whole if another thread
// replaces the text straight after. The text is empty until something has been set.
std::string GetLastDeviceError() {
    std::lock_guard<std::mutex> lock(g_lastErrorMutex);
    return g_lastError;
}

// Probes with a throwaway instance that has no layers or extensions, and destroys it before
// returning. A true result covers the driver, the 1.3 version and the queue family; Init asks for
// more, such as dynamic rendering, so it can still refuse a machine that passes here. The why
// pointer may be null.
bool IsVulkanAvailable(std::string* why) {
    VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    app.apiVersion = VK_API_VERSION_1_3;
    VkInstanceCreateInfo info{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    info.pApplicationInfo = &app;
    VkInstance instance = VK_NULL_HANDLE;
    if (vkCreateInstance(&info, nullptr, &instance) != VK_SUCCESS) {
        if (why != nullptr) *why = "no Vulkan 1.3 driver (the loader found no usable driver)";
        return false;
    }
    uint32_t count = 0;
    vkEnumeratePhysicalDevices(instance, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    // The usual two calls: the first asks for the count, the second fills the array. With no
    // devices the second call is skipped and the loop below does not run, which leads to the
    // "lists none" message.
    if (count != 0) vkEnumeratePhysicalDevices(instance, &count, devices.data());
    bool found = false;
    for (VkPhysicalDevice device : devices) {
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(device, &properties);
        // The instance may be 1.3 while a device behind it is older, so the version is checked per
        // device as well.
        if (properties.apiVersion < VK_API_VERSION_1_3) continue;
        uint32_t families = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(device, &families, nullptr);
        std::vector<VkQueueFamilyProperties> props(families);
        vkGetPhysicalDeviceQueueFamilyProperties(device, &families, props.data());
        for (const VkQueueFamilyProperties& p : props) {
            const VkQueueFlags need = VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT;
            // Both bits must sit in one family, because the backend uses a single queue for
            // drawing and dispatches. A device with graphics in one family and compute in another
            // does not count.
            found = found || (p.queueFlags & need) == need;
        }
    }
    vkDestroyInstance(instance, nullptr);
    // Two failures are told apart: a count of zero means the driver listed nothing, while a larger
    // count means that devices exist but none passed the version and queue tests.
    if (!found && why != nullptr)
        *why = count == 0 ? "no Vulkan device (the driver lists none)"
                          : "no Vulkan 1.3 device with a graphics and compute queue";
    return found;
}

namespace vk {

namespace {

// SPIR-V words compiled into the program. They stay arrays, not pointers, because Init takes their
// byte length with sizeof.
const uint32_t kPlainVertexWords[] =
#include "plain_vert.inc"
    ;
const uint32_t kPlainPixelWords[] =
#include "plain_frag.inc"
    ;

// Multisampled shapes share the plain 2D types, as Vulkan keeps the sample count on the image and
// not on the view. Dimensions not listed fall back to 2D. CreateViewNative overrides the 3D answer
// when the view is a render target.
VkImageViewType ViewType(ViewDimension dimension) {
    switch (dimension) {
        case ViewDimension::kTexture1D:
            return VK_IMAGE_VIEW_TYPE_1D;
        case ViewDimension::kTexture1DArray:
            return VK_IMAGE_VIEW_TYPE_1D_ARRAY;
        case ViewDimension::kTexture2D:
        case ViewDimension::kTexture2DMs:
            return VK_IMAGE_VIEW_TYPE_2D;
        case ViewDimension::kTexture2DArray:
        case ViewDimension::kTexture2DMsArray:
            return VK_IMAGE_VIEW_TYPE_2D_ARRAY;
        case ViewDimension::kTexture3D:
            return VK_IMAGE_VIEW_TYPE_3D;
        case ViewDimension::kTextureCube:
            return VK_IMAGE_VIEW_TYPE_CUBE;
        case ViewDimension::kTextureCubeArray:
            return VK_IMAGE_VIEW_TYPE_CUBE_ARRAY;
        default:
            return VK_IMAGE_VIEW_TYPE_2D;
    }
}

// Mirror-once depends on the samplerMirrorClampToEdge feature, which Init turns on where the
// driver reports it. The switch has no default, so the return after it catches a value outside the
// enum and clamps.
VkSamplerAddressMode AddressOf(AddressMode mode) {
    switch (mode) {
        case AddressMode::kWrap:
            return VK_SAMPLER_ADDRESS_MODE_REPEAT;
        case AddressMode::kMirror:
            return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
        case AddressMode::kClamp:
            return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
        case AddressMode::kBorder:
            return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
        case AddressMode::kMirrorOnce:
            return VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE;
    }
    return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
}

}  // namespace

// The user pointer is the backend that Init stored in the messenger. The message is counted first,
// so the total in GetStats grows whichever hook receives the text. A missing message is passed on
// as an empty string, so hooks are not handed null.
VkBool32 VKAPI_CALL MessengerCallback(VkDebugUtilsMessageSeverityFlagBitsEXT, VkDebugUtilsMessageTypeFlagsEXT,
                                      const VkDebugUtilsMessengerCallbackDataEXT* data, void* user) {
    static_cast<VulkanBackend*>(user)->CountValidationMessage();
    const ValidationHook hook = g_validationHook.load();
    (hook != nullptr ? hook : PrintValidation)(data != nullptr && data->pMessage != nullptr ? data->pMessage
                                                                                            : "");
    // VK_FALSE tells the layers to let the Vulkan call that raised the message go on; VK_TRUE
    // would abort it.
    return VK_FALSE;
}

// Touches no Vulkan: the handles stay null until Init fills them, and the destructor relies on
// that to tell how far Init came.
VulkanBackend::VulkanBackend(Device* device, const DeviceSetting& setting)
    : m_device(device), m_setting(setting) {}

Result VulkanBackend::Init(std::string* why) {
    // Reads a comma-separated list of frame numbers. "3,10,42" stores 3, 10 and 42. Parsing stops
    // at the first thing that is not a number or a comma: "12,,7" stores just 12, because the text
    // after the second comma start finds no digits, and "5,7x" stores 5 and 7.
    if (const char* trace = std::getenv("VARO_GFX_TRACE_FRAME"); trace != nullptr) {
        for (char* end = nullptr;; trace = end + 1) {
            const uint64_t frame = std::strtoull(trace, &end, 10);
            // strtoull leaves end at the start when it finds no digits; without this test an empty
            // or malformed entry would be stored as frame 0.
            if (end == trace) break;
            m_traceFrames.push_back(frame);
            if (*end != ',') break;
        }
    }
    // Instance: the validation layers and their messenger when asked for, the surface
    // extensions when the loader has them (a window may come later).
    uint32_t extensionCount = 0;
    if (vkEnumerateInstanceExtensionProperties(nullptr, &extensionCount, nullptr) != VK_SUCCESS) {
        *why = "no Vulkan loader";
        return Result::kNotSupported;
    }
    std::vector<VkExtensionProperties> available(extensionCount);
    vkEnumerateInstanceExtensionProperties(nullptr, &extensionCount, available.data());
    auto has = [&available](const char* name) {
        return std::any_of(available.begin(), available.end(), [name](const VkExtensionProperties& e) {
            return std::strcmp(e.extensionName, name) == 0;
        });
    };
    std::vector<const char*> extensions;
    // The messenger is optional even with validation on: when the loader does not offer the
    // extension, the layers still load and simply have no callback here.
    const bool debugUtils = m_setting.validation && has(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
    if (debugUtils) extensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
    if (has("VK_KHR_surface")) {
        // Remembered for the device step below, since the swap chain extension on the device needs
        // the surface extension on the instance.
        m_surfaceExtensions = true;
        extensions.push_back("VK_KHR_surface");
        // Either window system may be absent; enabling a name the loader does not list would make
        // vkCreateInstance fail.
        for (const char* name : {"VK_KHR_xlib_surface", "VK_KHR_xcb_surface"}) {
            if (has(name)) extensions.push_back(name);
        }
    }
    std::vector<const char*> layers;
    if (m_setting.validation) {
        uint32_t layerCount = 0;
        vkEnumerateInstanceLayerProperties(&layerCount, nullptr);
        std::vector<VkLayerProperties> layerList(layerCount);
        vkEnumerateInstanceLayerProperties(&layerCount, layerList.data());
        const bool found = std::any_of(layerList.begin(), layerList.end(), [](const VkLayerProperties& l) {
            return std::strcmp(l.layerName, "VK_LAYER_KHRONOS_validation") == 0;
        });
        // Validation that was asked for but is not installed ends Init, rather than running on
        // without the checks the caller wanted.
        if (!found) {
            *why = "the Vulkan validation layers (VK_LAYER_KHRONOS_validation) are not installed";
            return Result::kNotSupported;
        }
        layers.push_back("VK_LAYER_KHRONOS_validation");
    }
    VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    app.pApplicationName = "quorvel2";
    app.pEngineName = "varo";
    app.apiVersion = VK_API_VERSION_1_3;
    VkDebugUtilsMessengerCreateInfoEXT messenger{VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
    messenger.messageSeverity =
        VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
    // Performance hints are not taken: images stay in the GENERAL layout by design (see
    // vk_device_internal.h), which the layers' hints would flag at every copy.
    messenger.messageType =
        VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT;
    messenger.pfnUserCallback = MessengerCallback;
    // The callback gets this raw pointer back, so the backend has to stay at one address for as
    // long as the messenger lives. The destructor removes the messenger before the instance.
    messenger.pUserData = this;
    VkInstanceCreateInfo instanceInfo{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    instanceInfo.pApplicationInfo = &app;
    instanceInfo.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
    instanceInfo.ppEnabledExtensionNames = extensions.data();
    instanceInfo.enabledLayerCount = static_cast<uint32_t>(layers.size());
    instanceInfo.ppEnabledLayerNames = layers.data();
    // Chained here as well as created below, because a messenger object cannot exist before the
    // instance does. The chained copy reports on vkCreateInstance and vkDestroyInstance
    // themselves.
    if (debugUtils) instanceInfo.pNext = &messenger;
    const VkResult made = vkCreateInstance(&instanceInfo, nullptr, &m_instance);
    if (made != VK_SUCCESS) {
        *why = made == VK_ERROR_INCOMPATIBLE_DRIVER ? "no Vulkan 1.3 driver"
                                                    : "the Vulkan instance cannot be made";
        return made == VK_ERROR_OUT_OF_HOST_MEMORY ? Result::kOutOfMemory : Result::kNotSupported;
    }
    if (debugUtils) {
        // An extension function is not exported by the loader, so its address is asked for at run
        // time. If it is missing, m_messenger stays null and the destructor skips it.
        auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(m_instance, "vkCreateDebugUtilsMessengerEXT"));
        if (create != nullptr) create(m_instance, &messenger, nullptr, &m_messenger);
    }

    // The physical device: the first of Vulkan 1.3 with a graphics and compute queue, a GPU
    // before a CPU driver.
    uint32_t count = 0;
    vkEnumeratePhysicalDevices(m_instance, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    if (count != 0) vkEnumeratePhysicalDevices(m_instance, &count, devices.data());
    if (count == 0) {
        *why = "no Vulkan device (the driver lists none)";
        return Result::kNotSupported;
    }
    // Starts below the lowest score of 1, so the first device that qualifies is taken whatever its
    // type.
    int bestScore = -1;
    for (VkPhysicalDevice candidate : devices) {
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(candidate, &properties);
        if (properties.apiVersion < VK_API_VERSION_1_3) continue;
        uint32_t families = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(candidate, &families, nullptr);
        std::vector<VkQueueFamilyProperties> props(families);
        vkGetPhysicalDeviceQueueFamilyProperties(candidate, &families, props.data());
        for (uint32_t f = 0; f < families; ++f) {
            const VkQueueFlags need = VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT;
            if ((props[f].queueFlags & need) != need) continue;
            // Discrete GPUs score 3, integrated ones 2 and the rest 1. The comparison below is
            // strict, so the earlier of two equals stays: with an integrated GPU, a discrete one
            // and a second discrete one listed in that order, the scores 2, 3, 3 leave the middle
            // device chosen.
            const int score = properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU     ? 3
                              : properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU ? 2
                                                                                                : 1;
            if (score > bestScore) {
                bestScore = score;
                m_physical = candidate;
                m_queueFamily = f;
                m_timestampPeriod = properties.limits.timestampPeriod;
            }
            // The first family with both bits is enough for a device; later families of the same
            // device are not looked at.
            break;
        }
    }
    if (m_physical == VK_NULL_HANDLE) {
        *why = "no Vulkan 1.3 device with a graphics and compute queue";
        return Result::kNotSupported;
    }
    vkGetPhysicalDeviceProperties(m_physical, &m_properties);

    // Features: those the engine's states can name, where the driver has them.
    VkPhysicalDeviceFeatures supported{};
    vkGetPhysicalDeviceFeatures(m_physical, &supported);
    // Copied one by one, so a feature the driver lacks stays off and one outside this list is not
    // switched on. Asking vkCreateDevice for an unsupported feature makes it fail. Code that
    // depends on one of these tests m_features, as NullView's cube arrays and SamplerFor's
    // anisotropy do.
    m_features.independentBlend = supported.independentBlend;
    m_features.dualSrcBlend = supported.dualSrcBlend;
    m_features.geometryShader = supported.geometryShader;
    m_features.fillModeNonSolid = supported.fillModeNonSolid;
    m_features.depthClamp = supported.depthClamp;
    m_features.depthBiasClamp = supported.depthBiasClamp;
    m_features.samplerAnisotropy = supported.samplerAnisotropy;
    m_features.occlusionQueryPrecise = supported.occlusionQueryPrecise;
    m_features.imageCubeArray = supported.imageCubeArray;
    m_features.multiViewport = supported.multiViewport;
    m_features.textureCompressionBC = supported.textureCompressionBC;
    m_features.shaderStorageImageWriteWithoutFormat = supported.shaderStorageImageWriteWithoutFormat;
    m_features.shaderStorageImageReadWithoutFormat = supported.shaderStorageImageReadWithoutFormat;
    m_features.fragmentStoresAndAtomics = supported.fragmentStoresAndAtomics;
    m_features.alphaToOne = supported.alphaToOne;
    m_features.sampleRateShading = supported.sampleRateShading;
    VkPhysicalDeviceVulkan12Features supported12{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES};
    VkPhysicalDeviceVulkan13Features supported13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
    // The 1.2 and 1.3 structures are filled in through the pNext chain of one query, so both must
    // be linked before the call.
    supported12.pNext = &supported13;
    VkPhysicalDeviceFeatures2 all{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
    all.pNext = &supported12;
    vkGetPhysicalDeviceFeatures2(m_physical, &all);
    // Dynamic rendering is the one 1.3 feature Init insists on by itself; maintenance4 and the 1.2
    // features below are taken as the driver has them.
    if (!supported13.dynamicRendering) {
        *why = "the Vulkan device has no dynamic rendering";
        return Result::kNotSupported;
    }
    uint32_t deviceExtensionCount = 0;
    vkEnumerateDeviceExtensionProperties(m_physical, nullptr, &deviceExtensionCount, nullptr);
    std::vector<VkExtensionProperties> deviceExtensions(deviceExtensionCount);
    vkEnumerateDeviceExtensionProperties(m_physical, nullptr, &deviceExtensionCount, deviceExtensions.data());
    auto deviceHas = [&deviceExtensions](const char* name) {
        return std::any_of(
            deviceExtensions.begin(), deviceExtensions.end(),
            [name](const VkExtensionProperties& e) { return std::strcmp(e.extensionName, name) == 0; });
    };
    std::vector<const char*> enabled;
    // Without the swap chain extension the device is still made and can draw off-screen;
    // m_swapchainExtension records which case holds.
    if (m_surfaceExtensions && deviceHas(VK_KHR_SWAPCHAIN_EXTENSION_NAME)) {
        m_swapchainExtension = true;
        enabled.push_back(VK_KHR_SWAPCHAIN_EXTENSION_NAME);
    }
    VkPhysicalDeviceCustomBorderColorFeaturesEXT border{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_CUSTOM_BORDER_COLOR_FEATURES_EXT};
    if (deviceHas(VK_EXT_CUSTOM_BORDER_COLOR_EXTENSION_NAME)) {
        VkPhysicalDeviceFeatures2 probe{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
        probe.pNext = &border;
        vkGetPhysicalDeviceFeatures2(m_physical, &probe);
        border.pNext = nullptr;
        // Both features are needed: SamplerFor makes custom border samplers with no format, since
        // a sampler state does not know which texture it will read. With one of them missing,
        // m_customBorder stays false and SamplerFor picks the nearest fixed colour.
        m_customBorder = border.customBorderColors && border.customBorderColorWithoutFormat;
        if (m_customBorder) enabled.push_back(VK_EXT_CUSTOM_BORDER_COLOR_EXTENSION_NAME);
    }

    float priority = 1.0f;
    VkDeviceQueueCreateInfo queueInfo{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
    queueInfo.queueFamilyIndex = m_queueFamily;
    queueInfo.queueCount = 1;
    queueInfo.pQueuePriorities = &priority;
    VkPhysicalDeviceVulkan13Features features13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
    features13.dynamicRendering = VK_TRUE;
    features13.maintenance4 = supported13.maintenance4;
    VkPhysicalDeviceVulkan12Features features12{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES};
    features12.samplerMirrorClampToEdge = supported12.samplerMirrorClampToEdge;
    features12.hostQueryReset = supported12.hostQueryReset;
    features12.pNext = &features13;
    // The structure joins the chain only together with its extension, because Vulkan does not
    // accept the feature structure of an extension that is not enabled.
    if (m_customBorder) {
        border.customBorderColors = VK_TRUE;
        border.customBorderColorWithoutFormat = VK_TRUE;
        features13.pNext = &border;
    }
    VkPhysicalDeviceFeatures2 features{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
    // The 1.0 features travel inside the Features2 structure, so pEnabledFeatures is left null;
    // Vulkan forbids giving both.
    features.features = m_features;
    features.pNext = &features12;
    VkDeviceCreateInfo deviceInfo{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
    deviceInfo.pNext = &features;
    deviceInfo.queueCreateInfoCount = 1;
    deviceInfo.pQueueCreateInfos = &queueInfo;
    deviceInfo.enabledExtensionCount = static_cast<uint32_t>(enabled.size());
    deviceInfo.ppEnabledExtensionNames = enabled.data();
    const VkResult deviceMade = vkCreateDevice(m_physical, &deviceInfo, nullptr, &m_vk);
    if (deviceMade != VK_SUCCESS) {
        *why = "the Vulkan device cannot be made";
        return deviceMade == VK_ERROR_OUT_OF_DEVICE_MEMORY || deviceMade == VK_ERROR_OUT_OF_HOST_MEMORY
                   ? Result::kOutOfMemory
                   : Result::kNotSupported;
    }
    vkGetDeviceQueue(m_vk, m_queueFamily, 0, &m_queue);
    VkPhysicalDeviceMemoryProperties memory;
    vkGetPhysicalDeviceMemoryProperties(m_physical, &memory);
    m_memory.Init(m_vk, memory);

    // The pipeline cache, from the settings folder when a file is named.
    std::vector<char> cacheBytes;
    if (!m_setting.pipelineCacheFile.empty()) {
        std::ifstream in(m_setting.pipelineCacheFile, std::ios::binary);
        if (in) cacheBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    VkPipelineCacheCreateInfo cacheInfo{VK_STRUCTURE_TYPE_PIPELINE_CACHE_CREATE_INFO};
    // A cache of another driver or version is refused by the driver's own header check; the
    // header is checked here first so that such a file is passed over, not handed on.
    if (cacheBytes.size() >= 16 + VK_UUID_SIZE) {
        uint32_t header[4];
        std::memcpy(header, cacheBytes.data(), sizeof header);
        // Words 2 and 3 are the vendor and device IDs, and the UUID starts at byte 16. All three
        // must match the chosen device, or the cache starts empty.
        if (header[2] == m_properties.vendorID && header[3] == m_properties.deviceID &&
            std::memcmp(cacheBytes.data() + 16, m_properties.pipelineCacheUUID, VK_UUID_SIZE) == 0) {
            cacheInfo.initialDataSize = cacheBytes.size();
            cacheInfo.pInitialData = cacheBytes.data();
        }
    }
    // If creation with the file's data fails, the second try starts from an empty cache, so a bad
    // file costs compile time and not the device.
    if (vkCreatePipelineCache(m_vk, &cacheInfo, nullptr, &m_pipelineCache) != VK_SUCCESS) {
        cacheInfo.initialDataSize = 0;
        cacheInfo.pInitialData = nullptr;
        vkCreatePipelineCache(m_vk, &cacheInfo, nullptr, &m_pipelineCache);
    }

    // Frames.
    for (Frame& frame : m_frames) {
        VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
        poolInfo.queueFamilyIndex = m_queueFamily;
        if (vkCreateCommandPool(m_vk, &poolInfo, nullptr, &frame.pool) != VK_SUCCESS ||
            vkCreateCommandPool(m_vk, &poolInfo, nullptr, &frame.uploadPool) != VK_SUCCESS) {
            *why = "out of memory for Vulkan command pools";
            return Result::kOutOfMemory;
        }
        VkCommandBufferAllocateInfo alloc{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
        alloc.commandPool = frame.pool;
        alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        alloc.commandBufferCount = 1;
        vkAllocateCommandBuffers(m_vk, &alloc, &frame.cmd);
        alloc.commandPool = frame.uploadPool;
        vkAllocateCommandBuffers(m_vk, &alloc, &frame.upload);
        // Made unsignalled. BeginFrame looks at frame.submitted before it waits, so a slot that
        // has not been submitted yet is not waited for.
        VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
        vkCreateFence(m_vk, &fenceInfo, nullptr, &frame.fence);
    }
    BeginFrame();

    // Stand-ins for empty slots: a zeroed buffer, images of each kind, a sampler.
    {
        VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
        // As large as the largest constant buffer, so a shader that reads a whole block from an
        // empty slot stays inside the buffer and finds zeros.
        info.size = kMaxConstantBufferBytes;
        info.usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT |
                     VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_STORAGE_BUFFER_BIT |
                     VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT | VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT |
                     VK_BUFFER_USAGE_TRANSFER_DST_BIT;
        vkCreateBuffer(m_vk, &info, nullptr, &m_nullBuffer);
        VkMemoryRequirements req;
        vkGetBufferMemoryRequirements(m_vk, m_nullBuffer, &req);
        // The third argument is true wherever this code allocates for a buffer and false wherever
        // it allocates for an image. A new call should follow the same split.
        if (!m_memory.Allocate(req, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, true, &m_nullBufferMemory)) {
            *why = "out of Vulkan device memory";
            return Result::kOutOfMemory;
        }
        vkBindBufferMemory(m_vk, m_nullBuffer, m_nullBufferMemory.memory, m_nullBufferMemory.offset);
        VkBufferViewCreateInfo view{VK_STRUCTURE_TYPE_BUFFER_VIEW_CREATE_INFO};
        view.buffer = m_nullBuffer;
        view.format = VK_FORMAT_R32G32B32A32_SFLOAT;
        view.range = VK_WHOLE_SIZE;
        vkCreateBufferView(m_vk, &view, nullptr, &m_nullTexelView);
    }
    struct NullImage {
        VkImageType type;
        uint32_t layers;
        VkImageCreateFlags flags;
        VkFormat format;
    };
    // Index 0 has six layers and the cube flag, so 2D, 2D array and cube views can share it. Index
    // 1 is 3D and 2 is 1D. Indices 3 and 4 hold unsigned and signed integers, because a shader
    // that samples integers needs a view whose format is of that kind. The views below name images
    // by these positions.
    const NullImage nullImages[5] = {
        {VK_IMAGE_TYPE_2D, 6, VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT, VK_FORMAT_R8G8B8A8_UNORM},
        {VK_IMAGE_TYPE_3D, 1, 0, VK_FORMAT_R8G8B8A8_UNORM},
        {VK_IMAGE_TYPE_1D, 1, 0, VK_FORMAT_R8G8B8A8_UNORM},
        {VK_IMAGE_TYPE_2D, 1, 0, VK_FORMAT_R8G8B8A8_UINT},
        {VK_IMAGE_TYPE_2D, 1, 0, VK_FORMAT_R8G8B8A8_SINT}};
    // Held until Init returns. The mutex is not recursive, so nothing further down may call a
    // method that locks it, such as Flush or the creation of a texture.
    std::lock_guard<std::mutex> lock(m_uploadMutex);
    VkCommandBuffer upload = UploadCommands();
    for (int i = 0; i < 5; ++i) {
        VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
        info.flags = nullImages[i].flags;
        info.imageType = nullImages[i].type;
        info.format = nullImages[i].format;
        info.extent = {1, 1, 1};
        info.mipLevels = 1;
        info.arrayLayers = nullImages[i].layers;
        info.samples = VK_SAMPLE_COUNT_1_BIT;
        info.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
        vkCreateImage(m_vk, &info, nullptr, &m_nullImages[i]);
        VkMemoryRequirements req;
        vkGetImageMemoryRequirements(m_vk, m_nullImages[i], &req);
        if (!m_memory.Allocate(req, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, false, &m_nullImageMemory[i])) {
            *why = "out of Vulkan device memory";
            return Result::kOutOfMemory;
        }
        vkBindImageMemory(m_vk, m_nullImages[i], m_nullImageMemory[i].memory, m_nullImageMemory[i].offset);
        // The old layout is left at zero, which is UNDEFINED: the new image has no contents to
        // keep. The clear that follows needs the GENERAL layout and waits for this barrier at the
        // transfer stage.
        VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
        barrier.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        barrier.newLayout = VK_IMAGE_LAYOUT_GENERAL;
        barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = m_nullImages[i];
        barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, nullImages[i].layers};
        vkCmdPipelineBarrier(upload, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0,
                             nullptr, 0, nullptr, 1, &barrier);
        const VkClearColorValue zero{};
        vkCmdClearColorImage(upload, m_nullImages[i], VK_IMAGE_LAYOUT_GENERAL, &zero, 1,
                             &barrier.subresourceRange);
    }
    vkCmdFillBuffer(upload, m_nullBuffer, 0, VK_WHOLE_SIZE, 0);
    // Views by SPIR-V dim (1D, 2D, 3D, Cube), plain then arrayed.
    struct NullViewSpec {
        int image;
        VkImageViewType type;
        uint32_t layers;
    };
    // The order is a contract with NullView. Entries 0 to 3 are the plain shapes, 4 to 7 the same
    // shapes arrayed, 8 unsigned and 9 signed integers. Entry 6 repeats the 3D view, since 3D
    // textures have no arrays, which keeps the "plus 4" rule free of gaps.
    const NullViewSpec specs[10] = {
        {2, VK_IMAGE_VIEW_TYPE_1D, 1},       {0, VK_IMAGE_VIEW_TYPE_2D, 1},
        {1, VK_IMAGE_VIEW_TYPE_3D, 1},       {0, VK_IMAGE_VIEW_TYPE_CUBE, 6},
        {2, VK_IMAGE_VIEW_TYPE_1D_ARRAY, 1}, {0, VK_IMAGE_VIEW_TYPE_2D_ARRAY, 1},
        {1, VK_IMAGE_VIEW_TYPE_3D, 1},       {0, VK_IMAGE_VIEW_TYPE_CUBE_ARRAY, 6},
        {3, VK_IMAGE_VIEW_TYPE_2D, 1},       {4, VK_IMAGE_VIEW_TYPE_2D, 1}};
    for (int i = 0; i < 10; ++i) {
        // Without the feature such a view may not be made; entry 7 stays null and NullView gives
        // the plain 2D view in its place.
        if (specs[i].type == VK_IMAGE_VIEW_TYPE_CUBE_ARRAY && !m_features.imageCubeArray) continue;
        VkImageViewCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
        info.image = m_nullImages[specs[i].image];
        info.viewType = specs[i].type;
        info.format = nullImages[specs[i].image].format;
        info.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, specs[i].layers};
        vkCreateImageView(m_vk, &info, nullptr, &m_nullViews[i]);
    }
    {
        VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
        info.imageType = VK_IMAGE_TYPE_2D;
        info.format = VK_FORMAT_R32G32B32A32_SFLOAT;
        info.extent = {1, 1, 1};
        info.mipLevels = 1;
        info.arrayLayers = 1;
        info.samples = VK_SAMPLE_COUNT_1_BIT;
        info.usage = VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
        vkCreateImage(m_vk, &info, nullptr, &m_nullStorageImage);
        VkMemoryRequirements req;
        vkGetImageMemoryRequirements(m_vk, m_nullStorageImage, &req);
        if (!m_memory.Allocate(req, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, false, &m_nullStorageMemory)) {
            *why = "out of Vulkan device memory";
            return Result::kOutOfMemory;
        }
        vkBindImageMemory(m_vk, m_nullStorageImage, m_nullStorageMemory.memory, m_nullStorageMemory.offset);
        VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
        barrier.newLayout = VK_IMAGE_LAYOUT_GENERAL;
        barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = m_nullStorageImage;
        barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        vkCmdPipelineBarrier(upload, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0,
                             nullptr, 0, nullptr, 1, &barrier);
        VkImageViewCreateInfo view{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
        view.image = m_nullStorageImage;
        view.viewType = VK_IMAGE_VIEW_TYPE_2D;
        view.format = info.format;
        view.subresourceRange = barrier.subresourceRange;
        vkCreateImageView(m_vk, &view, nullptr, &m_nullStorageView);
    }
    {
        VkFormatProperties props{};
        vkGetPhysicalDeviceFormatProperties(m_physical, VK_FORMAT_D32_SFLOAT, &props);
        VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
        info.flags = VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
        info.imageType = VK_IMAGE_TYPE_2D;
        info.format = VK_FORMAT_D32_SFLOAT;
        info.extent = {1, 1, 1};
        info.mipLevels = 1;
        info.arrayLayers = 6;
        info.samples = VK_SAMPLE_COUNT_1_BIT;
        info.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
        VkMemoryRequirements req{};
        const bool usable = (props.optimalTilingFeatures & VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT) != 0 &&
                            vkCreateImage(m_vk, &info, nullptr, &m_nullDepthImage) == VK_SUCCESS;
        if (usable) vkGetImageMemoryRequirements(m_vk, m_nullDepthImage, &req);
        if (usable &&
            m_memory.Allocate(req, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, false, &m_nullDepthMemory)) {
            vkBindImageMemory(m_vk, m_nullDepthImage, m_nullDepthMemory.memory, m_nullDepthMemory.offset);
            VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
            barrier.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
            barrier.newLayout = VK_IMAGE_LAYOUT_GENERAL;
            barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
            barrier.image = m_nullDepthImage;
            barrier.subresourceRange = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 6};
            vkCmdPipelineBarrier(upload, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0,
                                 0, nullptr, 0, nullptr, 1, &barrier);
            // Depth 1.0 is the far plane, so a comparison such as less-or-equal passes for
            // references from 0 to 1, and an empty shadow map casts no shadow.
            const VkClearDepthStencilValue far{1.0f, 0};
            vkCmdClearDepthStencilImage(upload, m_nullDepthImage, VK_IMAGE_LAYOUT_GENERAL, &far, 1,
                                        &barrier.subresourceRange);
            const VkImageViewType types[3] = {VK_IMAGE_VIEW_TYPE_2D, VK_IMAGE_VIEW_TYPE_2D_ARRAY,
                                              VK_IMAGE_VIEW_TYPE_CUBE};
            // The positions 0, 1 and 2 (2D, 2D array, cube) are the ones NullView computes. The
            // cube view needs the six layers; the other two look at the first layer.
            for (int i = 0; i < 3; ++i) {
                VkImageViewCreateInfo view{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
                view.image = m_nullDepthImage;
                view.viewType = types[i];
                view.format = info.format;
                view.subresourceRange = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, i == 2 ? 6u : 1u};
                vkCreateImageView(m_vk, &view, nullptr, &m_nullDepthViews[i]);
            }
        }
    }
    // The fields left at zero mean nearest filtering and repeat addressing. SamplerFor returns
    // this sampler for a null state and when the driver refuses to make a new one.
    VkSamplerCreateInfo sampler{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    sampler.maxLod = VK_LOD_CLAMP_NONE;
    vkCreateSampler(m_vk, &sampler, nullptr, &m_nullSampler);

    // The plain stand-in shaders.
    for (int i = 0; i < 2; ++i) {
        ShaderNative& plain = i == 0 ? m_plainVertex : m_plainPixel;
        const uint32_t* words = i == 0 ? kPlainVertexWords : kPlainPixelWords;
        const size_t bytes = i == 0 ? sizeof kPlainVertexWords : sizeof kPlainPixelWords;
        std::string error;
        ReflectSpirv(words, bytes / 4, &plain.reflection, &error);
        plain.contentHash = static_cast<uint64_t>(i) + 1;  // no module of the project hashes this low
        VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
        info.codeSize = bytes;
        info.pCode = words;
        vkCreateShaderModule(m_vk, &info, nullptr, &plain.module);
    }
    return Result::kOk;
}

// Copes with an Init that stopped at any step: a null device skips the first part, and Vulkan's
// destroy functions ignore null handles. Within the device part the order matters: the GPU goes
// idle, queued releases run, views go before their images, and buffers and images go before the
// memory they are bound to.
VulkanBackend::~VulkanBackend() {
    if (m_vk != VK_NULL_HANDLE) {
        // Nothing below may be destroyed while the GPU still reads it. This wait stands in for the
        // fence waits that BeginFrame makes in normal running.
        vkDeviceWaitIdle(m_vk);
        for (Frame& frame : m_frames) {
            for (auto& retire : frame.retired) retire();
            frame.retired.clear();
        }
        {
            std::lock_guard<std::mutex> lock(m_retireMutex);
            // The callbacks run with m_retireMutex held, so a callback must not call Retire itself
            // or it would lock the mutex twice.
            for (auto& retire : m_pendingRetire) retire();
            m_pendingRetire.clear();
        }
        // Has to come before vkDestroyPipelineCache, since the bytes are read from the live cache
        // object.
        SavePipelineCache();
        for (auto& [key, record] : m_pipelines) vkDestroyPipeline(m_vk, record.pipeline, nullptr);
        for (auto& [key, layout] : m_layouts) {
            vkDestroyPipelineLayout(m_vk, layout->layout, nullptr);
            vkDestroyDescriptorSetLayout(m_vk, layout->setLayout, nullptr);
        }
        vkDestroyPipelineCache(m_vk, m_pipelineCache, nullptr);
        for (Frame& frame : m_frames) {
            for (RingChunk& chunk : frame.ring.chunks) vkDestroyBuffer(m_vk, chunk.buffer, nullptr);
            for (VkDescriptorPool pool : frame.pools.pools) vkDestroyDescriptorPool(m_vk, pool, nullptr);
            vkDestroyFence(m_vk, frame.fence, nullptr);
            vkDestroyCommandPool(m_vk, frame.pool, nullptr);
            vkDestroyCommandPool(m_vk, frame.uploadPool, nullptr);
        }
        vkDestroyShaderModule(m_vk, m_plainVertex.module, nullptr);
        vkDestroyShaderModule(m_vk, m_plainPixel.module, nullptr);
        vkDestroySampler(m_vk, m_nullSampler, nullptr);
        for (VkImageView view : m_nullViews) vkDestroyImageView(m_vk, view, nullptr);
        vkDestroyImageView(m_vk, m_nullStorageView, nullptr);
        for (VkImageView view : m_nullDepthViews) vkDestroyImageView(m_vk, view, nullptr);
        vkDestroyImage(m_vk, m_nullDepthImage, nullptr);
        vkDestroyImage(m_vk, m_nullStorageImage, nullptr);
        for (VkImage image : m_nullImages) vkDestroyImage(m_vk, image, nullptr);
        vkDestroyBufferView(m_vk, m_nullTexelView, nullptr);
        vkDestroyBuffer(m_vk, m_nullBuffer, nullptr);
        m_memory.Destroy();
        vkDestroyDevice(m_vk, nullptr);
    }
    // Outlives the device, so messages raised while the device is torn down are still reported and
    // counted.
    if (m_messenger != VK_NULL_HANDLE) {
        auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(m_instance, "vkDestroyDebugUtilsMessengerEXT"));
        if (destroy != nullptr) destroy(m_instance, m_messenger, nullptr);
    }
    if (m_instance != VK_NULL_HANDLE) vkDestroyInstance(m_instance, nullptr);
}

// Chooses what a shader reads when a slot is empty, by the shape the shader declares. The dim
// values are SPIR-V's: 0 is 1D, 1 is 2D, 2 is 3D and 3 is cube. The order of tests matters: depth
// comparison first, then integer sampling, then the plain table.
VkImageView VulkanBackend::NullView(const SpirvImageShape& shape) const {
    // Read with a depth reference: the depth stand-in (2D, 2D array, cube), which compares as
    // "nothing nearer".
    if (shape.depthCompared && !shape.multisampled &&
        (shape.dim == 1 || (shape.dim == 3 && !shape.arrayed))) {
        const VkImageView depth = m_nullDepthViews[shape.dim == 3 ? 2 : (shape.arrayed ? 1 : 0)];
        if (depth != VK_NULL_HANDLE) return depth;
    }
    // Integer textures read an integer stand-in (2D only; other shapes read the float ones).
    if (shape.sampledType != 0 && shape.dim == 1 && !shape.arrayed)
        return m_nullViews[shape.sampledType == 1 ? 8 : 9];
    // Dims above 3 are clamped, which keeps the index within 0 to 7. A 2D array gives 1 + 4 = 5,
    // the 2D array view; an arrayed cube gives 3 + 4 = 7, which is null without the cube array
    // feature and then becomes entry 1.
    const uint32_t dim = std::min<uint32_t>(shape.dim, 3);
    const VkImageView view = m_nullViews[dim + (shape.arrayed ? 4 : 0)];
    return view != VK_NULL_HANDLE ? view : m_nullViews[1];
}

// ---------------------------------------------------------------------------------------------
// Frames.

void VulkanBackend::SavePipelineCache() {
    // Both marks are set before the early returns, so a save that fails, or has no file to write,
    // is not tried again on the next frame. Flush waits for new pipelines and 60 more frames.
    m_pipelinesAtSave = m_pipelinesBuilt.load();
    m_framesAtSave = m_framesSubmitted;
    if (m_pipelineCache == VK_NULL_HANDLE || m_setting.pipelineCacheFile.empty()) return;
    size_t size = 0;
    if (vkGetPipelineCacheData(m_vk, m_pipelineCache, &size, nullptr) != VK_SUCCESS || size == 0) return;
    std::vector<char> bytes(size);
    // If another thread grew the cache between the two calls, the driver answers VK_INCOMPLETE.
    // That is not success, so the partial data is dropped and the old file stays.
    if (vkGetPipelineCacheData(m_vk, m_pipelineCache, &size, bytes.data()) != VK_SUCCESS) return;
    // Written beside and renamed over: a run stopped mid-write leaves the last whole cache.
    const std::string part = m_setting.pipelineCacheFile + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(bytes.data(), static_cast<std::streamsize>(size));
        if (!out) return;
    }
    std::rename(part.c_str(), m_setting.pipelineCacheFile.c_str());
}

// Prepares the slot at m_frameIndex for recording. It first waits for the slot's last submission,
// then recycles what that submission used, then opens the command buffer and points m_main at the
// slot. Init calls it once; after that Flush calls it with m_uploadMutex held.
void VulkanBackend::BeginFrame() {
    Frame& frame = m_frames[m_frameIndex];
    // A slot that was not submitted has a fence nothing will signal, so waiting on it would hang.
    // This covers a slot's first use and the frames after a lost device.
    if (frame.submitted) {
        vkWaitForFences(m_vk, 1, &frame.fence, VK_TRUE, UINT64_MAX);
        NoteCompleted(frame.serial);
        frame.submitted = false;
    }
    vkResetFences(m_vk, 1, &frame.fence);
    // Runs after the fence wait, when the GPU has finished with the objects. The upload lock may
    // be held here, so a callback must not take it.
    for (auto& retire : frame.retired) retire();
    frame.retired.clear();
    vkResetCommandPool(m_vk, frame.pool, 0);
    // Called with the upload lock held (or before any other thread can upload): the upload
    // buffer of this frame was submitted with it and has run.
    if (!frame.uploadOpen) vkResetCommandPool(m_vk, frame.uploadPool, 0);
    // Frees a pool's descriptor sets in one call. The sets remembered in frame.sets point into
    // these pools, so they are cleared below before anything is drawn.
    for (VkDescriptorPool pool : frame.pools.pools) vkResetDescriptorPool(m_vk, pool, 0);
    frame.pools.index = 0;
    frame.ring.Reset();
    frame.serial = m_serial;
    // Published with release order, so a thread that loads the serial with acquire order also sees
    // the writes made before it.
    m_recordingSerial.store(m_serial, std::memory_order_release);
    frame.pipelinesBuilt = 0;
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(frame.cmd, &begin);
    frame.sets.Clear();
    m_main.cmd = frame.cmd;
    m_main.sets = &frame.sets;
    m_main.pools = &frame.pools;
    m_main.ring = &frame.ring;
    // A command buffer starts with nothing bound, so what m_main remembers of the previous one
    // must go, or the next draw would skip binds it needs.
    ForgetBound(m_main);
}

// Drops the record of what the command buffer has bound, so the next draw or dispatch binds its
// pipeline, sets and dynamic state afresh. For dynamic state it is enough to clear the valid
// marks; the stored values are then not trusted.
void VulkanBackend::ForgetBound(Recorder& r) {
    r.boundPipeline = VK_NULL_HANDLE;
    for (BoundSet& bound : r.boundSets) {
        bound.layout = VK_NULL_HANDLE;
        bound.set = VK_NULL_HANDLE;
        bound.offsets.clear();
    }
    r.dynamic.valid = false;
    r.dynamic.vertexValid = 0;
    r.dynamic.indexValid = false;
}

// Returns the current frame's upload buffer, begun at its first use so that a frame without
// uploads submits one buffer less. The caller must hold m_uploadMutex through its recording: the
// lock keeps two threads out of one command buffer and stops Flush from closing it halfway.
VkCommandBuffer VulkanBackend::UploadCommands() {
    Frame& frame = m_frames[m_frameIndex];
    if (!frame.uploadOpen) {
        VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(frame.upload, &begin);
        frame.uploadOpen = true;
    }
    return frame.upload;
}

// Submits the frame being recorded and starts the next one. Uploads go ahead of the main commands
// in the same submission, so an upload made in mid-frame also runs before draws recorded earlier
// in that frame. Either semaphore may be null. Returns false once the device is lost.
bool VulkanBackend::Flush(VkSemaphore wait, VkSemaphore signal) {
    // A command buffer cannot be ended while a rendering pass is open in it.
    EndRendering();
    Frame& frame = m_frames[m_frameIndex];
    vkEndCommandBuffer(frame.cmd);
    VkResult submitted = VK_SUCCESS;
    {
        // Held until BeginFrame has switched slots. A thread creating a resource therefore records
        // wholly into the old frame or wholly into the new one, and its staging buffer is released
        // with the same frame.
        std::lock_guard<std::mutex> lock(m_uploadMutex);
        VkCommandBuffer buffers[2];
        uint32_t count = 0;
        if (frame.uploadOpen) {
            // What the uploads wrote is seen by everything submitted after them.
            VkMemoryBarrier barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
            barrier.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
            barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
            vkCmdPipelineBarrier(frame.upload, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                                 VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1, &barrier, 0, nullptr, 0, nullptr);
            vkEndCommandBuffer(frame.upload);
            frame.uploadOpen = false;
            // The upload buffer takes position 0 when there is one, and the frame's own commands
            // come after it. A submission executes in this order, which the barrier above relies
            // on.
            buffers[count++] = frame.upload;
        }
        buffers[count++] = frame.cmd;
        {
            std::lock_guard<std::mutex> retireLock(m_retireMutex);
            // The frame being submitted may still use these objects, so they join its list.
            // BeginFrame releases them when this slot comes round again and its fence has
            // signalled.
            for (auto& retire : m_pendingRetire) frame.retired.push_back(std::move(retire));
            m_pendingRetire.clear();
        }
        VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
        submit.commandBufferCount = count;
        submit.pCommandBuffers = buffers;
        // The wait semaphore holds back the transfer stage alone, so whatever it guards must first
        // be touched by a copy, blit or clear. Earlier draws of the frame need not wait for it.
        const VkPipelineStageFlags waitStage = VK_PIPELINE_STAGE_TRANSFER_BIT;
        if (wait != VK_NULL_HANDLE) {
            submit.waitSemaphoreCount = 1;
            submit.pWaitSemaphores = &wait;
            submit.pWaitDstStageMask = &waitStage;
        }
        if (signal != VK_NULL_HANDLE) {
            submit.signalSemaphoreCount = 1;
            submit.pSignalSemaphores = &signal;
        }
        // After a device loss nothing is submitted, yet the serial and the slot still advance, so
        // callers can go on recording without special cases until they look at the returned value.
        if (!m_lost) submitted = vkQueueSubmit(m_queue, 1, &submit, frame.fence);
        frame.pipelinesBuilt += m_main.pipelinesBuilt;
        m_main.pipelinesBuilt = 0;
        // Tells BeginFrame, SerialDone and WaitSerial whether the slot's fence will ever signal.
        // It has to stay false when the submission was skipped or refused.
        frame.submitted = !m_lost && submitted == VK_SUCCESS;
        // Zero here is the sign of a settled scene that the cache test below looks for.
        m_pipelinesLastFrame = frame.pipelinesBuilt;
        ++m_framesSubmitted;
        // The program may end without tearing the device down: the cache is kept once a scene
        // has settled (new pipelines, then a second of frames that built none).
        if (frame.pipelinesBuilt == 0 && m_pipelinesBuilt.load() != m_pipelinesAtSave &&
            m_framesSubmitted - m_framesAtSave >= 60)
            SavePipelineCache();
        ++m_serial;
        // BeginFrame then waits for the oldest slot. This is where the CPU is held back when the
        // GPU falls behind: work from at most kFramesInFlight frames is kept at a time.
        m_frameIndex = (m_frameIndex + 1) % kFramesInFlight;
        BeginFrame();
    }
    if (submitted == VK_ERROR_DEVICE_LOST) {
        // Printed once, because later calls skip the submission and so cannot get this result
        // again.
        if (!m_lost) std::fprintf(stderr, "gfx: vulkan: the device was lost\n");
        m_lost = true;
    }
    return !m_lost;
}

// Asks without blocking whether the GPU has finished the frame with this serial. The cheap test
// against m_completed comes first, then the fence of the slot that still holds the serial.
bool VulkanBackend::SerialDone(uint64_t serial) {
    if (serial <= m_completed) return true;
    for (Frame& frame : m_frames) {
        if (frame.serial == serial && frame.submitted) {
            if (vkGetFenceStatus(m_vk, frame.fence) == VK_SUCCESS) {
                NoteCompleted(serial);
                return true;
            }
            return false;
        }
    }
    // Reached when no submitted slot holds the serial. With a working device an older serial is
    // done, as its slot was reused or had nothing to wait for, while the serial now being recorded
    // is not: with m_serial at 8, 7 gives true and 8 gives false. With a lost device the answer is
    // true, so that callers do not wait for work that will not run.
    return serial < m_serial && !m_lost ? true : m_lost;
}

// Blocks until the frame with this serial is finished. If no slot holds it any more, the frame was
// completed when its slot was reused and there is nothing to wait for.
void VulkanBackend::WaitSerial(uint64_t serial) {
    // The serial still being recorded has no fence on its way, so the frame is submitted first.
    // This restarts the main command buffer, and ForgetBound makes later draws bind their state
    // again.
    if (serial >= m_serial) Flush();
    for (Frame& frame : m_frames) {
        if (frame.serial == serial && frame.submitted) {
            vkWaitForFences(m_vk, 1, &frame.fence, VK_TRUE, UINT64_MAX);
            NoteCompleted(serial);
        }
    }
}

// Zero means that the GPU has not used the object. SerialDone is asked first so that a finished
// frame costs neither a flush nor a wait.
void VulkanBackend::WaitForCpu(uint64_t lastGpuUse) {
    if (lastGpuUse != 0 && !SerialDone(lastGpuUse)) WaitSerial(lastGpuUse);
}

// Hands out a piece of the frame's upload memory, valid until BeginFrame resets the ring. It bumps
// an offset through the current chunk, moves to the next chunk when the piece does not fit, and
// makes a chunk when the list runs out. The tail skipped in a chunk stays unused for that frame.
RingPiece VulkanBackend::RingAlloc(Ring& ring, VkDeviceSize size, VkDeviceSize alignment) {
    alignment = std::max<VkDeviceSize>(alignment, 16);
    for (;;) {
        if (ring.chunk < ring.chunks.size()) {
            RingChunk& chunk = ring.chunks[ring.chunk];
            // Rounds up by division and not by a bit mask, so an alignment need not be a power of
            // two. With the offset at 100 and an alignment of 48, 147 / 48 * 48 gives 144.
            const VkDeviceSize at = (ring.offset + alignment - 1) / alignment * alignment;
            if (at + size <= chunk.size) {
                ring.offset = at + size;
                // The offset counts from the start of the buffer and the pointer from the start of
                // the chunk's mapping, so both name the same byte.
                return {chunk.buffer, at, chunk.memory.mapped + at};
            }
            ++ring.chunk;
            ring.offset = 0;
            continue;
        }
        RingChunk chunk;
        // Chunks are 4 MiB, or as large as the request when that is more. A 6 MiB piece gets a 6
        // MiB chunk and fills it, and the next request moves on. The new chunk is empty and big
        // enough, so the next turn of the loop succeeds.
        chunk.size = std::max<VkDeviceSize>(VkDeviceSize{4} << 20, size);
        VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
        info.size = chunk.size;
        info.usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT |
                     VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_STORAGE_BUFFER_BIT |
                     VK_BUFFER_USAGE_INDIRECT_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
        vkCreateBuffer(m_vk, &info, nullptr, &chunk.buffer);
        VkMemoryRequirements req;
        vkGetBufferMemoryRequirements(m_vk, chunk.buffer, &req);
        if (!m_memory.Allocate(req,
                               VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT,
                               true, &chunk.memory)) {
            vkDestroyBuffer(m_vk, chunk.buffer, nullptr);
            std::fprintf(stderr, "gfx: vulkan: out of host-visible memory for uploads\n");
            return {m_nullBuffer, 0, nullptr};
        }
        vkBindBufferMemory(m_vk, chunk.buffer, chunk.memory.memory, chunk.memory.offset);
        // A large piece sits in its chunk alone; ordinary chunks join the ring's list in order.
        ring.chunks.insert(ring.chunks.begin() + static_cast<std::ptrdiff_t>(ring.chunk), chunk);
        ring.offset = 0;
    }
}

// Takes a set from the current pool, moves to the next pool when that one cannot supply it, and
// makes a new pool past the end of the list. Sets are not freed singly; BeginFrame resets whole
// pools and goes back to the first. Null comes back when no pool can be made.
VkDescriptorSet VulkanBackend::AllocateSet(SetPools& frame, VkDescriptorSetLayout layout) {
    for (;;) {
        if (frame.index < frame.pools.size()) {
            VkDescriptorSetAllocateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
            info.descriptorPool = frame.pools[frame.index];
            info.descriptorSetCount = 1;
            info.pSetLayouts = &layout;
            VkDescriptorSet set = VK_NULL_HANDLE;
            if (vkAllocateDescriptorSets(m_vk, &info, &set) == VK_SUCCESS) return set;
            ++frame.index;
            continue;
        }
        // The sizes are totals shared by up to 2048 sets, not limits per set. A pool can run out
        // of one descriptor type well before its set count; the failed allocation above then moves
        // on to another pool.
        const VkDescriptorPoolSize sizes[] = {{VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 2048},
                                              {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, 8192},
                                              {VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, 8192},
                                              {VK_DESCRIPTOR_TYPE_SAMPLER, 4096},
                                              {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 2048},
                                              {VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 1024},
                                              {VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER, 1024},
                                              {VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER, 1024}};
        VkDescriptorPoolCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
        info.maxSets = 2048;
        info.poolSizeCount = static_cast<uint32_t>(std::size(sizes));
        info.pPoolSizes = sizes;
        VkDescriptorPool pool = VK_NULL_HANDLE;
        if (vkCreateDescriptorPool(m_vk, &info, nullptr, &pool) != VK_SUCCESS) return VK_NULL_HANDLE;
        frame.pools.push_back(pool);
    }
}

// Puts off a release until the GPU can no longer be using the object. It may be called from any
// thread. The callback waits in the pending list until the next Flush, then in that frame's list
// until its slot is reused. It must carry what it needs by value, since the front-end object will
// be gone by then.
void VulkanBackend::Retire(std::function<void()> what) {
    std::lock_guard<std::mutex> lock(m_retireMutex);
    m_pendingRetire.push_back(std::move(what));
}

// Submits what has been recorded and waits for the whole device. A null device means Init did not
// get that far, and there is nothing to wait for.
void VulkanBackend::WaitIdle() {
    if (m_vk == VK_NULL_HANDLE) return;
    Flush();
    vkDeviceWaitIdle(m_vk);
    // Flush has already opened a new frame, so the last finished serial is one below the current
    // one: recording 5, Flush moves to 6, and 5 is noted as complete.
    NoteCompleted(m_serial - 1);
}

// ---------------------------------------------------------------------------------------------
// Objects.

Result VulkanBackend::OnCreate(Object* object) {
    switch (object->GetType()) {
        case ObjectType::kBuffer:
            return CreateBufferNative(static_cast<Buffer*>(object));
        case ObjectType::kTexture:
            return CreateTextureNative(static_cast<Texture*>(object));
        case ObjectType::kRenderTargetView:
        case ObjectType::kDepthStencilView:
        case ObjectType::kShaderResourceView:
        case ObjectType::kUnorderedAccessView:
            return CreateViewNative(static_cast<View*>(object));
        case ObjectType::kVertexShader:
        case ObjectType::kGeometryShader:
        case ObjectType::kPixelShader:
        case ObjectType::kComputeShader:
            return CreateShaderNative(static_cast<Shader*>(object));
        case ObjectType::kQuery: {
            Query* query = static_cast<Query*>(object);
            auto* native = new QueryNative;
            const QueryKind kind = query->GetDesc().kind;
            // These kinds are counted by the GPU and get a pool holding one query. For other kinds
            // the native is still attached but its pool stays null.
            if (kind == QueryKind::kOcclusion || kind == QueryKind::kOcclusionPredicate ||
                kind == QueryKind::kTimestamp) {
                VkQueryPoolCreateInfo info{VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO};
                info.queryType =
                    kind == QueryKind::kTimestamp ? VK_QUERY_TYPE_TIMESTAMP : VK_QUERY_TYPE_OCCLUSION;
                info.queryCount = 1;
                if (vkCreateQueryPool(m_vk, &info, nullptr, &native->pool) != VK_SUCCESS) {
                    delete native;
                    return Result::kOutOfMemory;
                }
            }
            object->SetNative(native);
            return Result::kOk;
        }
        case ObjectType::kSwapChain:
            return CreateSwapNative(static_cast<SwapChain*>(object));
        case ObjectType::kSamplerState:
            // Made now, not at first use: draw workers read it on threads of their own.
            SamplerFor(static_cast<SamplerState*>(object));
            return Result::kOk;
        case ObjectType::kDeferredContext:
            object->SetNative(new DeferredNative);
            return Result::kOk;
        default:
            return Result::kOk;
    }
}

// Detaches the native side and queues its release. The lambdas copy the device handle, the
// allocator's address and the native pointer, and do not touch the front-end object, which may be
// freed as soon as this returns.
void VulkanBackend::OnDestroy(Object* object) {
    void* native = object->GetNative();
    if (native == nullptr) return;
    // Cleared first, so that a later look at the object finds no native instead of one already
    // queued for deletion.
    object->SetNative(nullptr);
    VkDevice vk = m_vk;
    MemoryAllocator* memory = &m_memory;
    switch (object->GetType()) {
        case ObjectType::kBuffer: {
            auto* b = static_cast<BufferNative*>(native);
            Retire([vk, memory, b] {
                // Ring buffers have no VkBuffer of their own, so the handle can be null here.
                if (b->buffer != VK_NULL_HANDLE) vkDestroyBuffer(vk, b->buffer, nullptr);
                memory->Free(b->memory);
                delete b;
            });
            break;
        }
        case ObjectType::kTexture: {
            auto* t = static_cast<TextureNative*>(native);
            Retire([vk, memory, t] {
                // A texture has either an image or, for staging use, a buffer. One memory
                // allocation serves whichever exists.
                if (t->image != VK_NULL_HANDLE) vkDestroyImage(vk, t->image, nullptr);
                if (t->staging != VK_NULL_HANDLE) vkDestroyBuffer(vk, t->staging, nullptr);
                memory->Free(t->memory);
                delete t;
            });
            break;
        }
        case ObjectType::kRenderTargetView:
        case ObjectType::kDepthStencilView:
        case ObjectType::kShaderResourceView:
        case ObjectType::kUnorderedAccessView: {
            auto* v = static_cast<ViewNative*>(native);
            Retire([vk, v] {
                // An image view and a texel buffer view are two different handles, and a view has
                // at most one of them. Structured and raw buffer views have neither, just an
                // offset and a range.
                if (v->view != VK_NULL_HANDLE) vkDestroyImageView(vk, v->view, nullptr);
                if (v->bufferView != VK_NULL_HANDLE) vkDestroyBufferView(vk, v->bufferView, nullptr);
                delete v;
            });
            break;
        }
        case ObjectType::kVertexShader:
        case ObjectType::kGeometryShader:
        case ObjectType::kPixelShader:
        case ObjectType::kComputeShader: {
            // Pipelines made with the module keep working without it; they stay in the cache.
            auto* s = static_cast<ShaderNative*>(native);
            Retire([vk, s] {
                if (s->module != VK_NULL_HANDLE) vkDestroyShaderModule(vk, s->module, nullptr);
                delete s;
            });
            break;
        }
        case ObjectType::kSamplerState: {
            auto* s = static_cast<SamplerNative*>(native);
            Retire([vk, s] {
                // No null test is needed: SamplerFor attaches the native only after the sampler
                // was made.
                vkDestroySampler(vk, s->sampler, nullptr);
                delete s;
            });
            break;
        }
        case ObjectType::kQuery: {
            auto* q = static_cast<QueryNative*>(native);
            Retire([vk, q] {
                if (q->pool != VK_NULL_HANDLE) vkDestroyQueryPool(vk, q->pool, nullptr);
                delete q;
            });
            break;
        }
        case ObjectType::kSwapChain:
            DestroySwapNative(static_cast<SwapChain*>(object), native);
            break;
        case ObjectType::kDeferredContext:
            DestroyWorker(static_cast<DeferredNative*>(native));
            break;
        case ObjectType::kCommandList:
            delete static_cast<ListNative*>(native);
            break;
        default:
            break;
    }
}

// Creating a depth texture and answering the format queries go through the same choice, so what
// FormatSupport reports is what CreateTextureNative makes. The driver is asked only for the packed
// 24-bit format; others keep their table entry.
VkFormat VulkanBackend::ResolveImageFormat(Format format, bool depth) const {
    VkFormat chosen = ImageFormat(format, depth);
    if (chosen == VK_FORMAT_D24_UNORM_S8_UINT) {
        VkFormatProperties props;
        vkGetPhysicalDeviceFormatProperties(m_physical, chosen, &props);
        // Not every driver has a 24-bit depth format; the 32-bit one holds every value it would.
        if ((props.optimalTilingFeatures & VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT) == 0)
            chosen = VK_FORMAT_D32_SFLOAT_S8_UINT;
    }
    return chosen;
}

// Fills a temporary upload buffer and hands its ownership to the current frame, so callers must
// not free it. The caller holds m_uploadMutex and records the copy under the same lock, which ties
// the buffer to the frame that reads it. When it returns false, nothing is left to clean up.
bool VulkanBackend::MakeStagingCopy(const void* bytes, VkDeviceSize size, VkBuffer* buffer,
                                    Allocation* memory) {
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    // Vulkan does not allow buffers of size zero, so the size is at least 4; the copy below still
    // moves just the bytes given.
    info.size = std::max<VkDeviceSize>(size, 4);
    info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
    if (vkCreateBuffer(m_vk, &info, nullptr, buffer) != VK_SUCCESS) return false;
    VkMemoryRequirements req;
    vkGetBufferMemoryRequirements(m_vk, *buffer, &req);
    if (!m_memory.Allocate(req, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT,
                           true, memory)) {
        vkDestroyBuffer(m_vk, *buffer, nullptr);
        return false;
    }
    vkBindBufferMemory(m_vk, *buffer, memory->memory, memory->offset);
    // The memory is host-coherent, so the write needs no explicit flush before the GPU reads it.
    std::memcpy(memory->mapped, bytes, size);
    VkBuffer staging = *buffer;
    Allocation held = *memory;
    VkDevice vk = m_vk;
    MemoryAllocator* allocator = &m_memory;
    // Gone once the frame whose upload reads it is done.
    m_frames[m_frameIndex].retired.push_back([vk, allocator, staging, held] {
        vkDestroyBuffer(vk, staging, nullptr);
        allocator->Free(held);
    });
    return true;
}

// Sorts buffers into three kinds: staging buffers in memory the CPU can map, ring buffers with no
// memory of their own, and device-local buffers filled through a staging copy. The native is
// attached to the front-end object as the last step of each successful path.
Result VulkanBackend::CreateBufferNative(Buffer* buffer) {
    const BufferDesc& desc = buffer->GetDesc();
    auto* native = new BufferNative;
    native->host = desc.usage == Usage::kStaging;
    const uint32_t ringBinds = bind::kVertexBuffer | bind::kIndexBuffer | bind::kConstantBuffer;
    // Ring use suits contents that are rewritten often and bound just as vertex, index or constant
    // data. A dynamic vertex buffer qualifies, and so does a default constant buffer. A default
    // vertex buffer does not, nor does a dynamic buffer that is also a shader resource, because a
    // view needs a fixed VkBuffer.
    native->ring = !native->host && (desc.bindFlags & ~ringBinds) == 0 &&
                   (desc.miscFlags & misc::kDrawIndirectArgs) == 0 &&
                   (desc.usage == Usage::kDynamic ||
                    (desc.usage == Usage::kDefault && desc.bindFlags == bind::kConstantBuffer));
    if (native->ring) {
        buffer->SetNative(native);
        return Result::kOk;
    }
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    // Rounded up to a multiple of 4, so 10 bytes become 12. The copies of the initial contents
    // still use the true byteWidth.
    info.size = (VkDeviceSize{desc.byteWidth} + 3) & ~VkDeviceSize{3};
    info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    if (desc.bindFlags & bind::kVertexBuffer) info.usage |= VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
    if (desc.bindFlags & bind::kIndexBuffer) info.usage |= VK_BUFFER_USAGE_INDEX_BUFFER_BIT;
    if (desc.bindFlags & bind::kConstantBuffer) info.usage |= VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
    // A view of this buffer may be typed or structured, and the choice is made later in
    // CreateViewNative, so the usages for both are given now; usage cannot be added to a buffer
    // afterwards.
    if (desc.bindFlags & bind::kShaderResource)
        info.usage |= VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT;
    if (desc.bindFlags & bind::kUnorderedAccess)
        info.usage |= VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT;
    if (desc.miscFlags & misc::kDrawIndirectArgs) info.usage |= VK_BUFFER_USAGE_INDIRECT_BUFFER_BIT;
    if (vkCreateBuffer(m_vk, &info, nullptr, &native->buffer) != VK_SUCCESS) {
        delete native;
        return Result::kOutOfMemory;
    }
    VkMemoryRequirements req;
    vkGetBufferMemoryRequirements(m_vk, native->buffer, &req);
    const VkMemoryPropertyFlags wanted =
        native->host ? VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT
                     : VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    if (!m_memory.Allocate(req, wanted, true, &native->memory)) {
        vkDestroyBuffer(m_vk, native->buffer, nullptr);
        delete native;
        return Result::kOutOfMemory;
    }
    vkBindBufferMemory(m_vk, native->buffer, native->memory.memory, native->memory.offset);
    native->current = native->buffer;
    native->currentMapped = native->memory.mapped;
    const uint8_t* bytes = buffer->GetBytes(0);
    if (native->host) {
        // Staging buffers are written straight through the mapping, with no commands and no lock.
        std::memcpy(native->memory.mapped, bytes, desc.byteWidth);
    } else {
        std::lock_guard<std::mutex> lock(m_uploadMutex);
        VkBuffer staging;
        Allocation stagingMemory;
        if (!MakeStagingCopy(bytes, desc.byteWidth, &staging, &stagingMemory)) {
            // Destroyed on the spot and not through Retire, since no recorded command refers to
            // the buffer yet.
            vkDestroyBuffer(m_vk, native->buffer, nullptr);
            m_memory.Free(native->memory);
            delete native;
            return Result::kOutOfMemory;
        }
        VkBufferCopy region{0, 0, desc.byteWidth};
        // No barrier follows the copy, because Flush ends the upload buffer with one that makes
        // its writes visible to the commands after it.
        vkCmdCopyBuffer(UploadCommands(), staging, native->buffer, 1, &region);
    }
    buffer->SetNative(native);
    return Result::kOk;
}

// Makes a plain buffer for staging textures and an optimally tiled image for the others. The image
// is put in the GENERAL layout and given its first contents through the frame's upload commands,
// so it can be used by the main commands of the same frame.
Result VulkanBackend::CreateTextureNative(Texture* texture) {
    const TextureDesc& desc = texture->GetDesc();
    auto* native = new TextureNative;
    native->mips = desc.mipLevels;
    // A 3D texture has one layer; its depth goes into the extent instead.
    native->layers = desc.dimension == ResourceDimension::kTexture3D ? 1 : desc.arraySize;
    if (desc.usage == Usage::kStaging) {
        // The CPU's copy: a buffer laid out as the front's bytes.
        VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
        info.size = std::max<VkDeviceSize>(texture->GetByteSize(), 4);
        info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
        if (vkCreateBuffer(m_vk, &info, nullptr, &native->staging) != VK_SUCCESS) {
            delete native;
            return Result::kOutOfMemory;
        }
        VkMemoryRequirements req;
        vkGetBufferMemoryRequirements(m_vk, native->staging, &req);
        if (!m_memory.Allocate(req,
                               VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT,
                               true, &native->memory)) {
            vkDestroyBuffer(m_vk, native->staging, nullptr);
            delete native;
            return Result::kOutOfMemory;
        }
        vkBindBufferMemory(m_vk, native->staging, native->memory.memory, native->memory.offset);
        std::memcpy(native->memory.mapped, texture->GetBytes(0), texture->GetByteSize());
        // The image handle stays null for a staging texture, and CreateViewNative refuses views on
        // that ground.
        native->format = ResolveImageFormat(desc.format, false);
        texture->SetNative(native);
        return Result::kOk;
    }
    const bool depth = (desc.bindFlags & bind::kDepthStencil) != 0;
    native->format = ResolveImageFormat(desc.format, depth);
    if (native->format == VK_FORMAT_UNDEFINED) {
        delete native;
        return Result::kNotSupported;
    }
    native->aspects = FormatAspects(native->format);
    VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    info.imageType = desc.dimension == ResourceDimension::kTexture1D   ? VK_IMAGE_TYPE_1D
                     : desc.dimension == ResourceDimension::kTexture3D ? VK_IMAGE_TYPE_3D
                                                                       : VK_IMAGE_TYPE_2D;
    native->type = info.imageType;
    info.format = native->format;
    info.extent = {desc.width, desc.height, desc.depth};
    info.mipLevels = desc.mipLevels;
    info.arrayLayers = native->layers;
    // Vulkan's sample flags have the value of the count itself, so 4 samples are
    // VK_SAMPLE_COUNT_4_BIT and the cast is enough for 1, 2, 4 and so on.
    native->samples = static_cast<VkSampleCountFlagBits>(desc.samples.count);
    info.samples = native->samples;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    if (desc.bindFlags & bind::kShaderResource) info.usage |= VK_IMAGE_USAGE_SAMPLED_BIT;
    if (desc.bindFlags & bind::kRenderTarget) info.usage |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    if (depth) info.usage |= VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
    if (desc.bindFlags & bind::kUnorderedAccess) info.usage |= VK_IMAGE_USAGE_STORAGE_BIT;
    if (desc.miscFlags & misc::kTextureCube) info.flags |= VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
    // Views may give a typeless image a definite format, and may read a colour format as its sRGB
    // twin. Vulkan requires the mutable flag for a view whose format differs from the image's.
    if (IsTypeless(desc.format) && !depth) info.flags |= VK_IMAGE_CREATE_MUTABLE_FORMAT_BIT;
    if (SrgbForm(desc.format) != desc.format) info.flags |= VK_IMAGE_CREATE_MUTABLE_FORMAT_BIT;
    // Render target views of a 3D texture are made as 2D array views over its depth slices, which
    // Vulkan allows only with this flag.
    if (info.imageType == VK_IMAGE_TYPE_3D && (desc.bindFlags & bind::kRenderTarget) != 0)
        info.flags |= VK_IMAGE_CREATE_2D_ARRAY_COMPATIBLE_BIT;
    // Lets the image carry a usage that its own format does not support but the format of some
    // view does. CreateViewNative completes this by narrowing each view to the usage it needs.
    if (info.flags & VK_IMAGE_CREATE_MUTABLE_FORMAT_BIT) info.flags |= VK_IMAGE_CREATE_EXTENDED_USAGE_BIT;
    VkImageFormatProperties props;
    // Asked before creation, so a combination the driver cannot do comes back as kNotSupported,
    // while a failure of the creation itself is reported as lack of memory.
    if (vkGetPhysicalDeviceImageFormatProperties(m_physical, info.format, info.imageType, info.tiling,
                                                 info.usage, info.flags, &props) != VK_SUCCESS ||
        (props.sampleCounts & info.samples) == 0 || props.maxMipLevels < info.mipLevels ||
        props.maxArrayLayers < info.arrayLayers) {
        delete native;
        return Result::kNotSupported;
    }
    if (vkCreateImage(m_vk, &info, nullptr, &native->image) != VK_SUCCESS) {
        delete native;
        return Result::kOutOfMemory;
    }
    VkMemoryRequirements req;
    vkGetImageMemoryRequirements(m_vk, native->image, &req);
    if (!m_memory.Allocate(req, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, false, &native->memory)) {
        vkDestroyImage(m_vk, native->image, nullptr);
        delete native;
        return Result::kOutOfMemory;
    }
    vkBindImageMemory(m_vk, native->image, native->memory.memory, native->memory.offset);

    // Its first contents: the front's bytes (the initial data, or zeros).
    std::lock_guard<std::mutex> lock(m_uploadMutex);
    // The lock taken above lasts to the end of the method, so the barrier, the staging copy and
    // the transfer all land in the same frame.
    VkCommandBuffer upload = UploadCommands();
    const VkImageSubresourceRange all{native->aspects, 0, native->mips, 0, native->layers};
    // The old layout is UNDEFINED by default, which is right for an image without contents. The
    // transfer below must not begin before this transition, hence the transfer stage as
    // destination.
    VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
    barrier.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    barrier.newLayout = VK_IMAGE_LAYOUT_GENERAL;
    barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = native->image;
    barrier.subresourceRange = all;
    vkCmdPipelineBarrier(upload, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0,
                         nullptr, 0, nullptr, 1, &barrier);
    bool uploaded = false;
    const bool hasData = desc.usage == Usage::kImmutable || texture->HadInitialData();
    if (!depth && native->samples == VK_SAMPLE_COUNT_1_BIT && (hasData || IsBlockCompressed(desc.format))) {
        // Images made with data take the front's bytes; those made without are cleared to the
        // zeros the front holds for them (compressed ones, which cannot be cleared, take the
        // zeros as bytes).
        VkBuffer staging;
        Allocation stagingMemory;
        if (MakeStagingCopy(texture->GetBytes(0), texture->GetByteSize(), &staging, &stagingMemory)) {
            std::vector<VkBufferImageCopy> regions;
            for (uint32_t sub = 0; sub < texture->GetSubresourceCount(); ++sub) {
                const SubresourceLayout* layout = texture->GetLayout(sub);
                VkBufferImageCopy region{};
                region.bufferOffset = layout->offset;
                // Subresources are numbered mip first, then layer. With 3 mips, number 7 is mip 7
                // % 3 = 1 of layer 7 / 3 = 2. The row length and image height in the region stay
                // zero, which tells Vulkan that the rows are packed tightly.
                region.imageSubresource = {native->aspects, sub % native->mips, sub / native->mips, 1};
                region.imageExtent = {layout->width, layout->height, layout->depth};
                regions.push_back(region);
            }
            vkCmdCopyBufferToImage(upload, staging, native->image, VK_IMAGE_LAYOUT_GENERAL,
                                   static_cast<uint32_t>(regions.size()), regions.data());
            uploaded = true;
        }
    }
    // Depth and multisampled images come here, as do colour images made without data. The clear
    // covers the mips and layers of the whole image; depth starts at 0, not at the far plane.
    if (!uploaded) {
        if (native->aspects & VK_IMAGE_ASPECT_COLOR_BIT) {
            const VkClearColorValue zero{};
            vkCmdClearColorImage(upload, native->image, VK_IMAGE_LAYOUT_GENERAL, &zero, 1, &all);
        } else {
            const VkClearDepthStencilValue zero{};
            vkCmdClearDepthStencilImage(upload, native->image, VK_IMAGE_LAYOUT_GENERAL, &zero, 1, &all);
        }
    }
    texture->SetNative(native);
    return Result::kOk;
}

// Turns a view description into one of three forms: an offset and range for structured and raw
// buffers, a texel buffer view for typed buffers, or an image view. Combinations that cannot be
// made give an error and leave the view without a native.
Result VulkanBackend::CreateViewNative(View* view) {
    const ViewDesc& d = view->GetDesc();
    Resource* resource = view->GetResource();
    auto* native = new ViewNative;
    if (resource->GetDimension() == ResourceDimension::kBuffer) {
        Buffer* buffer = static_cast<Buffer*>(resource);
        BufferNative* b = NativeOf<BufferNative>(buffer);
        const BufferDesc& bd = buffer->GetDesc();
        const bool structured = (bd.miscFlags & misc::kStructured) != 0;
        const bool raw = (d.flags & view_flags::kRawBuffer) != 0;
        // A ring buffer has no VkBuffer to look into, so views of it are refused along with render
        // targets on buffers.
        if (view->GetType() == ObjectType::kRenderTargetView || b == nullptr || b->buffer == VK_NULL_HANDLE) {
            delete native;
            return Result::kNotSupported;
        }
        if (structured || raw) {
            // Raw views count in 4-byte words: first element 16 with 8 elements is offset 64 and
            // 32 bytes. Structured ones count in whole structures, so with a stride of 12, element
            // 2 starts at byte 24. No Vulkan object is made, as the numbers go straight into a
            // storage buffer descriptor.
            const uint32_t stride = structured ? bd.structureStride : 4;
            native->storageBlock = true;
            native->offset = VkDeviceSize{d.firstElement} * stride;
            native->range_bytes = VkDeviceSize{d.elementCount} * stride;
        } else {
            // Typed elements are as wide as their format, so a 32-bit format at first element 10
            // starts at byte 40.
            const uint32_t bytes = BitsPerPixel(d.format) / 8;
            VkBufferViewCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_VIEW_CREATE_INFO};
            info.buffer = b->buffer;
            info.format = ToVkFormat(d.format);
            info.offset = VkDeviceSize{d.firstElement} * bytes;
            info.range = VkDeviceSize{d.elementCount} * bytes;
            native->format = info.format;
            if (info.format == VK_FORMAT_UNDEFINED ||
                vkCreateBufferView(m_vk, &info, nullptr, &native->bufferView) != VK_SUCCESS) {
                delete native;
                return Result::kNotSupported;
            }
        }
        view->SetNative(native);
        return Result::kOk;
    }
    Texture* texture = static_cast<Texture*>(resource);
    TextureNative* t = NativeOf<TextureNative>(texture);
    if (t == nullptr || t->image == VK_NULL_HANDLE) {
        delete native;
        return Result::kInvalidArg;  // a staging texture has no views
    }
    VkImageAspectFlags aspect = 0;
    native->format = ViewFormat(d.format, t->format, &aspect);
    VkImageViewCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    info.image = t->image;
    info.viewType = ViewType(d.dimension);
    info.format = native->format;
    const ObjectType type = view->GetType();
    const bool target = type == ObjectType::kRenderTargetView || type == ObjectType::kDepthStencilView;
    // An attachment view takes the aspects of the whole image, so a combined format is bound with
    // both depth and stencil.
    if (type == ObjectType::kDepthStencilView) aspect = t->aspects;
    // A shader can sample one aspect through a view, so a view that resolved to both reads depth.
    if (type == ObjectType::kShaderResourceView &&
        aspect == (VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT))
        aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
    uint32_t layers = d.sliceCount;
    // The description counts whole cubes and Vulkan counts faces: 2 cubes are 12 layers.
    if (d.dimension == ViewDimension::kTextureCubeArray) layers = d.sliceCount * 6;
    // A target draws to chosen depth slices, so the view becomes a 2D array and firstSlice and
    // sliceCount select them. A shader view covers the whole volume, and Vulkan then wants one
    // layer starting at 0.
    if (d.dimension == ViewDimension::kTexture3D) {
        if (target) {
            info.viewType = VK_IMAGE_VIEW_TYPE_2D_ARRAY;
        } else {
            layers = 1;
        }
    }
    const uint32_t firstLayer = d.dimension == ViewDimension::kTexture3D && !target ? 0 : d.firstSlice;
    native->range = {aspect, d.mostDetailedMip, d.mipLevels, firstLayer, layers};
    info.subresourceRange = native->range;
    if (d.format == Format::kB8G8R8X8Unorm || d.format == Format::kB8G8R8X8UnormSrgb)
        info.components.a = VK_COMPONENT_SWIZZLE_ONE;
    // The single channel is stored as red in Vulkan, while shaders expect it in alpha with zero
    // colour: a texel of 0.5 reads as (0, 0, 0, 0.5). Render targets keep the plain mapping, as an
    // attachment view may not be swizzled.
    if (d.format == Format::kA8Unorm && type == ObjectType::kShaderResourceView) {
        info.components = {VK_COMPONENT_SWIZZLE_ZERO, VK_COMPONENT_SWIZZLE_ZERO, VK_COMPONENT_SWIZZLE_ZERO,
                           VK_COMPONENT_SWIZZLE_R};
    }
    // Without this a view inherits the usages of its image, and some may be impossible in the
    // view's format; an sRGB view of an image that also has storage usage is a typical case.
    // Naming the one usage needed keeps the view valid.
    VkImageViewUsageCreateInfo usage{VK_STRUCTURE_TYPE_IMAGE_VIEW_USAGE_CREATE_INFO};
    usage.usage = type == ObjectType::kRenderTargetView     ? VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT
                  : type == ObjectType::kDepthStencilView   ? VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT
                  : type == ObjectType::kShaderResourceView ? VK_IMAGE_USAGE_SAMPLED_BIT
                                                            : VK_IMAGE_USAGE_STORAGE_BIT;
    info.pNext = &usage;
    // Layouts are numbered mip first, so the mip number alone picks that mip in the first slice;
    // its size holds for the other slices too.
    const SubresourceLayout* layout = texture->GetLayout(d.mostDetailedMip);
    native->extent = {layout->width, layout->height};
    VkFormatProperties props;
    vkGetPhysicalDeviceFormatProperties(m_physical, native->format, &props);
    const VkFormatFeatureFlags need =
        type == ObjectType::kRenderTargetView     ? VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT
        : type == ObjectType::kDepthStencilView   ? VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT
        : type == ObjectType::kShaderResourceView ? VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT
                                                  : VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT;
    // The driver's support for the view's format is tested before the view is made, since the
    // format may differ from the one the image was checked with.
    if ((props.optimalTilingFeatures & need) == 0 ||
        vkCreateImageView(m_vk, &info, nullptr, &native->view) != VK_SUCCESS) {
        delete native;
        return Result::kNotSupported;
    }
    view->SetNative(native);
    return Result::kOk;
}

// Accepts a shader's SPIR-V only if it agrees with the header stored beside it. The checks run on
// the untouched module; then its bindings are moved to the range of its stage and the module is
// made. A refusal prints the reason with the shader's name and fails the creation.
Result VulkanBackend::CreateShaderNative(Shader* shader) {
    auto* native = new ShaderNative;
    const ShaderBlobInfo& info = shader->GetInfo();
    const std::vector<uint8_t>& blob = shader->GetBlob();
    const uint8_t* payload = blob.data() + info.payloadOffset;
    uint32_t magic = 0;
    if (info.payloadSize >= 4) std::memcpy(&magic, payload, 4);
    // Twenty bytes is the five-word header that each SPIR-V module starts with. A payload that is
    // shorter or has another magic number is not an error: the native is attached with a null
    // module.
    if (info.payloadSize < 20 || magic != kSpirvMagic) {
        shader->SetNative(native);  // no program: drawn with the plain stand-in
        return Result::kOk;
    }
    // Deletes the native, so its result must be returned at once; r, which refers into the native,
    // is not valid after this call.
    auto refuse = [&](const std::string& why) {
        std::fprintf(stderr, "gfx: vulkan: shader %s refused: %s\n", info.name.c_str(), why.c_str());
        delete native;
        return Result::kInvalidArg;
    };
    if (info.payloadSize % 4 != 0) return refuse("its SPIR-V is not a whole number of words");
    // Copied into words because the payload sits at an arbitrary offset in a byte vector, which
    // need not be aligned for 32-bit reads. PatchBindings also needs a copy it can change.
    std::vector<uint32_t> words(info.payloadSize / 4);
    std::memcpy(words.data(), payload, info.payloadSize);
    std::string error;
    if (!ReflectSpirv(words.data(), words.size(), &native->reflection, &error)) return refuse(error);
    const SpirvReflection& r = native->reflection;
    // SPIR-V's execution models for vertex, geometry, fragment and compute, in the order of the
    // Stage values.
    static constexpr uint32_t kModels[kStageCount] = {0, 3, 4, 5};
    const Stage stage = shader->GetStage();
    if (r.executionModel != kModels[static_cast<uint32_t>(stage)])
        return refuse("its SPIR-V is for another stage");
    if (!CheckSpirvConventions(r, &error)) return refuse(error);
    // The inputs the header lists are the module's, location by location (the conventions hold
    // them at locations 0 to n-1).
    if (stage == Stage::kVertex) {
        if (r.inputs.size() != info.inputs.size())
            return refuse("the header lists " + std::to_string(info.inputs.size()) +
                          " inputs, the module has " + std::to_string(r.inputs.size()));
        for (size_t i = 0; i < r.inputs.size(); ++i) {
            const SpirvInput& in = r.inputs[i];
            const ShaderInput& declared = info.inputs[i];
            if (in.components != declared.componentCount ||
                in.componentType != static_cast<uint8_t>(declared.componentType))
                return refuse("input " + std::to_string(i) + " (" + declared.semantic + ") is " +
                              std::to_string(in.components) + " components in the module, " +
                              std::to_string(declared.componentCount) + " in the header");
        }
    }
    // Constant buffers as the header sizes them (the conventions keep every binding in set 0, in
    // the range of its kind).
    std::vector<bool> listed(kConstantBufferSlots, false);
    for (const ShaderConstantBuffer& cb : info.constantBuffers) listed[cb.slot] = true;
    for (const SpirvBinding& b : r.bindings) {
        if (b.kind != SpirvDescriptorKind::kUniformBuffer) continue;
        const auto it = std::find_if(info.constantBuffers.begin(), info.constantBuffers.end(),
                                     [&b](const ShaderConstantBuffer& cb) { return cb.slot == b.binding; });
        if (it == info.constantBuffers.end())
            return refuse("constant buffer " + std::to_string(b.binding) + " is not in the header");
        // The header holds sizes rounded up to 16 bytes, so the module's size is rounded likewise
        // before comparing: a block of 20 bytes becomes 32.
        if ((b.blockBytes + 15) / 16 * 16 != it->byteSize)
            return refuse("constant buffer " + std::to_string(b.binding) + " is " +
                          std::to_string(b.blockBytes) + " bytes in the module, " +
                          std::to_string(it->byteSize) + " in the header");
        listed[b.binding] = false;
    }
    for (uint32_t slot = 0; slot < kConstantBufferSlots; ++slot) {
        if (listed[slot])
            return refuse("constant buffer " + std::to_string(slot) + " of the header is not in the module");
    }
    // The graphics stages share one descriptor set, so geometry and pixel bindings are moved to
    // ranges of their own; otherwise slot 0 of the vertex stage and slot 0 of the pixel stage
    // would collide. Compute runs alone and needs no shift.
    const uint32_t base = stage == Stage::kGeometry ? kGeometryBindingBase
                          : stage == Stage::kPixel  ? kPixelBindingBase
                                                    : 0;
    PatchBindings(words, r, base);
    // Taken after the patch, so it names the code the driver really gets. std::hash gives values
    // that hold within one run and should not be written to disk.
    native->contentHash = std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(words.data()), words.size() * 4));
    native->contentWords = static_cast<uint32_t>(words.size());
    // Brings the reflection into step with the patched words. It must come after PatchBindings,
    // which is given the reflection with its original numbers.
    for (SpirvBinding& b : native->reflection.bindings) b.binding += base;
    VkShaderModuleCreateInfo module{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
    module.codeSize = words.size() * 4;
    module.pCode = words.data();
    if (vkCreateShaderModule(m_vk, &module, nullptr, &native->module) != VK_SUCCESS)
        return refuse("the driver refused its module");
    shader->SetNative(native);
    return Result::kOk;
}

VkSampler VulkanBackend::SamplerFor(SamplerState* state) {
    if (state == nullptr) return m_nullSampler;
    if (auto* native = NativeOf<SamplerNative>(state)) return native->sampler;
    const SamplerDesc& d = state->GetDesc();
    VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    // The comparison flag is set apart first, so a comparison filter and its plain form get the
    // same filtering. Anisotropic is matched as a whole value and means linear filtering in all
    // three places.
    const uint32_t base = d.filter & ~filter::kComparison;
    const bool anisotropic = base == filter::kAnisotropic;
    info.magFilter = anisotropic || (base & filter::kMagLinear) ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    info.minFilter = anisotropic || (base & filter::kMinLinear) ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    info.mipmapMode = anisotropic || (base & filter::kMipLinear) ? VK_SAMPLER_MIPMAP_MODE_LINEAR
                                                                 : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = AddressOf(d.addressU);
    info.addressModeV = AddressOf(d.addressV);
    info.addressModeW = AddressOf(d.addressW);
    // Vulkan treats a bias beyond the device limit as an error, so it is clamped.
    info.mipLodBias = std::clamp(d.mipLodBias, -m_properties.limits.maxSamplerLodBias,
                                 m_properties.limits.maxSamplerLodBias);
    info.anisotropyEnable = anisotropic && m_features.samplerAnisotropy ? VK_TRUE : VK_FALSE;
    // Held between 1 and the device limit: a description with 0 gives 1, and one above the limit
    // gives the limit.
    info.maxAnisotropy = std::min<float>(static_cast<float>(std::max(1u, d.maxAnisotropy)),
                                         m_properties.limits.maxSamplerAnisotropy);
    info.compareEnable = (d.filter & filter::kComparison) != 0 ? VK_TRUE : VK_FALSE;
    // The engine numbers its comparisons from 1 to 8 in the same order in which Vulkan counts from
    // 0, so 4 becomes 3, less-or-equal. Anything outside that range becomes "never".
    info.compareOp = d.comparison >= 1 && d.comparison <= 8 ? static_cast<VkCompareOp>(d.comparison - 1)
                                                            : VK_COMPARE_OP_NEVER;
    info.minLod = d.minLod;
    // 1000 or more is read as "no limit". Otherwise the maximum is raised to the minimum if it
    // lies below it, as Vulkan requires the two in order.
    info.maxLod = d.maxLod >= 1000.0f ? VK_LOD_CLAMP_NONE : std::max(d.maxLod, d.minLod);
    // Declared at this level because info may point to it until vkCreateSampler has run.
    VkSamplerCustomBorderColorCreateInfoEXT custom{
        VK_STRUCTURE_TYPE_SAMPLER_CUSTOM_BORDER_COLOR_CREATE_INFO_EXT};
    const float* c = d.borderColor;
    // The three fixed border colours are tried first, by exact comparison, as they need no
    // extension.
    if (c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 0) {
        info.borderColor = VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
    } else if (c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 1) {
        info.borderColor = VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK;
    } else if (c[0] == 1 && c[1] == 1 && c[2] == 1 && c[3] == 1) {
        info.borderColor = VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE;
    } else if (m_customBorder) {
        info.borderColor = VK_BORDER_COLOR_FLOAT_CUSTOM_EXT;
        std::memcpy(custom.customBorderColor.float32, c, 16);
        // Leaving the format undefined is allowed by customBorderColorWithoutFormat, which Init
        // made a condition of m_customBorder.
        custom.format = VK_FORMAT_UNDEFINED;
        info.pNext = &custom;
    } else {
        // Without custom colours the nearest fixed one is used. Alpha below 0.5 gives transparent
        // black. Otherwise the colour sum decides: (0.8, 0.8, 0.8, 1) sums to 2.4 and becomes
        // white, (0.2, 0.2, 0.2, 1) sums to 0.6 and becomes black.
        info.borderColor = c[3] >= 0.5f ? (c[0] + c[1] + c[2] >= 1.5f ? VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE
                                                                      : VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK)
                                        : VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
    }
    auto* native = new SamplerNative;
    if (vkCreateSampler(m_vk, &info, nullptr, &native->sampler) != VK_SUCCESS) {
        delete native;
        // The failure is not stored, so the next call for this state tries again.
        return m_nullSampler;
    }
    state->SetNative(native);
    return native->sampler;
}

// Translates the driver's format flags into the engine's support bits. Depth formats go through
// ResolveImageFormat, so the answer describes the format that a texture would really get. Zero
// means the format is not usable at all.
uint32_t VulkanBackend::FormatSupport(Format format) const {
    const bool depthish = IsDepthFormat(format);
    const VkFormat vk = depthish ? ResolveImageFormat(format, true) : ImageFormat(format, false);
    if (vk == VK_FORMAT_UNDEFINED) return 0;
    VkFormatProperties props;
    vkGetPhysicalDeviceFormatProperties(m_physical, vk, &props);
    const VkFormatFeatureFlags f = props.optimalTilingFeatures;
    // This first group is given to any format with a Vulkan counterpart; the tests below add the
    // bits that depend on the driver.
    uint32_t bits = format_support::kTexture1D | format_support::kTexture2D | format_support::kTexture3D |
                    format_support::kTextureCube | format_support::kMip | format_support::kCpuLockable |
                    format_support::kDisplay | format_support::kShaderLoad | format_support::kMultisampleLoad;
    if (props.bufferFeatures & VK_FORMAT_FEATURE_UNIFORM_TEXEL_BUFFER_BIT) bits |= format_support::kBuffer;
    if (props.bufferFeatures & VK_FORMAT_FEATURE_VERTEX_BUFFER_BIT) bits |= format_support::kVertexBuffer;
    if (vk == VK_FORMAT_R16_UINT || vk == VK_FORMAT_R32_UINT) bits |= format_support::kIndexBuffer;
    if (f & VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT) bits |= format_support::kShaderSample;
    if (f & VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT)
        bits |= format_support::kShaderSampleComparison;
    if (f & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT)
        bits |= format_support::kRenderTarget | format_support::kMultisampleRenderTarget |
                format_support::kMultisampleResolve;
    if (f & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT) bits |= format_support::kBlendable;
    if (f & VK_FORMAT_FEATURE_BLIT_DST_BIT) bits |= format_support::kMipAutogen;
    if (f & VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT)
        bits |= format_support::kDepthStencil | format_support::kMultisampleRenderTarget;
    if (f & VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT) bits |= format_support::kTypedUnorderedAccess;
    // Comes last so that it can take back the first group when the driver supports the format
    // neither for images nor for buffers.
    if (f == 0 && props.bufferFeatures == 0) return 0;
    return bits;
}

// Asks for the format as an attachment, depth or colour by its kind, because the limit can differ
// by usage. An unknown format or one the driver refuses gives 1.
uint32_t VulkanBackend::MaxSampleCount(Format format) const {
    const VkFormat vk = IsDepthFormat(format) ? ResolveImageFormat(format, true) : ImageFormat(format, false);
    if (vk == VK_FORMAT_UNDEFINED) return 1;
    VkImageFormatProperties props;
    const VkImageUsageFlags usage = IsDepthVkFormat(vk) ? VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT
                                                        : VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    if (vkGetPhysicalDeviceImageFormatProperties(m_physical, vk, VK_IMAGE_TYPE_2D, VK_IMAGE_TILING_OPTIMAL,
                                                 usage, 0, &props) != VK_SUCCESS)
        return 1;
    uint32_t most = 1;
    for (uint32_t count = 2; count <= 64; count *= 2) {
        // The flag for n samples has the value n, so the count doubles as the mask. With 1, 4 and
        // 8 supported the result is 8; the missing 2 does not stop the search.
        if (props.sampleCounts & count) most = count;
    }
    return most;
}

// The pipeline and message counts are atomics because other threads raise them. The others are
// plain reads, so the figures fit together only when this is called on the thread that records and
// flushes. The draw counts are those of the main recorder.
void VulkanBackend::GetStats(BackendStats* out) const {
    out->pipelinesBuilt = m_pipelinesBuilt.load();
    out->pipelinesBuiltLastFrame = m_pipelinesLastFrame;
    out->memoryBlocks = m_memory.LiveBlocks();
    out->memoryAllocations = m_memory.AllocationsMade();
    out->framesSubmitted = m_framesSubmitted;
    out->windowPresents = m_windowPresents;
    out->windowChainsMade = m_windowChainsMade;
    out->drawsSubmitted = m_main.drawsSubmitted;
    out->drawsWithoutProgram = m_main.drawsWithoutProgram;
    out->dispatchesSkipped = m_dispatchesSkipped;
    out->descriptorSetsWritten = m_main.descriptorSetsWritten;
    out->workerPiecesExecuted = m_piecesExecuted;
    out->validationMessages = m_validationMessages.load();
    out->deviceLost = m_lost;
}

std::unique_ptr<Backend> MakeVulkanBackend(Device* device, const DeviceSetting& setting, Result* result,
                                           std::string* why) {
    auto backend = std::make_unique<VulkanBackend>(device, setting);
    *result = backend->Init(why);
    // Dropping the backend here runs its destructor, which releases whatever Init had made before
    // it failed. The caller learns the cause from result and why.
    if (Failed(*result)) return nullptr;
    return backend;
}

}  // namespace vk
}  // namespace plat::gfx
