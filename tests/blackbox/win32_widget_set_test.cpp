// The Win32 widget set on its own, below the library: what the black-box
// tests cannot reach from outside, such as errors raised inside a window
// procedure and windows destroyed out of order.

#include <gtest/gtest.h>

#include <stdexcept>

#include "desktop.h"
#include "ws/win32/win32_widget.h"
#include "ws/win32/win32_widget_set.h"

namespace {

using cl::NavigationKey;
using cl::Rect;
using cl::WidgetKind;
using cl::WidgetSpec;

// Counts and keeps what the widget set reports, for the tests to compare.
struct Recorder : cl::WidgetListener {
    int Clicks = 0, CloseRequests = 0;
    std::vector<NavigationKey> Keys;
    bool ThrowOnClick = false;

    void NativeClicked() override {
        // Counted before the throw, so that a test can see how often a failing handler ran.
        ++Clicks;
        if (ThrowOnClick) throw std::runtime_error("raised by a click handler");
    }
    void NativeCloseRequested() override { ++CloseRequests; }
    bool NativeNavigationKey(NavigationKey key) override {
        Keys.push_back(key);
        return true;
    }
};

// The widget set and the shared recorder are members, so they outlive the widgets that a test
// holds as local variables, and the listener pointers stay valid while those windows are
// destroyed.
class Win32WidgetSetTest : public ::testing::Test {
protected:
    void SetUp() override { widgets_.Initialize(); }

    // A widget made without a recorder of its own reports to the shared recorder_, whose figures
    // then cover all such widgets of the test together.
    std::unique_ptr<cl::NativeWidget> Make(WidgetKind kind, cl::NativeWidget* parent, Rect bounds,
                                           const char* text = "", Recorder* recorder = nullptr) {
        WidgetSpec spec;
        spec.Kind = kind;
        spec.Parent = parent;
        spec.Bounds = bounds;
        spec.Text = text;
        spec.Listener = recorder ? recorder : &recorder_;
        return widgets_.CreateWidget(spec);
    }
    static HWND Handle(const std::unique_ptr<cl::NativeWidget>& widget) {
        return static_cast<cl::win32::Win32Widget&>(*widget).Handle();
    }
    // Dispatches what is queued, for a little while, until `done`.
    template <class Done>
    void Pump(Done done, std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
        // A timeout is not reported here: the caller's next check has to show it. With a `done`
        // that stays false this is a fixed delay during which messages are still dispatched.
        blackbox::WaitUntil(
            [&] {
                // Messages go first, so that `done` already sees their effect.
                widgets_.ProcessMessages();
                return done();
            },
            timeout);
    }

