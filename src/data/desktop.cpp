/*
 * Opens a path or URL with the desktop's default program, unless a test has installed an opener,
 * which then receives the text unchanged.
 */
#include "data/desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
std::function<bool(const QString&)>& opener() {
  static std::function<bool(const QString&)> fn;
  return fn;
}
}  // namespace

void SetDesktopOpenerForTests(std::function<bool(const QString&)> fn) { opener() = std::move(fn); }

bool OpenWithDesktop(const QString& fileOrUrl) {
  if (opener()) return opener()(fileOrUrl);
  // Text containing "://" is used as a URL; anything else becomes an absolute file URL, resolved
  // against the current directory.
  const QUrl url = fileOrUrl.contains(QLatin1String("://")) ? QUrl(fileOrUrl)
                                                             : QUrl::fromLocalFile(QFileInfo(fileOrUrl).absoluteFilePath());
  return QDesktopServices::openUrl(url);
}
