#pragma once
#include <QDialog>
#include <functional>

// Opens a growth window modally, or hands it to the test hook when one is set.
void ShowGrowthDialog(QDialog& dialog);
void SetGrowthDialogHookForTests(std::function<void(QDialog& dialog)> hook);
