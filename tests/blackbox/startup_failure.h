#pragma once

// A start-up that fails, as a user sees it: the program shows its error box,
// the user answers it, and the process ends.

#include <optional>
#include <string>
#include <vector>

#include "desktop.h"

namespace blackbox {

struct StartupFailure {
    bool BoxShown = false;
    std::wstring Title;
    std::wstring Text;  // line ends as "\n"
    std::wstring OkCaption, CancelCaption;
    // Captions of the program's other visible top-level windows while the box is up.
    std::vector<std::wstring> OtherWindows;
    std::optional<DWORD> Status;  // nothing if the program still runs after the answer
};

// Starts the executable at `path`, waits for its error box, records it and
// presses the button `answer` (IDOK or IDCANCEL).
StartupFailure AnswerStartupFailure(const std::wstring& path, int answer);

}  // namespace blackbox
