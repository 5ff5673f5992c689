// The program built with a test description of its window: captions in
// other scripts reach the native windows as the same characters, and
// anchored controls follow when the window is resized from outside.

#include <gtest/gtest.h>

#include <memory>

#include "desktop.h"

namespace blackbox {
namespace {

// A child's place in its parent's client area.
RECT InClient(HWND parent, HWND child) {
    RECT rect = ScreenRect(child);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT ClientSize(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

class AnchoredForm : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = std::make_unique<Process>(ProgramPath("RADIOGROUP_ANCHORED_EXE"));
        form_ = WaitForTopLevelWindow(program_->Id(), L"", L"Привет, κόσμε 世界");
        ASSERT_NE(form_, nullptr) << "no window with the caption in Cyrillic, Greek and Chinese appeared";
        button1_ = FindDescendant(form_, L"Выкл");
        button2_ = FindDescendant(form_, L"Enabled=true");
        group_ = FindDescendant(form_, L"Цвет");
        ASSERT_TRUE(button1_ && button2_ && group_) << "a control is missing";
    }

    void TearDown() override {
        if (program_->Running() && IsWindow(form_)) {
            PostMessageW(form_, WM_CLOSE, 0, 0);
            program_->WaitForExit(5s);
        }
    }

    std::unique_ptr<Process> program_;
    HWND form_ = nullptr, button1_ = nullptr, button2_ = nullptr, group_ = nullptr;
};

TEST_F(AnchoredForm, CaptionsInOtherScriptsAreTheSameCharacters) {
    EXPECT_EQ(Text(form_), L"Привет, κόσμε 世界");
    EXPECT_EQ(Text(button1_), L"\u0412\u044B\u043A\u043B");  // written as #1042#1099#1082#1083
    EXPECT_EQ(Text(group_), L"Цвет");
    EXPECT_NE(FindDescendant(form_, L"Синий"), nullptr);
}

TEST_F(AnchoredForm, ResizingTheWindowMovesAndStretchesAnchoredControls) {
    const RECT client = ClientSize(form_);
    const RECT button1 = InClient(form_, button1_), button2 = InClient(form_, button2_),
               group = InClient(form_, group_);
    RECT frame{};
    GetWindowRect(form_, &frame);
    SetWindowPos(form_, nullptr, 0, 0, frame.right - frame.left + 100, frame.bottom - frame.top + 60,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitUntil([&] { return ClientSize(form_).right == client.right + 100; }))
        << "the window did not grow";
    const int dx = ClientSize(form_).right - client.right, dy = ClientSize(form_).bottom - client.bottom;
    ASSERT_EQ(dy, 60);

    // Right and bottom: moves with both edges.
    EXPECT_TRUE(WaitUntil([&] { return InClient(form_, button2_).left == button2.left + dx; }));
    RECT moved = InClient(form_, button2_);
    EXPECT_EQ(moved.top, button2.top + dy);
    EXPECT_EQ(moved.right - moved.left, button2.right - button2.left);
    // Left and bottom: keeps its left, moves down.
    RECT down = InClient(form_, button1_);
    EXPECT_EQ(down.left, button1.left);
    EXPECT_EQ(down.top, button1.top + dy);
    // All four sides: stretches.
    RECT stretched = InClient(form_, group_);
    EXPECT_EQ(stretched.left, group.left);
    EXPECT_EQ(stretched.top, group.top);
    EXPECT_EQ(stretched.right, group.right + dx);
    EXPECT_EQ(stretched.bottom, group.bottom + dy);
}

}  // namespace
}  // namespace blackbox
