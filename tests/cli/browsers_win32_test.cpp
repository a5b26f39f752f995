// `limvar browsers` on Windows as cmd runs it: the key under
// HKEY_CURRENT_USER that names the host's manifest, the manifest read back,
// the program it names run as a Chromium browser runs it (through cmd, the
// extension's origin its argument) on the folder chosen, and --unregister.
#include "links/codepage.h"
#include "tests/support/temp_dir.h"

#include "tests/support/cmd_run_win32.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>

namespace {

// The default value of the key below HKEY_CURRENT_USER; none when missing.
std::optional<std::string> registryDefault(const std::wstring& key) {
    wchar_t value[32768];
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    return limvar::narrow(value);
}

// `cmd /c PROGRAM ORIGIN` with input on its standard input; what it wrote.
std::string runAsBrowser(const std::string& program, const std::string& origin,
                         const std::string& input) {
    writeBytes("input.bin", input);
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE in =
        CreateFileW(L"input.bin", GENERIC_READ, FILE_SHARE_READ, &sa, OPEN_EXISTING, 0, nullptr);
    const CmdRun ran = runCommandLine(L"cmd.exe /d /s /c \"\"" + limvar::widen(program) + L"\" " +
                                          limvar::widen(origin) + L"\"",
                                      in, false);
    CloseHandle(in);
    return ran.output;
}

std::string framed(const std::string& json) {
    std::string out;
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((json.size() >> shift) & 0xFF);
    return out + json;
}

TEST(CmdBrowsers, RegisterWritesTheKeysTheManifestsAndLaunchersAndUnregisterRemovesThem) {
    TempDir dir;
    const std::wstring chromiumKey =
        L"Software\\Chromium\\NativeMessagingHosts\\limvar.browser_host";
    const std::wstring firefoxKey = L"Software\\Mozilla\\NativeMessagingHosts\\limvar.browser_host";
    std::filesystem::create_directory(fsPath("папка списка"));
    const std::string folder = fsName(dir.path() / fsPath("папка списка"));
    const CmdRun registered = runInCmd("browsers --register --browser chromium --browser firefox "
                                       "--folder \"" +
                                       folder + "\"");
    ASSERT_EQ(registered.status, 0u) << registered.output;

    const std::optional<std::string> chromium = registryDefault(chromiumKey);
    const std::optional<std::string> firefox = registryDefault(firefoxKey);
    ASSERT_TRUE(chromium && firefox);
    const nlohmann::json chromiumManifest = nlohmann::json::parse(readBytes(*chromium));
    EXPECT_EQ(chromiumManifest["allowed_origins"],
              nlohmann::json::array({"chrome-extension://caplhgkfmjgjllmghkibfnjmconolgaa/"}));
    EXPECT_EQ(nlohmann::json::parse(readBytes(*firefox))["allowed_extensions"],
              nlohmann::json::array({"limvar@limvar.invalid"}));
    // The program itself: no batch file, whose words cmd would read in its
    // code page.
    const std::string program = chromiumManifest["path"];
    EXPECT_TRUE(program.ends_with("\\limvar.com")) << program;

    const std::string answer =
        runAsBrowser(program, "chrome-extension://caplhgkfmjgjllmghkibfnjmconolgaa/",
                     framed(R"({"request":"add","address":"http://a.invalid/","title":"Пример"})"));
    ASSERT_GT(answer.size(), 4u) << answer;
    EXPECT_EQ(nlohmann::json::parse(answer.substr(4))["added"], true) << answer;
    EXPECT_EQ(readBytes("папка списка/Murvik.txt"), cp1251Lines({"http://a.invalid/ Пример"}))
        << answer;

    const CmdRun removed = runInCmd("browsers --unregister --browser chromium --browser firefox");
    EXPECT_EQ(removed.status, 0u) << removed.output;
    EXPECT_FALSE(registryDefault(chromiumKey));
    EXPECT_FALSE(registryDefault(firefoxKey));
    EXPECT_FALSE(std::filesystem::exists(fsPath(*chromium)));
    EXPECT_TRUE(std::filesystem::exists(fsPath(program)));
}

// The installer registers the host for the user with a manifest of its own
// in the program's folder: `limvar browsers` tells of it, and --unregister
// takes the key back.
TEST(CmdBrowsers, TellOfTheInstallersManifestAndUnregisterTakesItsKey) {
    TempDir dir;
    const std::wstring edgeKey =
        L"Software\\Microsoft\\Edge\\NativeMessagingHosts\\limvar.browser_host";
    const std::string manifest = fsName(dir.path() / "limvar.browser_host.chromium.json");
    writeBytes("limvar.browser_host.chromium.json", "{}");
    ASSERT_EQ(
        RegSetKeyValueW(HKEY_CURRENT_USER, edgeKey.c_str(), nullptr, REG_SZ,
                        limvar::widen(manifest).c_str(),
                        static_cast<DWORD>((limvar::widen(manifest).size() + 1) * sizeof(wchar_t))),
        ERROR_SUCCESS);

    const CmdRun told = runInCmd("browsers --browser edge");
    EXPECT_EQ(told.status, 0u) << told.output;
    EXPECT_NE(told.output.find(manifest), std::string::npos) << told.output;

    const CmdRun removed = runInCmd("browsers --unregister --browser edge");
    EXPECT_EQ(removed.status, 0u) << removed.output;
    EXPECT_NE(removed.output.find(manifest), std::string::npos) << removed.output;
    EXPECT_FALSE(registryDefault(edgeKey));
    EXPECT_TRUE(std::filesystem::exists("limvar.browser_host.chromium.json"));

    const CmdRun again = runInCmd("browsers --browser edge");
    EXPECT_EQ(again.status, 1u) << again.output;
}

} // namespace
