#pragma once

class QDialog;

// A working window holds the user's work (an unsaved row, a food list): Escape must not
// close it, as a dialog otherwise rejects on Escape. Its own buttons and the title-bar
// button still close it. Dialogs whose Escape means "cancel" (the food picker) do not
// use this.
void KeepOpenOnEscape(QDialog* window);
