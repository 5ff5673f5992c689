#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace cl::win32 {

// Owning handles for the GDI and user objects the widget set keeps.
struct FontDeleter {
    void operator()(HFONT font) const noexcept { DeleteObject(font); }
};
struct IconDeleter {
    void operator()(HICON icon) const noexcept { DestroyIcon(icon); }
};
struct DcDeleter {
    void operator()(HDC dc) const noexcept { DeleteDC(dc); }
};

using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;
using UniqueDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter>;

}  // namespace cl::win32
