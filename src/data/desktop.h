#pragma once
#include <QString>
#include <functional>

// Opens a file or web address with the desktop's default program. Tests replace the
// opener to record what would be opened.
bool OpenWithDesktop(const QString& fileOrUrl);
void SetDesktopOpenerForTests(std::function<bool(const QString&)> opener);
