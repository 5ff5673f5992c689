#pragma once

#include "controls/button.h"
#include "controls/radio_group.h"
#include "forms/form.h"
#include "runtime/module.h"

// The main window: a radio group that the two buttons switch off and on.
// Its controls and their settings come from its stored description.
class TForm1 : public cl::Published<TForm1, cl::TForm> {
public:
    cl::TButton* Button1 = nullptr;
    cl::TButton* Button2 = nullptr;
    cl::TRadioGroup* Radiogroup1 = nullptr;
    void Button1Click(cl::TObject* Sender);
    void Button2Click(cl::TObject* Sender);

    static cl::ClassTable Table();
};

extern TForm1* Form1;

extern const cl::Module Unit1;
