/*
 * Opens each small dialog at nearly full-screen size and checks where its visible labels, boxes
 * and buttons are placed. Their tops are gathered as a sorted set of distinct rows. Every gap
 * between neighbouring rows must be at most 80 px, except the gap before the last row, which holds
 * the foot's buttons. The row above the buttons must also lie in the top half. So the extra height
 * goes below the content instead of spreading it out.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <memory>

#include "analysis/individual_analysis_form.h"
#include "menu/diet_dialog.h"
#include "operators/database_key_dialog.h"
#include "operators/password_change_form.h"
#include "support/window_test.h"

namespace {

// Small dialogs made as large as a 1920×1080 screen: their lines stay together rather
// than spreading over the height, with the space left below them.
struct SmallDialog {
  const char* name;
  // Each call makes a new dialog, so every test instance starts from a fresh one.
  std::function<std::unique_ptr<QDialog>()> make;
};

class LargeScreen : public WindowTest, public ::testing::WithParamInterface<SmallDialog> {};

TEST_P(LargeScreen, SmallDialogsKeepTheirLinesTogether) {
  const std::unique_ptr<QDialog> dialog = GetParam().make();
  dialog->show();
  dialog->resize(1900, 1000);
  QApplication::processEvents();
  // The top of every line (a label, a box, a button), the foot's buttons last.
  QList<int> tops;
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QCheckBox*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QPushButton*>(w)))
      continue;
    // Widgets inside a combo box, such as its line edit, belong to the combo's own row and are not
    // counted again.
    if (qobject_cast<QComboBox*>(w->parentWidget())) continue;
    const int top = w->mapTo(dialog.get(), QPoint()).y();
    if (!tops.contains(top)) tops << top;
  }
  std::sort(tops.begin(), tops.end());
  ASSERT_GE(tops.size(), 3);
  // The loop stops before the last row, so the distance down to the foot's buttons may be as large
  // as the layout needs.
  for (int i = 1; i < tops.size() - 1; ++i) EXPECT_LE(tops[i] - tops[i - 1], 80) << "between lines " << i - 1 << " and " << i;
  EXPECT_LT(tops[tops.size() - 2], dialog->height() / 2);
  dialog->hide();
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, LargeScreen,
    ::testing::Values(SmallDialog{"ChildNumber", [] { return std::unique_ptr<QDialog>(new IndividualNumberDialog); }},
                      SmallDialog{"PasswordChange", [] { return std::unique_ptr<QDialog>(new PasswordChangeForm); }},
                      SmallDialog{"DatabaseKey", [] { return std::unique_ptr<QDialog>(new DatabaseKeyDialog); }},
                      SmallDialog{"AllergiesAndDiets", [] { return std::unique_ptr<QDialog>(new DietDialog); }}),
    [](const ::testing::TestParamInfo<SmallDialog>& info) { return std::string(info.param.name); });

}  // namespace
