// The Vulkan back end's recording: what each applied context call becomes in the frame's command
// buffer (rendering, pipelines, descriptors, draws and dispatches, clears, copies, queries) and
// the frame's end (Present).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/gfx/gfx_format.h"
#include "platform/gfx/vk/vk_device_internal.h"
#include "platform/gfx/vk/vk_formats.h"

namespace plat::gfx::vk {

namespace {

// Maps the engine's factors one to one onto Vulkan's, for colour and alpha alike. GraphicsPipeline
// calls it even for a target whose blending is off, so each enumerator has to give a valid factor
// whether or not the device will use it.
VkBlendFactor BlendOf(Blend blend) {
    switch (blend) {
        case Blend::kZero:
            return VK_BLEND_FACTOR_ZERO;
        case Blend::kOne:
            return VK_BLEND_FACTOR_ONE;
        case Blend::kSrcColor:
            return VK_BLEND_FACTOR_SRC_COLOR;
        case Blend::kInvSrcColor:
            return VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR;
        case Blend::kSrcAlpha:
            return VK_BLEND_FACTOR_SRC_ALPHA;
        case Blend::kInvSrcAlpha:
            return VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
        case Blend::kDestAlpha:
            return VK_BLEND_FACTOR_DST_ALPHA;
        case Blend::kInvDestAlpha:
            return VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA;
        case Blend::kDestColor:
            return VK_BLEND_FACTOR_DST_COLOR;
        case Blend::kInvDestColor:
            return VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR;
        case Blend::kSrcAlphaSat:
            return VK_BLEND_FACTOR_SRC_ALPHA_SATURATE;
        // The constant these two read is not baked into the pipeline: PrepareDraw sets it from the
        // bound state's blendFactor as dynamic state, so changing the constant needs no new
        // pipeline.
        case Blend::kBlendFactor:
            return VK_BLEND_FACTOR_CONSTANT_COLOR;
        case Blend::kInvBlendFactor:
            return VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_COLOR;
        // The Src1 factors take the pixel shader's second colour output as an operand instead of
        // the first.
        case Blend::kSrc1Color:
            return VK_BLEND_FACTOR_SRC1_COLOR;
        case Blend::kInvSrc1Color:
            return VK_BLEND_FACTOR_ONE_MINUS_SRC1_COLOR;
        case Blend::kSrc1Alpha:
            return VK_BLEND_FACTOR_SRC1_ALPHA;
        case Blend::kInvSrc1Alpha:
            return VK_BLEND_FACTOR_ONE_MINUS_SRC1_ALPHA;
    }
    // Reached only by a value that is no enumerator. The switch has no default, so a compiler can
    // warn when an enumerator is added without a case.
    return VK_BLEND_FACTOR_ONE;
}

// Gives the exact topology, which PrepareDraw sets as dynamic state. The pipeline itself is made
// and keyed with the coarser TopologyClass of the result.
VkPrimitiveTopology TopologyOf(Topology topology) {
    switch (topology) {
        case Topology::kPointList:
            return VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
        case Topology::kLineList:
            return VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
        case Topology::kLineStrip:
            return VK_PRIMITIVE_TOPOLOGY_LINE_STRIP;
        case Topology::kTriangleList:
            return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
        case Topology::kTriangleStrip:
            return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
        case Topology::kLineListAdj:
            return VK_PRIMITIVE_TOPOLOGY_LINE_LIST_WITH_ADJACENCY;
        case Topology::kLineStripAdj:
            return VK_PRIMITIVE_TOPOLOGY_LINE_STRIP_WITH_ADJACENCY;
        case Topology::kTriangleListAdj:
            return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST_WITH_ADJACENCY;
        case Topology::kTriangleStripAdj:
            return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP_WITH_ADJACENCY;
        default:
            // The maximum value is a marker, not a topology: PrepareDraw tests for it and drops
            // the draw before a pipeline is looked up or any rendering is begun.
            return VK_PRIMITIVE_TOPOLOGY_MAX_ENUM;  // control-point lists: no tessellation here
    }
}

// The pipeline's topology class (the exact topology is dynamic state).
VkPrimitiveTopology TopologyClass(VkPrimitiveTopology topology) {
    // Vulkan lets the dynamic topology vary within the class a pipeline was made for, so lists,
    // strips and their adjacency forms can share one pipeline. A triangle-strip draw after a
    // triangle-list draw with the same states thus finds the same key and records only a topology
    // change.
    switch (topology) {
        case VK_PRIMITIVE_TOPOLOGY_POINT_LIST:
            return VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
        case VK_PRIMITIVE_TOPOLOGY_LINE_LIST:
        case VK_PRIMITIVE_TOPOLOGY_LINE_STRIP:
        case VK_PRIMITIVE_TOPOLOGY_LINE_LIST_WITH_ADJACENCY:
        case VK_PRIMITIVE_TOPOLOGY_LINE_STRIP_WITH_ADJACENCY:
            return VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
        // Takes the triangle lists and strips, with or without adjacency. The unsupported marker
        // would land here too, but PrepareDraw has already turned such draws away.
        default:
            return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    }
}

// Uniform blocks come out as the plain type here. LayoutFor later turns as many of them as the
// device allows into the dynamic type, so code that reads a layout's bindings must be ready for
// both.
VkDescriptorType DescriptorTypeOf(SpirvDescriptorKind kind) {
    switch (kind) {
        case SpirvDescriptorKind::kUniformBuffer:
            return VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
        case SpirvDescriptorKind::kStorageBuffer:
            return VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
        case SpirvDescriptorKind::kSampledImage:
            return VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
        case SpirvDescriptorKind::kStorageImage:
            return VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
        case SpirvDescriptorKind::kUniformTexelBuffer:
            return VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER;
        case SpirvDescriptorKind::kStorageTexelBuffer:
            return VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER;
        case SpirvDescriptorKind::kSampler:
            return VK_DESCRIPTOR_TYPE_SAMPLER;
        case SpirvDescriptorKind::kCombinedImageSampler:
            return VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    }
    return VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
}

// A Vulkan handle as a key's word (the non-dispatchable handles are pointers on 64-bit systems
// and integers elsewhere).
template <typename H>
uint64_t HandleBits(H handle) {
    // The branch has to be chosen at compile time: a static_cast from a pointer to an integer does
    // not compile, nor does a reinterpret_cast between unrelated integer types, so each kind of
    // handle can take only its own branch.
    if constexpr (std::is_pointer_v<H>) {
        return reinterpret_cast<uintptr_t>(handle);
    } else {
        return static_cast<uint64_t>(handle);
    }
}

// Appends the value's bytes as they lie in memory, padding included. Padding has no defined
// content, so a type that has any could give two keys for equal values and a second pipeline for
// the same state. Give it scalars or structures without padding; others must go in field by field.
template <typename T>
void AppendBytes(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Subresources are numbered with the mip running fastest. With 4 mips, subresource 6 is mip 6 % 4
// = 2 of layer 6 / 4 = 1. The result names one mip of one layer, with all the aspects the image
// has.
VkImageSubresourceLayers LayersOf(const TextureNative& t, uint32_t subresource) {
    return {t.aspects, subresource % t.mips, subresource / t.mips, 1};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Rendering and barriers.

void VulkanBackend::EndRendering() {
    // Callers need not know whether a rendering is open: with none this does nothing, not even ask
    // for a barrier. Copies, clears, blits, dispatches and query resets are not allowed inside a
    // rendering, so whatever records one calls this first.
    if (!m_main.rendering) return;
    vkCmdEndRendering(m_frames[m_frameIndex].cmd);
    m_main.rendering = false;
    // The attachments were just written, and what comes next may sample, copy or dispatch over
    // them. The barrier is asked for here and recorded by the next BarrierIfNeeded.
    NeedBarrier();
}

// Barriers are put off: work that writes marks that one is needed, and the next work that might
// depend on it records it. Several marks in a row therefore cost one barrier. It is called with no
// rendering open, since a barrier of this breadth is not allowed inside one.
void VulkanBackend::BarrierIfNeeded() {
    if (!m_barrierNeeded) return;
    m_barrierNeeded = false;
    // One global memory barrier stands for all resources, so nobody tracks who wrote what. It can
    // do so because images are used in the general layout throughout this code, leaving no layout
    // transitions that would need a barrier per image.
    VkMemoryBarrier barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    // Earlier writes are made available to later reads and later writes. Earlier reads need no
    // access bit: waiting for all commands before them is enough to keep a later write from
    // overtaking them.
    barrier.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
    barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
    vkCmdPipelineBarrier(m_frames[m_frameIndex].cmd, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                         VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1, &barrier, 0, nullptr, 0, nullptr);
}

// Makes sure a rendering into the state's targets is open, going on with the present one when the
// targets and the kind of contents are unchanged. It also records in m_main the formats, sample
// count and extent that GraphicsPipeline and PrepareDraw read, so it has to run before them. False
// means there is nothing to render into.
bool VulkanBackend::EnsureRendering(const BoundState& state, bool secondaries) {
    // One id per colour slot and the depth view's in the last place, 0 for an empty one. Compared
    // as a whole, the array tells a changed target, a changed slot and a removed target apart.
    uint32_t ids[kRenderTargetSlots + 1] = {};
    uint32_t colorCount = 0;
    for (uint32_t i = 0; i < kRenderTargetSlots; ++i) {
        if (state.targets[i] != nullptr) {
            ids[i] = state.targets[i]->GetId();
            // The highest bound slot plus one, not the number of bound targets: targets in slots 0
            // and 2 give 3. Slot 1 then stays in the list as an empty attachment, so shader output
            // 2 still goes to slot 2.
            colorCount = i + 1;
        }
    }
    ids[kRenderTargetSlots] = state.depthView != nullptr ? state.depthView->GetId() : 0;
    // A rendering that runs secondaries holds nothing else, and the other way round.
    if (m_main.rendering && m_main.secondaryContents == secondaries &&
        std::memcmp(ids, m_main.renderIds, sizeof ids) == 0)
        return true;
    // The open rendering is closed even when no new one follows, so a state without targets leaves
    // none open behind it.
    EndRendering();
    if (colorCount == 0 && ids[kRenderTargetSlots] == 0) return false;
    // This must come before vkCmdBeginRendering: the new rendering loads its targets, which an
    // earlier copy or dispatch may have written, and the full barrier could not be recorded once
    // the rendering is open.
    BarrierIfNeeded();
    VkRenderingAttachmentInfo colors[kRenderTargetSlots] = {};
    VkRenderingAttachmentInfo depth{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    VkRenderingAttachmentInfo stencil{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    VkRenderingInfo info{VK_STRUCTURE_TYPE_RENDERING_INFO};
    VkExtent2D extent{};
    // The largest value stands for "no target seen yet", so the first std::min takes the first
    // target's count. Targets with 6 and 4 slices then render 4 layers.
    uint32_t layers = UINT32_MAX;  // layered targets (array slices) take the slices they all have
    m_main.renderSamples = VK_SAMPLE_COUNT_1_BIT;
    for (uint32_t i = 0; i < colorCount; ++i) {
        colors[i].sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO;
        // Set before the test for an empty slot, so a gap holds the undefined format rather than
        // one left from an earlier rendering. The pipeline key and the pipeline's attachment
        // formats both read this array.
        m_main.renderFormats[i] = VK_FORMAT_UNDEFINED;
        if (state.targets[i] == nullptr) continue;
        ViewNative* v = NativeOf<ViewNative>(state.targets[i]);
        colors[i].imageView = v->view;
        // The layout named here has to be the one the image is in. Copies, clears and descriptors
        // name the general layout too, so a target can be sampled or copied later without a
        // transition.
        colors[i].imageLayout = VK_IMAGE_LAYOUT_GENERAL;
        // Loading and storing keep the contents across interruptions. A copy, clear or query in
        // the middle of a pass ends the rendering and the next draw opens another; without the
        // load, the pixels drawn before the interruption could be lost.
        colors[i].loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        colors[i].storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        m_main.renderFormats[i] = v->format;
        extent = v->extent;
        layers = std::min(layers, v->range.layerCount);
        m_main.renderSamples = NativeOf<TextureNative>(state.targets[i]->GetResource())->samples;
        // The serial marks the recording that uses the image. WaitForCpu is given it before mapped
        // memory is read or overwritten.
        NativeOf<TextureNative>(state.targets[i]->GetResource())->lastGpuUse = m_serial;
    }
    m_main.renderDepthFormat = VK_FORMAT_UNDEFINED;
    if (state.depthView != nullptr) {
        ViewNative* v = NativeOf<ViewNative>(state.depthView);
        TextureNative* t = NativeOf<TextureNative>(state.depthView->GetResource());
        depth.imageView = v->view;
        depth.imageLayout = VK_IMAGE_LAYOUT_GENERAL;
        depth.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        depth.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        info.pDepthAttachment = &depth;
        // The stencil attachment is the same view as the depth one, given again only when the
        // image has a stencil part. The pipeline's stencil format is chosen by the like test on
        // the format, and the two have to agree.
        if (t->aspects & VK_IMAGE_ASPECT_STENCIL_BIT) {
            stencil = depth;
            info.pStencilAttachment = &stencil;
        }
        m_main.renderDepthFormat = v->format;
        extent = v->extent;
        layers = std::min(layers, v->range.layerCount);
        m_main.renderSamples = t->samples;
        t->lastGpuUse = m_serial;
    }
    info.renderArea = {{0, 0}, extent};
    // A colour or depth target is bound by this point, so a count was taken above; the 1 is the
    // fallback for the marker value.
    info.layerCount = layers == UINT32_MAX ? 1 : layers;
    info.colorAttachmentCount = colorCount;
    info.pColorAttachments = colors;
    // With this flag the draws have to come from secondary command buffers, and without it from
    // the primary. That is why a change of `secondaries` alone reopens the rendering, even with
    // the same targets.
    if (secondaries) info.flags = VK_RENDERING_CONTENTS_SECONDARY_COMMAND_BUFFERS_BIT;
    vkCmdBeginRendering(m_frames[m_frameIndex].cmd, &info);
    m_main.rendering = true;
    m_main.secondaryContents = secondaries;
    // What is remembered here is what the next call compares with. It is written only after the
    // rendering has begun, and m_main.rendering guards it: after EndRendering the ids stay but are
    // not trusted.
    std::memcpy(m_main.renderIds, ids, sizeof ids);
    // The extent serves PrepareDraw as the viewport when the state sets none, and as the scissor
    // when scissoring is off.
    m_main.renderExtent = extent;
    m_main.renderColorCount = colorCount;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Pipelines.

const LayoutRecord* VulkanBackend::LayoutFor(std::vector<LayoutEntry> entries) {
    // The order matters twice. The key no longer depends on the order the stages were gathered in,
    // and Vulkan takes dynamic offsets in the order of binding numbers, which BindDescriptors
    // produces simply by walking the stored bindings from first to last.
    std::sort(entries.begin(), entries.end(), [](const LayoutEntry& a, const LayoutEntry& b) {
        return a.binding.binding < b.binding.binding;
    });
    // Uniform blocks take their place in the frame's ring by a dynamic offset, so a block written
    // between two draws leaves their descriptor sets alike (as many as the driver allows; the rest
    // are written into the set).
    uint32_t dynamicCount = 0;
    for (LayoutEntry& e : entries) {
        // Once the limit is reached the remaining uniform blocks keep the plain type. With a limit
        // of 8 and 10 blocks, the 8 with the lowest binding numbers are dynamic, and the other 2
        // carry their offset in the descriptor, so a new ring piece for one of them means another
        // set.
        if (e.binding.descriptorType != VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER ||
            dynamicCount >= m_properties.limits.maxDescriptorSetUniformBuffersDynamic)
            continue;
        e.binding.descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC;
        ++dynamicCount;
    }
    std::string key;
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    std::vector<SpirvImageShape> shapes;
    for (const LayoutEntry& e : entries) {
        // The descriptor count is not in the key because both callers pass 1, and neither are
        // immutable samplers, because both pass null. A caller that varied either would have to
        // add it here, or it could be handed another layout.
        AppendBytes(key, e.binding.binding);
        AppendBytes(key, e.binding.descriptorType);
        AppendBytes(key, e.binding.stageFlags);
        AppendBytes(key, e.shape);
        bindings.push_back(e.binding);
        shapes.push_back(e.shape);
    }
    auto found = m_layouts.find(key);
    // Pipelines keep this pointer for good. Each record lives in its own allocation held by a
    // unique_ptr, so adding entries to the map does not move it. The map is read and changed
    // without a lock here: both callers hold m_pipelineMutex.
    if (found != m_layouts.end()) return found->second.get();
    auto record = std::make_unique<LayoutRecord>();
    VkDescriptorSetLayoutCreateInfo setInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    setInfo.bindingCount = static_cast<uint32_t>(bindings.size());
    setInfo.pBindings = bindings.data();
    vkCreateDescriptorSetLayout(m_vk, &setInfo, nullptr, &record->setLayout);
    VkPipelineLayoutCreateInfo layoutInfo{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    // One set for all stages, set 0, which works because the stages' binding numbers have been
    // moved apart.
    layoutInfo.setLayoutCount = 1;
    layoutInfo.pSetLayouts = &record->setLayout;
    vkCreatePipelineLayout(m_vk, &layoutInfo, nullptr, &record->layout);
    record->bindings = std::move(bindings);
    record->shapes = std::move(shapes);
    record->dynamicCount = dynamicCount;
    // Taken before the record is moved into the map; afterwards `record` is empty, while the
    // object it held stays where it was.
    const LayoutRecord* kept = record.get();
    m_layouts.emplace(std::move(key), std::move(record));
    return kept;
}

const ShaderNative* VulkanBackend::ProgramOf(Shader* shader, Stage stage) {
    ShaderNative* native = NativeOf<ShaderNative>(shader);
    if (native != nullptr && native->module != VK_NULL_HANDLE) return native;
    if (stage == Stage::kVertex) return &m_plainVertex;
    if (stage == Stage::kPixel) return &m_plainPixel;
    return nullptr;
}

// Finds or makes the pipeline for a state in three steps: the last draw's pipeline by object ids,
// then the shared map by a key of values, then creation. The recorder's render formats and sample
// count must already describe the rendering the draw goes into. The result is not null, but its
// handle is when creation failed, so callers test that.
const PipelineRecord* VulkanBackend::GraphicsPipeline(Recorder& r, const BoundState& state) {
    // Indices 0, 1 and 2 are vertex, geometry and pixel. Index 3 of the state's stages is the
    // compute shader, which Dispatch uses.
    Shader* shaders[3] = {state.stages[0].shader, state.stages[1].shader, state.stages[2].shader};
    const ShaderNative* vs = ProgramOf(shaders[0], Stage::kVertex);
    // A geometry stage without a program is passed over.
    const ShaderNative* gs = shaders[1] != nullptr ? ProgramOf(shaders[1], Stage::kGeometry) : nullptr;
    // A draw with no pixel shader writes depth only (as it does on the engine's other device).
    const ShaderNative* ps = shaders[2] != nullptr ? ProgramOf(shaders[2], Stage::kPixel) : nullptr;
    const VkPrimitiveTopology topology = TopologyOf(state.topology);
    // Most draws use the pipeline of the draw before: found by the ids of what it is made of,
    // without building the key.
    PipelineProbe probe{};
    {
        const Object* parts[7] = {shaders[0],        shaders[1],         shaders[2],     state.inputLayout,
                                  state.blend,       state.depthStencil, state.rasterizer};
        // An id of 0 stands for an unbound object. The probe compares object identity, so it can
        // miss where the key would match, as with two blend objects of equal description; a miss
        // costs a key and a lookup, not a second pipeline.
        for (uint32_t i = 0; i < 7; ++i) probe.ids[i] = parts[i] != nullptr ? parts[i]->GetId() : 0;
        // The targets' ids stand in for their formats and sample count. Changing to another target
        // of the same format misses the probe, and the key built below then finds the same
        // pipeline.
        std::memcpy(probe.renderIds, r.renderIds, sizeof probe.renderIds);
        probe.sampleMask = state.sampleMask;
        probe.topologyClass = TopologyClass(topology);
    }
    if (r.lastPipeline != nullptr && probe == r.lastProbe) return r.lastPipeline;
    // The probe is stored before the pipeline is known. That holds together because each way out
    // below sets lastPipeline; a new early return has to do the same, or the next equal draw would
    // be given the previous pipeline.
    r.lastProbe = probe;
    // The key is what the pipeline is made of, by value: shaders by content, states and the
    // input layout by description (the engine makes and frees these objects as it goes).
    // Built in storage kept from draw to draw: a draw takes no heap memory once its pipeline is made.
    std::string& key = r.keyScratch;
    // Clearing a string leaves its capacity in place, which is what lets later keys be built
    // without an allocation.
    key.clear();
    for (const ShaderNative* s : {vs, gs, ps}) {
        AppendBytes(key, s != nullptr ? s->contentHash : uint64_t{0});
        AppendBytes(key, s != nullptr ? s->contentWords : 0u);
    }
    if (state.inputLayout != nullptr) {
        for (const InputElement& e : state.inputLayout->GetElements()) {
            key.append(e.semantic);
            // The zero byte ends the name, so a semantic cannot run into the bytes that follow and
            // make two different layouts read alike.
            key.push_back('\0');
            AppendBytes(key, e.semanticIndex);
            AppendBytes(key, e.format);
            AppendBytes(key, e.inputSlot);
            AppendBytes(key, e.offset);
            AppendBytes(key, e.perInstance);
        }
    }
    // Marks where the layout's elements end and the shader's inputs begin, as neither list writes
    // its length into the key.
    key.push_back('\1');
    // The blob's input names decide which layout element feeds which location, and they are not
    // part of the module's content hash as used above. Two blobs with the same module and
    // different input lists need different pipelines.
    if (shaders[0] != nullptr) {
        for (const ShaderInput& input : shaders[0]->GetInfo().inputs) {
            key.append(input.semantic);
            key.push_back('\0');
            AppendBytes(key, input.semanticIndex);
        }
    }
    // An unbound state is keyed by the default description, the same one creation uses further
    // down. A draw without a blend state thus shares its pipeline with a draw whose blend object
    // holds the defaults.
    AppendBytes(key, state.blend != nullptr ? state.blend->GetDesc() : BlendDesc{});
    AppendBytes(key, state.depthStencil != nullptr ? state.depthStencil->GetDesc() : DepthStencilDesc{});
    {
        // Field by field: the description has padding between its members.
        const RasterizerDesc r = state.rasterizer != nullptr ? state.rasterizer->GetDesc() : RasterizerDesc{};
        // Within this block `r` is the rasterizer description and hides the recorder. The
        // enumerations and booleans are narrowed to one byte each, so the array is seven bytes
        // with nothing between them.
        const uint8_t flags[] = {static_cast<uint8_t>(r.fill),
                                 static_cast<uint8_t>(r.cull),
                                 r.frontCounterClockwise,
                                 r.depthClip,
                                 r.scissor,
                                 r.multisample,
                                 r.antialiasedLines};
        AppendBytes(key, flags);
        AppendBytes(key, r.depthBias);
        AppendBytes(key, r.depthBiasClamp);
        AppendBytes(key, r.slopeScaledDepthBias);
    }
    // The first check adds up the sizes: 2 bytes of flags and 8 for each target. A new or wider
    // member changes the sum or brings in padding, and then stops the build instead of quietly
    // splitting equal states into several keys.
    static_assert(
        sizeof(BlendDesc) == 2 + sizeof(TargetBlendDesc) * kRenderTargetSlots && sizeof(TargetBlendDesc) == 8,
        "the blend description is keyed as bytes: it must have no padding");
    static_assert(sizeof(DepthStencilDesc) == 14, "the depth-stencil description is keyed as bytes");
    AppendBytes(key, TopologyClass(topology));
    // The count goes in before the formats, so the reader of the key, so to speak, knows how many
    // follow: one colour format and a depth format cannot be taken for two colour formats.
    AppendBytes(key, r.renderColorCount);
    key.append(reinterpret_cast<const char*>(r.renderFormats), sizeof(VkFormat) * r.renderColorCount);
    AppendBytes(key, r.renderDepthFormat);
    AppendBytes(key, r.renderSamples);
    AppendBytes(key, state.sampleMask);
    // The maps are shared by every recorder: the lock is held for the lookup and, on a miss,
    // while the pipeline is made (another recorder wanting it waits rather than making it too).
    std::lock_guard<std::mutex> lock(m_pipelineMutex);
    auto found = m_pipelines.find(key);
    // A found record may hold a null pipeline from a creation that failed earlier. It is returned
    // all the same, so a state that cannot be made is tried once and not at each draw.
    if (found != m_pipelines.end()) return r.lastPipeline = &found->second;
    // A copy, because `key` is the recorder's scratch string: moving that into the map would give
    // away the storage meant for the next draw.
    const std::string kept = key;

    // The layout: every stage's bindings (already apart by stage) in one set.
    std::vector<LayoutEntry> bindings;
    // A stage that is left out adds nothing. For one that is present, each binding is visible to
    // that stage alone, as its numbers are its own after the shift: texture slot 2 of a pixel
    // shader, written as binding 18, is 530 here.
    auto addStage = [&bindings](const ShaderNative* shader, VkShaderStageFlags bit) {
        if (shader == nullptr) return;
        for (const SpirvBinding& b : shader->reflection.bindings)
            bindings.push_back({{b.binding, DescriptorTypeOf(b.kind), 1, bit, nullptr}, b.image});
    };
    addStage(vs, VK_SHADER_STAGE_VERTEX_BIT);
    addStage(gs, VK_SHADER_STAGE_GEOMETRY_BIT);
    addStage(ps, VK_SHADER_STAGE_FRAGMENT_BIT);
    PipelineRecord record;
    // LayoutFor takes no lock of its own and relies on the one held here.
    record.layout = LayoutFor(std::move(bindings));

    // The array has room for all three stages, and stageCount grows only for those present, so the
    // used entries lie together at the front whichever stage is missing.
    VkPipelineShaderStageCreateInfo stages[3] = {};
    uint32_t stageCount = 0;
    auto stage = [&](const ShaderNative* shader, VkShaderStageFlagBits bit) {
        if (shader == nullptr) return;
        VkPipelineShaderStageCreateInfo& s = stages[stageCount++];
        s.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
        s.stage = bit;
        s.module = shader->module;
        s.pName = "main";
    };
    stage(vs, VK_SHADER_STAGE_VERTEX_BIT);
    stage(gs, VK_SHADER_STAGE_GEOMETRY_BIT);
    stage(ps, VK_SHADER_STAGE_FRAGMENT_BIT);

    // Vertex input: location i is the vertex shader blob's i-th input, fed by the layout's
    // element of the same semantic.
    std::vector<VkVertexInputBindingDescription> vertexBindings;
    std::vector<VkVertexInputAttributeDescription> attributes;
    // Without an input layout the pipeline has no vertex attributes and vertexSlots stays 0, so
    // PrepareDraw binds no vertex buffers. That suits a shader that makes its positions from the
    // vertex index.
    if (state.inputLayout != nullptr && shaders[0] != nullptr) {
        const std::vector<ShaderInput>& inputs = shaders[0]->GetInfo().inputs;
        const size_t used = vs == &m_plainVertex ? std::min<size_t>(inputs.size(), 1) : inputs.size();
        for (size_t i = 0; i < used; ++i) {
            for (const InputElement& e : state.inputLayout->GetElements()) {
                // Semantics match when index, length and letters agree, in upper or lower case.
                // Clearing bit 0x20 folds a letter's case: 'p' is 0x70 and becomes 0x50, which is
                // 'P'. The lengths are compared first because std::equal reads the second name for
                // as long as the first one is.
                if (e.semanticIndex != inputs[i].semanticIndex ||
                    e.semantic.size() != inputs[i].semantic.size() ||
                    !std::equal(e.semantic.begin(), e.semantic.end(), inputs[i].semantic.begin(),
                                [](char a, char b) { return (a & ~0x20) == (b & ~0x20); }))
                    continue;
                attributes.push_back({static_cast<uint32_t>(i), e.inputSlot, ToVkFormat(e.format), e.offset});
                // Several attributes usually come from one slot, but Vulkan wants each binding
                // described once. The bit is set with the first attribute, so the slot's step rate
                // is the one of the first matched element. PrepareDraw walks the same bits to know
                // which vertex buffers to bind.
                if ((record.vertexSlots & (1u << e.inputSlot)) == 0) {
                    record.vertexSlots |= 1u << e.inputSlot;
                    // The stride is given as 0 because it is dynamic state:
                    // vkCmdBindVertexBuffers2 supplies the real one with the buffer, and the same
                    // pipeline serves any stride.
                    vertexBindings.push_back(
                        {e.inputSlot, 0,
                         e.perInstance ? VK_VERTEX_INPUT_RATE_INSTANCE : VK_VERTEX_INPUT_RATE_VERTEX});
                }
                // The first matching element wins. Going on could describe the same location
                // twice, which Vulkan does not allow.
                break;
            }
        }
    }
    VkPipelineVertexInputStateCreateInfo vertexInput{
        VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
    vertexInput.vertexBindingDescriptionCount = static_cast<uint32_t>(vertexBindings.size());
    vertexInput.pVertexBindingDescriptions = vertexBindings.data();
    vertexInput.vertexAttributeDescriptionCount = static_cast<uint32_t>(attributes.size());
    vertexInput.pVertexAttributeDescriptions = attributes.data();
    VkPipelineInputAssemblyStateCreateInfo assembly{
        VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
    assembly.topology = TopologyClass(topology);
    // The viewport and scissor counts stay 0, as they must when both are set with their counts as
    // dynamic state.
    VkPipelineViewportStateCreateInfo viewport{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};

    const RasterizerDesc raster =
        state.rasterizer != nullptr ? state.rasterizer->GetDesc() : RasterizerDesc{};
    VkPipelineRasterizationStateCreateInfo rasterization{
        VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
    // The engine's switch is the opposite of Vulkan's: with depth clipping off, depth is clamped
    // instead. Clamping is an optional feature, so without it the geometry is clipped whatever the
    // state says.
    rasterization.depthClampEnable = !raster.depthClip && m_features.depthClamp ? VK_TRUE : VK_FALSE;
    // Drawing triangles as lines is an optional feature too. Where it is lacking, wireframe falls
    // back to filled triangles rather than failing the pipeline.
    rasterization.polygonMode = raster.fill == FillMode::kWireframe && m_features.fillModeNonSolid
                                    ? VK_POLYGON_MODE_LINE
                                    : VK_POLYGON_MODE_FILL;
    rasterization.cullMode = raster.cull == CullMode::kFront  ? VK_CULL_MODE_FRONT_BIT
                             : raster.cull == CullMode::kBack ? VK_CULL_MODE_BACK_BIT
                                                              : VK_CULL_MODE_NONE;
    // The viewport flips y, so the winding seen on screen is the engine's.
    rasterization.frontFace =
        raster.frontCounterClockwise ? VK_FRONT_FACE_COUNTER_CLOCKWISE : VK_FRONT_FACE_CLOCKWISE;
    // The clamp alone does not switch the bias on, since with both the constant and the slope term
    // at 0 there is nothing to clamp.
    rasterization.depthBiasEnable =
        raster.depthBias != 0 || raster.slopeScaledDepthBias != 0.0f ? VK_TRUE : VK_FALSE;
    rasterization.depthBiasConstantFactor = static_cast<float>(raster.depthBias);
    rasterization.depthBiasClamp = m_features.depthBiasClamp ? raster.depthBiasClamp : 0.0f;
    rasterization.depthBiasSlopeFactor = raster.slopeScaledDepthBias;
    // Any other width would need the wide-lines feature, and the width is not among the dynamic
    // states below, so it has to be valid here.
    rasterization.lineWidth = 1.0f;

    const BlendDesc blend = state.blend != nullptr ? state.blend->GetDesc() : BlendDesc{};
    VkPipelineMultisampleStateCreateInfo multisample{
        VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
    // The sample count must be that of the rendering the pipeline is used in, so it comes from the
    // targets and not from a state object. It is in the key for the same reason.
    multisample.rasterizationSamples = r.renderSamples;
    const VkSampleMask sampleMask = state.sampleMask;
    // Vulkan reads one 32-bit word of mask for up to 32 samples. The pointer is to a local
    // variable, which has to live until the pipeline is created at the end of this function.
    multisample.pSampleMask = &sampleMask;
    multisample.alphaToCoverageEnable = blend.alphaToCoverage ? VK_TRUE : VK_FALSE;

    const DepthStencilDesc ds =
        state.depthStencil != nullptr ? state.depthStencil->GetDesc() : DepthStencilDesc{};
    VkPipelineDepthStencilStateCreateInfo depth{VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO};
    const bool hasDepth = r.renderDepthFormat != VK_FORMAT_UNDEFINED;
    // Tests are switched off when the rendering has no depth target, whatever the state asks for,
    // so a state made for depth can be used on a colour-only pass.
    depth.depthTestEnable = hasDepth && ds.depthEnable ? VK_TRUE : VK_FALSE;
    // Depth is written only while the depth test is on, as Vulkan has it too.
    depth.depthWriteEnable = hasDepth && ds.depthEnable && ds.depthWrite ? VK_TRUE : VK_FALSE;
    // The engine counts its comparisons from 1 and Vulkan from 0, in the same order: 2 becomes 1,
    // VK_COMPARE_OP_LESS. The value has to be at least 1 even with the test off, because a 0 would
    // wrap around to a huge number.
    depth.depthCompareOp = static_cast<VkCompareOp>(static_cast<uint32_t>(ds.depthFunc) - 1);
    const bool hasStencil =
        hasDepth && (FormatAspects(r.renderDepthFormat) & VK_IMAGE_ASPECT_STENCIL_BIT) != 0;
    depth.stencilTestEnable = hasStencil && ds.stencilEnable ? VK_TRUE : VK_FALSE;
    // The stencil operations are shifted by one in the same way: 1 becomes 0, VK_STENCIL_OP_KEEP.
    // Both faces share the read and write masks. The reference value is left alone here, as
    // PrepareDraw sets it dynamically.
    auto face = [&ds](const StencilFaceDesc& f) {
        VkStencilOpState s{};
        s.failOp = static_cast<VkStencilOp>(static_cast<uint32_t>(f.failOp) - 1);
        s.passOp = static_cast<VkStencilOp>(static_cast<uint32_t>(f.passOp) - 1);
        s.depthFailOp = static_cast<VkStencilOp>(static_cast<uint32_t>(f.depthFailOp) - 1);
        s.compareOp = static_cast<VkCompareOp>(static_cast<uint32_t>(f.func) - 1);
        s.compareMask = ds.stencilReadMask;
        s.writeMask = ds.stencilWriteMask;
        return s;
    };
    depth.front = face(ds.front);
    depth.back = face(ds.back);

    VkPipelineColorBlendAttachmentState attachments[kRenderTargetSlots] = {};
    for (uint32_t i = 0; i < r.renderColorCount; ++i) {
        // Without independent blending the first description goes to all targets. Vulkan requires
        // equal attachment states unless its feature is on, so a device that lacks it also takes
        // entry 0 throughout.
        const TargetBlendDesc& t =
            blend.targets[blend.independentBlend && m_features.independentBlend ? i : 0];
        VkPipelineColorBlendAttachmentState& a = attachments[i];
        VkFormatProperties props;
        // Some formats, integer ones among them, can be rendered to but not blended. Asking for
        // blending on one would make the pipeline invalid, so the device is asked and the blend
        // switch ignored where it cannot be honoured.
        vkGetPhysicalDeviceFormatProperties(m_physical, r.renderFormats[i], &props);
        const bool blendable =
            (props.optimalTilingFeatures & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT) != 0;
        a.blendEnable = t.enable && blendable ? VK_TRUE : VK_FALSE;
        a.srcColorBlendFactor = BlendOf(t.src);
        a.dstColorBlendFactor = BlendOf(t.dest);
        // The blend operations are one above Vulkan's as well: 1 becomes 0, VK_BLEND_OP_ADD.
        a.colorBlendOp = static_cast<VkBlendOp>(static_cast<uint32_t>(t.op) - 1);
        a.srcAlphaBlendFactor = BlendOf(t.srcAlpha);
        a.dstAlphaBlendFactor = BlendOf(t.destAlpha);
        a.alphaBlendOp = static_cast<VkBlendOp>(static_cast<uint32_t>(t.opAlpha) - 1);
        // The mask is passed through unchanged, so its bits have to be Vulkan's: 1 red, 2 green, 4
        // blue, 8 alpha.
        a.colorWriteMask = t.writeMask;
        // A pixel shader that writes none of this target's outputs leaves it as it is (the
        // graphics API would leave such an attachment undefined, and the CPU driver writes it).
        if (ps == nullptr || (ps->reflection.outputLocations & (1u << i)) == 0) a.colorWriteMask = 0;
    }
    VkPipelineColorBlendStateCreateInfo colorBlend{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
    colorBlend.attachmentCount = r.renderColorCount;
    colorBlend.pAttachments = attachments;

    // What is listed here is missing from the pipeline and has to be recorded before a draw.
    // PrepareDraw does so, and these values are left out of the key. Moving a state out of this
    // list means adding it to the key as well.
    const VkDynamicState dynamics[] = {
        VK_DYNAMIC_STATE_VIEWPORT_WITH_COUNT, VK_DYNAMIC_STATE_SCISSOR_WITH_COUNT,
        VK_DYNAMIC_STATE_BLEND_CONSTANTS,     VK_DYNAMIC_STATE_STENCIL_REFERENCE,
        VK_DYNAMIC_STATE_PRIMITIVE_TOPOLOGY,  VK_DYNAMIC_STATE_VERTEX_INPUT_BINDING_STRIDE};
    VkPipelineDynamicStateCreateInfo dynamic{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
    dynamic.dynamicStateCount = static_cast<uint32_t>(std::size(dynamics));
    dynamic.pDynamicStates = dynamics;

    // There is no render pass object: with dynamic rendering the pipeline states the attachment
    // formats itself, and they have to equal those of the rendering EnsureRendering opened.
    // Undefined formats mark the empty slots.
    VkPipelineRenderingCreateInfo rendering{VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO};
    rendering.colorAttachmentCount = r.renderColorCount;
    rendering.pColorAttachmentFormats = r.renderFormats;
    rendering.depthAttachmentFormat = r.renderDepthFormat;
    // Must be undefined for a depth format without stencil, which matches the rendering's missing
    // stencil attachment.
    rendering.stencilAttachmentFormat = hasStencil ? r.renderDepthFormat : VK_FORMAT_UNDEFINED;

    VkGraphicsPipelineCreateInfo info{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
    info.pNext = &rendering;
    info.stageCount = stageCount;
    info.pStages = stages;
    info.pVertexInputState = &vertexInput;
    info.pInputAssemblyState = &assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &rasterization;
    info.pMultisampleState = &multisample;
    info.pDepthStencilState = &depth;
    info.pColorBlendState = &colorBlend;
    info.pDynamicState = &dynamic;
    info.layout = record.layout->layout;
    if (vkCreateGraphicsPipelines(m_vk, m_pipelineCache, 1, &info, nullptr, &record.pipeline) != VK_SUCCESS) {
        // Printed once for each distinct key, because the failed record goes into the map below
        // and is found there next time.
        std::fprintf(stderr, "gfx: vulkan: a graphics pipeline (shaders %s, %s) cannot be made\n",
                     shaders[0] != nullptr ? shaders[0]->GetName().c_str() : "none",
                     shaders[2] != nullptr ? shaders[2]->GetName().c_str() : "none");
        // The null handle is what PrepareDraw checks: it skips the draw and goes on with the
        // frame.
        record.pipeline = VK_NULL_HANDLE;
    } else {
        // Kept as a total across recorders and also per recorder on the next line. Relaxed order
        // is enough for a plain count that guards no other data.
        m_pipelinesBuilt.fetch_add(1, std::memory_order_relaxed);
        ++r.pipelinesBuilt;
    }
    // The recorder keeps a pointer to the map's element between draws, so the map must be of a
    // kind that leaves its elements in place as it grows.
    return r.lastPipeline = &m_pipelines.emplace(kept, record).first->second;
}

const PipelineRecord* VulkanBackend::ComputePipeline(Shader* shader) {
    const ShaderNative* cs = NativeOf<ShaderNative>(shader);
    if (cs == nullptr || cs->module == VK_NULL_HANDLE) return nullptr;
    // Compute pipelines share the map with the graphics ones. A graphics key holds three hash and
    // length pairs and more, so this one, a letter and a single pair, is shorter and cannot equal
    // it.
    std::string key("c");
    AppendBytes(key, cs->contentHash);
    AppendBytes(key, cs->contentWords);
    std::lock_guard<std::mutex> lock(m_pipelineMutex);
    auto found = m_pipelines.find(key);
    if (found != m_pipelines.end()) return &found->second;
    std::vector<LayoutEntry> bindings;
    for (const SpirvBinding& b : cs->reflection.bindings)
        bindings.push_back(
            {{b.binding, DescriptorTypeOf(b.kind), 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr}, b.image});
    PipelineRecord record;
    // As in GraphicsPipeline, the layout is looked up under the pipeline lock taken above.
    record.layout = LayoutFor(std::move(bindings));
    VkComputePipelineCreateInfo info{VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO};
    info.stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    info.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
    info.stage.module = cs->module;
    info.stage.pName = "main";
    info.layout = record.layout->layout;
    if (vkCreateComputePipelines(m_vk, m_pipelineCache, 1, &info, nullptr, &record.pipeline) != VK_SUCCESS) {
        std::fprintf(stderr, "gfx: vulkan: the compute pipeline of %s cannot be made\n",
                     shader->GetName().c_str());
        // Kept in the map like a failed graphics pipeline, so a shader that cannot be made is
        // reported once and its dispatches are counted as skipped.
        record.pipeline = VK_NULL_HANDLE;
    } else {
        m_pipelinesBuilt.fetch_add(1, std::memory_order_relaxed);
        ++m_frames[m_frameIndex].pipelinesBuilt;
    }
    return &m_pipelines.emplace(std::move(key), record).first->second;
}

// ---------------------------------------------------------------------------------------------
// Buffers' GPU copies.

void VulkanBackend::ResolveBuffer(Recorder& r, Buffer* buffer, VkBuffer* out, VkDeviceSize* offset) {
    BufferNative* b = NativeOf<BufferNative>(buffer);
    // A buffer without a native record reads from the shared null buffer, so callers get something
    // they can bind.
    if (b == nullptr) {
        *out = m_nullBuffer;
        *offset = 0;
        return;
    }
    // From here the function has two modes. The frame thread may update the buffer's record; a
    // worker records at the same time as others and may only read it.
    if (r.worker != nullptr) {
        // A worker leaves the buffer's record alone (the frame thread owns it): a ring buffer
        // is read from the list's own copy, other buffers where they always are.
        if (!b->ring) {
            *out = b->current;
            *offset = b->currentOffset;
            return;
        }
        // The list's own copies are searched from the start. A buffer found here keeps its piece,
        // so later uses in the list read the same bytes as the first.
        DeferredNative& w = *r.worker;
        for (const auto& [known, piece] : w.local) {
            if (known == buffer) {
                *out = piece.buffer;
                *offset = piece.offset;
                return;
            }
        }
        // The worker takes space in its own ring but copies no bytes. It leaves a fixup naming the
        // buffer and the address, so the bytes can be put there later; the recorded commands need
        // only the place, which is settled now.
        const uint32_t size = buffer->GetDesc().byteWidth;
        const RingPiece piece = RingAlloc(*r.ring, size, m_properties.limits.minUniformBufferOffsetAlignment);
        if (piece.mapped != nullptr) w.list->fixups.push_back({buffer, piece.mapped});
        w.local.emplace_back(buffer, piece);
        *out = piece.buffer;
        *offset = piece.offset;
        return;
    }
    // A ring buffer has no fixed home. Its bytes are kept on the CPU side and put into the ring at
    // first use in each recording, so a buffer written once and used for a hundred frames is
    // copied in a hundred times. A differing serial means that the present piece belongs to an
    // earlier recording.
    if (b->ring && b->currentSerial != m_serial) {
        const uint32_t size = buffer->GetDesc().byteWidth;
        // The piece may be bound as a uniform block, whose offset Vulkan wants at a multiple of
        // this limit. Vertex and index data take the same alignment.
        const RingPiece piece = RingAlloc(size, m_properties.limits.minUniformBufferOffsetAlignment);
        if (piece.mapped != nullptr) std::memcpy(piece.mapped, buffer->GetBytes(0), size);
        b->current = piece.buffer;
        b->currentOffset = piece.offset;
        b->currentMapped = piece.mapped;
        // Later calls with this serial return the same piece without copying. WriteBuffer sets the
        // serial to 0 to break that and have a new piece taken.
        b->currentSerial = m_serial;
    }
    // Nothing in this function records a command, so draws can call it while a rendering is open.
    b->lastGpuUse = m_serial;
    *out = b->current;
    *offset = b->currentOffset;
}

// Brings the GPU's copy up to date after the front has changed the buffer's bytes. There are three
// ways, by where the buffer lives: a new or patched ring piece, a direct write into mapped memory
// after waiting, or a copy command in the command buffer.
void VulkanBackend::WriteBuffer(Buffer* buffer, MapKind kind) {
    BufferNative* b = NativeOf<BufferNative>(buffer);
    if (b == nullptr) return;
    const uint32_t size = buffer->GetDesc().byteWidth;
    if (b->ring) {
        // No-overwrite writes leave what earlier draws read as it was: the frame's copy takes the
        // new bytes in place. Any other write renames the buffer.
        if (kind == MapKind::kWriteNoOverwrite && b->currentSerial == m_serial &&
            b->currentMapped != nullptr) {
            // The whole buffer is copied, not just the part written. That is harmless to earlier
            // draws as long as the caller kept the no-overwrite promise: the bytes they read are
            // written again with the same values.
            std::memcpy(b->currentMapped, buffer->GetBytes(0), size);
            return;
        }
        // Renaming leaves the old piece as it was, for the draws already recorded with it. With
        // the serial at 0 the call below sees a stale copy and takes a new piece: two draws with a
        // write between them read two different offsets.
        b->currentSerial = 0;
        // Only the side effect of ResolveBuffer is wanted, the new piece in the buffer's record.
        VkBuffer unused;
        VkDeviceSize unusedOffset;
        ResolveBuffer(buffer, &unused, &unusedOffset);
        return;
    }
    if (b->host) {
        // Mapped memory has a single copy, so the GPU must be done with its last use before the
        // bytes change. This is the one path here that can make the CPU wait.
        WaitForCpu(b->lastGpuUse);
        std::memcpy(b->memory.mapped, buffer->GetBytes(0), size);
        return;
    }
    // A buffer the GPU also writes: the new bytes are copied in, in order with the draws.
    EndRendering();
    // Earlier draws or dispatches may still read or write the buffer. The barrier puts the copy
    // after them.
    BarrierIfNeeded();
    const RingPiece piece = RingAlloc(size, 16);
    if (piece.mapped == nullptr) return;
    std::memcpy(piece.mapped, buffer->GetBytes(0), size);
    // The members are source offset, destination offset and size: from the ring piece to the start
    // of the buffer.
    VkBufferCopy region{piece.offset, 0, size};
    vkCmdCopyBuffer(m_frames[m_frameIndex].cmd, piece.buffer, b->buffer, 1, &region);
    b->lastGpuUse = m_serial;
    NeedBarrier();
}

// Carries one subresource from the CPU's bytes to the GPU. A staging texture is a mapped buffer
// and is written directly; an image gets its bytes through the ring and a copy command.
void VulkanBackend::WriteTexture(Texture* texture, uint32_t subresource) {
    TextureNative* t = NativeOf<TextureNative>(texture);
    const SubresourceLayout* layout = texture->GetLayout(subresource);
    if (t == nullptr || layout == nullptr) return;
    if (t->staging != VK_NULL_HANDLE) {
        // Staging memory is not renamed, so the GPU's last copy from or to it has to be finished
        // first.
        WaitForCpu(t->lastGpuUse);
        std::memcpy(t->memory.mapped + layout->offset, texture->GetBytes(subresource), layout->size);
        return;
    }
    EndRendering();
    BarrierIfNeeded();
    // Vulkan wants the buffer offset at a multiple of the texel or block size. An offset aligned
    // to 16 fits sizes of 1, 2, 4, 8 and 16 bytes.
    const RingPiece piece = RingAlloc(layout->size, 16);
    if (piece.mapped == nullptr) return;
    std::memcpy(piece.mapped, texture->GetBytes(subresource), layout->size);
    // Row length and image height stay 0, which tells Vulkan that the rows are tightly packed. The
    // layout's bytes therefore must have no padding between rows.
    VkBufferImageCopy region{};
    region.bufferOffset = piece.offset;
    region.imageSubresource = LayersOf(*t, subresource);
    region.imageExtent = {layout->width, layout->height, layout->depth};
    vkCmdCopyBufferToImage(m_frames[m_frameIndex].cmd, piece.buffer, t->image, VK_IMAGE_LAYOUT_GENERAL, 1,
                           &region);
    t->lastGpuUse = m_serial;
    NeedBarrier();
}

// Copies a whole resource in the order of the commands. The path depends on where each side lives:
// ring, buffer, staging buffer or image. Both sides are taken to have the same kind and shape,
// since the destination's size and layout describe the region for both.
void VulkanBackend::CopyResource(Resource* destination, Resource* source) {
    VkCommandBuffer cmd = m_frames[m_frameIndex].cmd;
    if (destination->GetDimension() == ResourceDimension::kBuffer) {
        Buffer* dst = static_cast<Buffer*>(destination);
        Buffer* src = static_cast<Buffer*>(source);
        BufferNative* d = NativeOf<BufferNative>(dst);
        BufferNative* s = NativeOf<BufferNative>(src);
        if (d == nullptr || s == nullptr) return;
        // A ring buffer has no fixed GPU copy to receive a copy command. A discard write gives it
        // a new piece filled from its CPU bytes, so draws recorded before the copy still read the
        // old contents.
        if (d->ring) {
            // The front copied the bytes: the destination takes them as any other write.
            WriteBuffer(dst, MapKind::kWriteDiscard);
            return;
        }
        EndRendering();
        BarrierIfNeeded();
        VkBuffer from;
        VkDeviceSize offset;
        // The source may itself be a ring buffer, so its place is asked for rather than assumed to
        // be offset 0 of its own buffer.
        ResolveBuffer(src, &from, &offset);
        VkBufferCopy region{offset, 0, dst->GetDesc().byteWidth};
        vkCmdCopyBuffer(cmd, from, d->buffer, 1, &region);
        d->lastGpuUse = m_serial;
        NeedBarrier();
        return;
    }
    Texture* dst = static_cast<Texture*>(destination);
    Texture* src = static_cast<Texture*>(source);
    TextureNative* d = NativeOf<TextureNative>(dst);
    TextureNative* s = NativeOf<TextureNative>(src);
    if (d == nullptr || s == nullptr) return;
    EndRendering();
    BarrierIfNeeded();
    const uint32_t count = dst->GetSubresourceCount();
    // Both sides are buffers with the same subresource layout, so one copy of all the bytes does
    // for every mip and layer.
    if (d->staging != VK_NULL_HANDLE && s->staging != VK_NULL_HANDLE) {
        VkBufferCopy region{0, 0, dst->GetByteSize()};
        vkCmdCopyBuffer(cmd, s->staging, d->staging, 1, &region);
    } else if (d->staging != VK_NULL_HANDLE || s->staging != VK_NULL_HANDLE) {
        // One side is a staging buffer and the other an image. The regions are the same in both
        // directions, as each pairs a buffer offset with an image subresource; only the command
        // differs.
        const bool toBuffer = d->staging != VK_NULL_HANDLE;
        const TextureNative& image = toBuffer ? *s : *d;
        std::vector<VkBufferImageCopy> regions;
        for (uint32_t sub = 0; sub < count; ++sub) {
            const SubresourceLayout* layout = dst->GetLayout(sub);
            VkBufferImageCopy region{};
            region.bufferOffset = layout->offset;
            region.imageSubresource = LayersOf(image, sub);
            // A copy between a buffer and an image may name one aspect per region. For a combined
            // depth and stencil image that is depth; for other images it is the aspect they have.
            region.imageSubresource.aspectMask =
                image.aspects == (VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT)
                    ? VK_IMAGE_ASPECT_DEPTH_BIT
                    : image.aspects;
            region.imageExtent = {layout->width, layout->height, layout->depth};
            regions.push_back(region);
        }
        if (toBuffer) {
            vkCmdCopyImageToBuffer(cmd, s->image, VK_IMAGE_LAYOUT_GENERAL, d->staging,
                                   static_cast<uint32_t>(regions.size()), regions.data());
        } else {
            vkCmdCopyBufferToImage(cmd, s->staging, d->image, VK_IMAGE_LAYOUT_GENERAL,
                                   static_cast<uint32_t>(regions.size()), regions.data());
        }
    } else {
        std::vector<VkImageCopy> regions;
        // One region per mip takes all layers at once. Mips run fastest in the numbering, so
        // subresource `mip` is that mip of layer 0, and the other layers have the same size.
        for (uint32_t mip = 0; mip < d->mips; ++mip) {
            const SubresourceLayout* layout = dst->GetLayout(mip);
            VkImageCopy region{};
            region.srcSubresource = {s->aspects, mip, 0, s->layers};
            region.dstSubresource = {d->aspects, mip, 0, d->layers};
            region.extent = {layout->width, layout->height, layout->depth};
            regions.push_back(region);
        }
        vkCmdCopyImage(cmd, s->image, VK_IMAGE_LAYOUT_GENERAL, d->image, VK_IMAGE_LAYOUT_GENERAL,
                       static_cast<uint32_t>(regions.size()), regions.data());
    }
    // The staging side needs this as much as the images do: BeforeMapRead and WriteTexture wait on
    // this serial before touching the mapped bytes.
    d->lastGpuUse = m_serial;
    s->lastGpuUse = m_serial;
    NeedBarrier();
}

// Brings the CPU's bytes up to date before the caller reads them. Only mapped memory can be read
// back, so for ring buffers, GPU-only buffers and images it returns and the CPU's bytes stay as
// they are. To read an image, it is first copied into a staging texture.
void VulkanBackend::BeforeMapRead(Resource* resource, uint32_t subresource) {
    const SubresourceLayout* layout = resource->GetLayout(subresource);
    uint8_t* bytes = resource->MutableBytes(subresource);
    if (layout == nullptr || bytes == nullptr) return;
    if (resource->GetDimension() == ResourceDimension::kBuffer) {
        BufferNative* b = NativeOf<BufferNative>(resource);
        if (b == nullptr || !b->host) return;
        // The copy that filled the memory has to have run, not just been recorded, before the
        // bytes are read.
        WaitForCpu(b->lastGpuUse);
        std::memcpy(bytes, b->memory.mapped, layout->size);
        return;
    }
    TextureNative* t = NativeOf<TextureNative>(resource);
    if (t == nullptr || t->staging == VK_NULL_HANDLE) return;
    WaitForCpu(t->lastGpuUse);
    std::memcpy(bytes, t->memory.mapped + layout->offset, layout->size);
}

// ---------------------------------------------------------------------------------------------
// Descriptors.

bool VulkanBackend::BindDescriptors(Recorder& r, const BoundState& state, const LayoutRecord& layout,
                                    VkPipelineBindPoint point) {
    // A pipeline whose shaders declare no resources needs no set, and leaving here keeps what is
    // bound.
    if (layout.bindings.empty()) return true;
    const size_t n = layout.bindings.size();
    // Kept from draw to draw (emptied, not freed).
    std::vector<VkWriteDescriptorSet>& writes = r.writes;
    // The three info arrays and the offsets run alongside the layout's bindings: element i belongs
    // to binding i, whichever of the arrays its type uses.
    std::vector<VkDescriptorBufferInfo>& buffers = r.bufferInfos;
    std::vector<VkDescriptorImageInfo>& images = r.imageInfos;
    std::vector<VkBufferView>& texels = r.texelViews;
    std::vector<uint32_t>& offsets = r.dynamicOffsets;
    // Every element is written below; the writes themselves are made only for a new set.
    if (buffers.size() < n) {
        // The arrays are sized together, so testing one is enough, and they only grow: a layout
        // with fewer bindings uses the front part. Growing happens before any address into them is
        // taken for the writes below.
        writes.resize(n);
        buffers.resize(n);
        images.resize(n);
        texels.resize(n);
    }
    offsets.clear();
    for (size_t i = 0; i < n; ++i) {
        const VkDescriptorSetLayoutBinding& lb = layout.bindings[i];
        // The stage and its own slot number are won back from the shifted binding. In a graphics
        // pipeline binding 530 is at or above the pixel base of 512, so it is the pixel stage with
        // 18, and 18 - 16 is texture slot 2. The higher base is tested first, as a pixel binding
        // is also above the geometry base. Compute bindings are not shifted.
        Stage stage = Stage::kVertex;
        uint32_t relative = lb.binding;
        if (point == VK_PIPELINE_BIND_POINT_COMPUTE) {
            stage = Stage::kCompute;
        } else if (lb.binding >= kPixelBindingBase) {
            stage = Stage::kPixel;
            relative -= kPixelBindingBase;
        } else if (lb.binding >= kGeometryBindingBase) {
            stage = Stage::kGeometry;
            relative -= kGeometryBindingBase;
        }
        const StageBindings& sb = state.stages[static_cast<uint32_t>(stage)];
        texels[i] = m_nullTexelView;
        images[i] = {VK_NULL_HANDLE, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL};
        buffers[i] = {m_nullBuffer, 0, VK_WHOLE_SIZE};
        // The shape the shader expects, for an empty slot's stand-in.
        const SpirvImageShape& shape = layout.shapes[i];
        switch (lb.descriptorType) {
            case VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER:
            case VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC: {
                Buffer* buffer = relative < kConstantBufferSlots ? sb.constantBuffers[relative] : nullptr;
                VkDeviceSize offset = 0;
                if (buffer != nullptr) {
                    VkBuffer handle;
                    ResolveBuffer(r, buffer, &handle, &offset);
                    // The range is the buffer's full size, so for a ring buffer the shader sees
                    // its piece and not the rest of the ring.
                    buffers[i] = {handle, offset, buffer->GetDesc().byteWidth};
                }
                if (lb.descriptorType == VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC) {
                    // The place in the ring goes into the dynamic offset and the descriptor says
                    // 0, so the set's key stays the same when the block moves. An empty slot adds
                    // an offset of 0 as well, because Vulkan wants exactly one for each dynamic
                    // binding.
                    buffers[i].offset = 0;
                    offsets.push_back(static_cast<uint32_t>(offset));
                }
                break;
            }
            case VK_DESCRIPTOR_TYPE_SAMPLER: {
                // A binding below the sampler range would wrap around to a huge slot here, which
                // the comparison on the next line turns into the null sampler.
                const uint32_t slot = relative - kSamplerBinding;
                images[i].sampler = SamplerFor(slot < kSamplerSlots ? sb.samplers[slot] : nullptr);
                break;
            }
            case VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE:
            case VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER:
            case VK_DESCRIPTOR_TYPE_STORAGE_BUFFER:
            case VK_DESCRIPTOR_TYPE_STORAGE_IMAGE:
            case VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER: {
                View* view = nullptr;
                if (relative >= kUnorderedBinding && relative < kUnorderedBinding + kUnorderedAccessSlots) {
                    if (stage == Stage::kCompute) view = state.unorderedViews[relative - kUnorderedBinding];
                } else if (relative >= kShaderResourceBinding && relative < kSamplerBinding) {
                    view = sb.resources[relative - kShaderResourceBinding];
                }
                ViewNative* v = NativeOf<ViewNative>(view);
                if (lb.descriptorType == VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE) {
                    images[i].imageView =
                        v != nullptr && v->view != VK_NULL_HANDLE ? v->view : NullView(shape);
                } else if (lb.descriptorType == VK_DESCRIPTOR_TYPE_STORAGE_IMAGE) {
                    images[i].imageView =
                        v != nullptr && v->view != VK_NULL_HANDLE ? v->view : m_nullStorageView;
                } else if (lb.descriptorType == VK_DESCRIPTOR_TYPE_STORAGE_BUFFER) {
                    // A view that was not made for block access, for example a typed buffer view,
                    // has no usable offset and range. The null buffer set above then stays.
                    if (v != nullptr && v->storageBlock) {
                        BufferNative* b = NativeOf<BufferNative>(view->GetResource());
                        buffers[i] = {b->buffer, v->offset, v->range_bytes};
                        // Records are the frame thread's, so a worker does not write the serial
                        // here.
                        if (r.worker == nullptr) b->lastGpuUse = m_serial;
                    }
                } else if (v != nullptr && v->bufferView != VK_NULL_HANDLE) {
                    texels[i] = v->bufferView;
                }
                // Textures of all the view kinds above are marked in one place. The buffer's
                // dimension is ruled out first because its native record is of another type.
                if (r.worker == nullptr && view != nullptr &&
                    view->GetResource()->GetDimension() != ResourceDimension::kBuffer) {
                    if (TextureNative* t = NativeOf<TextureNative>(view->GetResource()))
                        t->lastGpuUse = m_serial;
                }
                break;
            }
            default:
                break;
        }
    }
    // The set is found by what it holds: each binding's handles, offset and range (a dynamic
    // block's offset is not part of it).
    std::vector<uint64_t>& key = r.setKey;
    // Three words for each binding whatever its type, so entry i is at i * 3 and two layouts of
    // equal length have keys of equal length.
    key.resize(n * 3);
    // The hash only narrows the search. The key itself and the layout are also passed to Find and
    // Insert, so two sets can be told apart when their hashes agree.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < n; ++i) {
        uint64_t* k = &key[i * 3];
        switch (layout.bindings[i].descriptorType) {
            case VK_DESCRIPTOR_TYPE_SAMPLER:
            case VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE:
            case VK_DESCRIPTOR_TYPE_STORAGE_IMAGE:
                // Samplers and images share this form: the part a type does not use is null from
                // the start, so it adds nothing that could differ.
                k[0] = HandleBits(images[i].imageView);
                k[1] = HandleBits(images[i].sampler);
                k[2] = 0;
                break;
            case VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER:
            case VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER:
                k[0] = HandleBits(texels[i]);
                k[1] = k[2] = 0;
                break;
            default:
                k[0] = HandleBits(buffers[i].buffer);
                // For a dynamic block this is the 0 set above. Draws that differ only in where
                // their blocks lie in the ring share one set.
                k[1] = buffers[i].offset;
                k[2] = buffers[i].range;
                break;
        }
        for (int j = 0; j < 3; ++j) hash = (hash ^ k[j]) * 0x100000001b3ull;
    }
    // Multiplication carries differences upwards only, so the high bits are folded down for a
    // table that picks its place by the low ones.
    hash ^= hash >> 29;
    const uint32_t keyLength = static_cast<uint32_t>(key.size());
    VkDescriptorSet set = r.sets->Find(&layout, hash, key.data(), keyLength);
    if (set == VK_NULL_HANDLE) {
        set = AllocateSet(*r.pools, layout.setLayout);
        // With no set to be had the caller gives up the draw or dispatch; nothing has been bound
        // for it.
        if (set == VK_NULL_HANDLE) return false;
        for (size_t i = 0; i < n; ++i) {
            VkWriteDescriptorSet& w = writes[i];
            w = VkWriteDescriptorSet{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
            w.dstSet = set;
            w.dstBinding = layout.bindings[i].binding;
            w.descriptorCount = 1;
            w.descriptorType = layout.bindings[i].descriptorType;
            // All three pointers are filled in without regard to the type. Vulkan reads the one
            // the descriptor type calls for and ignores the others.
            w.pBufferInfo = &buffers[i];
            w.pImageInfo = &images[i];
            w.pTexelBufferView = &texels[i];
        }
        vkUpdateDescriptorSets(m_vk, static_cast<uint32_t>(n), writes.data(), 0, nullptr);
        // Inserted after the update, so a set that can be found is fully written. Sets in the
        // table are not written again, which matters because commands already recorded may be
        // using them.
        r.sets->Insert(&layout, hash, key.data(), keyLength, set);
        ++r.descriptorSetsWritten;
    }
    // Graphics and compute each have their own bound set in a command buffer, so a dispatch
    // between two draws does not make the second draw bind its set again.
    BoundSet& bound = r.boundSets[point == VK_PIPELINE_BIND_POINT_COMPUTE ? 1 : 0];
    if (bound.layout == layout.layout && bound.set == set && bound.offsets.size() == offsets.size()) {
        uint32_t differ = 0;
        // The differences of all offsets are gathered and tested once. The sizes were compared
        // before, so both arrays can be read to the same length.
        for (size_t i = 0; i < offsets.size(); ++i) differ |= bound.offsets[i] ^ offsets[i];
        if (differ == 0) return true;
    }
    // When only a uniform block has moved, this call is the whole cost: the same set with new
    // offsets. The offsets are in the order of the binding numbers, as Vulkan expects.
    vkCmdBindDescriptorSets(r.cmd, point, layout.layout, 0, 1, &set, static_cast<uint32_t>(offsets.size()),
                            offsets.data());
    bound.layout = layout.layout;
    bound.set = set;
    bound.offsets = offsets;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Draws and dispatches.

bool VulkanBackend::PrepareDraw(Recorder& r, const BoundState& state, bool indexed) {
    // False at any point means that the draw must not be recorded. Returning midway is harmless,
    // because the recorder's notes are updated right after each command and so still match the
    // command buffer.
    if (state.stages[0].shader == nullptr) return false;
    const VkPrimitiveTopology topology = TopologyOf(state.topology);
    if (topology == VK_PRIMITIVE_TOPOLOGY_MAX_ENUM) return false;
    // Buffers that take their bytes into this frame's ring are resolved before rendering starts.
    // (A worker's secondary is begun inside its targets' rendering.)
    if (r.worker == nullptr && (m_lost || !EnsureRendering(state))) return false;
    // This must follow EnsureRendering, which fills in the formats and the sample count that the
    // key is made of.
    const PipelineRecord* pipeline = GraphicsPipeline(r, state);
    if (pipeline == nullptr || pipeline->pipeline == VK_NULL_HANDLE) return false;
    VkCommandBuffer cmd = r.cmd;
    if (r.boundPipeline != pipeline->pipeline) {
        vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline->pipeline);
        r.boundPipeline = pipeline->pipeline;
    }
    for (uint32_t s = 0; s < 3; ++s) {
        Shader* shader = state.stages[s].shader;
        const ShaderNative* native = NativeOf<ShaderNative>(shader);
        if (shader != nullptr && (native == nullptr || native->module == VK_NULL_HANDLE)) {
            ++r.drawsWithoutProgram;
            break;
        }
    }
    // Viewports, flipped in y (see the conventions in vk_backend.h), and scissors.
    VkViewport viewports[kViewportSlots];
    VkRect2D scissors[kViewportSlots];
    // Without the multi-viewport feature Vulkan allows just one; with it, the count is held to
    // what both the device and the local arrays can take.
    const uint32_t most =
        m_features.multiViewport ? std::min(m_properties.limits.maxViewports, kViewportSlots) : 1u;
    // The lower bound of 1 matters when the state sets no viewport: one is still needed, and the
    // loop fills it with the whole target.
    uint32_t count = std::clamp(state.viewportCount, 1u, most);
    for (uint32_t i = 0; i < count; ++i) {
        Viewport v = state.viewportCount != 0 ? state.viewports[i]
                                              : Viewport{0,
                                                         0,
                                                         static_cast<float>(r.renderExtent.width),
                                                         static_cast<float>(r.renderExtent.height),
                                                         0,
                                                         1};
        // The origin moves to the bottom edge and the height turns negative, which makes y point
        // up. A 1920 by 1080 viewport at 0,0 becomes {0, 1080, 1920, -1080}.
        viewports[i] = {v.x, v.y + v.height, v.width, -v.height, v.minDepth, v.maxDepth};
        // Vulkan does not accept a width of 0, so an empty viewport is replaced by a single pixel.
        if (v.width <= 0 || v.height <= 0) viewports[i] = {0, 0, 1, 1, 0, 1};
        const RasterizerDesc raster =
            state.rasterizer != nullptr ? state.rasterizer->GetDesc() : RasterizerDesc{};
        if (raster.scissor) {
            // Within this block `r` is the rectangle and hides the recorder. A viewport beyond the
            // given scissors gets a default rectangle.
            const Rect r = i < state.scissorCount ? state.scissors[i] : Rect{};
            // Vulkan refuses negative scissor offsets, so the corner is moved to 0 and the size is
            // measured from there: left -10 and right 50 give offset 0 and width 50. A rectangle
            // that is inside out gets size 0 rather than wrapping around to a huge unsigned one.
            const int32_t left = std::max(r.left, 0), top = std::max(r.top, 0);
            scissors[i] = {{left, top},
                           {static_cast<uint32_t>(std::max(r.right - left, 0)),
                            static_cast<uint32_t>(std::max(r.bottom - top, 0))}};
        } else {
            // Vulkan has no switch to turn the scissor off, so the full target takes its place.
            scissors[i] = {{0, 0}, r.renderExtent};
        }
    }
    // Dynamic state and buffers are recorded when they differ from what the command buffer has.
    DynamicState& d = r.dynamic;
    // The count is compared before the contents, so memcmp reads only entries that were recorded.
    // The notes are invalid until a first draw has recorded all four groups of state.
    if (!d.valid || d.viewportCount != count ||
        std::memcmp(d.viewports, viewports, sizeof(VkViewport) * count) != 0 ||
        std::memcmp(d.scissors, scissors, sizeof(VkRect2D) * count) != 0) {
        // Viewports and scissors go together because Vulkan requires their counts to be equal at
        // the draw.
        vkCmdSetViewportWithCount(cmd, count, viewports);
        vkCmdSetScissorWithCount(cmd, count, scissors);
        d.viewportCount = count;
        std::memcpy(d.viewports, viewports, sizeof(VkViewport) * count);
        std::memcpy(d.scissors, scissors, sizeof(VkRect2D) * count);
    }
    if (!d.valid || std::memcmp(d.blendConstants, state.blendFactor, sizeof d.blendConstants) != 0) {
        vkCmdSetBlendConstants(cmd, state.blendFactor);
        std::memcpy(d.blendConstants, state.blendFactor, sizeof d.blendConstants);
    }
    if (!d.valid || d.stencilRef != state.stencilRef) {
        vkCmdSetStencilReference(cmd, VK_STENCIL_FACE_FRONT_AND_BACK, state.stencilRef);
        d.stencilRef = state.stencilRef;
    }
    if (!d.valid || d.topology != topology) {
        vkCmdSetPrimitiveTopology(cmd, topology);
        d.topology = topology;
    }
    // Set only now, after all four groups have been compared: set any earlier, it would let a
    // later group be skipped on the strength of notes that were not yet made.
    d.valid = true;
    // Vertex buffers of the slots the pipeline reads.
    for (uint32_t slots = pipeline->vertexSlots; slots != 0; slots &= slots - 1) {
        // Takes the lowest set bit, and the loop's step clears it. Slots 0 and 2, binary 101, give
        // 0 and then 2.
        const uint32_t slot = static_cast<uint32_t>(__builtin_ctz(slots));
        // A slot the pipeline reads but the state leaves empty is fed from the null buffer, since
        // Vulkan needs something bound there.
        VkBuffer handle = m_nullBuffer;
        VkDeviceSize offset = 0;
        if (state.vertexBuffers[slot] != nullptr) ResolveBuffer(r, state.vertexBuffers[slot], &handle, &offset);
        offset += state.offsets[slot];
        const VkDeviceSize stride = state.strides[slot];
        // A buffer rewritten since the last draw has a new ring piece and so another offset, which
        // makes this test fail as it should. The bit per slot says whether the noted values were
        // ever recorded.
        if ((d.vertexValid & (1u << slot)) != 0 && d.vertexBuffers[slot] == handle &&
            d.vertexOffsets[slot] == offset && d.vertexStrides[slot] == stride)
            continue;
        // The null pointer is for the sizes, meaning up to the end of the buffer. The stride
        // passed here is the one the pipeline left open.
        vkCmdBindVertexBuffers2(cmd, slot, 1, &handle, &offset, nullptr, &stride);
        d.vertexValid |= 1u << slot;
        d.vertexBuffers[slot] = handle;
        d.vertexOffsets[slot] = offset;
        d.vertexStrides[slot] = stride;
    }
    if (indexed) {
        // An indexed draw without an index buffer is dropped, and so not counted as submitted.
        if (state.indexBuffer == nullptr) return false;
        VkBuffer handle;
        VkDeviceSize offset;
        ResolveBuffer(r, state.indexBuffer, &handle, &offset);
        offset += state.indexOffset;
        // Anything other than the 16-bit format is read as 32-bit indices.
        const VkIndexType type =
            state.indexFormat == Format::kR16Uint ? VK_INDEX_TYPE_UINT16 : VK_INDEX_TYPE_UINT32;
        if (!d.indexValid || d.indexBuffer != handle || d.indexOffset != offset || d.indexType != type) {
            vkCmdBindIndexBuffer(cmd, handle, offset, type);
            d.indexValid = true;
            d.indexBuffer = handle;
            d.indexOffset = offset;
            d.indexType = type;
        }
    }
    // Comes last because it needs the pipeline's layout. A failure here leaves the other state
    // recorded and noted, ready for the next draw.
    if (!BindDescriptors(r, state, *pipeline->layout, VK_PIPELINE_BIND_POINT_GRAPHICS)) return false;
    ++r.drawsSubmitted;
    return true;
}

// Turns the engine's argument words into Vulkan's calls. It does no checks, so PrepareDraw must
// have returned true on the same command buffer.
void VulkanBackend::RecordDraw(VkCommandBuffer cmd, CommandOp op, const uint32_t* a) {
    switch (op) {
        case CommandOp::kDraw:
            // A plain draw is one instance starting at instance 0; the words are the vertex count
            // and the first vertex.
            vkCmdDraw(cmd, a[0], 1, a[1], 0);
            break;
        case CommandOp::kDrawIndexed:
            // The third word is the base vertex, carried as unsigned. The cast brings back a
            // negative value: 0xFFFFFFFF is -1.
            vkCmdDrawIndexed(cmd, a[0], 1, a[1], static_cast<int32_t>(a[2]), 0);
            break;
        case CommandOp::kDrawInstanced:
            vkCmdDraw(cmd, a[0], a[1], a[2], a[3]);
            break;
        case CommandOp::kDrawIndexedInstanced:
            vkCmdDrawIndexed(cmd, a[0], a[1], a[2], 0, a[3]);
            break;
        default:
            break;
    }
}

void VulkanBackend::Draw(Context& context, CommandOp op, const uint32_t* a) {
    // A deferred context records on its own, into secondaries, and must not touch m_main or the
    // frame's command buffer.
    if (context.IsDeferred()) {
        DeferredDraw(context, op, a);
        return;
    }
    if (m_list != nullptr) {
        // The list's draws are in its secondaries: each piece runs at its first draw.
        const uint32_t index = m_listDraw++;
        // With pieces for draws 0 to 2 and 3 to 4, draw 0 runs the first piece and draws 1 and 2
        // do nothing. At draw 3 the first piece has ended (endDraw 3 <= 3), so the second becomes
        // current and runs.
        const std::vector<ListPiece>& pieces = m_list->pieces;
        while (m_listPiece < pieces.size() && pieces[m_listPiece].endDraw <= index) ++m_listPiece;
        if (m_listPiece < pieces.size() && pieces[m_listPiece].firstDraw == index)
            ExecutePiece(context, pieces[m_listPiece]);
        return;
    }
    const bool indexed = op == CommandOp::kDrawIndexed || op == CommandOp::kDrawIndexedInstanced;
    const bool prepared = PrepareDraw(m_main, context.GetState(), indexed);
    // Traced after the preparation, so the line can say whether the draw was really made.
    if (Tracing()) {
        const bool instanced = op == CommandOp::kDrawInstanced || op == CommandOp::kDrawIndexedInstanced;
        // The op carries two to four words, so the third and fourth are read only for the ops that
        // have them.
        const uint32_t four[4] = {a[0], a[1], instanced || indexed ? a[2] : 0, instanced ? a[3] : 0};
        TraceDraw(context.GetState(), indexed ? "draw indexed" : "draw", four, prepared);
    }
    if (!prepared) return;
    RecordDraw(m_frames[m_frameIndex].cmd, op, a);
}

void VulkanBackend::DrawIndirect(Context& immediate, Buffer* args, uint32_t offset) {
    // The arguments are those of an indexed draw, so an index buffer is required as for a direct
    // one.
    const bool prepared = PrepareDraw(m_main, immediate.GetState(), true);
    if (Tracing()) {
        const uint32_t none[4] = {offset, 0, 0, 0};
        TraceDraw(immediate.GetState(), "draw indirect", none, prepared);
    }
    if (!prepared) return;
    // The arguments' order is the GPU's own indexed indirect record.
    VkBuffer handle;
    VkDeviceSize base;
    // Resolving records no command, so it can be done here with the rendering already open.
    ResolveBuffer(args, &handle, &base);
    // One record is drawn, so the stride of 0 between records is not used.
    vkCmdDrawIndexedIndirect(m_frames[m_frameIndex].cmd, handle, base + offset, 1, 0);
}

void VulkanBackend::Dispatch(Context& immediate, uint32_t x, uint32_t y, uint32_t z) {
    const BoundState& state = immediate.GetState();
    // The lookup comes first, so a dispatch that cannot run leaves an open rendering undisturbed.
    const PipelineRecord* pipeline = ComputePipeline(state.stages[3].shader);
    if (pipeline == nullptr || pipeline->pipeline == VK_NULL_HANDLE || m_lost) {
        ++m_dispatchesSkipped;
        return;
    }
    EndRendering();
    BarrierIfNeeded();
    VkCommandBuffer cmd = m_frames[m_frameIndex].cmd;
    // The compute bind point is separate from the graphics one, so the pipeline noted in
    // boundPipeline is still bound for the next draw.
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline->pipeline);
    if (!BindDescriptors(m_main, state, *pipeline->layout, VK_PIPELINE_BIND_POINT_COMPUTE)) return;
    vkCmdDispatch(cmd, x, y, z);
    // The shader may have written any of the bound views. The serial is set on all of them,
    // including those the shader does not declare, which BindDescriptors did not see.
    for (UnorderedAccessView* view : state.unorderedViews) {
        if (view == nullptr) continue;
        Resource* r = view->GetResource();
        if (r->GetDimension() == ResourceDimension::kBuffer) {
            if (BufferNative* b = NativeOf<BufferNative>(r)) b->lastGpuUse = m_serial;
        } else if (TextureNative* t = NativeOf<TextureNative>(r)) {
            t->lastGpuUse = m_serial;
        }
    }
    // Draws, copies and other dispatches may read what this one wrote. Each dispatch starts by
    // recording the barrier that is due, so one dispatch can use the results of the one before.
    NeedBarrier();
}

// ---------------------------------------------------------------------------------------------
// Clears, mips, resolves.

void VulkanBackend::ClearRenderTarget(RenderTargetView* view, const float* color) {
    // Clears with a transfer command instead of a load operation. That lets EnsureRendering load
    // its targets in all cases, and a target can be cleared whether or not it is bound.
    ViewNative* v = NativeOf<ViewNative>(view);
    TextureNative* t = NativeOf<TextureNative>(view->GetResource());
    if (v == nullptr || t == nullptr || t->image == VK_NULL_HANDLE) return;
    EndRendering();
    BarrierIfNeeded();
    VkClearColorValue value;
    std::memcpy(value.float32, color, 16);
    const Format format = view->GetDesc().format;
    const FormatKind kind = GetFormatInfo(format).kind;
    // Vulkan reads the clear value as integers for these formats, and the bits of a float would
    // come out as nonsense: 3.0f has to become 3, not 0x40400000. The union lets the signed member
    // serve unsigned formats for values both can hold.
    if (kind == FormatKind::kUint || kind == FormatKind::kSint) {
        for (int i = 0; i < 4; ++i) value.int32[i] = static_cast<int32_t>(color[i]);
    }
    // The range is the view's own, so a view of one mip or slice leaves the rest of the image
    // alone.
    vkCmdClearColorImage(m_frames[m_frameIndex].cmd, t->image, VK_IMAGE_LAYOUT_GENERAL, &value, 1, &v->range);
    t->lastGpuUse = m_serial;
    NeedBarrier();
}

void VulkanBackend::ClearDepthStencil(DepthStencilView* view, uint32_t flags, float depth, uint8_t stencil) {
    ViewNative* v = NativeOf<ViewNative>(view);
    TextureNative* t = NativeOf<TextureNative>(view->GetResource());
    if (v == nullptr || t == nullptr) return;
    EndRendering();
    BarrierIfNeeded();
    // A copy, because the aspects are chosen per call and the view's own range must stay whole.
    VkImageSubresourceRange range = v->range;
    range.aspectMask = 0;
    if (flags & clear_flags::kDepth) range.aspectMask |= VK_IMAGE_ASPECT_DEPTH_BIT;
    if (flags & clear_flags::kStencil) range.aspectMask |= VK_IMAGE_ASPECT_STENCIL_BIT;
    // Parts the image does not have are dropped, as Vulkan would reject them: clearing depth and
    // stencil on a depth-only image clears depth.
    range.aspectMask &= t->aspects;
    // The rendering was ended above for nothing in this case. The next draw opens it again and
    // loads what was there.
    if (range.aspectMask == 0) return;
    const VkClearDepthStencilValue value{depth, stencil};
    vkCmdClearDepthStencilImage(m_frames[m_frameIndex].cmd, t->image, VK_IMAGE_LAYOUT_GENERAL, &value, 1,
                                &range);
    t->lastGpuUse = m_serial;
    NeedBarrier();
}

void VulkanBackend::ClearUnordered(UnorderedAccessView* view, const uint32_t* values) {
    ViewNative* v = NativeOf<ViewNative>(view);
    if (v == nullptr) return;
    EndRendering();
    BarrierIfNeeded();
    VkCommandBuffer cmd = m_frames[m_frameIndex].cmd;
    Resource* resource = view->GetResource();
    if (resource->GetDimension() == ResourceDimension::kBuffer) {
        BufferNative* b = NativeOf<BufferNative>(resource);
        const ViewDesc& d = view->GetDesc();
        VkDeviceSize offset = v->offset, size = v->range_bytes;
        // A typed view keeps its range in elements. With a 32-bit format, first element 4 and 10
        // elements give offset 16 and size 40.
        if (!v->storageBlock) {
            const uint32_t bytes = BitsPerPixel(d.format) / 8;
            offset = VkDeviceSize{d.firstElement} * bytes;
            size = VkDeviceSize{d.elementCount} * bytes;
        }
        // vkCmdFillBuffer works in 32-bit words and takes neither an offset nor a size that is not
        // a multiple of 4. The size is rounded down in the call below: 10 becomes 8.
        if (b == nullptr || b->buffer == VK_NULL_HANDLE || offset % 4 != 0) return;
        vkCmdFillBuffer(cmd, b->buffer, offset, size / 4 * 4, values[0]);
        b->lastGpuUse = m_serial;
    } else {
        TextureNative* t = NativeOf<TextureNative>(resource);
        VkClearColorValue value;
        // The four words go in as bits, without conversion, so the caller gives them in the form
        // the image's format expects.
        std::memcpy(value.uint32, values, 16);
        vkCmdClearColorImage(cmd, t->image, VK_IMAGE_LAYOUT_GENERAL, &value, 1, &v->range);
        t->lastGpuUse = m_serial;
    }
    NeedBarrier();
}

// Makes each mip of the view's range from the one above it with a linear blit. The first level of
// the range is the source and is not written, so a view with one level records no blit.
void VulkanBackend::GenerateMips(ShaderResourceView* view) {
    ViewNative* v = NativeOf<ViewNative>(view);
    TextureNative* t = NativeOf<TextureNative>(view->GetResource());
    if (v == nullptr || t == nullptr || t->image == VK_NULL_HANDLE) return;
    EndRendering();
    BarrierIfNeeded();
    VkCommandBuffer cmd = m_frames[m_frameIndex].cmd;
    Texture* texture = static_cast<Texture*>(view->GetResource());
    const VkImageSubresourceRange& range = v->range;
    for (uint32_t mip = range.baseMipLevel + 1; mip < range.baseMipLevel + range.levelCount; ++mip) {
        // Subresource numbers below the mip count are the mips of layer 0. Its sizes hold for all
        // the layers in the range.
        const SubresourceLayout* from = texture->GetLayout(mip - 1);
        const SubresourceLayout* to = texture->GetLayout(mip);
        VkImageBlit blit{};
        blit.srcSubresource = {t->aspects, mip - 1, range.baseArrayLayer, range.layerCount};
        // The first corner of each box stays at 0, so each blit covers the whole level.
        blit.srcOffsets[1] = {static_cast<int32_t>(from->width), static_cast<int32_t>(from->height),
                              static_cast<int32_t>(from->depth)};
        blit.dstSubresource = {t->aspects, mip, range.baseArrayLayer, range.layerCount};
        blit.dstOffsets[1] = {static_cast<int32_t>(to->width), static_cast<int32_t>(to->height),
                              static_cast<int32_t>(to->depth)};
        vkCmdBlitImage(cmd, t->image, VK_IMAGE_LAYOUT_GENERAL, t->image, VK_IMAGE_LAYOUT_GENERAL, 1, &blit,
                       VK_FILTER_LINEAR);
        // The next blit reads the level just written, so a barrier is needed between each pair.
        // With 4 levels the chain is 0 to 1, 1 to 2, 2 to 3, and without the barriers a level
        // could be made from unfinished pixels.
        NeedBarrier();
        BarrierIfNeeded();
    }
    t->lastGpuUse = m_serial;
    NeedBarrier();
}

// Averages a multisampled subresource into a single-sample one, for one mip of one layer on each
// side. The destination's size sets the region, so the source level must be at least as large.
void VulkanBackend::Resolve(Texture* destination, uint32_t dstSub, Texture* source, uint32_t srcSub) {
    TextureNative* d = NativeOf<TextureNative>(destination);
    TextureNative* s = NativeOf<TextureNative>(source);
    if (d == nullptr || s == nullptr || d->image == VK_NULL_HANDLE || s->image == VK_NULL_HANDLE) return;
    EndRendering();
    BarrierIfNeeded();
    const SubresourceLayout* layout = destination->GetLayout(dstSub);
    VkImageResolve region{};
    region.srcSubresource = LayersOf(*s, srcSub);
    region.dstSubresource = LayersOf(*d, dstSub);
    region.extent = {layout->width, layout->height, 1};
    vkCmdResolveImage(m_frames[m_frameIndex].cmd, s->image, VK_IMAGE_LAYOUT_GENERAL, d->image,
                      VK_IMAGE_LAYOUT_GENERAL, 1, &region);
    d->lastGpuUse = s->lastGpuUse = m_serial;
    NeedBarrier();
}

// ---------------------------------------------------------------------------------------------
// Queries.

void VulkanBackend::QueryBegin(Query* query) {
    QueryNative* q = NativeOf<QueryNative>(query);
    if (q == nullptr || q->pool == VK_NULL_HANDLE) return;
    // Queries are begun and ended between renderings; the draws between count.
    EndRendering();
    VkCommandBuffer cmd = m_frames[m_frameIndex].cmd;
    // Vulkan requires a reset before a query is used again, and allows the reset only outside a
    // rendering.
    vkCmdResetQueryPool(cmd, q->pool, 0, 1);
    // Precise counting gives the number of samples that passed. Without the feature the result
    // only tells zero from not zero.
    vkCmdBeginQuery(cmd, q->pool, 0, m_features.occlusionQueryPrecise ? VK_QUERY_CONTROL_PRECISE_BIT : 0);
    if (!q->active) ++m_activeQueries;
    q->active = true;
}

void VulkanBackend::QueryEnd(Query* query) {
    QueryNative* q = NativeOf<QueryNative>(query);
    if (q == nullptr) return;
    // Set before the pool is looked at: kinds without a pool have nothing to record, but
    // QueryAnswer still needs to know which recording they were ended in.
    q->serial = m_serial;
    if (q->pool == VK_NULL_HANDLE) return;
    EndRendering();
    VkCommandBuffer cmd = m_frames[m_frameIndex].cmd;
    // A timestamp has no beginning, so its reset is done here. Written at the bottom of the pipe,
    // it is taken once the commands before it have finished.
    if (query->GetDesc().kind == QueryKind::kTimestamp) {
        vkCmdResetQueryPool(cmd, q->pool, 0, 1);
        vkCmdWriteTimestamp(cmd, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, q->pool, 0);
    } else if (q->active) {
        vkCmdEndQuery(cmd, q->pool, 0);
        q->active = false;
        if (m_activeQueries > 0) --m_activeQueries;
    }
}

Result VulkanBackend::QueryAnswer(Query* query, bool flush, bool wait, uint64_t* answer) {
    QueryNative* q = NativeOf<QueryNative>(query);
    if (q == nullptr) return Result::kNotReady;
    // The query was ended in the recording that is still open, so its result cannot come until
    // that is submitted. A caller that neither flushes nor waits is told to come back later.
    if (q->serial >= m_serial) {
        if (!flush && !wait) return Result::kNotReady;
        Flush();
    }
    if (wait) WaitSerial(q->serial);
    // When the caller did not ask to wait, this is where an unfinished submission is reported.
    if (!SerialDone(q->serial)) return Result::kNotReady;
    switch (query->GetDesc().kind) {
        // The answer is the clock's rate in ticks per second, worked out from the nanoseconds per
        // tick: a period of 40 gives 25,000,000. The lower bound keeps a period of 0 from dividing
        // by zero.
        case QueryKind::kTimestampDisjoint:
            *answer = static_cast<uint64_t>(1e9 / std::max(m_timestampPeriod, 1e-6f));
            return Result::kOk;
        // An event has no value of its own: that its submission is done is the answer.
        case QueryKind::kEvent:
            *answer = 1;
            return Result::kOk;
        default:
            break;
    }
    uint64_t value = 0;
    // No wait flag is needed, as the submission holding the query has been seen to finish.
    const VkResult r = vkGetQueryPoolResults(m_vk, q->pool, 0, 1, sizeof value, &value, sizeof value,
                                             VK_QUERY_RESULT_64_BIT);
    if (r == VK_NOT_READY) return Result::kNotReady;
    if (r != VK_SUCCESS) return Result::kDeviceLost;
    *answer = value;
    return Result::kOk;
}

// ---------------------------------------------------------------------------------------------
// Commands.

void VulkanBackend::Execute(Context& immediate, const Command& c, Object* const* objects,
                            const uint8_t* data) {
    // The entry point for applied commands other than the direct draws, which come through Draw. A
    // deferred context's commands are passed to its own recording before anything here touches the
    // frame.
    if (immediate.IsDeferred()) {
        DeferredExecute(immediate, c, objects, data);
        return;
    }
    // After a lost device commands are dropped silently; the caller learns of it from Present.
    if (m_lost) return;
    if (Tracing()) {
        char extra[96] = "";
        if (c.op == CommandOp::kClearRenderTarget) {
            float color[4];
            // The payload is a plain run of bytes with no promise of alignment, so values are
            // copied out rather than read through a cast pointer. The cases below do the same.
            std::memcpy(color, data, sizeof color);
            std::snprintf(extra, sizeof extra, "(%.3f %.3f %.3f %.3f)", color[0], color[1], color[2], color[3]);
        } else if (c.op == CommandOp::kClearDepthStencil) {
            float depth;
            std::memcpy(&depth, data, sizeof depth);
            std::snprintf(extra, sizeof extra, "(depth %.3f flags %u)", depth, c.args[0]);
        } else if (c.op == CommandOp::kDispatch) {
            std::snprintf(extra, sizeof extra, "(%u %u %u) cs=%s", c.args[0], c.args[1], c.args[2],
                          immediate.GetState().stages[3].shader != nullptr
                              ? immediate.GetState().stages[3].shader->GetName().c_str()
                              : "-");
        }
        // Only these two ops bring a second object, so objects[1] is not looked at for the others.
        const bool two = c.op == CommandOp::kCopyResource || c.op == CommandOp::kResolveSubresource;
        if (c.op == CommandOp::kClearRenderTarget || c.op == CommandOp::kClearDepthStencil ||
            c.op == CommandOp::kDispatch || c.op == CommandOp::kGenerateMips || two)
            TraceCall(c.op == CommandOp::kClearRenderTarget   ? "clear"
                      : c.op == CommandOp::kClearDepthStencil ? "clear depth"
                      : c.op == CommandOp::kDispatch          ? "dispatch"
                      : c.op == CommandOp::kGenerateMips      ? "mips"
                      : c.op == CommandOp::kCopyResource      ? "copy to/from"
                                                              : "resolve to/from",
                      c.op == CommandOp::kDispatch ? nullptr : objects[0], two ? objects[1] : nullptr, extra);
    }
    switch (c.op) {
        case CommandOp::kDrawIndexedInstancedIndirect:
            DrawIndirect(immediate, static_cast<Buffer*>(objects[0]), c.args[0]);
            break;
        case CommandOp::kDispatch:
            Dispatch(immediate, c.args[0], c.args[1], c.args[2]);
            break;
        case CommandOp::kClearRenderTarget: {
            float color[4];
            std::memcpy(color, data, sizeof color);
            ClearRenderTarget(static_cast<RenderTargetView*>(objects[0]), color);
            break;
        }
        case CommandOp::kClearDepthStencil: {
            float depth;
            std::memcpy(&depth, data, sizeof depth);
            ClearDepthStencil(static_cast<DepthStencilView*>(objects[0]), c.args[0], depth,
                              static_cast<uint8_t>(c.args[1]));
            break;
        }
        case CommandOp::kClearUnorderedView: {
            uint32_t values[4];
            std::memcpy(values, data, sizeof values);
            ClearUnordered(static_cast<UnorderedAccessView*>(objects[0]), values);
            break;
        }
        case CommandOp::kWriteSubresource:
        case CommandOp::kUpdateSubresource: {
            Resource* resource = static_cast<Resource*>(objects[0]);
            if (resource->GetDimension() == ResourceDimension::kBuffer) {
                BufferNative* b = NativeOf<BufferNative>(resource);
                // Applies while a list is run. Both sides keep the writes in the same order, so
                // the next unused entry is the one for this command, provided it names the same
                // buffer; otherwise the write is done in the normal way below.
                if (m_list != nullptr && c.op == CommandOp::kWriteSubresource && b != nullptr && b->ring &&
                    m_listWrite < m_list->writes.size() && m_list->writes[m_listWrite].buffer == resource) {
                    // The worker put the bytes in a piece of its own: it becomes the buffer's
                    // copy here, in the list's order.
                    const RingPiece& piece = m_list->writes[m_listWrite++].piece;
                    b->current = piece.buffer;
                    b->currentOffset = piece.offset;
                    b->currentMapped = piece.mapped;
                    // With the serial set, ResolveBuffer takes the piece as current, so later
                    // draws read it without another copy.
                    b->currentSerial = m_serial;
                    break;
                }
                // An update replaces the contents, so it counts as a discard; a write command
                // brings the kind of map it was made with.
                const MapKind kind = c.op == CommandOp::kWriteSubresource ? static_cast<MapKind>(c.args[0])
                                                                          : MapKind::kWriteDiscard;
                WriteBuffer(static_cast<Buffer*>(resource), kind);
            } else {
                // For textures the command's slot field carries the subresource number.
                WriteTexture(static_cast<Texture*>(resource), c.slot);
            }
            break;
        }
        case CommandOp::kCopyResource:
            CopyResource(static_cast<Resource*>(objects[0]), static_cast<Resource*>(objects[1]));
            break;
        case CommandOp::kResolveSubresource:
            Resolve(static_cast<Texture*>(objects[0]), c.args[0], static_cast<Texture*>(objects[1]),
                    c.args[1]);
            break;
        case CommandOp::kGenerateMips:
            GenerateMips(static_cast<ShaderResourceView*>(objects[0]));
            break;
        case CommandOp::kBegin:
            QueryBegin(static_cast<Query*>(objects[0]));
            break;
        case CommandOp::kEnd:
            QueryEnd(static_cast<Query*>(objects[0]));
            break;
        // Other ops record nothing. State changes need nothing here, because a draw or dispatch
        // reads the context's state as a whole.
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// The frame trace (VARO_GFX_TRACE_FRAME).

namespace {

// "#id WxH fN 'name'" of a view's texture (or buffer), as the trace shows it.
std::string DescribeView(const View* view) {
    if (view == nullptr) return "-";
    const Resource* r = view->GetResource();
    // snprintf cuts off what does not fit, so a long debug name shortens the text and cannot
    // overrun it.
    char text[160];
    if (r->GetDimension() == ResourceDimension::kBuffer) {
        std::snprintf(text, sizeof text, "#%u buffer", r->GetId());
    } else {
        const TextureDesc& d = static_cast<const Texture*>(r)->GetDesc();
        // The size is the texture's, at its top level, while the format is the view's, which can
        // differ from the texture's.
        std::snprintf(text, sizeof text, "#%u %ux%u f%u '%s'", r->GetId(), d.width, d.height,
                      static_cast<uint32_t>(view->GetDesc().format), r->GetDebugName().c_str());
    }
    return text;
}

}  // namespace

void VulkanBackend::TraceDraw(const BoundState& state, const char* what, const uint32_t* args, bool drawn) {
    const char* vs = state.stages[0].shader != nullptr ? state.stages[0].shader->GetName().c_str() : "-";
    const char* ps = state.stages[2].shader != nullptr ? state.stages[2].shader->GetName().c_str() : "-";
    // The four numbers are the draw's words as Draw or DrawIndirect passed them, with zeros where
    // the op has none; for an indirect draw the first is the byte offset of its arguments.
    std::string line = std::string("vk trace: ") + what + (drawn ? "" : " (NOT DRAWN)") + " [" +
                       std::to_string(args[0]) + " " + std::to_string(args[1]) + " " + std::to_string(args[2]) +
                       " " + std::to_string(args[3]) + "] vs=" + vs + " ps=" + ps + " rt=";
    for (uint32_t i = 0; i < kRenderTargetSlots; ++i)
        if (state.targets[i] != nullptr) line += "[" + std::to_string(i) + "]" + DescribeView(state.targets[i]) + " ";
    line += "ds=" + DescribeView(state.depthView);
    char text[256];
    // The first viewport is printed even when the count is 0, so check the count first: with 0 the
    // draw used the whole target.
    const Viewport& v = state.viewports[0];
    std::snprintf(text, sizeof text, " vp=%u:(%.0f,%.0f %.0fx%.0f z%.2f-%.2f)", state.viewportCount, v.x, v.y,
                  v.width, v.height, v.minDepth, v.maxDepth);
    line += text;
    if (state.depthStencil != nullptr) {
        const DepthStencilDesc& d = state.depthStencil->GetDesc();
        std::snprintf(text, sizeof text, " depth=%d/%d/f%d", d.depthEnable, d.depthWrite, static_cast<int>(d.depthFunc));
        line += text;
    }
    if (state.blend != nullptr) {
        // Only slot 0 is shown, though with independent blending the other targets may differ.
        const TargetBlendDesc& b = state.blend->GetDesc().targets[0];
        std::snprintf(text, sizeof text, " blend=%d(%d,%d) mask=%x", b.enable, static_cast<int>(b.src),
                      static_cast<int>(b.dest), static_cast<uint32_t>(b.writeMask));
        line += text;
    }
    if (state.rasterizer != nullptr) {
        const RasterizerDesc& r = state.rasterizer->GetDesc();
        std::snprintf(text, sizeof text, " cull=%d ccw=%d scissor=%d", static_cast<int>(r.cull), r.frontCounterClockwise,
                      r.scissor);
        line += text;
        if (r.scissor) {
            const Rect& s = state.scissors[0];
            std::snprintf(text, sizeof text, "(%d,%d-%d,%d)", s.left, s.top, s.right, s.bottom);
            line += text;
        }
    }
    line += " tex=";
    for (uint32_t i = 0; i < kShaderResourceSlots; ++i)
        if (state.stages[2].resources[i] != nullptr)
            line += "[" + std::to_string(i) + "]" + DescribeView(state.stages[2].resources[i]) + " ";
    // The line is built up in full and written by one call, which helps to keep it in one piece
    // among other output.
    std::fprintf(stderr, "%s\n", line.c_str());
}

void VulkanBackend::TraceCall(const char* what, const Object* a, const Object* b, const char* extra) {
    // Views are described by the resource behind them, textures by size and format, and anything
    // else by its id and type name, so the casts are made only after the type has been checked.
    auto describe = [](const Object* o) -> std::string {
        if (o == nullptr) return "-";
        if (o->GetType() == ObjectType::kRenderTargetView || o->GetType() == ObjectType::kDepthStencilView ||
            o->GetType() == ObjectType::kShaderResourceView || o->GetType() == ObjectType::kUnorderedAccessView)
            return DescribeView(static_cast<const View*>(o));
        if (o->GetType() == ObjectType::kTexture) {
            const TextureDesc& d = static_cast<const Texture*>(o)->GetDesc();
            return "#" + std::to_string(o->GetId()) + " " + std::to_string(d.width) + "x" + std::to_string(d.height) +
                   " f" + std::to_string(static_cast<uint32_t>(d.format)) + " '" + o->GetDebugName() + "'";
        }
        return "#" + std::to_string(o->GetId()) + " " + ObjectTypeName(o->GetType());
    };
    std::fprintf(stderr, "vk trace: %s %s %s %s\n", what, describe(a).c_str(), describe(b).c_str(),
                 extra != nullptr ? extra : "");
}

Result VulkanBackend::Present(SwapChain* chain, uint32_t syncInterval) {
    // A lost device is reported here, before the present is counted or anything is submitted.
    if (m_lost) return Result::kDeviceLost;
    if (Tracing()) TraceCall("present", chain->GetBackBufferTexture(), nullptr, "");
    ++m_presents;
    SwapNative* swap = NativeOf<SwapNative>(chain);
    // A chain with a native window part goes through the window's path. Without one there is
    // nothing to show, and the frame is just submitted, so its commands still run and their
    // results can be read back.
    if (swap != nullptr) return PresentToWindow(chain, swap, syncInterval);
    return Flush() ? Result::kOk : Result::kDeviceLost;
}

}  // namespace plat::gfx::vk
