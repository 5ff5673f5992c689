// What the library expects of every widget set, run against each one through
// its driver: the same tests for the headless, the Win32 and the Qt widget set.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/exceptions.h"
#include "runtime/process_services.h"
#include "wait_until.h"
#include "widget_set_driver.h"
#include "ws/widget_facets.h"
#include "ws/widget_kinds.h"

namespace contract {
namespace {

using cl::NativeWidget;
using cl::NavigationKey;
using cl::Rect;
using cl::WidgetKind;
namespace kinds = cl::kinds;
using Capabilities = cl::WidgetSetCapabilities;
using Capability = bool Capabilities::*;

// What a widget set with each capability does, and what a driver needs to
// check it: the reasons a check is skipped give them.
struct CapabilityCheck {
    Capability Member;
    std::string_view Does, Checks;
};
constexpr CapabilityCheck CapabilityChecks[] = {
    {&Capabilities::ApplicationIcon, "show the application icon on a form",
     "tell whether a form shows an icon"},
    {&Capabilities::NativeWindows, "have native windows, which can end apart from their owners",
     "tell whether a native window is still there"},
    {&Capabilities::UserInput, "take keys other than the navigation keys",
     "press a key other than a navigation key"},
    {&Capabilities::NativeErrorBox, "show an error box with an error icon, OK and Cancel",
     "read the icon and the buttons of an error box"},
};

// What a click on a widget of a kind does.
enum class ClickGoes { ToItsListener, ToItsParent };

// Every kind the library's controls need, and what each widget set must
// make of it. The suite takes the kinds from each widget set's own table
// (WidgetSet::Kinds): a kind the table holds without a row here fails, as
// does a row the table lacks. The tests that hold for every kind run each
// kind of the table, as its row says.
struct KindRow {
    WidgetKind Kind;
    // What each widget set makes, as its driver reads the class.
    std::string_view Headless, Qt, Win32;
    // The library makes it a stop of keyboard navigation and focuses it.
    bool TabStop = false;
    // The facets it offers: a check mark the library sets, a text the library aligns.
    bool CheckMark = false, AlignedText = false;
    ClickGoes Click = ClickGoes::ToItsListener;
    // Where the text the library sets shows: as its caption, or as the text
    // a user edits in it (a text box's).
    std::string (WidgetSetDriver::*ShowsText)(const NativeWidget&) const = &WidgetSetDriver::Caption;
};
constexpr KindRow KindRows[] = {
    {.Kind = kinds::Form, .Headless = "HeadlessForm", .Qt = "QWidget", .Win32 = "clForm"},
    {.Kind = kinds::PushButton,
     .Headless = "HeadlessPushButton",
     .Qt = "QPushButton",
     .Win32 = "Button BS_PUSHBUTTON",
     .TabStop = true},
    {.Kind = kinds::GroupBox,
     .Headless = "HeadlessGroupBox",
     .Qt = "QGroupBox",
     .Win32 = "Button BS_GROUPBOX"},
    {.Kind = kinds::RadioButton,
     .Headless = "HeadlessRadioButton",
     .Qt = "QRadioButton",
     .Win32 = "Button BS_RADIOBUTTON",
     .TabStop = true,
     .CheckMark = true},
    {.Kind = kinds::CheckBox,
     .Headless = "HeadlessCheckBox",
     .Qt = "QCheckBox",
     .Win32 = "Button BS_CHECKBOX",
     .TabStop = true,
     .CheckMark = true},
    {.Kind = kinds::Label,
     .Headless = "HeadlessLabel",
     .Qt = "QLabel",
     .Win32 = "Static",
     .AlignedText = true,
     .Click = ClickGoes::ToItsParent},
};

const KindRow* RowOf(WidgetKind kind) {
    const auto row = std::ranges::find(KindRows, kind, &KindRow::Kind);
    return row == std::end(KindRows) ? nullptr : row;
}

// Everything a widget reports, in order.
struct Recorder : cl::WidgetListener {
    int Clicks = 0, CloseRequests = 0;
    std::vector<Rect> Resizes;
    std::vector<bool> FocusReports;
    std::vector<NavigationKey> Keys;
    std::vector<std::string> TextEdits;
    std::vector<int> Selections;
    bool ThrowOnClick = false;
    bool HandlesKeys = true;
    std::function<void()> OnClick;

    void NativeClicked() override {
        ++Clicks;
        if (OnClick) OnClick();
        if (ThrowOnClick) throw std::runtime_error("raised by a click handler");
    }
    void NativeCloseRequested() override { ++CloseRequests; }
    void NativeResized(Rect bounds) override { Resizes.push_back(bounds); }
    void NativeFocusChanged(bool focused) override { FocusReports.push_back(focused); }
    void NativeTextEdited(std::string_view text) override { TextEdits.emplace_back(text); }
    void NativeSelectionChanged(int index) override { Selections.push_back(index); }
    bool NativeNavigationKey(NavigationKey key) override {
        Keys.push_back(key);
        return HandlesKeys;
    }
};

class WidgetSetContract : public ::testing::Test {
protected:
    void SetUp() override { Widgets().Initialize(); }

    cl::WidgetSet& Widgets() { return driver_->Widgets(); }
    WidgetSetDriver& Driver() { return *driver_; }

    // Why a check that needs `capability` cannot be made here; nothing when it can.
    std::optional<std::string> Unable(Capability capability) {
        const CapabilityCheck& check =
            *std::ranges::find(CapabilityChecks, capability, &CapabilityCheck::Member);
        if (!(Widgets().Capabilities().*capability))
            return Driver().Name() + " cannot " + std::string(check.Does);
        if (!(Driver().CanCheck().*capability))
            return "the " + Driver().Name() + " driver cannot " + std::string(check.Checks);
        return std::nullopt;
    }

    std::unique_ptr<NativeWidget> Make(WidgetKind kind, NativeWidget* parent, Rect bounds,
                                       std::string_view text = "", Recorder* listener = nullptr) {
        cl::WidgetSpec spec;
        spec.Kind = kind;
        spec.Parent = parent;
        spec.Bounds = bounds;
        spec.Text = text;
        const KindRow* row = RowOf(kind);
        spec.TabStop = row && row->TabStop;
        spec.Listener = listener;
        return Widgets().CreateWidget(spec);
    }

