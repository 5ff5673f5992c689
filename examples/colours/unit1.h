#pragma once

#include <string>

#include "controls/button.h"
#include "controls/check_box.h"
#include "controls/label.h"
#include "controls/radio_group.h"
#include "forms/form.h"
#include "runtime/module.h"

// The main window: "Show" puts the chosen colour in its caption, "Clear"
// takes the choice away and gives the window its own caption back, and
// "Upper case" shows the caption in capitals. A label says what is chosen.
// Its controls and their settings come from its stored description.
class TForm1 : public cl::Published<TForm1, cl::TForm> {
public:
    cl::TRadioGroup* ColourGroup = nullptr;
    cl::TLabel* ChoiceLabel = nullptr;
    cl::TCheckBox* UpperCaseBox = nullptr;
    cl::TButton* ShowButton = nullptr;
    cl::TButton* ClearButton = nullptr;
    void ColourGroupClick(cl::TObject* Sender);
    void UpperCaseBoxClick(cl::TObject* Sender);
    void ShowButtonClick(cl::TObject* Sender);
    void ClearButtonClick(cl::TObject* Sender);

    void Loaded() override;

    static cl::ClassTable Table();

private:
    // The caption as the description gave it, kept once it is read.
    std::string ownCaption_;
    // What the caption says, before "Upper case" has its say.
    std::string shownCaption_;
    void ShowCaption(std::string caption);
    void ShowChoice();
};

extern TForm1* Form1;

extern const cl::Module Unit1;