    cl::win32::Win32WidgetSet widgets_;
    Recorder recorder_;
};

TEST_F(Win32WidgetSetTest, FormBoundsAreTheWindowsScreenPositionAndTheClientSize) {
    auto form = Make(WidgetKind::Form, nullptr, {100, 120, 300, 200}, "Probe");
    // The first bounds repeat those the form was made with; the second move and shrink it.
    for (const Rect bounds : {Rect{100, 120, 300, 200}, Rect{40, 60, 250, 180}}) {
        form->SetBounds(bounds);
        const RECT window = blackbox::ScreenRect(Handle(form));
        EXPECT_EQ(window.left, bounds.Left);
        EXPECT_EQ(window.top, bounds.Top);
        // Position and size are measured differently: for {40, 60, 250, 180} the outer frame
        // starts at 40, 60 on the screen, while the area inside it is 250 by 180 and starts at 0,
        // 0.
        EXPECT_EQ(form->ClientRect(), (Rect{0, 0, bounds.Width, bounds.Height}));
    }
    EXPECT_EQ(blackbox::Text(Handle(form)), L"Probe");
}

TEST_F(Win32WidgetSetTest, GroupBoxPlacesChildrenInsideItsFrameBelowTheCaption) {
    auto form = Make(WidgetKind::Form, nullptr, {0, 0, 320, 240});
    auto group = Make(WidgetKind::GroupBox, form.get(), {50, 28, 185, 105}, "Radiogroup1");
    auto choice = Make(WidgetKind::RadioButton, group.get(), {8, 20, 100, 20}, "Blue");
    EXPECT_EQ(GetParent(Handle(choice)), Handle(group));

    // For a group this is the part left to its children, in the group's own coordinates. It must
    // lie inside the 185 by 105 of the group, so it starts to the right of 0.
    const Rect client = group->ClientRect();
    const cl::Size caption = group->PreferredSize();
    EXPECT_GT(client.Left, 0);
    EXPECT_GE(client.Top, caption.Height / 2) << "children would cover the caption";
    EXPECT_LE(client.Left + client.Width, 185);
    EXPECT_LT(client.Top + client.Height, 105);
    // 105 / 2 is 52 in whole numbers, so at least 53 pixels of height must remain for the
    // children.
    EXPECT_GT(client.Height, 105 / 2);
}

TEST_F(Win32WidgetSetTest, PreferredSizeGrowsWithTheText) {
    auto form = Make(WidgetKind::Form, nullptr, {0, 0, 320, 240});
    for (WidgetKind kind : {WidgetKind::PushButton, WidgetKind::RadioButton}) {
        // The control stays 10 by 10 throughout: a preferred size taken from its bounds would not
        // grow with the text, and the width check would fail.
        auto control = Make(kind, form.get(), {0, 0, 10, 10}, "Red");
        const cl::Size shortText = control->PreferredSize();
        control->SetText("Red, and a good deal more");
        const cl::Size longText = control->PreferredSize();
        EXPECT_GT(shortText.Width, 0);
        EXPECT_GT(shortText.Height, 0);
        EXPECT_GT(longText.Width, shortText.Width);
        // The longer text must stay on one line; wrapping it would make the control higher.
        EXPECT_EQ(longText.Height, shortText.Height);
    }
}

TEST_F(Win32WidgetSetTest, AnErrorInAClickComesOutOfTheMessageLoopNotThroughTheSystem) {
    auto form = Make(WidgetKind::Form, nullptr, {0, 0, 320, 240});
    auto button = Make(WidgetKind::PushButton, form.get(), {10, 10, 80, 25}, "Go");
    recorder_.ThrowOnClick = true;
    // Posted, not sent: the click is then handled inside ProcessMessages(), and the error has to
    // get from the window procedure out to that call.
    PostMessageW(Handle(button), BM_CLICK, 0, 0);
    bool raised = false;
    blackbox::WaitUntil(
        [&] {
            // Caught inside the condition, so the error ends one turn and not the wait. An error
            // with another text leaves `raised` false, and the wait goes on to its timeout.
            try {
                widgets_.ProcessMessages();
            } catch (const std::runtime_error& error) {
                raised = std::string(error.what()) == "raised by a click handler";
            }
            return raised;
        },
        std::chrono::milliseconds(3000));
    EXPECT_TRUE(raised);
    EXPECT_EQ(recorder_.Clicks, 1);
    // The error is raised once, not again on the next call.
    EXPECT_NO_THROW(widgets_.ProcessMessages());
}

// As on every widget set, a click on the form's own area or on a group's
// frame reaches its control; a click on a choice reaches only the choice; a
// click on a disabled window goes to the window it lies in.
TEST_F(Win32WidgetSetTest, ClicksOnTheFormAndOnTheGroupsFrameAreReported) {
    // Declared before the widgets and so destroyed after them: each widget reports to one of these
    // until it is gone.
    Recorder onForm, onGroup, onChoice;
    auto form = Make(WidgetKind::Form, nullptr, {300, 200, 320, 240}, "Clicks", &onForm);
    auto group = Make(WidgetKind::GroupBox, form.get(), {50, 28, 185, 105}, "Group", &onGroup);
    auto choice = Make(WidgetKind::RadioButton, group.get(), {8, 24, 100, 20}, "Blue", &onChoice);
    for (auto* widget : {form.get(), group.get(), choice.get()})
        widget->SetVisible(true);
    SetForegroundWindow(Handle(form));
    // The condition is never met, so this dispatches messages for 200 ms, in which the windows can
    // be drawn and come to the front before the mouse is aimed at screen positions.
    Pump([] { return false; }, std::chrono::milliseconds(200));

    // Returns by how much `expected` rose: 0 if the click did not arrive in time, more than 1 if
    // it was reported repeatedly. `at` is a copy, so turning it into screen coordinates leaves the
    // caller's point alone.
    auto clickAndCount = [&](HWND window, POINT at, const Recorder& expected) {
        ClientToScreen(window, &at);
        const int before = expected.Clicks;
        blackbox::ClickAt(at);
        Pump([&] { return expected.Clicks > before; });
        return expected.Clicks - before;
    };
    // The group ends at 28 + 105 = 133 from the top, so a point at 220 lies on the form alone.
    EXPECT_EQ(clickAndCount(Handle(form), {20, 220}, onForm), 1);
    // This point is inside the group's 185 by 105 but well past the choice, whose bounds end at 8
    // + 100 = 108 across and 24 + 20 = 44 down.
    EXPECT_EQ(clickAndCount(Handle(group), {150, 80}, onGroup), 1);
    EXPECT_EQ(clickAndCount(Handle(choice), {50, 10}, onChoice), 1);
    // Checked again after all three clicks: had the choice passed its click on to the group as
    // well, the group would stand at 2.
    EXPECT_EQ(onForm.Clicks, 1);
    EXPECT_EQ(onGroup.Clicks, 1);

    // A disabled group, and a choice inside it, pass the click to the form.
    group->SetEnabled(false);
    EXPECT_EQ(clickAndCount(Handle(group), {150, 80}, onForm), 1);
    // The choice itself was never disabled; its group being so is enough to send the click past
    // both.
    EXPECT_EQ(clickAndCount(Handle(choice), {50, 10}, onForm), 1);
    EXPECT_EQ(onGroup.Clicks, 1);
    EXPECT_EQ(onChoice.Clicks, 1);
}

// What a user sees of the error box and what the library hears back. The
// box's icon is read in-process: Wine answers no icon queries across
// processes, and the shared system icon has one handle within a process.
TEST_F(Win32WidgetSetTest, TheErrorBoxShowsTheErrorIconAndReportsTheButtonPressed) {
    struct User {
        int Button;
        HICON Icon = nullptr;
    };
    for (const auto& [button, expected] :
         {std::pair{IDOK, cl::ErrorBoxAnswer::Ok}, std::pair{IDCANCEL, cl::ErrorBoxAnswer::Cancel}}) {
        // The thread writes Icon into this variable, so it has to stay in place until the thread
        // has ended.
        User user{button};
        // Another thread plays the user while this one is inside the box.
        HANDLE thread = CreateThread(
            nullptr, 0,
            [](void* data) -> DWORD {
                auto& u = *static_cast<User*>(data);
                HWND box = blackbox::WaitForTopLevelWindow(GetCurrentProcessId(), L"#32770", L"Probe error");
                if (!box) return 1;
                for (HWND child : blackbox::Children(box))
                    if (auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)))
                        u.Icon = icon;
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(u.Button, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(box, u.Button)));
                return 0;
            },
            &user, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        const cl::ErrorBoxAnswer answer = widgets_.ShowErrorBox("Probe error", "Something failed.");
        // The box can close before the thread has returned. Waiting for it comes before the reads
        // of Icon below.
        WaitForSingleObject(thread, 15000);
        CloseHandle(thread);
        EXPECT_EQ(answer, expected) << "button " << button;
        EXPECT_NE(user.Icon, nullptr) << "the box shows no icon";
        EXPECT_EQ(user.Icon, LoadIconW(nullptr, IDI_ERROR));
        // Shows that the handles tell the system's icons apart; if they were all alike, the check
        // above would prove nothing.
        EXPECT_NE(user.Icon, LoadIconW(nullptr, IDI_WARNING));
    }
}

