/*
 * Supplies the form's two click handlers and the class table that ties names to its members, so a
 * stored description can set its controls and handlers by name.
 */
#include "unit1.h"

#include "forms/forms_module.h"

TForm1* Form1 = nullptr;

const cl::Module Unit1{"Unit1", {&cl::FormsModule}};

// Each string must match the stored description: an unlisted handler name there fails start-up.
cl::ClassTable TForm1::Table() {
    return {.Name = "TForm1",
            .Fields = {cl::Field("Button1", &TForm1::Button1), cl::Field("Button2", &TForm1::Button2),
                       cl::Field("Radiogroup1", &TForm1::Radiogroup1)},
            .Methods = {cl::Method("Button1Click", &TForm1::Button1Click),
                        cl::Method("Button2Click", &TForm1::Button2Click)}};
}

void TForm1::Button1Click([[maybe_unused]] cl::TObject* Sender) { Radiogroup1->SetEnabled(false); }

void TForm1::Button2Click([[maybe_unused]] cl::TObject* Sender) { Radiogroup1->SetEnabled(true); }
