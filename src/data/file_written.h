#pragma once
#include <QString>

// After a file was written that no program opened for the user: where it went, and
// whether to open its folder ("打开所在文件夹"). noProgram says that the desktop had no
// program for the file's type, so the user knows why nothing opened. lead, when given, is
// said first on a line of its own (the backup's "已经备份成功，请妥善保存").
void TellFileWritten(const QString& what, const QString& path, bool noProgram, const QString& lead = {});

// The question TellFileWritten asks.
QString FileWrittenText(const QString& what, const QString& path, bool noProgram, const QString& lead = {});
