// Command argument lookups, the saturating counters and the Funya unit check.
#include "game/world/cmd_args.h"

#include <cstring>


namespace vesk {

const CMD_ARG_ENTRY* FindCmdArg(const CMD_ARG_TABLE& table, uint32_t nameHash) {
    if (nameHash == 0) return nullptr;
    for (const CMD_ARG_ENTRY& entry : table.entries) {
        if (entry.nameHash == nameHash) return &entry;
    }
    return nullptr;
}

CMD_ARG_ENTRY* FindCmdArg(CMD_ARG_TABLE& table, uint32_t nameHash) {
    return const_cast<CMD_ARG_ENTRY*>(FindCmdArg(static_cast<const CMD_ARG_TABLE&>(table), nameHash));
}

namespace cmd_args_detail {
const CMD_ARG_ENTRY* FindSet(const CMD_ARG_TABLE& table, uint32_t nameHash) {
    const CMD_ARG_ENTRY* entry = FindCmdArg(table, nameHash);
    return entry != nullptr && entry->set != 0 ? entry : nullptr;
}
float AsFloat(uint32_t word) {
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}
}  // namespace cmd_args_detail

int32_t GetCmdArgInt(const CMD_ARG_TABLE& table, uint32_t nameHash) {
    const CMD_ARG_ENTRY* entry = cmd_args_detail::FindSet(table, nameHash);
    return entry != nullptr ? static_cast<int32_t>(entry->words[0]) : 0;
}

float GetCmdArgFloat(const CMD_ARG_TABLE& table, uint32_t nameHash) {
    const CMD_ARG_ENTRY* entry = cmd_args_detail::FindSet(table, nameHash);
    return entry != nullptr ? cmd_args_detail::AsFloat(entry->words[0]) : 0.0f;
}

varo::TVector3 GetCmdArgVector(const CMD_ARG_TABLE& table, uint32_t nameHash) {
    const CMD_ARG_ENTRY* entry = cmd_args_detail::FindSet(table, nameHash);
    if (entry == nullptr) return varo::TVector3();
    using cmd_args_detail::AsFloat;
    return varo::TVector3(AsFloat(entry->words[0]), AsFloat(entry->words[1]), AsFloat(entry->words[2]));
}

bool HasCmdArg(const CMD_ARG_TABLE& table, uint32_t nameHash) {
    return FindCmdArg(table, nameHash) != nullptr;
}

bool CopyCmdArg(CMD_ARG_TABLE& destination, uint32_t nameHash, const CMD_ARG_TABLE& source) {
    const CMD_ARG_ENTRY* from = FindCmdArg(source, nameHash);
    if (from == nullptr) return false;
    CMD_ARG_ENTRY* to = FindCmdArg(destination, nameHash);
    if (to == nullptr) {
        for (CMD_ARG_ENTRY& entry : destination.entries) {
            if (entry.nameHash == 0) {
                to = &entry;
                break;
            }
        }
    }
    if (to == nullptr) return false;
    *to = *from;
    return true;
}

void ClearCmdArg(CMD_ARG_TABLE& table, uint32_t nameHash) {
    CMD_ARG_ENTRY* entry = FindCmdArg(table, nameHash);
    if (entry == nullptr) return;
    entry->words[0] = 0;
    entry->set = 0;
    entry->nameHash = 0;
}

void CountUpCapped(uint32_t& counter) {
    constexpr uint32_t kCap = 999999999u;
    counter = counter >= kCap ? kCap : counter + 1;
}

void CountUpCapped16(uint16_t& counter) {
    constexpr uint16_t kCap = 9999;
    counter = counter >= kCap ? kCap : static_cast<uint16_t>(counter + 1);
}

}  // namespace vesk
