// An executable that carries only the application's icon and manifest, so the
// resource checks can run before the program itself is built. Run, it tells
// whether the loader bound version 6 of the common controls, which only the
// manifest asks for: that version comes from the side-by-side store.
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <string>

int main() {
    const HMODULE comctl = LoadLibraryW(L"comctl32.dll");
    if (comctl == nullptr) return 2;
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(comctl, path.data(), static_cast<DWORD>(path.size())));
    std::transform(path.begin(), path.end(), path.begin(), [](wchar_t c) { return std::towlower(c); });
    return path.find(L"\\winsxs\\") != std::wstring::npos ? 0 : 1;
}
