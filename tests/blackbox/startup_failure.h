#pragma once

// A start-up that fails, as a user sees it: the program shows its error box,
// the user answers it, and the process ends.

#include <optional>
#include <string>
#include <vector>

#include "desktop.h"

namespace blackbox {

struct StartupFailure {
    bool boxShown = false;
    std::wstring title;
    std::wstring text;  // line ends as "\n"
    std::wstring okCaption, cancelCaption;
    // Captions of the program's other visible top-level windows while the box is up.
    std::vector<std::wstring> otherWindows;
    std::optional<DWORD> status;  // nothing if the program still runs after the answer
};

// Starts the executable at `path`, waits for its error box, records it and
// presses the button `answer` (IDOK or IDCANCEL).
StartupFailure AnswerStartupFailure(const std::wstring& path, int answer);

}  // namespace blackbox
