// PLACEHOLDER: replaced by the help text.
#include "help/help_lines.h"
namespace ravelo {
std::vector<std::string> HelpLines() { return {}; }
}  // namespace ravelo
