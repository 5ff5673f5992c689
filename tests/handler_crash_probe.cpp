// A program whose one button's handler crashes, as a handler does that uses
// a field no object filled: it writes to a member of a component that is not
// there, at a small address. The black-box suites click the button and read
// what the user then gets.
#include <cstdint>

#include "controls/button.h"
#include "forms/application.h"
#include "forms/forms_module.h"
#include "ws/interfaces.h"

namespace {

// Writes where a member of a component at address zero would be. The
// address is read at run time, so that the compiler sees no fault to warn of.
void CrashClick(cl::TObject*) {
    volatile std::uintptr_t memberOfNothing = 16;
    *reinterpret_cast<volatile int*>(memberOfNothing) = 1;
}

void Main() {
    cl::Application->Initialize();
    cl::TForm* form = nullptr;
    cl::Application->CreateForm(form);
    form->SetBounds({200, 200, 240, 80});
    form->SetCaption("Handler crash");
    auto& button = cl::TComponent::Create<cl::TButton>(*form);
    button.SetBounds({16, 16, 120, 25});
    button.SetCaption("Crash");
    button.SetOnClick(CrashClick);
    button.SetParent(form);
    cl::Application->Run();
}

}  // namespace

int main() { return cl::RunProgram({&cl::Interfaces, &cl::FormsModule}, Main); }
