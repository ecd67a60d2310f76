// What only the Windows program has: the resources Windows reads from VARNOK.exe (its
// manifest and version information), and names longer than the old limit of 260
// characters, given to the file calls in the \\?\ form.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "os/widename_win32.h"
#include "outputs.h"
#include "support.h"

namespace varnok {
namespace {

namespace fs = std::filesystem;
using test::kFill;
using test::kNofill;
using test::pathof;
using test::TempDir;

// A version string of VARNOK.exe as Explorer's Properties read it.
std::wstring versionstring(const std::vector<char>& info, const wchar_t* name) {
    // Looks in one block of the string table, named by language and code page; a string kept under
    // another block comes back as "(none)".
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    // The length counts the closing NUL, which is cut off below. A length of 0 has to leave here,
    // as 0 - 1 would wrap to a huge count.
    if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || length == 0) return L"(none)";
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

TEST(Resources, VersionInformationAsExplorerShowsIt) {
    const std::wstring exe = os::widen(VARNOK_BINARY);
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), nullptr);
    ASSERT_GT(size, 0u) << "no version information";
    // The values asked for below are pointers into this buffer, so it has to outlive them.
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // The major number is in the high 16 bits and the minor in the low ones: 4 and 11 make
    // 0x0004000B, the same version as the string "4.11".
    EXPECT_EQ(fixed->dwFileVersionMS, (4u << 16) | 11u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(versionstring(info, L"FileVersion"), L"4.11");
    EXPECT_EQ(versionstring(info, L"ProductName"), L"VARNOK");
    EXPECT_EQ(versionstring(info, L"OriginalFilename"), L"VARNOK.exe");
    EXPECT_EQ(versionstring(info, L"FileDescription"),
              L"Sorts the PostScript plots of an EAGLE 4.11 board so that the drills show");
    // The rest of the line is left open, so it can change without breaking the test.
    EXPECT_TRUE(versionstring(info, L"LegalCopyright").starts_with(L"Copyright "));
}

TEST(Resources, TheManifestAsksForLongPathsAndNoElevation) {
    // Mapped as data: its resources can be read, and none of its code runs.
    const HMODULE exe = LoadLibraryExW(os::widen(VARNOK_BINARY).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(exe, nullptr);
    const HRSRC found = FindResourceW(exe, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    ASSERT_NE(found, nullptr) << "no application manifest";
    const HGLOBAL loaded = LoadResource(exe, found);
    // Copied with its size, as a resource need not end in a NUL, and before FreeLibrary, which
    // takes the mapping away.
    const std::string manifest(static_cast<const char*>(LockResource(loaded)), SizeofResource(exe, found));
    FreeLibrary(exe);
    // A search in the text, not a parse of the XML: other spacing or quotes in the manifest fail
    // here even where the meaning is the same.
    EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true<"),
              std::string::npos) << manifest;
    // The program runs with the rights of whoever starts it, without a prompt.
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
    // Windows 7, 8, 8.1 and 10 or 11.
    for (const char* id : {"35138b9a-5d96-4fbd-8e2d-a2440225f93a", "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38",
                           "1f676c76-80e1-4239-95bb-83d0f6d0da78", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"}) {
        EXPECT_NE(manifest.find(std::string("<supportedOS Id=\"{") + id + "}\"/>"), std::string::npos) << id;
    }
}

TEST(LongNames, TheFullNameInTheLongFormOnlyNearTheLimit) {
    // 245 characters: the drive's 3, then twice 120 and a separator. With "x\plot.ps" the full
    // name has 254, which already gets the long form although it is under 260.
    const std::wstring deep = L"C:\\" + std::wstring(120, L'a') + L"\\" + std::wstring(120, L'b') + L"\\";
    const struct {
        std::wstring given, wanted;
    } cases[] = {
        {L"C:\\short\\plot.ps", L"C:\\short\\plot.ps"},
        {L"short/plot.ps", L"short/plot.ps"},
        // Separators, "." and ".." as the full name has them, which the long form does not.
        {deep + L"x/./y/../plot.ps", L"\\\\?\\" + deep + L"x\\plot.ps"},
        {L"\\\\server\\share\\" + std::wstring(250, L'c') + L"\\plot.ps",
         L"\\\\?\\UNC\\server\\share\\" + std::wstring(250, L'c') + L"\\plot.ps"},
        {L"\\\\?\\" + deep + L"plot.ps", L"\\\\?\\" + deep + L"plot.ps"},
        {L"NUL", L"NUL"},
    };
    // For a share, "\\?\UNC\" takes the place of the two leading backslashes. Short names, names
    // already in the long form and the device NUL come back unchanged.
    for (const auto& c : cases) EXPECT_EQ(os::systemname(c.given), c.wanted) << os::narrow(c.given);
}

TEST(LongNames, ARunOnNamesOfMoreThan300Characters) {
    TempDir dir;
    fs::path deep = dir.path();
    // Six parts of 50 characters, each with a separator, add 306 to the directory's name, while no
    // single part is near the limit on one name.
    for (char part : {'p', 'q', 'r', 's', 't', 'u'}) deep /= std::string(50, part);
    fs::create_directories(deep);
    // Ends in a separator, so that file names can be put straight behind it.
    const std::string at = test::utf8(deep) + "\\";
    fs::copy_file(pathof(test::examplefile(kFill)), pathof(at + kFill));
    fs::copy_file(pathof(test::examplefile(kNofill)), pathof(at + kNofill));
    ASSERT_GT(at.size(), 300u);
    // An output that is already there, so the run has to replace a file under a long name too.
    test::writefile(at + outputs::kOut, outputs::kOld);
    // The working directory stays short, since CreateProcessW limits its length; the long names
    // are in the arguments.
    const auto run = test::runvarnok(dir.path(), {at + kFill, at + kNofill, at + outputs::kOut});
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(test::readfile(at + outputs::kOut), outputs::sorted());
    // Listed in the long form, which the C++ library's directory listing does not take.
    std::set<std::string> left;
    WIN32_FIND_DATAW found{};
    const HANDLE listing = FindFirstFileW(os::systemname(at + "*").c_str(), &found);
    ASSERT_NE(listing, INVALID_HANDLE_VALUE);
    // FindFirstFileW has already filled in the first entry, so it is stored before the next is
    // asked for.
    do left.insert(os::narrow(found.cFileName));
    while (FindNextFileW(listing, &found));
    FindClose(listing);
    // The exact set, so a temporary file left behind by the run fails the test as well.
    EXPECT_EQ(left, (std::set<std::string>{".", "..", kFill, kNofill, outputs::kOut}));
}

}  // namespace
}  // namespace varnok
