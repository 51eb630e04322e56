#pragma once

class QWidget;

// Ctrl+S in a window presses its "保存" button: the one visible, enabled push button
// whose caption is 保存 (blanks and the "(&S)" accelerator aside). Nothing happens when
// there is none or more than one.
void AddSaveShortcut(QWidget* window);
