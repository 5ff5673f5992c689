#pragma once

#include "ws/win32/win32_control.h"

namespace cl::win32 {

// A captioned frame that parents its choices and takes clicks on its own area.
class Win32GroupBox final : public Win32Control {
public:
    Win32GroupBox(Win32WidgetSet& widgetSet, const WidgetSpec& spec);

    // Inside the frame, below the caption.
    Rect ClientRect() const override;
    Size PreferredSize() const override;

private:
    std::optional<LRESULT> OwnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // True when all that `dc` may draw on lies inside the frame.
    bool InsideFrame(HDC dc) const;

    // The caption's height, once measured.
    mutable int captionHeight_ = -1;
};

}  // namespace cl::win32
