/*
 * Tells the user where a written file went and, on Yes, asks the desktop to open the folder that
 * holds it.
 */
#include "data/file_written.h"

#include <QDir>
#include <QFileInfo>

#include "data/desktop.h"
#include "data/messages.h"

QString FileWrittenText(const QString& what, const QString& path, bool noProgram, const QString& lead) {
  // An empty lead adds nothing, so the question starts at once; otherwise the lead comes first on
  // its own line.
  return (lead.isEmpty() ? QString() : lead + QLatin1Char('\n')) +
         QStringLiteral("%1已保存为“%2”%3。\n要打开所在文件夹吗？")
             .arg(what, QDir::toNativeSeparators(path),
                  noProgram ? QStringLiteral("，但没有找到可以打开它的程序") : QString());
}

void TellFileWritten(const QString& what, const QString& path, bool noProgram, const QString& lead) {
  if (!AskYesNo(FileWrittenText(what, path, noProgram, lead))) return;
  const QString folder = QFileInfo(path).absolutePath();
  // If no program opens the folder, its native path is shown instead so the user can still find
  // the file.
  if (!OpenWithDesktop(folder))
    ShowInfo(QStringLiteral("没有找到可以打开文件夹的程序，文件在“%1”").arg(QDir::toNativeSeparators(folder)));
}
