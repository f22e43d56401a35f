// PLACEHOLDER: replaced by the help window.
#include "help/help_viewer.h"
namespace ravelo {
void HelpViewer(Console& con, int background) { con.SetColors(15, background); }
}  // namespace ravelo
