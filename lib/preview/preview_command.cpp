#include "preview/preview_command.h"

#include <atomic>
#include <filesystem>
#include <iostream>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

#include "core/exceptions.h"
#include "forms/application.h"
#include "forms/forms_module.h"
#include "preview/file_watcher.h"
#include "preview/form_preview.h"
#include "ws/widget_set_global.h"

namespace cl {

namespace {

int Usage(std::ostream& out, std::string_view program, int status) {
    out << "usage: " << program << " [--run-handlers] FILE\n"
        << "  Shows the form that FILE (a .form text or a binary form stream) describes,\n"
           "  and follows FILE as it is saved. A handler's name is printed on a click,\n"
           "  unless --run-handlers runs the program's own handlers.\n";
    return status;
}

// The preview and whether a reload of it waits in the event loop, shared
// with the tasks posted for it, which may outlive it.
struct Session {
    Session(const TClassRegistry& classes, FormPreview::Options options)
        : Preview(classes, std::move(options), std::cerr) {}
    FormPreview Preview;
    std::atomic<bool> ReloadPosted = false;
};

// A change of the file posts one reload at a time; one that comes while a
// reload waits is read by it.
// This runs on the watcher's thread, where an error can only be told.
void PostReload(const std::weak_ptr<Session>& session) noexcept {
    const auto shared = session.lock();
    if (!shared || shared->ReloadPosted.exchange(true)) return;
    try {
        CurrentWidgetSet().PostTask([session] {
            const auto alive = session.lock();
            if (!alive) return;
            alive->ReloadPosted = false;
            alive->Preview.Reload();
        });
    } catch (const std::exception& error) {
        shared->ReloadPosted = false;
        std::cerr << "cannot tell the window that the file changed: " << error.what() << std::endl;
    }
}

void RunEventLoop(const FormPreview& preview) {
    // Closing the window, which is no application's main form, hides it.
    while (!Application->Terminated() && preview.Form() && preview.Form()->Visible()) {
        try {
            CurrentWidgetSet().HandleMessage();
        } catch (const ProgramHalt&) {
            throw;
        } catch (...) {
            Application->HandleException(std::current_exception());
        }
    }
}

}  // namespace

int RunFormPreview(int argc, char** argv, const Module& widgetSet,
                   std::initializer_list<const TClassInfo*> programClasses) {
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).stem().string() : "preview";
    FormPreview::Options options;
    for (const std::string_view arg : std::vector<std::string_view>(argv + 1, argv + argc)) {
        if (arg == "--help") return Usage(std::cout, program, 0);
        if (arg == "--run-handlers")
            options.RunHandlers = true;
        else if (arg.starts_with("-") || !options.File.empty())
            return Usage(std::cerr, program, 2);
        else
            options.File = std::string(arg);
    }
    if (options.File.empty()) return Usage(std::cerr, program, 2);

    TClassRegistry classes;
    RegisterLibraryClasses(classes);
    classes.Register(programClasses);
    auto body = [&] {
        Application->Initialize();
        const auto session = std::make_shared<Session>(classes, options);
        std::unique_ptr<FileWatcher> watcher;
        try {
            watcher = std::make_unique<FileWatcher>(options.File,
                                                    [weak = std::weak_ptr(session)] { PostReload(weak); });
        } catch (const Exception& error) {
            std::cerr << error.Message() << "\n";
            Halt(1);
        }
        session->Preview.Open();
        RunEventLoop(session->Preview);
    };
    return RunProgram({&widgetSet, &FormsModule}, body);
}

}  // namespace cl
