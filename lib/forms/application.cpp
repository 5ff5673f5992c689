/*
 * Takes the program from widget set start-up through the event loop to the error box. The
 * constructor installs HandleUncaught as the error handler, which forwards to the global
 * Application while that is set; errors thrown while Run handles a message go to the same
 * HandleException directly. Initialize starts the widget set whose messages Run then handles.
 */
#include "forms/application.h"

#include "core/exceptions.h"
#include "forms/screen.h"
#include "runtime/backtrace.h"
#include "runtime/module.h"
#include "runtime/process_services.h"
#include "ws/widget_set_global.h"

namespace cl {

namespace {
void HandleUncaught(std::exception_ptr error) {
    if (Application) Application->HandleException(error);
}

// Rethrows the error to learn its type. Exception has to be caught before its base std::exception,
// or its recorded frames would be lost; the other branches leave `frames` as it was.
std::string MessageOf(std::exception_ptr error, std::vector<std::uintptr_t>& frames) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        frames = e.StackFrames();
        return e.Message();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}
}  // namespace

TApplication::TApplication() { SetErrorHandler(HandleUncaught); }

TApplication::~TApplication() {
    // Removes the handler only if it is still this one, so a handler installed since stays in
    // place.
    if (CurrentErrorHandler() == HandleUncaught) SetErrorHandler(nullptr);
    DestroyComponents();
}

ClassTable TApplication::Table() { return {.Name = "TApplication"}; }

void TApplication::Initialize() {
    if (!HasWidgetSet()) throw EInvalidOperation("No widget set is in place: link the Interfaces module");
    CurrentWidgetSet().Initialize();
    if (Screen) Screen->Refresh();
    const std::vector<IconImage> icon = CurrentProcessServices().FindIconGroup("MAINICON");
    hasIcon_ = !icon.empty() && CurrentWidgetSet().SetApplicationIcon(icon);
}

void TApplication::Run() {
    if (mainForm_) mainForm_->Show();
    // The flag is tested between messages, so Terminate lets the current message finish.
    while (!terminated_) {
        try {
            CurrentWidgetSet().HandleMessage();
        } catch (const ProgramHalt&) {
            // A halt must leave the loop; the catch-all below would report it as an error and
            // carry on.
            throw;
        } catch (...) {
            HandleException(std::current_exception());
        }
    }
}

std::string TApplication::Title() const {
    return title_.empty() ? CurrentProcessServices().ExecutableTitle() : title_;
}

std::string ErrorBoxText(std::string message) {
    // "Disk full" becomes "Disk full.", a message already ending in a period gets no second one,
    // and an empty message becomes a lone period.
    if (message.empty() || message.back() != '.') message += '.';
    return message + "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.";
}

void TApplication::HandleException(std::exception_ptr error) {
    std::vector<std::uintptr_t> frames;
    const std::string message = MessageOf(error, frames);
    // Without a widget set there is no box to show; the error, which may be
    // that very lack, still has to reach the user.
    if (!HasWidgetSet()) return PrintError(error);
    CurrentProcessServices().DebugOutput("Error: " + message + "\n" + FormatBacktrace(frames));
    // Cancel ends the program as a failure, so that whatever started it
    // does not take it for a success.
    if (CurrentWidgetSet().ShowErrorBox(Title(), ErrorBoxText(message)) == ErrorBoxAnswer::Cancel)
        Halt(UnhandledErrorStatus);
}

}  // namespace cl
