/*
 * Hands RunProgram two units and Main, which initializes Application, creates Form1 and runs it.
 */
#include "forms/application.h"
#include "unit1.h"
#include "ws/interfaces.h"

static void Main() {
    cl::RequireDerivedFormResource = true;
    cl::Application->Initialize();
    cl::Application->CreateForm(Form1);
    cl::Application->Run();
}

int main() { return cl::RunProgram({&cl::Interfaces, &Unit1}, Main); }
