#pragma once

#include <exception>
#include <memory>
#include <string>

#include "core/published.h"
#include "forms/form.h"

namespace cl {

// The program's one application object: it owns the forms, runs the event
// loop and handles every error that nothing else catches.
class TApplication : public Published<TApplication, TComponent> {
public:
    TApplication();
    ~TApplication() override;

    static ClassTable Table();

    // Starts the widget set and picks up the application icon, if any.
    void Initialize();

    // Makes a form of class T owned by the application. `reference` is
    // filled before the form reads its description, and emptied again if
    // building the form fails. The first form made is the main form.
    template <class T>
    void CreateForm(T*& reference) {
        auto form = std::make_unique<T>();
        T& created = *form;
        InsertComponent(std::move(form));
        reference = &created;
        try {
            created.ReadDescription();
            created.HandleNeeded();
        } catch (...) {
            reference = nullptr;
            RemoveComponent(created);
            throw;
        }
        if (!mainForm_) mainForm_ = &created;
    }

    TForm* MainForm() const { return mainForm_; }
    bool HasIcon() const { return hasIcon_; }

    // Shows the main form and handles events until Terminate is called.
    void Run();
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

    // The executable's file name without extension unless set.
    std::string Title() const;
    void SetTitle(std::string title) { title_ = std::move(title); }

    // Shows the error with OK and Cancel: OK returns, Cancel ends the program
    // with UnhandledErrorStatus.
    void HandleException(std::exception_ptr error);

private:
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool hasIcon_ = false;
    std::string title_;
};

// The application object; it exists while the forms module is started.
extern TApplication* Application;

// Frees the application object and with it every form.
void FreeApplication();

// The text the error box shows for `message`.
std::string ErrorBoxText(std::string message);

}  // namespace cl