    // The facet of a widget that must have it.
    template <class Facet>
    static Facet& Must(NativeWidget& widget) {
        Facet* facet = widget.As<Facet>();
        if (!facet) throw std::logic_error("the widget lacks a facet its kind has");
        return *facet;
    }
    static cl::CheckableWidget& Mark(NativeWidget& widget) { return Must<cl::CheckableWidget>(widget); }

    // The kinds the widget set makes, from its own table, with their rows;
    // a kind without a row fails.
    std::vector<const KindRow*> TableKinds() {
        std::vector<const KindRow*> rows;
        for (const WidgetKind kind : Widgets().Kinds()) {
            const KindRow* row = RowOf(kind);
            if (row)
                rows.push_back(row);
            else
                ADD_FAILURE() << "the " << Driver().Name() << " widget set makes the kind " << kind.Name
                              << ", which has no row in the table of kinds";
        }
        return rows;
    }
    // The controls' kinds: all but the form.
    std::vector<const KindRow*> ControlKinds() {
        std::vector<const KindRow*> rows = TableKinds();
        std::erase_if(rows, [](const KindRow* row) { return row->Kind == kinds::Form; });
        return rows;
    }
    // The class the row says this widget set makes.
    std::string_view ExpectedClass(const KindRow& row) {
        const std::pair<std::string_view, std::string_view KindRow::*> columns[] = {
            {"headless", &KindRow::Headless}, {"Qt", &KindRow::Qt}, {"Win32", &KindRow::Win32}};
        for (const auto& [name, column] : columns)
            if (name == Driver().Name()) return row.*column;
        throw std::logic_error("the table of kinds has no column for " + Driver().Name());
    }

    // Shows a form and its controls, as the library does before any input.
    void Show(std::initializer_list<NativeWidget*> widgets) {
        for (NativeWidget* widget : widgets)
            widget->SetVisible(true);
        Widgets().ProcessMessages();
    }

    // Repeats `step` until it returns true, for a few seconds at most.
    template <class Step>
    static bool Within(Step step) {
        return wait_until::WaitUntil(step, std::chrono::seconds(5), std::chrono::milliseconds(10));
    }

    // Dispatches what is queued until `done`.
    template <class Done>
    bool Pump(Done done) {
        return Within([&] {
            Widgets().ProcessMessages();
            return done();
        });
    }

