#pragma once
#include <QString>

// After a file was written that no program opened for the user: where it went, and
// whether to open its folder ("打开所在文件夹"). noProgram says that the desktop had no
// program for the file's type, so the user knows why nothing opened.
void TellFileWritten(const QString& what, const QString& path, bool noProgram);

// The question TellFileWritten asks.
QString FileWrittenText(const QString& what, const QString& path, bool noProgram);
