#pragma once

#include <string>

#include "controls/button.h"
#include "controls/radio_group.h"
#include "forms/form.h"
#include "runtime/module.h"

// The main window: "Show" puts the chosen colour in its caption, "Clear"
// takes the choice away and gives the window its own caption back. Its
// controls and their settings come from its stored description.
class TForm1 : public cl::Published<TForm1, cl::TForm> {
public:
    cl::TRadioGroup* ColourGroup = nullptr;
    cl::TButton* ShowButton = nullptr;
    cl::TButton* ClearButton = nullptr;
    void ShowButtonClick(cl::TObject* Sender);
    void ClearButtonClick(cl::TObject* Sender);

    void Loaded() override;

    static cl::ClassTable Table();

private:
    // The caption as the description gave it, kept once it is read.
    std::string ownCaption_;
};

extern TForm1* Form1;

extern const cl::Module Unit1;
