/*
 * Connects the window's controls and handlers to the names its stored description uses, and keeps
 * caption and label in step with the choice. The handlers go through two helpers: ShowCaption
 * remembers the plain text before capitals are applied, and ShowChoice works the label out afresh
 * from ItemIndex. Loaded has to run before a handler does, as it records the caption that Clear
 * restores.
 */
#include "unit1.h"

#include <algorithm>

#include "forms/forms_module.h"

TForm1* Form1 = nullptr;

const cl::Module Unit1{"Unit1", {&cl::FormsModule}};

cl::ClassTable TForm1::Table() {
    return {.Name = "TForm1",
            .Fields = {cl::Field("ColourGroup", &TForm1::ColourGroup),
                       cl::Field("ChoiceLabel", &TForm1::ChoiceLabel),
                       cl::Field("UpperCaseBox", &TForm1::UpperCaseBox),
                       cl::Field("ShowButton", &TForm1::ShowButton),
                       cl::Field("ClearButton", &TForm1::ClearButton)},
            .Methods = {cl::Method("ColourGroupClick", &TForm1::ColourGroupClick),
                        cl::Method("UpperCaseBoxClick", &TForm1::UpperCaseBoxClick),
                        cl::Method("ShowButtonClick", &TForm1::ShowButtonClick),
                        cl::Method("ClearButtonClick", &TForm1::ClearButtonClick)}};
}

void TForm1::Loaded() {
    TForm::Loaded();
    // Read before ShowCaption replaces it: with the box already checked, Caption() would
    // afterwards give the capitals.
    ownCaption_ = Caption();
    ShowCaption(ownCaption_);
    ShowChoice();
}

void TForm1::ColourGroupClick([[maybe_unused]] cl::TObject* Sender) { ShowChoice(); }

void TForm1::UpperCaseBoxClick([[maybe_unused]] cl::TObject* Sender) { ShowCaption(shownCaption_); }

void TForm1::ShowButtonClick([[maybe_unused]] cl::TObject* Sender) {
    const int index = ColourGroup->ItemIndex();
    // With nothing chosen there is no colour to show, so the window keeps its own caption.
    ShowCaption(index < 0 ? ownCaption_ : ColourGroup->Items()[static_cast<std::size_t>(index)]);
}

void TForm1::ClearButtonClick([[maybe_unused]] cl::TObject* Sender) {
    ColourGroup->SetItemIndex(-1);
    // Called directly, so the label does not depend on the group raising a click for a change made
    // in code.
    ShowChoice();
    ShowCaption(ownCaption_);
}

void TForm1::ShowCaption(std::string caption) {
    // Saved ahead of the capitals: "Blue" is kept while "BLUE" is shown, so unchecking the box can
    // bring "Blue" back.
    shownCaption_ = caption;
    // The captions are plain ASCII; other bytes are left as they are.
    if (UpperCaseBox->Checked())
        std::transform(caption.begin(), caption.end(), caption.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    SetCaption(std::move(caption));
}

void TForm1::ShowChoice() {
    const int index = ColourGroup->ItemIndex();
    ChoiceLabel->SetCaption(index < 0 ? "Nothing chosen"
                                      : "Chosen: " + ColourGroup->Items()[static_cast<std::size_t>(index)]);
}
