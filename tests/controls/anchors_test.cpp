/*
 * Checks how controls move and stretch by their anchors when the window around them is resized.
 * The form is read from the text below and shown on a headless widget set, then a test resizes the
 * native widget, as a user would, and compares each button's bounds with the numbers worked out
 * from the text. The expected values depend on the 300x200 client size and on the bounds given
 * there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/button.h"
#include "core/class_registry.h"
#include "forms/form.h"
#include "rect_printer.h"
#include "streaming/form_reader.h"
#include "streaming/text_format.h"
#include "ws/headless/headless_widget_set.h"
#include "ws/widget_set_global.h"

namespace {

using namespace cl;

// A 300x200 window with one button of each anchoring, read from text as
// the program's window is, then resized by the user.
constexpr const char* Window = R"(object Window: TForm
  Width = 300
  Height = 200
  ClientWidth = 300
  ClientHeight = 200
  object Plain: TButton
    Left = 10
    Top = 20
    Width = 80
    Height = 25
    Tag = 7
  end
  object RightBottom: TButton
    Left = 210
    Top = 165
    Width = 80
    Height = 25
    Anchors = [akRight, akBottom]
  end
  object Stretched: TButton
    Left = 10
    Top = 60
    Width = 280
    Height = 100
    Anchors = [akLeft, akTop, akRight, akBottom]
  end
  object TopRight: TButton
    Left = 200
    Top = 10
    Width = 90
    Height = 25
    Anchors = [akTop, akRight]
  end
  object Floating: TButton
    Left = 100
    Top = 100
    Width = 20
    Height = 20
    Anchors = []
  end
end
)";

class AnchorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto widgets = std::make_unique<headless::HeadlessWidgetSet>();
        ws_ = widgets.get();
        SetWidgetSet(std::move(widgets));
        form_ = std::make_unique<TForm>();
        // Needed only while the form is read. TForm is not registered because the form itself is
        // already made; only its children are made by class name.
        TClassRegistry classes;
        classes.Register(TButton::StaticClass());
        ReadComponent(ParseFormText(Window, "window.form"), *form_, classes);
        form_->Show();
    }
    void TearDown() override {
        form_.reset();
        FreeWidgetSet();
    }

    Rect Bounds(const char* name) const {
        return static_cast<TControl*>(form_->FindComponent(name))->BoundsRect();
    }
    // Looked up through the form's widget, so the form must have been shown, as SetUp does.
    headless::HeadlessWidget& Native() const {
        return static_cast<headless::HeadlessWidget&>(*form_->Widget());
    }

    headless::HeadlessWidgetSet* ws_ = nullptr;
    std::unique_ptr<TForm> form_;
};

TEST_F(AnchorsTest, DefaultIsLeftTopAndTagIsRead) {
    auto* plain = static_cast<TControl*>(form_->FindComponent("Plain"));
    EXPECT_EQ(plain->Anchors(), (TAnchors{TAnchorKind::akLeft, TAnchorKind::akTop}));
    EXPECT_EQ(plain->Tag(), 7);
}

TEST_F(AnchorsTest, ResizingMovesAndStretchesByTheAnchors) {
    // RightBottom moves by the full change, 210 + 100 and 165 + 50. Stretched keeps its corner and
    // grows, 280 + 100 by 100 + 50. TopRight moves sideways only, and Floating, with no anchors,
    // stays.
    Native().Resize(400, 250);  // 100 wider, 50 taller
    EXPECT_EQ(Bounds("Plain"), (Rect{10, 20, 80, 25}));
    EXPECT_EQ(Bounds("RightBottom"), (Rect{310, 215, 80, 25}));
    EXPECT_EQ(Bounds("Stretched"), (Rect{10, 60, 380, 150}));
    EXPECT_EQ(Bounds("TopRight"), (Rect{300, 10, 90, 25}));
    EXPECT_EQ(Bounds("Floating"), (Rect{100, 100, 20, 20}));
    // The native widgets follow.
    auto* corner = static_cast<TControl*>(form_->FindComponent("RightBottom"));
    EXPECT_EQ(static_cast<headless::HeadlessWidget*>(corner->Widget())->Bounds(), (Rect{310, 215, 80, 25}));
}

TEST_F(AnchorsTest, ShrinkingAndGrowingBackRestoresTheLayout) {
    // 150 narrower and 80 shorter: RightBottom goes to 210 - 150 and 165 - 80, and Stretched
    // shrinks to 280 - 150 by 100 - 80.
    Native().Resize(150, 120);
    EXPECT_EQ(Bounds("RightBottom"), (Rect{60, 85, 80, 25}));
    // Stretching stops at nothing rather than going negative.
    EXPECT_EQ(Bounds("Stretched"), (Rect{10, 60, 130, 20}));
    // 150 shorter than at first would make Stretched 100 - 150 high, so its height is held at 0.
    Native().Resize(100, 50);
    EXPECT_EQ(Bounds("Stretched"), (Rect{10, 60, 80, 0}));
    // The layout comes back only if bounds are worked out from the first distances: adding the 150
    // regained to a height of 0 would give 150, not 100.
    Native().Resize(300, 200);
    EXPECT_EQ(Bounds("RightBottom"), (Rect{210, 165, 80, 25}));
    EXPECT_EQ(Bounds("Stretched"), (Rect{10, 60, 280, 100}));
}

TEST_F(AnchorsTest, MovingAControlByCodeAnchorsItWhereItNowIs) {
    auto* corner = static_cast<TControl*>(form_->FindComponent("RightBottom"));
    // The distance is 300 - 100 - 80 = 120, so in a window 400 wide the left edge must be at 400 -
    // 120 - 80 = 200.
    corner->SetLeft(100);  // now 120 from the right edge
    Native().Resize(400, 200);
    EXPECT_EQ(Bounds("RightBottom"), (Rect{200, 165, 80, 25}));
}

}  // namespace