    // A short while of dispatching, for checking that something does not happen.
    void Settle() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        Pump([&] { return std::chrono::steady_clock::now() >= until; });
    }

private:
    // Declared first, so that it goes after every widget and recorder.
    std::unique_ptr<WidgetSetDriver> driver_ = MakeDriver();
};

// The table of kinds and the widget set's own say the same.
TEST_F(WidgetSetContract, MakesEveryKindOfTheTableOfKindsAndNoOther) {
    const std::vector<WidgetKind> made = Widgets().Kinds();
    for (const KindRow& row : KindRows)
        EXPECT_EQ(std::ranges::count(made, row.Kind), 1)
            << "the " << Driver().Name() << " widget set's table holds the kind " << row.Kind.Name
            << " other than once";
    EXPECT_EQ(TableKinds().size(), made.size());
}

// Each kind is the widget its row says, with the facets the row gives it,
// and the native side shows what the library sets on it.
TEST_F(WidgetSetContract, MakesEachKindAsItsRowSays) {
    for (const KindRow* row : TableKinds()) {
        SCOPED_TRACE(row->Kind.Name);
        const bool isForm = row->Kind == kinds::Form;
        auto form = isForm ? nullptr : Make(kinds::Form, nullptr, {100, 100, 320, 240}, "Form");
        auto widget =
            Make(row->Kind, form.get(), isForm ? Rect{100, 100, 320, 240} : Rect{10, 10, 120, 40}, "First");
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(Driver().NativeClass(*widget), ExpectedClass(*row));
        if (form) {
            EXPECT_TRUE(Driver().IsChildOf(*widget, *form));
        }
        EXPECT_EQ(widget->As<cl::CheckableWidget>() != nullptr, row->CheckMark);
        EXPECT_EQ(widget->As<cl::AlignedTextWidget>() != nullptr, row->AlignedText);

        EXPECT_EQ((Driver().*row->ShowsText)(*widget), "First");
        widget->SetText("Second");
        EXPECT_EQ((Driver().*row->ShowsText)(*widget), "Second");
        EXPECT_TRUE(Driver().TakesInput(*widget));
        widget->SetEnabled(false);
        EXPECT_FALSE(Driver().TakesInput(*widget));
        widget->SetEnabled(true);
        EXPECT_TRUE(Driver().TakesInput(*widget));
        EXPECT_FALSE(Driver().Checked(*widget)) << "a new widget shows a check mark";
        if (row->CheckMark) {
            Mark(*widget).SetChecked(true);
            EXPECT_TRUE(Driver().Checked(*widget));
        }
        const Rect moved = isForm ? Rect{40, 60, 250, 180} : Rect{20, 30, 110, 35};
        widget->SetBounds(moved);
        Widgets().ProcessMessages();
        EXPECT_EQ(Driver().Placement(*widget), moved);
    }
}

// A click on a widget of each kind reaches its own listener, or its
// parent's; and a tab stop takes the focus the library gives it, which is
// reported.
TEST_F(WidgetSetContract, EachKindTakesClicksAndTheFocusAsItsRowSays) {
    for (const KindRow* row : ControlKinds()) {
        SCOPED_TRACE(row->Kind.Name);
        Recorder onForm, onWidget;
        auto form = Make(kinds::Form, nullptr, {100, 100, 320, 240}, "Form", &onForm);
        auto widget = Make(row->Kind, form.get(), {10, 10, 120, 40}, "Widget", &onWidget);
        Show({form.get(), widget.get()});
        Settle();
        Recorder& expected = row->Click == ClickGoes::ToItsListener ? onWidget : onForm;
        Driver().Click(*widget);
        EXPECT_TRUE(Pump([&] { return expected.Clicks > 0; })) << "the click went nowhere";
        Settle();
        EXPECT_EQ(expected.Clicks, 1);
        EXPECT_EQ(onForm.Clicks + onWidget.Clicks, 1) << "the click went to both";
        if (!row->TabStop) continue;
        widget->SetFocus();
        EXPECT_TRUE(Pump([&] { return Driver().Focused(*widget) && !onWidget.FocusReports.empty(); }));
        EXPECT_TRUE(onWidget.FocusReports.back());
    }
}

TEST_F(WidgetSetContract, AKindTheWidgetSetLacksIsAnErrorNamingItAndTheWidgetSet) {
    auto form = Make(kinds::Form, nullptr, {0, 0, 320, 240});
    for (NativeWidget* parent : {static_cast<NativeWidget*>(nullptr), form.get()}) {
        SCOPED_TRACE(parent ? "a control" : "a form");
        try {
            Make(WidgetKind{"NoSuchKind"}, parent, {10, 10, 100, 25}, "Probe");
            ADD_FAILURE() << "a widget of an unknown kind was made";
        } catch (const cl::EWidgetSetError& error) {
            EXPECT_NE(error.Message().find("NoSuchKind"), std::string::npos) << error.Message();
            EXPECT_NE(error.Message().find(Driver().Name()), std::string::npos) << error.Message();
        }
    }
    // Nothing was left behind under the form.
    EXPECT_TRUE(Driver().ChildCaptions(*form).empty());
}

TEST_F(WidgetSetContract, FormBoundsAreItsScreenPositionAndItsClientSize) {
    auto form = Make(kinds::Form, nullptr, {100, 120, 300, 200}, "Probe");
    EXPECT_EQ(Driver().Caption(*form), "Probe");
    for (const Rect bounds : {Rect{100, 120, 300, 200}, Rect{40, 60, 250, 180}}) {
        form->SetBounds(bounds);
        Widgets().ProcessMessages();
        EXPECT_EQ(Driver().Placement(*form), bounds);
        EXPECT_EQ(form->ClientRect(), (Rect{0, 0, bounds.Width, bounds.Height}));
        EXPECT_EQ(form->PreferredSize(), (cl::Size{bounds.Width, bounds.Height}));
    }
    form->SetText("Renamed");
    EXPECT_EQ(Driver().Caption(*form), "Renamed");
}

TEST_F(WidgetSetContract, ControlsSitWhereTheLibraryPutsThemWithTheirText) {
    auto form = Make(kinds::Form, nullptr, {0, 0, 320, 240});
    auto button = Make(kinds::PushButton, form.get(), {16, 176, 115, 25}, "Enabled=false");
    auto group = Make(kinds::GroupBox, form.get(), {50, 28, 185, 105}, "Radiogroup1");
    auto choice = Make(kinds::RadioButton, group.get(), {8, 20, 100, 20}, "Blue");
    EXPECT_EQ(Driver().Placement(*button), (Rect{16, 176, 115, 25}));
    EXPECT_EQ(Driver().Placement(*choice), (Rect{8, 20, 100, 20}));
    EXPECT_TRUE(Driver().IsChildOf(*choice, *group));
    EXPECT_TRUE(Driver().IsChildOf(*group, *form));
    EXPECT_EQ(Driver().Caption(*group), "Radiogroup1");
    choice->SetText("Red");
    EXPECT_EQ(Driver().Caption(*choice), "Red");
    button->SetBounds({20, 180, 100, 30});
    EXPECT_EQ(Driver().Placement(*button), (Rect{20, 180, 100, 30}));
    EXPECT_EQ(button->ClientRect(), (Rect{0, 0, 100, 30}));
}

TEST_F(WidgetSetContract, GroupBoxPlacesChildrenInsideItsFrameBelowTheCaption) {
    auto form = Make(kinds::Form, nullptr, {0, 0, 320, 240});
    auto group = Make(kinds::GroupBox, form.get(), {50, 28, 185, 105}, "Radiogroup1");
    const Rect client = group->ClientRect();
    const cl::Size caption = group->PreferredSize();
    EXPECT_GT(client.Left, 0);
    EXPECT_GE(client.Top, caption.Height / 2) << "children would cover the caption";
    EXPECT_LE(client.Left + client.Width, 185);
    EXPECT_LT(client.Top + client.Height, 105);
    EXPECT_GT(client.Height, 105 / 2);
}

TEST_F(WidgetSetContract, PreferredSizeGrowsWithTheText) {
    auto form = Make(kinds::Form, nullptr, {0, 0, 320, 240});
    for (const KindRow* row : ControlKinds()) {
        SCOPED_TRACE(row->Kind.Name);
        auto control = Make(row->Kind, form.get(), {0, 0, 10, 10}, "Red");
        const cl::Size shortText = control->PreferredSize();
        control->SetText("Red, and a good deal more");
        const cl::Size longText = control->PreferredSize();
        EXPECT_GT(shortText.Width, 0);
        EXPECT_GT(shortText.Height, 0);
        EXPECT_GT(longText.Width, shortText.Width);
        EXPECT_EQ(longText.Height, shortText.Height);
    }
}

TEST_F(WidgetSetContract, ClicksReachTheListenerOnlyWhileTheControlTakesInput) {
    Recorder events;
    auto form = Make(kinds::Form, nullptr, {100, 100, 320, 240});
    auto button = Make(kinds::PushButton, form.get(), {10, 10, 100, 25}, "Go", &events);
    Show({form.get(), button.get()});
    Driver().Click(*button);
    ASSERT_TRUE(Pump([&] { return events.Clicks == 1; }));

    button->SetEnabled(false);
    EXPECT_FALSE(Driver().TakesInput(*button));
    Driver().Click(*button);
    Settle();
    EXPECT_EQ(events.Clicks, 1);

    button->SetEnabled(true);
    EXPECT_TRUE(Driver().TakesInput(*button));
    Driver().Click(*button);
    EXPECT_TRUE(Pump([&] { return events.Clicks == 2; }));
}

// A click on the form's own area or on a group's frame reaches its control;
// a click on a choice reaches only the choice; a click on a disabled window
// goes to the window it lies in.
TEST_F(WidgetSetContract, ClicksOnTheFormAndOnTheGroupsFrameAreReported) {
    Recorder onForm, onGroup, onChoice;
    auto form = Make(kinds::Form, nullptr, {300, 200, 320, 240}, "Clicks", &onForm);
    auto group = Make(kinds::GroupBox, form.get(), {50, 28, 185, 105}, "Group", &onGroup);
    auto choice = Make(kinds::RadioButton, group.get(), {8, 24, 100, 20}, "Blue", &onChoice);
    Show({form.get(), group.get(), choice.get()});
    Settle();

    auto clickAndCount = [&](NativeWidget& widget, Point at, const Recorder& expected) {
        const int before = expected.Clicks;
        Driver().Click(widget, at);
        Pump([&] { return expected.Clicks > before; });
        return expected.Clicks - before;
    };
    EXPECT_EQ(clickAndCount(*form, {20, 220}, onForm), 1);
    EXPECT_EQ(clickAndCount(*group, {150, 80}, onGroup), 1);
    EXPECT_EQ(clickAndCount(*choice, {50, 10}, onChoice), 1);
    EXPECT_EQ(onForm.Clicks, 1);
    EXPECT_EQ(onGroup.Clicks, 1);

    // A disabled group, and a choice inside it, pass the click to the form.
    group->SetEnabled(false);
    EXPECT_EQ(clickAndCount(*group, {150, 80}, onForm), 1);
    EXPECT_EQ(clickAndCount(*choice, {50, 10}, onForm), 1);
    EXPECT_EQ(onGroup.Clicks, 1);
    EXPECT_EQ(onChoice.Clicks, 1);
}

TEST_F(WidgetSetContract, AChoiceIsCheckedOnlyByTheLibrary) {
    Recorder blueEvents, redEvents;
    auto form = Make(kinds::Form, nullptr, {100, 100, 320, 240});
    auto group = Make(kinds::GroupBox, form.get(), {10, 10, 185, 105}, "Group");
    auto blue = Make(kinds::RadioButton, group.get(), {8, 24, 100, 20}, "Blue", &blueEvents);
    auto red = Make(kinds::RadioButton, group.get(), {8, 60, 100, 20}, "Red", &redEvents);
    Show({form.get(), group.get(), blue.get(), red.get()});
    // The library checks nothing on a new choice, which must start unchecked.
    EXPECT_FALSE(Driver().Checked(*blue));

    // A click is reported and checks nothing by itself.
    Driver().Click(*red);
    ASSERT_TRUE(Pump([&] { return redEvents.Clicks == 1; }));
    EXPECT_FALSE(Driver().Checked(*red));

    // Siblings do not exclude each other: the library unchecks the other one.
    Mark(*blue).SetChecked(true);
    Mark(*red).SetChecked(true);
    EXPECT_TRUE(Driver().Checked(*blue));
    EXPECT_TRUE(Driver().Checked(*red));
    Mark(*red).SetChecked(false);
    EXPECT_FALSE(Driver().Checked(*red));
    EXPECT_TRUE(Driver().Checked(*blue));

    // A click on the checked one leaves it checked.
    Driver().Click(*blue);
    ASSERT_TRUE(Pump([&] { return blueEvents.Clicks == 1; }));
    EXPECT_TRUE(Driver().Checked(*blue));
    EXPECT_FALSE(Driver().Checked(*red));
}

// As a choice, but on its own: a click on the mark or on the caption, or
// Space, is reported and turns nothing over.
TEST_F(WidgetSetContract, ACheckBoxIsCheckedOnlyByTheLibrary) {
    Recorder events;
    auto form = Make(kinds::Form, nullptr, {100, 100, 320, 240});
    auto box = Make(kinds::CheckBox, form.get(), {10, 10, 200, 24}, "Upper case", &events);
    Show({form.get(), box.get()});
    EXPECT_FALSE(Driver().Checked(*box));

    Driver().Click(*box, Point{8, 12});  // on the mark
    ASSERT_TRUE(Pump([&] { return events.Clicks == 1; }));
    EXPECT_FALSE(Driver().Checked(*box));
    Mark(*box).SetChecked(true);
    EXPECT_TRUE(Driver().Checked(*box));
    Driver().Click(*box, Point{60, 12});  // on the caption
    ASSERT_TRUE(Pump([&] { return events.Clicks == 2; }));
    EXPECT_TRUE(Driver().Checked(*box));
    Mark(*box).SetChecked(false);
    EXPECT_FALSE(Driver().Checked(*box));

    box->SetEnabled(false);
    Driver().Click(*box);
    Settle();
    EXPECT_EQ(events.Clicks, 2);
}

TEST_F(WidgetSetContract, SpaceOnAFocusedCheckBoxIsAClick) {
    if (const auto why = Unable(&Capabilities::UserInput)) GTEST_SKIP() << *why;
    Recorder events;
    auto form = Make(kinds::Form, nullptr, {100, 100, 320, 240});
    auto box = Make(kinds::CheckBox, form.get(), {10, 10, 200, 24}, "Upper case", &events);
    Show({form.get(), box.get()});
    box->SetFocus();
    ASSERT_TRUE(Pump([&] { return Driver().Focused(*box); }));
    Driver().PressSpace(*box);
    ASSERT_TRUE(Pump([&] { return events.Clicks == 1; }));
    Settle();
    EXPECT_EQ(events.Clicks, 1);
    EXPECT_FALSE(Driver().Checked(*box));
    EXPECT_TRUE(events.Keys.empty()) << "Space was taken for a navigation key";
}

// A click on a label is one on the form it lies in, and moves no focus.
TEST_F(WidgetSetContract, ALabelTakesNoInputOfItsOwn) {
    Recorder onForm, onLabel, onButton;
    auto form = Make(kinds::Form, nullptr, {100, 100, 320, 240}, "Probe", &onForm);
    auto button = Make(kinds::PushButton, form.get(), {10, 150, 100, 25}, "Go", &onButton);
    auto label = Make(kinds::Label, form.get(), {10, 10, 200, 20}, "Chosen: Blue", &onLabel);
    Show({form.get(), button.get(), label.get()});
    button->SetFocus();
    ASSERT_TRUE(Pump([&] { return Driver().Focused(*button); }));
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        label->SetEnabled(enabled);
        EXPECT_EQ(Driver().TakesInput(*label), enabled);
        const int before = onForm.Clicks;
        Driver().Click(*label);
        EXPECT_TRUE(Pump([&] { return onForm.Clicks > before; }));
        EXPECT_TRUE(Driver().Focused(*button));
    }
    Settle();
    EXPECT_EQ(onLabel.Clicks, 0);
    EXPECT_TRUE(onLabel.FocusReports.empty());
    EXPECT_EQ(Driver().Caption(*label), "Chosen: Blue");
}

