// The restore's archive check: any file is refused with a status or prepared as a
// database that opens; nothing is left behind in the folder but a prepared file.
#include <QDir>

#include "data/backup_archive.h"
#include "data/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString archive = WriteFuzzFile(QStringLiteral("backup.zip"), FuzzBytes(data, size));
  const QString folder = QDir(FuzzScratchDir()).filePath(QStringLiteral("data1"));
  QDir().mkpath(folder);
  const PreparedRestore prepared =
      PrepareRestore(archive, QString::fromUtf8(kDefaultDatabasePassword), folder);
  const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  if (prepared.status == RestoreCheck::Ready) {
    FUZZ_CHECK(left.size() == 1 && QFileInfo(prepared.tempPath).isFile());
    QFile::remove(prepared.tempPath);
  } else {
    FUZZ_CHECK(left.isEmpty() && prepared.tempPath.isEmpty());
  }
  return 0;
}
