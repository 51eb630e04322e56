/*
 * Checks that Qt's own file and print dialog texts come out in Chinese, which needs a translator
 * to be installed before these tests run, since the tests install none themselves. The
 * parameterised suite passes each context and source pair through QCoreApplication::translate and
 * compares the result with the expected text. The second test builds a temporary folder holding
 * one subfolder and one 300-byte file. It waits for QFileSystemModel to load that folder, then
 * reads the type, size and date columns that the file dialog shows.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Texts of Qt's own file and print dialogs, as they reach a user through the translators
// the program installs at start.
struct DialogText {
  // Becomes the suffix of the test name through the lambda below, so it must be unique and made
  // only of letters, digits and underscores.
  const char* name;
  const char* context;
  const char* source;
  const char* chinese;
};

class QtDialogTexts : public ::testing::TestWithParam<DialogText> {};

TEST_P(QtDialogTexts, AreChinese) {
  const DialogText& t = GetParam();
  // toStdString yields UTF-8, so the check is a byte comparison against the UTF-8 literal.
  EXPECT_EQ(QCoreApplication::translate(t.context, t.source).toStdString(), t.chinese);
}

INSTANTIATE_TEST_SUITE_P(
    FileAndPrintDialogs, QtDialogTexts,
    ::testing::Values(DialogText{"FolderType", "QAbstractFileIconProvider", "Folder", "文件夹"},
                      DialogText{"DriveType", "QAbstractFileIconProvider", "Drive", "驱动器"},
                      DialogText{"FileOfAType", "QAbstractFileIconProvider", "%1 File", "%1 文件"},
                      DialogText{"LookIn", "QFileDialog", "Look in:", "查找范围："},
                      DialogText{"DateModifiedColumn", "QFileSystemModel", "Date Modified", "修改日期"},
                      DialogText{"PrintToPdf", "QPrintDialog", "Print to File (PDF)", "打印到文件(PDF)"},
                      DialogText{"Paper", "QPageSetupWidget", "Paper", "纸张"}),
    [](const ::testing::TestParamInfo<DialogText>& info) { return std::string(info.param.name); });

// The file dialog's list as Qt fills it: a subfolder's type, a small file's size and the
// dates, none of them in English whatever the environment's locale.
TEST(QtDialogTexts, TheFileListShowsTypeSizeAndDateInChinese) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("备份")));
  QFile file(QDir(dir.path()).filePath(QStringLiteral("名单.csv")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Keeping the file under 1024 bytes makes the size column show plain bytes rather than a larger
  // unit.
  file.write(QByteArray(300, 'x'));
  file.close();

  QFileSystemModel model;
  QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
  const QModelIndex root = model.setRootPath(dir.path());
  // setRootPath fills the model on a background thread and emits directoryLoaded when done;
  // reading rows before that could see zero rows.
  ASSERT_TRUE(loaded.wait(5000));
  const QModelIndex folder = model.index(QDir(dir.path()).filePath(QStringLiteral("备份")));
  const QModelIndex small = model.index(file.fileName());
  ASSERT_TRUE(folder.isValid() && small.isValid());
  ASSERT_EQ(model.rowCount(root), 2);

  // Column 2 is the type column and column 1 is the size column in QFileSystemModel's layout.
  EXPECT_EQ(model.index(folder.row(), 2, root).data().toString(), QStringLiteral("文件夹"));
  EXPECT_EQ(model.index(small.row(), 1, root).data().toString(), QStringLiteral("300 字节"));
  for (const QModelIndex& i : {folder, small}) {
    // Column 3 is the date-modified column.
    const QString date = model.index(i.row(), 3, root).data().toString();
    EXPECT_FALSE(date.isEmpty());
    // The exact date depends on the clock and the format, so the test only checks that no English
    // month abbreviation appears.
    for (const char* month : {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"})
      EXPECT_FALSE(date.contains(QLatin1String(month))) << date.toStdString();
  }
}

}  // namespace
