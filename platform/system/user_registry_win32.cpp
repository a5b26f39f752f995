/*
 * Reads, writes and removes default values of keys under HKEY_CURRENT_USER, converting key names
 * and values between UTF-8 and UTF-16. Failures are thrown as IoError carrying the registry's
 * status code.
 */
#include "platform/system/user_registry.h"

#include "platform/system/io_error.h"
#include "platform/system/wide_text_win32.h"

namespace limvar {

namespace {

// Registry calls return their status instead of setting the last error, so it is stored first for
// throwLastIoError to read.
[[noreturn]] void fail(LONG status) {
    SetLastError(static_cast<DWORD>(status));
    throwLastIoError();
}

} // namespace

void setUserRegistryDefault(const std::string& key, const std::string& value) {
    HKEY opened = nullptr;
    // RegCreateKeyExW also opens a key that already exists, so setting a value twice simply
    // overwrites it.
    const LONG created = RegCreateKeyExW(HKEY_CURRENT_USER, widen(key).c_str(), 0, nullptr, 0,
                                         KEY_SET_VALUE, nullptr, &opened, nullptr);
    if (created != ERROR_SUCCESS)
        fail(created);
    const std::wstring text = widen(value);
    // The size is in bytes and counts the terminating null: "ab" takes (2 + 1) * 2 = 6.
    const LONG set =
        RegSetValueExW(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    // Closed before the status is checked, so the key is released on both paths.
    RegCloseKey(opened);
    if (set != ERROR_SUCCESS)
        fail(set);
}

std::optional<std::string> userRegistryDefault(const std::string& key) {
    DWORD size = 0;
    const std::wstring name = widen(key);
    // With no buffer the call only reports the value's size in bytes.
    if (RegGetValueW(HKEY_CURRENT_USER, name.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    // One character more than reported, as a margin for the terminating null.
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, name.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value.data(),
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    // Cuts the text at its first null, dropping the terminator and any spare room.
    value.resize(wcsnlen(value.c_str(), value.size()));
    return narrow(value.c_str());
}

void removeUserRegistryKey(const std::string& key) {
    // RegDeleteTreeW removes subkeys as well; a key already missing counts as removed.
    const LONG removed = RegDeleteTreeW(HKEY_CURRENT_USER, widen(key).c_str());
    if (removed != ERROR_SUCCESS && removed != ERROR_FILE_NOT_FOUND)
        fail(removed);
}

} // namespace limvar
