#pragma once
class QLineEdit;

// A password box whose characters show as "*", as every password box of the program.
void MakePasswordBox(QLineEdit* box);
