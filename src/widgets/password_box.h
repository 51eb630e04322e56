#pragma once
class QLineEdit;

// A password box: its characters show as "*", the mask every password box of the
// program takes from the program's style.
void MakePasswordBox(QLineEdit* box);
