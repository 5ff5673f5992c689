#include "unit1.h"

#include "forms/forms_module.h"

TForm1* Form1 = nullptr;

const cl::Module Unit1{"Unit1", {&cl::FormsModule}};

const cl::TClassInfo& TForm1::StaticClass() {
    using namespace cl;
    static const TClassInfo info("TForm1", &TForm::StaticClass(), nullptr, {},
                                 {
                                     Field("Button1", &TForm1::Button1),
                                     Field("Button2", &TForm1::Button2),
                                     Field("Radiogroup1", &TForm1::Radiogroup1),
                                 },
                                 {
                                     Method("Button1Click", &TForm1::Button1Click),
                                     Method("Button2Click", &TForm1::Button2Click),
                                 });
    return info;
}

void TForm1::Button1Click([[maybe_unused]] cl::TObject* Sender) { Radiogroup1->SetEnabled(false); }

void TForm1::Button2Click([[maybe_unused]] cl::TObject* Sender) { Radiogroup1->SetEnabled(true); }
