// The desktop's message bus: the toolkit asks it for accessibility, portals and menus. Without
// a session bus the bus library would launch a daemon of its own (where the desktop carries the
// launcher), which writes under the home folder and outlives the program.
#pragma once

// Call before the application object exists. When no session bus is named, names the one the
// bus library would find by itself in the user's runtime folder, or else an address that fails
// at once and quietly, so that nothing is ever launched. A named bus is left as it is.
void UseOnlyARunningSessionBus();
