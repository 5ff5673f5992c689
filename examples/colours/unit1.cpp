#include "unit1.h"

#include "forms/forms_module.h"

TForm1* Form1 = nullptr;

const cl::Module Unit1{"Unit1", {&cl::FormsModule}};

cl::ClassTable TForm1::Table() {
    return {.Name = "TForm1",
            .Fields = {cl::Field("ColourGroup", &TForm1::ColourGroup),
                       cl::Field("ShowButton", &TForm1::ShowButton),
                       cl::Field("ClearButton", &TForm1::ClearButton)},
            .Methods = {cl::Method("ShowButtonClick", &TForm1::ShowButtonClick),
                        cl::Method("ClearButtonClick", &TForm1::ClearButtonClick)}};
}

void TForm1::Loaded() {
    TForm::Loaded();
    ownCaption_ = Caption();
}

void TForm1::ShowButtonClick([[maybe_unused]] cl::TObject* Sender) {
    const int index = ColourGroup->ItemIndex();
    // With nothing chosen there is no colour to show, so the window keeps its own caption.
    SetCaption(index < 0 ? ownCaption_ : ColourGroup->Items()[static_cast<std::size_t>(index)]);
}

void TForm1::ClearButtonClick([[maybe_unused]] cl::TObject* Sender) {
    ColourGroup->SetItemIndex(-1);
    SetCaption(ownCaption_);
}
