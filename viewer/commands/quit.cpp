// Q and Escape end the main loop; the save on exit follows it.
#include "viewer/commands/commands.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

void quit_command(Viewer& viewer) { viewer.run_state = RUN_QUIT; }

}  // namespace viewer
