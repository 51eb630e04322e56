#include "widgets/password_box.h"

#include <QLineEdit>

void MakePasswordBox(QLineEdit* box) {
  box->setEchoMode(QLineEdit::Password);
  // The style's own mask is a dot; "*" is code point 42.
  box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}