TEST_F(WidgetSetContract, ALabelsTextSitsWhereTheLibraryAlignsIt) {
    auto form = Make(kinds::Form, nullptr, {100, 100, 320, 240});
    auto label = Make(kinds::Label, form.get(), {10, 10, 200, 20}, "Blue");
    EXPECT_EQ(Driver().Alignment(*label), cl::TextAlignment::Left);
    auto& aligned = Must<cl::AlignedTextWidget>(*label);
    for (const cl::TextAlignment alignment :
         {cl::TextAlignment::Right, cl::TextAlignment::Center, cl::TextAlignment::Left}) {
        aligned.SetTextAlignment(alignment);
        EXPECT_EQ(Driver().Alignment(*label), alignment) << "alignment " << static_cast<int>(alignment);
    }
}

TEST_F(WidgetSetContract, ADisabledParentTakesItsChildrensInputAndKeepsTheirState) {
    auto form = Make(kinds::Form, nullptr, {100, 100, 320, 240});
    auto group = Make(kinds::GroupBox, form.get(), {10, 10, 185, 105}, "Group");
    auto choice = Make(kinds::RadioButton, group.get(), {8, 24, 100, 20}, "Blue");
    Mark(*choice).SetChecked(true);
    group->SetEnabled(false);
    EXPECT_FALSE(Driver().TakesInput(*group));
    EXPECT_FALSE(Driver().TakesInput(*choice));
    EXPECT_TRUE(Driver().Checked(*choice));
    group->SetEnabled(true);
    EXPECT_TRUE(Driver().TakesInput(*choice));
    EXPECT_TRUE(Driver().Checked(*choice));

    // A control created disabled takes no input until enabled.
    cl::WidgetSpec spec{kinds::PushButton, form.get(), {10, 150, 80, 25}, "Off", false};
    auto off = Widgets().CreateWidget(spec);
    EXPECT_FALSE(Driver().TakesInput(*off));
}

