#pragma once
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QWidget>

// Small helpers so that window tests read like what a user does.

// The first button under root whose text is exactly the caption (nullptr when none).
inline QAbstractButton* findButton(QWidget* root, const QString& caption) {
  for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
    if (b->text() == caption) return b;
  return nullptr;
}

// Clicks the button with this caption; false when there is none or it is disabled.
inline bool clickButton(QWidget* root, const QString& caption) {
  QAbstractButton* b = findButton(root, caption);
  if (!b || !b->isEnabled()) return false;
  b->click();
  QApplication::processEvents();
  return true;
}

// The action with this exact text anywhere under root (menus, tool bars).
inline QAction* findAction(QWidget* root, const QString& caption) {
  for (QAction* a : root->findChildren<QAction*>())
    if (a->text() == caption) return a;
  return nullptr;
}

// Types into the line edit with this object name, as a user replacing its text.
inline bool typeInto(QWidget* root, const QString& objectName, const QString& text) {
  auto* edit = root->findChild<QLineEdit*>(objectName);
  if (!edit) return false;
  edit->setFocus();
  edit->selectAll();
  edit->insert(text);
  QApplication::processEvents();
  return true;
}
