#pragma once
class QLineEdit;

// The one length limit of every password box: what maintenance stores (PWD, 20
// characters) must also pass the login and "原密码".
inline constexpr int kPasswordMaxLength = 20;

// A password box: its characters show as "*", the mask every password box of the
// program takes from the program's style; at most kPasswordMaxLength characters.
void MakePasswordBox(QLineEdit* box);
