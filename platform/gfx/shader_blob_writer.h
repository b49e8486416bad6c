// Writes our compiled-shader blobs (see shader_blob.h) for tests, sample data and tools:
//   auto blob = ShaderBlobWriter(Stage::kVertex, "skin_vb").Input("POSITION").Input("TEXCOORD", 0, 2)
//                   .ConstantBuffer(0, 256).Build();
// Header-only. Values are written as given, so tests can also make corrupt blobs with it.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/shader_blob.h"

namespace plat::gfx {

// Collects the parts of a blob and lays them out in Build. The setters return the writer for
// chaining, and Build is const, so it can be called again after more parts are added.
class ShaderBlobWriter {
public:
    ShaderBlobWriter(Stage stage, std::string_view name) : m_stage(stage), m_name(name) {}

    ShaderBlobWriter& Input(std::string_view semantic, uint8_t index = 0, uint8_t components = 4,
                            ShaderComponentType type = ShaderComponentType::kFloat) {
        // Zero-initialised so that a short semantic is padded. One of 16 or more characters fills
        // the field without a terminator, which ParseShaderBlob refuses.
        ShaderBlobInput record{};
        std::memcpy(record.semantic, semantic.data(),
                    std::min<size_t>(semantic.size(), kShaderBlobSemanticBytes));
        record.semanticIndex = index;
        record.componentCount = components;
        record.componentType = static_cast<uint8_t>(type);
        m_inputs.push_back(record);
        return *this;
    }
    ShaderBlobWriter& ConstantBuffer(uint8_t slot, uint32_t byteSize) {
        m_buffers.push_back({slot, {0, 0, 0}, byteSize});
        return *this;
    }
    // Replaces an earlier payload instead of adding to it.
    ShaderBlobWriter& Payload(std::string_view bytes) {
        m_payload.assign(bytes.begin(), bytes.end());
        return *this;
    }

    std::vector<uint8_t> Build() const {
        ShaderBlobHeader header{};
        header.magic = kShaderBlobMagic;
        header.version = kShaderBlobVersion;
        header.stage = static_cast<uint8_t>(m_stage);
        // The counts and the name length are stored in one byte each, so each has to stay at or
        // below 255 for the header to describe the tables that follow.
        header.inputCount = static_cast<uint8_t>(m_inputs.size());
        header.constantBufferCount = static_cast<uint8_t>(m_buffers.size());
        header.nameLength = static_cast<uint8_t>(m_name.size());
        const size_t tables = sizeof(header) + m_inputs.size() * sizeof(ShaderBlobInput) +
                              m_buffers.size() * sizeof(ShaderBlobConstantBuffer) + m_name.size();
        // Rounds up to a multiple of 4: one input and a 7-character name take 16 + 20 + 7 = 43
        // bytes, stored as 44.
        header.headerSize = static_cast<uint32_t>((tables + 3) & ~size_t{3});
        // Filling with zeros also sets the padding between name and payload. The writes below must
        // follow the order ParseShaderBlob reads: header, inputs, buffers, name.
        std::vector<uint8_t> out(header.headerSize + m_payload.size(), 0);
        uint8_t* at = out.data();
        std::memcpy(at, &header, sizeof(header));
        at += sizeof(header);
        for (const ShaderBlobInput& input : m_inputs) {
            std::memcpy(at, &input, sizeof(input));
            at += sizeof(input);
        }
        for (const ShaderBlobConstantBuffer& buffer : m_buffers) {
            std::memcpy(at, &buffer, sizeof(buffer));
            at += sizeof(buffer);
        }
        if (!m_name.empty()) std::memcpy(at, m_name.data(), m_name.size());
        if (!m_payload.empty())
            std::memcpy(out.data() + header.headerSize, m_payload.data(), m_payload.size());
        return out;
    }

private:
    Stage m_stage;
    std::string m_name;
    std::vector<ShaderBlobInput> m_inputs;
    std::vector<ShaderBlobConstantBuffer> m_buffers;
    std::vector<uint8_t> m_payload;
};

}  // namespace plat::gfx