TEST_F(Win32WidgetSetTest, CloseIsAskedForAndTheFormStays) {
    auto form = Make(WidgetKind::Form, nullptr, {0, 0, 320, 240});
    PostMessageW(Handle(form), WM_CLOSE, 0, 0);
    Pump([&] { return recorder_.CloseRequests > 0; });
    EXPECT_EQ(recorder_.CloseRequests, 1);
    // Windows destroys a window by default on WM_CLOSE. Here the listener is only asked, and the
    // window must still be there.
    EXPECT_TRUE(IsWindow(Handle(form)));
}

TEST_F(Win32WidgetSetTest, NavigationKeysGoToTheListenerOfTheWindowTheyAreFor) {
    auto form = Make(WidgetKind::Form, nullptr, {0, 0, 320, 240});
    auto button = Make(WidgetKind::PushButton, form.get(), {10, 10, 80, 25}, "Go");
    const std::pair<WPARAM, NavigationKey> keys[] = {{VK_TAB, NavigationKey::Tab},
                                                     {VK_LEFT, NavigationKey::Left},
                                                     {VK_RIGHT, NavigationKey::Right},
                                                     {VK_UP, NavigationKey::Up},
                                                     {VK_DOWN, NavigationKey::Down}};
    for (const auto& [key, expected] : keys) {
        // Emptied for each key, so that the comparison below sees this key alone and also fails if
        // it is reported twice.
        recorder_.Keys.clear();
        PostMessageW(Handle(button), WM_KEYDOWN, key, 1);
        Pump([&] { return !recorder_.Keys.empty(); });
        EXPECT_EQ(recorder_.Keys, std::vector<NavigationKey>{expected}) << "virtual key " << key;
    }
    recorder_.Keys.clear();
    PostMessageW(Handle(button), WM_KEYDOWN, 'A', 1);
    // There is no event to wait for when nothing should be reported, and the message is already
    // queued, so one call is enough.
    widgets_.ProcessMessages();
    EXPECT_TRUE(recorder_.Keys.empty());
}

