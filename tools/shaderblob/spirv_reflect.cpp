// The blob tool's view of a SPIR-V module: the graphics layer's reader gives the module's
// entry points, inputs and descriptors and holds it to the binding convention; this file turns
// that into what a blob header repeats, and makes or checks the header.
#include "tools/shaderblob/spirv_reflect.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/shader_blob_writer.h"
#include "platform/gfx/vk/spirv_reflect.h"

namespace varo::shaderblob {

namespace {

using plat::gfx::ShaderComponentType;
using plat::gfx::Stage;

// The cases are SPIR-V's own execution model numbers. The two tessellation models (1 and 2) and
// anything above 5 fall to the default, which returns false and leaves *out as it was.
bool StageOfModel(uint32_t model, Stage* out) {
    switch (model) {
        case 0:
            *out = Stage::kVertex;
            return true;
        case 3:
            *out = Stage::kGeometry;
            return true;
        case 4:
            *out = Stage::kPixel;
            return true;
        case 5:
            *out = Stage::kCompute;
            return true;
        default:
            return false;
    }
}

const char* StageName(Stage stage) {
    switch (stage) {
        case Stage::kVertex:
            return "vertex";
        case Stage::kGeometry:
            return "geometry";
        case Stage::kPixel:
            return "pixel";
        case Stage::kCompute:
            return "compute";
    }
    return "?";
}

// "TEXCOORD1" -> TEXCOORD and 1; false for any other kind of name (a semantic is written in
// capitals, so "in_position" is an ordinary variable name).
bool SplitSemantic(const std::string& name, std::string* semantic, uint32_t* index) {
    // Walks back over the trailing digits, so the value ends as the length of the part before
    // them: for "TEXCOORD1" it goes from 9 to 8.
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    // Zero here means an empty name or one made of digits alone. Allowing at most three digits
    // keeps the number at 999 or less, so std::stoul below can neither throw nor overflow.
    if (digits == 0 || digits >= plat::gfx::kShaderBlobSemanticBytes || name.size() - digits > 3) return false;
    for (size_t i = 0; i < digits; ++i) {
        const char c = name[i];
        // Digits count only at the end: "TEX2D" has none there, so the whole name is checked and
        // its '2' refuses it.
        if (!((c >= 'A' && c <= 'Z') || c == '_')) return false;
    }
    // A name without digits has index 0, so "POSITION" and "POSITION0" give the same result.
    const uint32_t value = digits < name.size() ? static_cast<uint32_t>(std::stoul(name.substr(digits))) : 0;
    // The blob writer takes the index as one byte, so "TEXCOORD255" passes and "TEXCOORD256" is no
    // semantic. Both outputs are set only after this last test.
    if (value > 255) return false;
    *semantic = name.substr(0, digits);
    *index = value;
    return true;
}

// Folds ASCII letters only, whatever the locale. A semantic from the code is in capitals, while
// one in a description given by hand may be written "TexCoord".
bool SameSemanticName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
        const char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

const char* TypeName(ShaderComponentType type) {
    return type == ShaderComponentType::kFloat ? "float" : type == ShaderComponentType::kUint ? "uint" : "int";
}

}  // namespace

// Works on a local result and moves it out at the end, so a failure leaves *out unchanged and sets
// only the message.
bool ReflectSpirv(const void* data, size_t size, ShaderReflection* out, std::string* error) {
    // 20 bytes is the five-word header every SPIR-V module starts with, and a module is a whole
    // number of 4-byte words.
    if (data == nullptr || size < 20 || size % 4 != 0) {
        *error = "not a SPIR-V module (size " + std::to_string(size) + ")";
        return false;
    }
    // The caller's bytes may have any alignment, so they are copied into real words before the
    // reader goes over them.
    std::vector<uint32_t> words(size / 4);
    std::memcpy(words.data(), data, size);
    plat::gfx::vk::SpirvReflection module;
    if (!plat::gfx::vk::ReflectSpirv(words.data(), words.size(), &module, error)) return false;
    if (module.entryPoints != 1) {
        *error = "the module has " + std::to_string(module.entryPoints) + " entry points, not one";
        return false;
    }
    ShaderReflection result;
    if (!StageOfModel(module.executionModel, &result.stage)) {
        *error = "the entry point's stage is none the device runs";
        return false;
    }
    if (!plat::gfx::vk::CheckSpirvConventions(module, error)) return false;
    // Only a vertex shader's inputs come from vertex buffers. For the other stages the list stays
    // empty, and CheckDescription then accepts only a description without inputs.
    if (result.stage == Stage::kVertex) {
        for (const plat::gfx::vk::SpirvInput& input : module.inputs) {
            ReflectedInput record;
            record.location = input.location;
            record.componentCount = input.components;
            // A plain cast: the reader's component type numbers must stay equal to those of
            // ShaderComponentType.
            record.componentType = static_cast<ShaderComponentType>(input.componentType);
            record.name = input.name;
            result.inputs.push_back(std::move(record));
        }
    }
    for (const plat::gfx::vk::SpirvBinding& binding : module.bindings) {
        // Other kinds of descriptor have no place in the header, so they are passed over here once
        // the convention check has seen them.
        if (binding.kind != plat::gfx::vk::SpirvDescriptorKind::kUniformBuffer) continue;
        // Rounds the block up to whole 16-byte registers: 20 bytes become 35 / 16 * 16 = 32, while
        // 16 stay 16. CheckDescription compares sizes exactly, so a description must give the
        // rounded size.
        result.constantBuffers.push_back({binding.binding, (binding.blockBytes + 15) / 16 * 16,
                                          plat::gfx::vk::SpirvVariableName(binding.name, binding.id)});
    }
    *out = std::move(result);
    return true;
}

bool DescribeFromReflection(const ShaderReflection& reflection, ShaderDescription* out, std::string* error) {
    ShaderDescription description;
    for (const ReflectedInput& input : reflection.inputs) {
        plat::gfx::ShaderInput record;
        // Names are the only source of semantics here, so a vertex shader with inputs but no debug
        // names fails and needs a description given by hand.
        if (!SplitSemantic(input.name, &record.semantic, &record.semanticIndex)) {
            *error = "vertex input at location " + std::to_string(input.location) + " (\"" + input.name +
                     "\") is not named by its semantic, as in TEXCOORD1";
            return false;
        }
        record.componentCount = input.componentCount;
        record.componentType = input.componentType;
        description.inputs.push_back(std::move(record));
    }
    for (const ReflectedBuffer& buffer : reflection.constantBuffers) {
        description.constantBuffers.push_back({buffer.binding, buffer.byteSize});
    }
    *out = std::move(description);
    return true;
}

bool CheckDescription(const ShaderReflection& reflection, const ShaderDescription& description,
                      std::string* error) {
    // Equal counts let the loop below index both lists with the same i.
    if (description.inputs.size() != reflection.inputs.size()) {
        *error = "the description gives " + std::to_string(description.inputs.size()) + " inputs, the code has " +
                 std::to_string(reflection.inputs.size());
        return false;
    }
    // Inputs are paired by their place in the list, not by location number: inputs at locations 0
    // and 2 answer to entries 0 and 1 of the description.
    for (size_t i = 0; i < description.inputs.size(); ++i) {
        const plat::gfx::ShaderInput& given = description.inputs[i];
        const ReflectedInput& code = reflection.inputs[i];
        const std::string where = "input " + std::to_string(i) + " (" + given.semantic + std::to_string(given.semanticIndex) + ")";
        if (given.componentCount != code.componentCount || given.componentType != code.componentType) {
            *error = where + " is " + std::to_string(given.componentCount) + " " + TypeName(given.componentType) +
                     " in the description, " + std::to_string(code.componentCount) + " " + TypeName(code.componentType) +
                     " in the code";
            return false;
        }
        std::string semantic;
        uint32_t index = 0;
        // An ordinary or missing variable name says nothing about the semantic, so the
        // description's word is taken. Only a name that splits as a semantic can contradict it.
        if (SplitSemantic(code.name, &semantic, &index) &&
            (!SameSemanticName(semantic, given.semantic) || index != given.semanticIndex)) {
            *error = where + " is named \"" + code.name + "\" in the code";
            return false;
        }
    }
    // The description may list its buffers in any order and is const, so a copy is sorted by slot
    // to line up with the reflection's list, which is by binding.
    std::vector<plat::gfx::ShaderConstantBuffer> given = description.constantBuffers;
    std::sort(given.begin(), given.end(), [](const auto& a, const auto& b) { return a.slot < b.slot; });
    // Runs to the longer of the two lists so that a buffer left over on either side is reported.
    // Every earlier pair has matched, so the first difference decides the message.
    for (size_t i = 0; i < std::max(given.size(), reflection.constantBuffers.size()); ++i) {
        const bool inGiven = i < given.size(), inCode = i < reflection.constantBuffers.size();
        if (inGiven && inCode && given[i].slot == reflection.constantBuffers[i].binding &&
            given[i].byteSize == reflection.constantBuffers[i].byteSize) {
            continue;
        }
        // Same slot, so only the size differs. Otherwise the lower number is the one missing from
        // the other list: with slots 0 and 2 described and 0 and 1 in the code, buffer 1 is
        // reported as missing from the description.
        if (inGiven && inCode && given[i].slot == reflection.constantBuffers[i].binding) {
            *error = "constant buffer " + std::to_string(given[i].slot) + " is " + std::to_string(given[i].byteSize) +
                     " bytes in the description, " + std::to_string(reflection.constantBuffers[i].byteSize) +
                     " in the code";
        } else if (inGiven && (!inCode || given[i].slot < reflection.constantBuffers[i].binding)) {
            *error = "constant buffer " + std::to_string(given[i].slot) + " is in the description, not in the code";
        } else {
            *error = "constant buffer " + std::to_string(reflection.constantBuffers[i].binding) +
                     " is in the code, not in the description";
        }
        return false;
    }
    return true;
}

bool BuildSpirvShaderBlob(plat::gfx::Stage stage, const std::string& name, const void* spirv, size_t size,
                          const std::optional<ShaderDescription>& description, std::vector<uint8_t>* blob,
                          std::string* error) {
    // Puts the shader's name in front once. The helpers therefore write to the local message and
    // not to *error, and returning false lets each caller write "return fail(...)".
    auto fail = [&](const std::string& message) {
        *error = name + ": " + message;
        return false;
    };
    if (name.empty() || name.size() > plat::gfx::kShaderBlobMaxName) return fail("the name is empty or too long");
    std::string message;
    ShaderReflection reflection;
    if (!ReflectSpirv(spirv, size, &reflection, &message)) return fail(message);
    if (reflection.stage != stage) {
        return fail(std::string("the code is a ") + StageName(reflection.stage) + " shader, asked for a " +
                    StageName(stage) + " one");
    }
    ShaderDescription header;
    // A description that passes the check is used as given, so its spelling of the semantics and
    // its order of buffers reach the header. Without one, each input must be named by its
    // semantic.
    if (description.has_value()) {
        if (!CheckDescription(reflection, *description, &message)) return fail(message);
        header = *description;
    } else if (!DescribeFromReflection(reflection, &header, &message)) {
        return fail(message);
    }
    plat::gfx::ShaderBlobWriter writer(stage, name);
    for (const plat::gfx::ShaderInput& input : header.inputs) {
        writer.Input(input.semantic, static_cast<uint8_t>(input.semanticIndex), static_cast<uint8_t>(input.componentCount),
                     input.componentType);
    }
    for (const plat::gfx::ShaderConstantBuffer& buffer : header.constantBuffers) {
        writer.ConstantBuffer(static_cast<uint8_t>(buffer.slot), buffer.byteSize);
    }
    // The payload is the caller's bytes unchanged, not the word copy that was made for reading.
    writer.Payload(std::string_view(static_cast<const char*>(spirv), size));
    *blob = writer.Build();
    // What was written must read back as the header it was made from.
    plat::gfx::ShaderBlobInfo info;
    // The parser applies the blob format's own rules to the finished bytes. By now *blob has been
    // replaced, so after this failure it holds the refused bytes, while earlier failures leave it
    // alone.
    if (plat::gfx::Failed(plat::gfx::ParseShaderBlob(blob->data(), blob->size(), &info))) {
        return fail("the header does not make a valid blob");
    }
    return true;
}

}  // namespace varo::shaderblob
