#pragma once

// Modules that prepare data before any window exists. False when one failed; it has
// shown its message and the program must end.
bool RunStartupModules();