TEST_F(Win32WidgetSetTest, AChildOutlivingItsParentsWindowIsHarmless) {
    auto form = Make(WidgetKind::Form, nullptr, {0, 0, 320, 240});
    auto group = Make(WidgetKind::GroupBox, form.get(), {10, 10, 185, 105}, "Group");
    auto choice = Make(WidgetKind::RadioButton, group.get(), {8, 20, 100, 20}, "Blue");
    // Read while the window exists, so the checks below do not depend on what the widget says of
    // its handle later.
    const HWND choiceWindow = Handle(choice);
    // Windows destroys child windows along with their parent: the group and the choice lose theirs
    // here, while their objects live on.
    form.reset();
    EXPECT_FALSE(IsWindow(choiceWindow));
    // The handle must be forgotten as well, since Windows may give the same value to a later
    // window.
    EXPECT_EQ(widgets_.Find(choiceWindow), nullptr);
    // Calls on the orphans do nothing rather than touch a dead handle.
    choice->SetText("Red");
    choice->SetEnabled(false);
    EXPECT_EQ(choice->ClientRect(), Rect{});
    // Both destructors now run with no window left to destroy, the child's before its parent's.
    choice.reset();
    group.reset();
}

TEST_F(Win32WidgetSetTest, ReadsTheExecutablesResourcesAndName) {
    const auto probe = widgets_.FindDataResource("PROBE");
    ASSERT_TRUE(probe.has_value());
    // The length comes from the resource's size, as its bytes need not end in a zero.
    const std::string text(reinterpret_cast<const char*>(probe->data()), probe->size());
    EXPECT_EQ(text, "abc");
    // A name that is not among the resources gives an empty result, not an error.
    EXPECT_EQ(widgets_.FindDataResource("TFORM1"), std::nullopt);

    EXPECT_FALSE(widgets_.LoadApplicationIcon("NOSUCHICON"));
    // Loaded before the form is made, which must then carry the icon both as its own and through
    // its window class.
    ASSERT_TRUE(widgets_.LoadApplicationIcon("MAINICON"));
    auto form = Make(WidgetKind::Form, nullptr, {0, 0, 100, 100});
    EXPECT_NE(SendMessageW(Handle(form), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(GetClassLongPtrW(Handle(form), GCLP_HICON), 0u);

    // The name is expected without its folder and without .exe.
    EXPECT_EQ(widgets_.ExecutableTitle(), "win32_widget_set_tests");
    const Rect screen = widgets_.ScreenBounds();
    EXPECT_GT(screen.Width, 0);
    EXPECT_GT(screen.Height, 0);
}

}  // namespace
