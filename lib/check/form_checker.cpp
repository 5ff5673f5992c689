/*
 * Runs a form description through parsing, a check against a class registry and a trial build, in
 * that order, each step relying on the one before. The two registries differ in their base set:
 * form classes for checking, library classes for the printed reference. Errors travel as
 * exceptions up to RunFormChecker, which turns them into a message and status 1; wrong usage gives
 * 2.
 */
#include "check/form_checker.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "core/exceptions.h"
#include "forms/forms_module.h"
#include "streaming/form_reader.h"
#include "streaming/text_format.h"

namespace cl {

TClassRegistry CheckerClasses(std::initializer_list<const TClassInfo*> programClasses) {
    TClassRegistry classes;
    RegisterFormClasses(classes);
    classes.Register(programClasses);
    return classes;
}

TClassRegistry ReferenceClasses(std::initializer_list<const TClassInfo*> programClasses) {
    TClassRegistry classes;
    RegisterLibraryClasses(classes);
    classes.Register(programClasses);
    return classes;
}

namespace {
// Owns what a checked description builds, and frees it.
class TScratchOwner : public TComponent {};
}  // namespace

void CheckFormText(const std::string& text, const std::string& fileName, const TClassRegistry& classes) {
    const FormObject form = ParseFormText(text, fileName);
    // Must come before the lookup below, which dereferences the class it finds without a test.
    CheckFormDescription(form, classes, fileName);
    // Every name is known now: build it, so that the properties' own checks run.
    const TClassInfo& rootClass = *classes.Find(form.ClassName);
    // A root class without a creator function ends here, with only the description checked.
    if (!rootClass.Create()) return;
    TScratchOwner owner;
    ReadComponent(form, rootClass.Create()(owner), classes, fileName);
}

namespace {

int Usage() {
    std::cerr << "usage: formcheck check IN.form...\n"
                 "       formcheck classes\n";
    return 2;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Exception(path + ": cannot open for reading");
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file does not set badbit, so this catches only real read errors.
    if (in.bad()) throw Exception(path + ": cannot read");
    return data;
}

}  // namespace

int RunFormChecker(int argc, char** argv, std::initializer_list<const TClassInfo*> programClasses) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    try {
        if (args.size() == 1 && args[0] == "classes") {
            PrintClassReference(ReferenceClasses(programClasses), std::cout);
            std::cout.flush();
            // The flush comes first, so a failed write of buffered output shows in the stream
            // state.
            return std::cout ? 0 : 1;
        }
        if (args.size() < 2 || args[0] != "check") return Usage();
        const TClassRegistry classes = CheckerClasses(programClasses);
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string path(args[i]);
            // The first error leaves the loop, so later files go unchecked.
            CheckFormText(ReadFile(path), path, classes);
        }
        return 0;
    } catch (const Exception& error) {
        std::cerr << error.Message() << "\n";
    } catch (const std::exception& error) {
        std::cerr << "formcheck: " << error.what() << "\n";
    }
    return 1;
}

}  // namespace cl
