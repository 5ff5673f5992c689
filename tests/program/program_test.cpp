/*
 * Runs the program's start-up and event loop inside the test process, on a headless widget set,
 * and checks the window it builds and the status it ends with. A test hands a Scenario to
 * RunScenario, which puts it in a global, because the start and stop hooks and Main take no
 * arguments. StartHeadless loads the scenario's answers and events into the widget set, and
 * StopHeadless copies what was seen to `outcome`, which tests read once the run is over. The last
 * fixture makes forms directly instead. The resource flag and the class registry are put back
 * after each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "controls/button.h"
#include "controls/radio_group.h"
#include "core/class_registry.h"
#include "core/exceptions.h"
#include "expected_status.h"
#include "forms/application.h"
#include "forms/forms_module.h"
#include "streaming/binary_format.h"
#include "streaming/text_format.h"
#include "testing/test_process_services.h"
#include "unit1.h"
#include "ws/headless/headless_widget_set.h"
#include "ws/widget_set_global.h"

namespace {

using namespace cl;
using ::testing::HasSubstr;

// The process-wide state that the program's start-up changes, put back as it
// was when a test ends.
class ProgramGlobals {
public:
    ProgramGlobals() = default;
    ProgramGlobals(const ProgramGlobals&) = delete;
    ProgramGlobals& operator=(const ProgramGlobals&) = delete;
    ~ProgramGlobals() { Restore(); }
    void Restore() const {
        RequireDerivedFormResource = requireResource_;
        RegisteredClasses() = classes_;
    }
    bool Unchanged() const {
        return RequireDerivedFormResource == requireResource_ && RegisteredClasses() == classes_;
    }

private:
    // The snapshot is taken as the object is made, so it must exist before anything changes the
    // two globals. A fixture's member does: it is built before SetUp and destroyed after TearDown.
    bool requireResource_ = RequireDerivedFormResource;
    TClassRegistry classes_ = RegisteredClasses();
};

// Fails a test that leaves the process-wide state changed, which would make
// the tests after it depend on the order they run in.
class GlobalsLeftAsFound : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { before_.emplace(); }
    // By now the fixture is destroyed and its ProgramGlobals has restored what it held, so what is
    // caught here is a change that no such object covers.
    void OnTestEnd(const ::testing::TestInfo& test) override {
        if (!before_->Unchanged())
            ADD_FAILURE() << test.test_suite_name() << "." << test.name()
                          << " left RequireDerivedFormResource or the class registry changed";
        // Restored after a failure as well, so that one leak is not reported again for the tests
        // that follow.
        before_->Restore();
    }
    std::optional<ProgramGlobals> before_;
};

// Added ahead of the result printer, so that its failures are reported with the test.
[[maybe_unused]] const auto* const globalsCheck = [] {
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    ::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new GlobalsLeftAsFound);
    if (printer) listeners.Append(printer);
    return printer;
}();

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::byte> CompiledDescription() {
    const std::string path = std::string(CL_SOURCE_DIR) + "/src/unit1.form";
    return WriteFormStream(ParseFormText(FileText(path), path));
}

std::vector<std::byte> ProgramIcon() {
    const std::string file = FileText(std::string(CL_SOURCE_DIR) + "/res/radiogroup.ico");
    const auto bytes = std::as_bytes(std::span(file));
    return {bytes.begin(), bytes.end()};
}

// What the process services and the headless "Interfaces" module are given
// for one run.
struct Scenario {
    bool WithDescription = true;
    bool WithIcon = true;
    std::vector<ErrorBoxAnswer> Answers;
    std::function<void(headless::HeadlessWidgetSet&)> AfterCreate;  // runs after CreateForm
    std::vector<std::function<void(headless::HeadlessWidgetSet&)>> Events;
};
Scenario scenario;
// Not owned. It points to a local of RunScenario and is valid only during a run; `widgets` is
// likewise borrowed, and StopHeadless clears it before the set is gone.
TestProcessServices* services = nullptr;
headless::HeadlessWidgetSet* widgets = nullptr;

// What the widget set had seen when the program stopped, taken just before
// the widget set itself goes: the forms have been freed by then.
struct Outcome {
    std::vector<headless::HeadlessWidgetSet::ShownBox> ErrorBoxes;
    std::size_t WindowsLeft = 0;
    std::string DebugOutput;
};
Outcome outcome;

void StartHeadless() {
    auto set = std::make_unique<headless::HeadlessWidgetSet>();
    // The raw pointer is taken before ownership moves to SetWidgetSet, and stays good because the
    // object itself does not move.
    widgets = set.get();
    set->ErrorBoxAnswers.assign(scenario.Answers.begin(), scenario.Answers.end());
    for (auto& event : scenario.Events)
        set->Events.push_back([event] { event(*widgets); });
    SetWidgetSet(std::move(set));
}

void StopHeadless() {
    // These are copies, as the widget set goes after this and the process services are destroyed
    // when RunScenario returns.
    outcome = {widgets->ErrorBoxes, widgets->TopLevel().size(), services->DebugText};
    widgets = nullptr;
}

const Module HeadlessInterfaces{"Interfaces", {&WidgetSetModule}, StartHeadless, StopHeadless};

// The program's entry steps, on the headless widget set.
void Main() {
    // Set ahead of CreateForm: with it off, a form without a description is made without
    // complaint, and the test for a missing one would see no error.
    RequireDerivedFormResource = true;
    Application->Initialize();
    Application->CreateForm(Form1);
    if (scenario.AfterCreate) scenario.AfterCreate(*widgets);
    Application->Run();
}

// The executable's resources and name, as the build and the system give them.
int RunScenario(Scenario s) {
    scenario = std::move(s);
    TestProcessServices runServices;
    services = &runServices;
    runServices.Title = "radiogroup";
    if (scenario.WithDescription) runServices.DataResources["TFORM1"] = CompiledDescription();
    if (scenario.WithIcon) runServices.IconGroups["MAINICON"] = ProgramIcon();
    // A form from an earlier run has been freed, and its old address would make a failed run look
    // as if it had created one. The test for a missing description runs twice and checks for null.
    Form1 = nullptr;
    const int status = RunProgram({&HeadlessInterfaces, &Unit1}, Main);
    services = nullptr;
    return status;
}

class ProgramTest : public ::testing::Test {
protected:
    void TearDown() override { FreeWidgetSet(); }
    ProgramGlobals globals_;
    // Searches by the text shown, which also reaches the group's choices, for which the form has
    // no fields. Static, so that the events' lambdas without captures can call it. A miss throws,
    // so callers use the result without a null check.
    static headless::HeadlessWidget& Widget(const char* text) {
        headless::HeadlessWidget* widget = widgets->FindByText(text);
        if (!widget) throw std::runtime_error(std::string("no widget shows ") + text);
        return *widget;
    }
};

TEST_F(ProgramTest, TheWindowIsBuiltFromItsDescriptionAndBoundByName) {
    // An ASSERT in the lambda leaves only the lambda. The flag is set at its end, so the test also
    // fails if the checks stopped early or never ran.
    bool checked = false;
    Scenario s;
    s.AfterCreate = [&](headless::HeadlessWidgetSet&) {
        ASSERT_NE(Form1, nullptr);
        EXPECT_EQ(Application->MainForm(), Form1);
        EXPECT_EQ(Form1->Name(), "Form1");
        EXPECT_EQ(Form1->Caption(), "Form1");
        EXPECT_EQ(Form1->BoundsRect(), (Rect{350, 216, 320, 240}));
        EXPECT_EQ(Form1->LCLVersion(), "1.3");
        ASSERT_TRUE(Form1->Button1 && Form1->Button2 && Form1->Radiogroup1);
        EXPECT_EQ(Form1->Button1->Caption(), "Enabled=false");
        EXPECT_EQ(Form1->Button2->Caption(), "Enabled=true");
        EXPECT_EQ(Form1->Radiogroup1->Caption(), "Radiogroup1");
        EXPECT_EQ(Form1->Radiogroup1->Items().Strings(), (std::vector<std::string>{"Blue", "Red"}));
        EXPECT_EQ(Form1->Radiogroup1->ItemIndex(), -1);
        EXPECT_EQ(Form1->Radiogroup1->ChildSizing().Rules.LeftRightSpacing, 6);
        EXPECT_EQ(Form1->Radiogroup1->BoundsRect(), (Rect{50, 28, 185, 105}));
        // Creation order is the description's, not the fields'.
        ASSERT_EQ(Form1->Controls().size(), 3u);
        EXPECT_EQ(Form1->Controls()[0], Form1->Button1);
        EXPECT_EQ(Form1->Controls()[1], Form1->Radiogroup1);
        EXPECT_EQ(Form1->Controls()[2], Form1->Button2);
        EXPECT_NE(Form1->Widget(), nullptr);
        checked = true;
    };
    EXPECT_EQ(RunScenario(std::move(s)), expected_status::Closed);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(outcome.ErrorBoxes.empty());
    // The forms went before the widget set that made their windows.
    EXPECT_EQ(outcome.WindowsLeft, 0u);
}

TEST_F(ProgramTest, TheButtonsSwitchTheGroupOffAndOnWithoutTouchingTheSelection) {
    Scenario s;
    // Makes a check to place among the events. It captures by value because the parameters are
    // gone when the loop runs it. expectGroup(false, 1) asks for a disabled group with Red, item
    // 1, still checked.
    auto expectGroup = [](bool enabled, int itemIndex) {
        return [=](headless::HeadlessWidgetSet&) {
            EXPECT_EQ(Form1->Radiogroup1->Enabled(), enabled);
            // Each choice's own native state, not only the group's.
            for (const char* choice : {"Blue", "Red"}) {
                EXPECT_EQ(Widget(choice).Enabled(), enabled) << choice;
                EXPECT_EQ(Widget(choice).TakesInput(), enabled) << choice;
            }
            EXPECT_EQ(Widget("Radiogroup1").Enabled(), enabled);
            EXPECT_EQ(Widget("Red").Checked(), itemIndex == 1);
            EXPECT_EQ(Widget("Blue").Checked(), itemIndex == 0);
            EXPECT_EQ(Form1->Radiogroup1->ItemIndex(), itemIndex);
            EXPECT_TRUE(Widget("Enabled=false").TakesInput() && Widget("Enabled=true").TakesInput());
        };
    };
    // Red sets the index to 1, then the group goes off. Switching it off again changes nothing,
    // and the click on Blue is lost on a disabled choice, so the index is still 1. Once the group
    // is on, and switched on again, the same click on Blue brings the index to 0. Closing the main
    // form ends the loop.
    s.Events = {
        [](headless::HeadlessWidgetSet&) { Widget("Red").Click(); },
        [](headless::HeadlessWidgetSet&) { Widget("Enabled=false").Click(); },
        expectGroup(false, 1),
        [](headless::HeadlessWidgetSet&) { Widget("Enabled=false").Click(); },
        [](headless::HeadlessWidgetSet&) { Widget("Blue").Click(); },
        expectGroup(false, 1),
        [](headless::HeadlessWidgetSet&) { Widget("Enabled=true").Click(); },
        expectGroup(true, 1),
        [](headless::HeadlessWidgetSet&) { Widget("Enabled=true").Click(); },
        [](headless::HeadlessWidgetSet&) { Widget("Blue").Click(); },
        expectGroup(true, 0),
        [](headless::HeadlessWidgetSet&) { Widget("Form1").RequestClose(); },
    };
    EXPECT_EQ(RunScenario(std::move(s)), expected_status::Closed);
    EXPECT_TRUE(outcome.ErrorBoxes.empty());
}

TEST_F(ProgramTest, AMissingDescriptionShowsOnlyTheErrorBox) {
    const std::string expected =
        "Form resource TForm1 not found. For resourceless forms CreateNew constructor must be used. See the "
        "global variable RequireDerivedFormResource.\n\nPress OK to ignore and risk data corruption.\n"
        "Press Cancel to kill the program.";
    // Neither answer rescues a failed start-up: OK, which lets the event loop go on, gives the
    // same status here as Cancel.
    for (ErrorBoxAnswer answer : {ErrorBoxAnswer::Ok, ErrorBoxAnswer::Cancel}) {
        Scenario s;
        s.WithDescription = false;
        s.Answers = {answer};
        EXPECT_EQ(RunScenario(std::move(s)), expected_status::FailedStartUp);
        ASSERT_EQ(outcome.ErrorBoxes.size(), 1u);
        // Titled after the executable; the debug output has the error and where it was raised.
        EXPECT_EQ(outcome.ErrorBoxes[0].Title, "radiogroup");
        EXPECT_EQ(outcome.ErrorBoxes[0].Text, expected);
        EXPECT_THAT(outcome.DebugOutput, ::testing::StartsWith("Error: Form resource TForm1 not found."));
        EXPECT_THAT(outcome.DebugOutput, HasSubstr("\n  0x"));
        EXPECT_EQ(Form1, nullptr);
        EXPECT_EQ(outcome.WindowsLeft, 0u);
    }
}

// Initialize hands the icon group MAINICON to the widget set as its images;
// an executable without one starts all the same, without an icon.
TEST_F(ProgramTest, InitializeGivesTheWidgetSetTheProgramsIconAsImages) {
    for (bool withIcon : {true, false}) {
        Scenario s;
        s.WithIcon = withIcon;
        std::vector<Size> given;
        // Starts as the opposite of what is expected, so the check fails if AfterCreate never ran.
        // In the case without an icon, the empty `given` would not show that.
        bool hasIcon = !withIcon;
        s.AfterCreate = [&](headless::HeadlessWidgetSet& set) {
            given = set.ApplicationIcon;
            hasIcon = Application->HasIcon();
        };
        EXPECT_EQ(RunScenario(std::move(s)), expected_status::Closed);
        EXPECT_EQ(hasIcon, withIcon);
        const std::vector<Size> sizes = {{256, 256}, {128, 128}, {96, 96}, {64, 64},
                                         {48, 48},   {32, 32},   {16, 16}};
        EXPECT_EQ(given, withIcon ? sizes : std::vector<Size>{});
        EXPECT_TRUE(outcome.ErrorBoxes.empty());
    }
}

TEST_F(ProgramTest, AnErrorInTheEventLoopIsShownOkGoesOnAndCancelEndsTheProgramAsAFailure) {
    Scenario s;
    // The group has two items, so 5 and 7 are both out of range and each raises an error. The
    // first takes OK and the loop reaches the checking event; the second takes Cancel, so the last
    // event is not reached.
    s.Answers = {ErrorBoxAnswer::Ok, ErrorBoxAnswer::Cancel};
    s.Events = {
        [](headless::HeadlessWidgetSet&) { Form1->Radiogroup1->SetItemIndex(5); },
        [](headless::HeadlessWidgetSet&) {
            ASSERT_EQ(widgets->ErrorBoxes.size(), 1u);
            // The message gains the full stop it lacks.
            EXPECT_THAT(
                widgets->ErrorBoxes[0].Text,
                ::testing::StartsWith("Radio group Radiogroup1: item index 5 is out of range.\n\nPress OK"));
        },
        [](headless::HeadlessWidgetSet&) { Form1->Radiogroup1->SetItemIndex(7); },
        [](headless::HeadlessWidgetSet&) { ADD_FAILURE() << "Cancel should have ended the program"; },
    };
    EXPECT_EQ(RunScenario(std::move(s)), expected_status::Cancelled);
    EXPECT_EQ(outcome.ErrorBoxes.size(), 2u);
}

// A program that links no widget set cannot show the error box; the error
// still says what is missing.
TEST(ProgramWithoutWidgetSet, SaysWhichModuleToLinkAndEndsAsAFailure) {
    ProgramGlobals globals;
    ::testing::internal::CaptureStderr();
    // No TestProcessServices is set up here, so the message is looked for on the real standard
    // error. FormsModule alone brings no widget set, and Initialize fails on that before a form is
    // made.
    const int status = RunProgram({&FormsModule}, [] { Application->Initialize(); });
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, expected_status::FailedStartUp);
    EXPECT_THAT(output, HasSubstr("link the Interfaces module"));
}

}  // namespace

namespace {

using namespace cl;

// Forms made directly, outside CreateForm.
class FormCreationTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto set = std::make_unique<headless::HeadlessWidgetSet>();
        widgets_ = set.get();
        SetWidgetSet(std::move(set));
        // The description names its components' classes, and reading it creates them by looking
        // those names up in the registry. This is done by hand since no module start-up runs here.
        RegisteredClasses().Register({&TButton::StaticClass(), &TRadioGroup::StaticClass()});
        RequireDerivedFormResource = true;
    }
    void TearDown() override { FreeWidgetSet(); }
    ProgramGlobals globals_;
    TestProcessServices services_;
    struct TOwner : TComponent {};
    TOwner owner_;
    headless::HeadlessWidgetSet* widgets_ = nullptr;
};

TEST_F(FormCreationTest, CreateReadsTheDescriptionAndCreateNewDoesNot) {
    services_.DataResources["TFORM1"] = CompiledDescription();
    TForm1& described = TForm::Create<TForm1>(owner_);
    ASSERT_NE(described.Radiogroup1, nullptr);
    EXPECT_EQ(described.Radiogroup1->Owner(), &described);

    TForm1& bare = TForm::CreateNew<TForm1>(owner_);
    EXPECT_EQ(bare.Radiogroup1, nullptr);
    EXPECT_EQ(bare.ComponentCount(), 0u);
}

TEST_F(FormCreationTest, AFailedCreateLeavesNothingBehind) {
    // The services hold no description here, so the form cannot be read. The owner's count of 0
    // afterwards shows that no half-made form stays in its list.
    EXPECT_THROW(TForm::Create<TForm1>(owner_), EResNotFound);
    EXPECT_EQ(owner_.ComponentCount(), 0u);
    // With the flag off, the same missing description no longer makes Create throw.
    RequireDerivedFormResource = false;
    EXPECT_NO_THROW(TForm::Create<TForm1>(owner_));
    RequireDerivedFormResource = true;
}

}  // namespace
