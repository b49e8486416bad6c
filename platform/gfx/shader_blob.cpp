// Blob parsing: every record is copied out with memcpy (the bytes need no alignment) after its
// range was checked against the size given.
#include "platform/gfx/shader_blob.h"

#include <cstring>

namespace plat::gfx {

namespace {

// Accepts letters, underscores and, after the first character, digits, with the terminator inside
// the field. "TEXCOORD" gives length 8, while "1POS" and sixteen letters without a zero are
// refused. outLength is written only on success.
bool IsSemanticText(const char* text, size_t* outLength) {
    size_t length = 0;
    while (length < kShaderBlobSemanticBytes && text[length] != '\0') {
        const char c = text[length];
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
                        (length > 0 && c >= '0' && c <= '9');
        if (!ok) return false;
        ++length;
    }
    if (length == 0 || length == kShaderBlobSemanticBytes) return false;  // empty or unterminated
    *outLength = length;
    return true;
}

}  // namespace

Result ParseShaderBlob(const void* data, size_t size, ShaderBlobInfo* out) {
    if (data == nullptr || out == nullptr || size < sizeof(ShaderBlobHeader)) return Result::kInvalidArg;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    ShaderBlobHeader header;
    std::memcpy(&header, bytes, sizeof(header));
    if (header.magic != kShaderBlobMagic || header.version != kShaderBlobVersion) return Result::kInvalidArg;
    if (header.stage > static_cast<uint8_t>(Stage::kCompute)) return Result::kInvalidArg;
    if (header.nameLength > kShaderBlobMaxName) return Result::kInvalidArg;
    // Two inputs, one buffer and a 7-character name need 16 + 40 + 8 + 7 = 71 bytes.
    const uint64_t tables = sizeof(ShaderBlobHeader) + uint64_t{header.inputCount} * sizeof(ShaderBlobInput) +
                            uint64_t{header.constantBufferCount} * sizeof(ShaderBlobConstantBuffer);
    const uint64_t needed = tables + header.nameLength;
    // This check covers all the reads below: the tables and the name end within headerSize, and
    // headerSize lies within size. The loops therefore need no bounds tests of their own.
    if (header.headerSize < needed || header.headerSize > size) return Result::kInvalidArg;
    if (header.inputCount > kMaxInputElements || header.constantBufferCount > kConstantBufferSlots)
        return Result::kInvalidArg;

    // Filled locally and moved to out at the end, so a record refused halfway leaves the caller's
    // blob as it was.
    ShaderBlobInfo info;
    info.stage = static_cast<Stage>(header.stage);
    size_t at = sizeof(ShaderBlobHeader);
    for (uint32_t i = 0; i < header.inputCount; ++i, at += sizeof(ShaderBlobInput)) {
        ShaderBlobInput record;
        std::memcpy(&record, bytes + at, sizeof(record));
        size_t length = 0;
        if (!IsSemanticText(record.semantic, &length)) return Result::kInvalidArg;
        if (record.componentCount < 1 || record.componentCount > 4 || record.componentType > 2)
            return Result::kInvalidArg;
        ShaderInput input;
        input.semantic.assign(record.semantic, length);
        input.semanticIndex = record.semanticIndex;
        input.componentCount = record.componentCount;
        input.componentType = static_cast<ShaderComponentType>(record.componentType);
        info.inputs.push_back(std::move(input));
    }
    // One bit for each slot seen: slot 3 sets 0x8, and a second record for slot 3 then fails.
    uint32_t usedSlots = 0;
    for (uint32_t i = 0; i < header.constantBufferCount; ++i, at += sizeof(ShaderBlobConstantBuffer)) {
        ShaderBlobConstantBuffer record;
        std::memcpy(&record, bytes + at, sizeof(record));
        if (record.slot >= kConstantBufferSlots || (usedSlots & (1u << record.slot)) != 0)
            return Result::kInvalidArg;
        if (record.byteSize == 0 || record.byteSize % 16 != 0 || record.byteSize > kMaxConstantBufferBytes)
            return Result::kInvalidArg;
        usedSlots |= 1u << record.slot;
        info.constantBuffers.push_back({record.slot, record.byteSize});
    }
    // at has moved past both tables and stands on the name. An embedded zero is refused, while a
    // length of 0 gives an empty name.
    info.name.assign(reinterpret_cast<const char*>(bytes + at), header.nameLength);
    if (info.name.find('\0') != std::string::npos) return Result::kInvalidArg;
    // The payload begins at headerSize, not at the end of the name, which skips the padding. A
    // blob with no payload gets size 0.
    info.payloadOffset = header.headerSize;
    info.payloadSize = static_cast<uint32_t>(size - header.headerSize);
    *out = std::move(info);
    return Result::kOk;
}

}  // namespace plat::gfx
