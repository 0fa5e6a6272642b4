/*
 * Reads the resources of the running test program itself, so they have to be linked into it. Icon
 * and manifest are looked up in the loaded module, the version record in the program's file on
 * disk.
 */
#include "runner/win32/win32_window.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace veyra::runner;

namespace {

std::wstring versionText(const std::vector<char>& record, const wchar_t* name)
{
    wchar_t* value = nullptr;
    UINT length = 0;
    // The middle part names language and code page in hexadecimal, 0409 and 04e4; strings stored
    // under another pair are not found. A missing name gives an empty text, which then fails the
    // comparison.
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
    if (!VerQueryValueW(record.data(), key.c_str(), reinterpret_cast<void**>(&value), &length))
        return {};
    return value;
}

TEST(Resources, TheProgramCarriesItsIconManifestAndVersion)
{
    const HMODULE program = GetModuleHandleW(nullptr);
    EXPECT_NE(LoadIconW(program, MAKEINTRESOURCEW(Win32Window::kIconResource)), nullptr);

    const HRSRC group = FindResourceW(program, MAKEINTRESOURCEW(Win32Window::kIconResource), MAKEINTRESOURCEW(14));
    ASSERT_NE(group, nullptr);
    // An icon group starts with three 16-bit words, the third of which is the number of images,
    // hence index 2.
    const auto* directory = static_cast<const WORD*>(LockResource(LoadResource(program, group)));
    EXPECT_EQ(directory[2], 7) << "seven images, 16 to 256 pixels";

    // 24 is the resource type of manifests, and 1 is the identifier under which Windows looks for
    // a program's own.
    EXPECT_NE(FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)), nullptr) << "the manifest";

    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::vector<char> record(GetFileVersionInfoSizeW(path, nullptr));
    // A size of 0 means that there is no version record, so the test stops before it reads from an
    // empty buffer.
    ASSERT_FALSE(record.empty());
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, DWORD(record.size()), record.data()));
    struct Case {
        const wchar_t* name;
        const wchar_t* expected;
    } const cases[] = {
        {L"FileVersion", L"5.16.28+136"}, {L"ProductVersion", L"5.16.28+136"}, {L"ProductName", L"Veyra"},
        {L"FileDescription", L"Veyra"},   {L"InternalName", L"veyra"},         {L"OriginalFilename", L"veyra.exe"},
        {L"CompanyName", L"com.orvik"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(versionText(record, c.name), c.expected);
}

} // namespace
