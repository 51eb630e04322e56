#include "app/startup_modules.h"

bool RunStartupModules() { return true; }