TEST_F(WidgetSetContract, FocusGoesWhereTheLibrarySetsItAndIsReported) {
    Recorder firstEvents, secondEvents;
    auto form = Make(kinds::Form, nullptr, {100, 100, 320, 240});
    auto first = Make(kinds::PushButton, form.get(), {10, 10, 100, 25}, "First", &firstEvents);
    auto second = Make(kinds::PushButton, form.get(), {120, 10, 100, 25}, "Second", &secondEvents);
    Show({form.get(), first.get(), second.get()});

    first->SetFocus();
    ASSERT_TRUE(Pump([&] { return Driver().Focused(*first) && !firstEvents.FocusReports.empty(); }));
    EXPECT_TRUE(firstEvents.FocusReports.back());
    second->SetFocus();
    ASSERT_TRUE(Pump([&] { return Driver().Focused(*second) && !secondEvents.FocusReports.empty(); }));
    EXPECT_TRUE(secondEvents.FocusReports.back());
    EXPECT_FALSE(Driver().Focused(*first));
    EXPECT_FALSE(firstEvents.FocusReports.back());

    // A control that stops taking input loses the focus, and the widget set
    // hands it to no other control: where it goes is the library's choice.
    second->SetEnabled(false);
    Settle();
    EXPECT_FALSE(Driver().Focused(*second));
    EXPECT_FALSE(Driver().Focused(*first));
}

// When the user comes back to the form, the focus is where they left it;
// a control that stopped taking input meanwhile does not get it, and the
// keys still reach the form. (Wine refuses the focus to a disabled window
// and then gives it to the form, so there the second half cannot tell
// whether the widget set asked for the disabled control.)
TEST_F(WidgetSetContract, ActivationGivesTheFocusBackOnlyToAControlThatStillTakesIt) {
    auto form = Make(kinds::Form, nullptr, {100, 100, 320, 240});
    auto first = Make(kinds::PushButton, form.get(), {10, 10, 100, 25}, "First");
    auto second = Make(kinds::PushButton, form.get(), {120, 10, 100, 25}, "Second");
    Show({form.get(), first.get(), second.get()});
    first->SetFocus();
    ASSERT_TRUE(Pump([&] { return Driver().Focused(*first); }));
    if (!Driver().ActivateAnotherWindow())
        GTEST_SKIP() << "the " << Driver().Name() << " driver cannot move the activation to another window";

    ASSERT_TRUE(Driver().Activate(*form));
    EXPECT_TRUE(Pump([&] { return Driver().Focused(*first); })) << "the focus did not come back";

    ASSERT_TRUE(Driver().ActivateAnotherWindow());
    first->SetEnabled(false);
    ASSERT_TRUE(Driver().Activate(*form));
    Settle();
    EXPECT_FALSE(Driver().Focused(*first)) << "a disabled control has the focus";
    EXPECT_TRUE(Driver().Focused(*form) || Driver().Focused(*second)) << "the keys reach nothing in the form";
}

// A preferred size holds the text as the control draws it: a longer text
// grows it by as much as the text grows in the control's own font. Both
// texts are wider than the least width a style may give a button (Qt's
// Fusion style makes one at least 80 pixels wide), so that only the text
// sets the widths compared.
TEST_F(WidgetSetContract, PreferredSizesMeasureTextInTheFontItIsDrawnIn) {
    auto form = Make(kinds::Form, nullptr, {0, 0, 320, 240});
    constexpr std::string_view shortCaption = "Red, or another",
                               longCaption = "Red, or another, and a good deal more WWW";
    for (const KindRow* row : ControlKinds()) {
        SCOPED_TRACE(row->Kind.Name);
        auto control = Make(row->Kind, form.get(), {0, 0, 10, 10}, shortCaption);
        const std::optional<cl::Size> drawnShort = Driver().DrawnTextSize(*control, shortCaption);
        if (!drawnShort)
            GTEST_SKIP() << "the " << Driver().Name() << " driver cannot tell the font a control draws with";
        const cl::Size shortSize = control->PreferredSize();
        control->SetText(longCaption);
        const cl::Size longSize = control->PreferredSize();
        const cl::Size drawnLong = *Driver().DrawnTextSize(*control, longCaption);
        EXPECT_EQ(longSize.Width - shortSize.Width, drawnLong.Width - drawnShort->Width);
        EXPECT_GE(shortSize.Height, drawnShort->Height);
    }
}

