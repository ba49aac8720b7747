// Command-line programs show the numbered messages on standard error, one per report, and
// answer any question with Cancel: nothing waits for a keyboard that is not there.
#pragma once
#include <string>

namespace zelb {

void ShowMessagesOnStandardError(const std::string& program);

}  // namespace zelb
