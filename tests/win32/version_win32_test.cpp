// The version resource of the program, linked into this test program and
// read back as Windows' file properties read it.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

class VersionResource : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t self[MAX_PATH];
        // GetModuleFileNameW with a null module gives this test program's own path, and the
        // version resource is linked into this program, so the block read here is the one under
        // test.
        ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
        DWORD ignored = 0;
        DWORD size = GetFileVersionInfoSizeW(self, &ignored);
        // GetFileVersionInfoSizeW returns 0 when the file carries no version resource; the fixture
        // stops there and shows the error code.
        ASSERT_GT(size, 0u) << "no version resource, error " << GetLastError();
        data.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(self, 0, size, data.data()));
    }

    // Looks a string up in the block keyed by language and code page, the same pair
    // RussianInItsCodePage reads from Translation, so the two checks must agree; "(missing)" makes
    // an absent key show up in the failure.
    std::wstring text(const wchar_t* name) {
        void* value = nullptr;
        UINT length = 0;
        std::wstring key = std::wstring(L"\\StringFileInfo\\041904E3\\") + name;
        if (!VerQueryValueW(data.data(), key.c_str(), &value, &length) || !value)
            return L"(missing)";
        std::wstring s(static_cast<const wchar_t*>(value), length);
        // The length VerQueryValueW gives may count the terminating NUL, so trailing NULs are
        // dropped before comparing.
        while (!s.empty() && s.back() == L'\0')
            s.pop_back();
        return s;
    }

    std::vector<char> data;
};

// Compared as UTF-16 code units, so that a failure shows which ones came.
std::vector<int> units(const std::wstring& s) {
    return {s.begin(), s.end()};
}

TEST_F(VersionResource, TheProductNameIsCyrillic) {
    const std::wstring name = L"Лимварь";
    EXPECT_EQ(units(text(L"ProductName")), units(name));
    EXPECT_EQ(units(text(L"FileDescription")), units(name));
}

TEST_F(VersionResource, TheOtherTexts) {
    EXPECT_EQ(units(text(L"InternalName")), units(L"Murvik"));
    EXPECT_EQ(units(text(L"OriginalFilename")), units(L"limvar.exe"));
    EXPECT_EQ(units(text(L"ProductVersion")), units(LIMVAR_VERSION_W));
}

TEST_F(VersionResource, RussianInItsCodePage) {
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &value, &length));
    // Four bytes hold exactly one language and code page pair of WORDs.
    ASSERT_EQ(length, 4u);
    const WORD* pair = static_cast<const WORD*>(value);
    EXPECT_EQ(pair[0], 0x0419);
    EXPECT_EQ(pair[1], 1251);
}

TEST_F(VersionResource, TheFixedVersionNumbers) {
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // The most significant DWORD packs major and minor, the least significant packs patch and
    // tweak, high word first in each.
    EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), LIMVAR_VERSION_MAJOR);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), LIMVAR_VERSION_MINOR);
    EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), LIMVAR_VERSION_PATCH);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), LIMVAR_VERSION_TWEAK);
}

} // namespace