// On every kind that takes the focus, and whatever the library answers.
TEST_F(WidgetSetContract, NavigationKeysGoToTheListenerAndMoveNoFocusThemselves) {
    for (const KindRow* row : ControlKinds()) {
        if (!row->TabStop) continue;
        SCOPED_TRACE(row->Kind.Name);
        Recorder events, otherEvents;
        auto form = Make(kinds::Form, nullptr, {100, 100, 320, 240});
        auto group = Make(kinds::GroupBox, form.get(), {10, 40, 185, 105}, "Group");
        auto widget = Make(row->Kind, group.get(), {8, 24, 100, 20}, "Blue", &events);
        auto other = Make(row->Kind, group.get(), {8, 60, 100, 20}, "Red", &otherEvents);
        auto button = Make(kinds::PushButton, form.get(), {10, 10, 100, 25}, "Next");
        Show({form.get(), group.get(), widget.get(), other.get(), button.get()});
        widget->SetFocus();
        ASSERT_TRUE(Pump([&] { return Driver().Focused(*widget); }));

        for (const bool handled : {false, true}) {
            events.HandlesKeys = handled;
            for (NavigationKey key : {NavigationKey::Tab, NavigationKey::BackTab, NavigationKey::Left,
                                      NavigationKey::Right, NavigationKey::Up, NavigationKey::Down}) {
                SCOPED_TRACE(::testing::Message()
                             << "key " << static_cast<int>(key) << (handled ? ", handled" : ""));
                events.Keys.clear();
                Driver().PressKey(*widget, key);
                EXPECT_TRUE(Pump([&] { return !events.Keys.empty(); }));
                EXPECT_EQ(events.Keys, std::vector<NavigationKey>{key});
                EXPECT_TRUE(Driver().Focused(*widget)) << "the key moved the focus";
            }
        }
        EXPECT_TRUE(otherEvents.Keys.empty());
        EXPECT_FALSE(Driver().Checked(*other));
    }
}

// The navigation key pressed after it shows that the other key went the
// same way and was not taken for one.
TEST_F(WidgetSetContract, OtherKeysAreNoNavigationKeys) {
    if (const auto why = Unable(&Capabilities::UserInput)) GTEST_SKIP() << *why;
    Recorder events;
    auto form = Make(kinds::Form, nullptr, {100, 100, 320, 240});
    auto button = Make(kinds::PushButton, form.get(), {10, 10, 100, 25}, "Go", &events);
    Show({form.get(), button.get()});
    button->SetFocus();
    ASSERT_TRUE(Pump([&] { return Driver().Focused(*button); }));
    Driver().PressOtherKey(*button);
    Driver().PressKey(*button, NavigationKey::Down);
    ASSERT_TRUE(Pump([&] { return !events.Keys.empty(); }));
    Settle();
    EXPECT_EQ(events.Keys, std::vector<NavigationKey>{NavigationKey::Down});
}

TEST_F(WidgetSetContract, SiblingsFollowTheOrderTheLibraryGives) {
    auto form = Make(kinds::Form, nullptr, {0, 0, 320, 240});
    auto a = Make(kinds::PushButton, form.get(), {10, 10, 80, 25}, "A");
    auto b = Make(kinds::PushButton, form.get(), {10, 40, 80, 25}, "B");
    auto c = Make(kinds::PushButton, form.get(), {10, 70, 80, 25}, "C");
    c->PlaceAfter(nullptr);
    a->PlaceAfter(c.get());
    b->PlaceAfter(a.get());
    EXPECT_EQ(Driver().ChildCaptions(*form), (std::vector<std::string>{"C", "A", "B"}));
    b->PlaceAfter(c.get());
    EXPECT_EQ(Driver().ChildCaptions(*form), (std::vector<std::string>{"C", "B", "A"}));
    a->PlaceAfter(nullptr);
    EXPECT_EQ(Driver().ChildCaptions(*form), (std::vector<std::string>{"A", "C", "B"}));
}

TEST_F(WidgetSetContract, TheErrorBoxShowsTheErrorAndReportsTheButtonPressed) {
    for (const cl::ErrorBoxAnswer answer : {cl::ErrorBoxAnswer::Ok, cl::ErrorBoxAnswer::Cancel}) {
        Driver().AnswerNextErrorBox(answer);
        EXPECT_EQ(Widgets().ShowErrorBox("Probe error", "Something failed.\n\nPress a button."), answer);
        const std::optional<SeenErrorBox> seen = Driver().LastErrorBox();
        ASSERT_TRUE(seen.has_value()) << "no error box was shown";
        EXPECT_EQ(seen->Title, "Probe error");
        EXPECT_EQ(seen->Text, "Something failed.\n\nPress a button.");
    }
}

TEST_F(WidgetSetContract, TheErrorBoxHasTheErrorIconAndOkAndCancel) {
    if (const auto why = Unable(&Capabilities::NativeErrorBox)) GTEST_SKIP() << *why;
    Driver().AnswerNextErrorBox(cl::ErrorBoxAnswer::Ok);
    Widgets().ShowErrorBox("Probe error", "Something failed.");
    const std::optional<SeenErrorBox> seen = Driver().LastErrorBox();
    ASSERT_TRUE(seen.has_value()) << "no error box was shown";
    EXPECT_TRUE(seen->ErrorIcon) << "the box shows no error icon";
    EXPECT_EQ(seen->Buttons, (std::vector<std::string>{"OK", "Cancel"}));
}

