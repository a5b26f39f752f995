// The user's part of the Windows registry (HKEY_CURRENT_USER), for the keys
// through which other programs find this one's files. Windows only.
#pragma once

#include <optional>
#include <string>

namespace limvar {

// Creates the key (UTF-8, below HKEY_CURRENT_USER) when missing and sets
// its default value to the text. Throws IoError when that fails.
void setUserRegistryDefault(const std::string& key, const std::string& value);

// The key's default value (UTF-8); none when the key or its value is
// missing.
std::optional<std::string> userRegistryDefault(const std::string& key);

// Removes the key with its values; nothing when it is missing. Throws
// IoError when it stays.
void removeUserRegistryKey(const std::string& key);

} // namespace limvar
