/*
 * Makes the screen and then the application at module start, and frees them in the opposite order
 * at stop. The unique pointers here own both objects; the globals Application and Screen only
 * point to them.
 */
#include "forms/forms_module.h"

#include <memory>

#include "core/class_registry.h"
#include "forms/application.h"
#include "forms/screen.h"
#include "ws/widget_set_global.h"

namespace cl {

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {
std::unique_ptr<TApplication> applicationObject;
std::unique_ptr<TScreen> screenObject;

void StartForms() {
    RegisterFormClasses(RegisteredClasses());
    screenObject = std::make_unique<TScreen>();
    Screen = screenObject.get();
    applicationObject = std::make_unique<TApplication>();
    Application = applicationObject.get();
}

void StopForms() {
    FreeApplication();
    Screen = nullptr;
    screenObject.reset();
}
}  // namespace

void RegisterFormClasses(TClassRegistry& classes) { classes.Register(TForm::StaticClass()); }

void FreeApplication() {
    // Cleared before the object is destroyed, so that HandleUncaught and TForm::Close find no
    // application while its forms go.
    Application = nullptr;
    applicationObject.reset();
}

const Module FormsModule{"Forms", {&WidgetSetModule}, StartForms, StopForms};

}  // namespace cl