TEST_F(WidgetSetContract, CloseIsAskedForAndTheFormStays) {
    Recorder events;
    auto form = Make(kinds::Form, nullptr, {100, 100, 320, 240}, "Probe", &events);
    Show({form.get()});
    Driver().RequestClose(*form);
    ASSERT_TRUE(Pump([&] { return events.CloseRequests > 0; }));
    EXPECT_EQ(events.CloseRequests, 1);
    EXPECT_EQ(Driver().Caption(*form), "Probe");
}

// A close request leaves the form's window to the library, and a form's
// window takes its children's with it, though their owners still hold them.
TEST_F(WidgetSetContract, NativeWindowsEndWithTheirOwnersOrTheirParents) {
    if (const auto why = Unable(&Capabilities::NativeWindows)) GTEST_SKIP() << *why;
    Recorder events;
    auto form = Make(kinds::Form, nullptr, {100, 100, 320, 240}, "Probe", &events);
    auto group = Make(kinds::GroupBox, form.get(), {10, 10, 185, 105}, "Group");
    auto choice = Make(kinds::RadioButton, group.get(), {8, 20, 100, 20}, "Blue");
    Show({form.get(), group.get(), choice.get()});
    Driver().RequestClose(*form);
    ASSERT_TRUE(Pump([&] { return events.CloseRequests > 0; }));
    Settle();
    EXPECT_TRUE(Driver().Exists(*form)) << "the close request ended the form's window";
    EXPECT_TRUE(Driver().Exists(*choice));

    form.reset();
    EXPECT_FALSE(Driver().Exists(*group));
    EXPECT_FALSE(Driver().Exists(*choice));
}

TEST_F(WidgetSetContract, AUsersResizeIsReportedWithTheNewClientSize) {
    Recorder events;
    auto form = Make(kinds::Form, nullptr, {100, 100, 320, 240}, "Probe", &events);
    Show({form.get()});
    events.Resizes.clear();
    Driver().ResizeByUser(*form, {400, 300});
    ASSERT_TRUE(Pump([&] { return !events.Resizes.empty() && events.Resizes.back().Width == 400; }));
    EXPECT_EQ(events.Resizes.back().Height, 300);
    EXPECT_EQ(form->ClientRect(), (Rect{0, 0, 400, 300}));
}

// Out of the call that waits for an event, as the application's loop uses,
// and out of the one that only dispatches what is queued.
TEST_F(WidgetSetContract, AnErrorInAListenerComesOutOfTheEventLoopOnce) {
    Recorder events;
    events.ThrowOnClick = true;
    auto form = Make(kinds::Form, nullptr, {100, 100, 320, 240});
    auto button = Make(kinds::PushButton, form.get(), {10, 10, 100, 25}, "Go", &events);
    Show({form.get(), button.get()});
    for (const bool waiting : {true, false}) {
        SCOPED_TRACE(waiting ? "HandleMessage" : "ProcessMessages");
        const int before = events.Clicks;
        Driver().Click(*button);
        std::string raised;
        Within([&] {
            try {
                waiting ? Widgets().HandleMessage() : Widgets().ProcessMessages();
            } catch (const std::runtime_error& error) {
                raised = error.what();
            }
            return !raised.empty();
        });
        EXPECT_EQ(raised, "raised by a click handler");
        EXPECT_EQ(events.Clicks, before + 1);
        EXPECT_NO_THROW(Widgets().ProcessMessages());
    }
}

