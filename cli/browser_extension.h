// The browser extension (browser/) as the native host and its registration
// know it: the host's name and the extension's fixed ids.
#pragma once

namespace limvar {

// The name the extension asks the browser for (runtime.connectNative), and
// the manifests' file name without ".json".
inline constexpr const char* kBrowserHostName = "limvar.browser_host";

// Chromium browsers' id of the extension, fixed by the public key in
// browser/manifest.json ("key"): the first 16 bytes of the SHA-256 of the
// key, each half byte as a letter from "a" to "p".
inline constexpr const char* kChromiumExtensionId = "caplhgkfmjgjllmghkibfnjmconolgaa";

// Firefox's id of the add-on (browser_specific_settings.gecko.id).
inline constexpr const char* kFirefoxExtensionId = "limvar@limvar.invalid";

} // namespace limvar
