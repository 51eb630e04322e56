#include "widgets/password_box.h"

#include <QLineEdit>

// The "*" mask itself comes from the program's style (SetUpApplication), so every
// password box masks alike.
void MakePasswordBox(QLineEdit* box) {
  box->setEchoMode(QLineEdit::Password);
  box->setMaxLength(kPasswordMaxLength);
}