// What another thread posts runs on the event loop's thread, as one of its
// events, and an error it raises comes out of the loop.
TEST_F(WidgetSetContract, ATaskPostedFromAnotherThreadRunsOnTheLoopsThread) {
    Widgets().Initialize();
    std::atomic<bool> ran = false;
    std::thread::id ranOn;
    std::thread([&] {
        Widgets().PostTask([&] {
            ranOn = std::this_thread::get_id();
            ran = true;
        });
    }).join();
    EXPECT_TRUE(Pump([&] { return ran.load(); }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    std::thread([&] { Widgets().PostTask([] { throw std::runtime_error("raised by a task"); }); }).join();
    std::string raised;
    Within([&] {
        try {
            Widgets().ProcessMessages();
        } catch (const std::runtime_error& error) {
            raised = error.what();
        }
        return !raised.empty();
    });
    EXPECT_EQ(raised, "raised by a task");
    EXPECT_NO_THROW(Widgets().ProcessMessages());
}

// Posted on the loop's own thread, by the program or by a running event, a
// task waits for its turn: it never runs inside the call that posts it.
TEST_F(WidgetSetContract, ATaskPostedFromTheLoopsThreadRunsLaterAsAnEvent) {
    std::vector<std::string> steps;
    Widgets().PostTask([&] {
        Widgets().PostTask([&] { steps.push_back("the task's task ran"); });
        steps.push_back("the task ran");
    });
    steps.push_back("the task was posted");
    ASSERT_TRUE(Pump([&] { return steps.size() == 3; }));
    EXPECT_EQ(steps,
              (std::vector<std::string>{"the task was posted", "the task ran", "the task's task ran"}));
}

// As a handler that frees a control or closes a form may do.
TEST_F(WidgetSetContract, AListenerMayDestroyTheWidgetWhoseClickItHandles) {
    Recorder events;
    auto form = Make(kinds::Form, nullptr, {100, 100, 320, 240});
    auto button = Make(kinds::PushButton, form.get(), {10, 10, 100, 25}, "Go", &events);
    auto other = Make(kinds::PushButton, form.get(), {10, 50, 100, 25}, "Stay");
    Show({form.get(), button.get(), other.get()});
    events.OnClick = [&] { button.reset(); };
    Driver().Click(*button);
    ASSERT_TRUE(Pump([&] { return events.Clicks == 1; }));
    EXPECT_EQ(button, nullptr);
    Settle();
    EXPECT_EQ(Driver().ChildCaptions(*form), std::vector<std::string>{"Stay"});
}

// What a widget's listener heard, to tell that nothing more came later.
auto Heard(const Recorder& events) {
    return std::tuple(events.Clicks, events.CloseRequests, events.Resizes.size(), events.FocusReports.size(),
                      events.Keys.size(), events.TextEdits.size(), events.Selections.size());
}

// A control may be freed after its parent's window, as when a form goes
// before the controls it holds. The orphan's calls then touch nothing that
// is still shown, the widgets left keep their state, and no listener of a
// destroyed widget hears anything more.
TEST_F(WidgetSetContract, AChildOutlivingItsParentIsHarmless) {
    Recorder formEvents, stayEvents, groupEvents, choiceEvents;
    auto form = Make(kinds::Form, nullptr, {100, 100, 320, 240}, "Probe", &formEvents);
    auto stay = Make(kinds::PushButton, form.get(), {10, 150, 100, 25}, "Stay", &stayEvents);
    auto group = Make(kinds::GroupBox, form.get(), {10, 10, 185, 105}, "Group", &groupEvents);
    auto choice = Make(kinds::RadioButton, group.get(), {8, 20, 100, 20}, "Blue", &choiceEvents);
    Show({form.get(), stay.get(), group.get(), choice.get()});
    stay->SetFocus();
    ASSERT_TRUE(Pump([&] { return Driver().Focused(*stay); }));

    // From its destruction on, a widget tells its control nothing.
    const auto groupHeard = Heard(groupEvents);
    group.reset();
    const auto choiceClicks = choiceEvents.Clicks;
    choice->SetText("Red");
    choice->SetEnabled(false);
    choice->SetEnabled(true);
    Mark(*choice).SetChecked(true);
    choice->SetBounds({1, 2, 3, 4});
    choice->SetVisible(true);
    choice->PlaceAfter(nullptr);
    choice->PlaceAfter(stay.get());
    (void)choice->ClientRect();
    (void)choice->PreferredSize();
    Settle();
    // The orphan did not join the form, nor take the focus or input from its sibling.
    EXPECT_EQ(Driver().ChildCaptions(*form), std::vector<std::string>{"Stay"});
    EXPECT_TRUE(Driver().Focused(*stay));
    EXPECT_TRUE(Driver().TakesInput(*stay));
    EXPECT_EQ(Driver().Caption(*stay), "Stay");
    Driver().Click(*stay);
    ASSERT_TRUE(Pump([&] { return stayEvents.Clicks == 1; }));
    Settle();
    EXPECT_EQ(choiceEvents.Clicks, choiceClicks);
    EXPECT_EQ(Heard(groupEvents), groupHeard) << "the destroyed group's listener was called";

    // Now the form goes first, its button staying.
    const auto formHeard = Heard(formEvents);
    form.reset();
    stay->SetText("Gone");
    stay->SetEnabled(false);
    stay->SetFocus();
    stay->PlaceAfter(nullptr);
    choice.reset();
    EXPECT_NO_THROW(Settle());
    stay.reset();
    EXPECT_NO_THROW(Settle());
    EXPECT_EQ(Heard(formEvents), formHeard) << "the destroyed form's listener was called";
    EXPECT_EQ(Heard(groupEvents), groupHeard);
}

// Where a parent's window takes its children's with it, an orphan's calls
// bring no window back and take no focus.
TEST_F(WidgetSetContract, AnOrphansWindowStaysGone) {
    if (const auto why = Unable(&Capabilities::NativeWindows)) GTEST_SKIP() << *why;
    auto form = Make(kinds::Form, nullptr, {100, 100, 320, 240}, "Probe");
    auto stay = Make(kinds::PushButton, form.get(), {10, 150, 100, 25}, "Stay");
    auto group = Make(kinds::GroupBox, form.get(), {10, 10, 185, 105}, "Group");
    auto choice = Make(kinds::RadioButton, group.get(), {8, 20, 100, 20}, "Blue");
    Show({form.get(), stay.get(), group.get(), choice.get()});
    stay->SetFocus();
    ASSERT_TRUE(Pump([&] { return Driver().Focused(*stay); }));
    group.reset();
    EXPECT_FALSE(Driver().Exists(*choice));
    choice->SetVisible(true);
    choice->SetFocus();
    Settle();
    EXPECT_FALSE(Driver().Exists(*choice));
    EXPECT_TRUE(Driver().Focused(*stay)) << "the orphan took the focus";
    EXPECT_EQ(Driver().ChildCaptions(*form), std::vector<std::string>{"Stay"});
}

TEST_F(WidgetSetContract, TellsTheScreensSize) {
    const Rect screen = Widgets().ScreenBounds();
    EXPECT_GT(screen.Width, 0);
    EXPECT_GT(screen.Height, 0);
}

// The icon comes as images; no image, or none that is a picture, makes no icon.
TEST_F(WidgetSetContract, TakesNoIconOfNoImages) { EXPECT_FALSE(Widgets().SetApplicationIcon({})); }

TEST_F(WidgetSetContract, TakesNoIconOfBytesThatAreNoPicture) {
    if (const auto why = Unable(&Capabilities::ApplicationIcon)) GTEST_SKIP() << *why;
    const std::string notAPicture(64, 'x');
    const cl::IconImage damaged{
        .Width = 16, .Height = 16, .BitCount = 32, .Bytes = std::as_bytes(std::span(notAPicture))};
    auto form = Make(kinds::Form, nullptr, {0, 0, 100, 100});
    EXPECT_FALSE(Widgets().SetApplicationIcon(std::span(&damaged, 1)));
    EXPECT_FALSE(Driver().ShowsIcon(*form));
}

// Forms made before the icon was loaded take it, as do those made after.
TEST_F(WidgetSetContract, FormsShowTheApplicationIcon) {
    if (const auto why = Unable(&Capabilities::ApplicationIcon)) GTEST_SKIP() << *why;
    auto before = Make(kinds::Form, nullptr, {0, 0, 100, 100});
    EXPECT_FALSE(Driver().ShowsIcon(*before)) << "a form shows an icon before there is one";
    // As the application hands it over: the images of the test binary's own icon.
    ASSERT_TRUE(Widgets().SetApplicationIcon(cl::CurrentProcessServices().FindIconGroup("MAINICON")));
    auto after = Make(kinds::Form, nullptr, {0, 0, 100, 100});
    EXPECT_TRUE(Driver().ShowsIcon(*before));
    EXPECT_TRUE(Driver().ShowsIcon(*after));
}

}  // namespace
}  // namespace contract
