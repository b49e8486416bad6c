// plat::os registry: typed values (text, 32-bit and 64-bit numbers) under keys, kept in one small
// text file in the user's config folder ($QUORVEL2_CONFIG_DIR, else $XDG_CONFIG_HOME/quorvel2,
// else $HOME/.config/quorvel2, else the same below the home folder of the user's account; with
// none of them the settings are not kept; tests set a folder). A key is its root number and its
// path; names and paths compare without regard to case. A change rewrites the file through a
// temporary file and a rename, so a crash never leaves a torn file; setting a value to what it
// holds writes nothing. It cannot see a real registry, and holds no other value types.
// Thread-safe (one lock).
#pragma once

#include <cstdint>
#include <string>

namespace plat::os {

enum class RegistryType : uint32_t { kNone = 0, kString = 1, kDword = 4, kQword = 11 };

// Root numbers: 0 classes root, 1 current config, 2 current user, 3 local machine, 4 users.
inline constexpr uint32_t kRegistryCurrentUser = 2;

// The folder of the registry file (null: the default folder again).
void SetRegistryFolder(const char* folder);
// The file's path; empty when no folder is known.
std::string GetRegistryFilePath();
// The default folder from the program's own variable, the XDG config home, HOME and the account's
// home folder, in that order (relative ones, and an account home of "/", are passed over); empty
// when none gives one, since a shared temporary folder would let other users read or change them.
std::string ChooseRegistryFolder(const char* configDir, const char* xdgConfigHome, const char* home,
                                 const char* accountHome);
// Test hook: while set, opening or creating a key fails.
void SetRegistryOpenFailure(bool fail);

// Opens a key, creating it when asked (and missing). False when it is missing and not created,
// when the path is empty, or when the file cannot be written.
bool RegistryOpenKey(uint32_t root, const char* path, bool create);
// Writes a value (text with its terminating zero: size counts it). False for an unknown key.
bool RegistrySetValue(uint32_t root, const char* path, const char* name, RegistryType type, const void* data,
                      uint32_t size);
// Reads a value: its type, and up to *size bytes into data (null data: size only). *size becomes
// the value's size. False when the key or value is missing, or the buffer is too small.
bool RegistryQueryValue(uint32_t root, const char* path, const char* name, RegistryType* type, void* data,
                        uint32_t* size);
bool RegistryDeleteValue(uint32_t root, const char* path, const char* name);
bool RegistryDeleteKey(uint32_t root, const char* path);

}  // namespace plat::os
