// Writes the seed corpora of the fuzz targets from the program's own writers and files:
//   make_fuzz_seeds <resources folder> <corpus folder>
// Each target gets a few sound inputs and a few broken ones.
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "analysis/group_file_rules.h"
#include "analysis/individual_rules.h"
#include "data/backup_archive.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/settings.h"
#include "export/docx_builder.h"

namespace {

// Set by main before any seed is written; Put writes every seed under it.
QDir corpus;

// An unreadable file stops the whole tool with status 1, so no corpus is left half made without a
// message.
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
    std::exit(1);
  }
  return f.readAll();
}

// The target's subfolder is made on demand. Each seed becomes <target>/<name>, and a short write
// stops the tool with status 1.
void Put(const QString& target, const QString& name, const QByteArray& bytes) {
  corpus.mkpath(target);
  QFile f(corpus.filePath(target + QLatin1Char('/') + name));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
    std::exit(1);
  }
}

// Every call rebuilds the same scratch/made.zip (removed first) and returns its bytes. With freep
// 0, libzip reads the entries' buffers without freeing them; they stay alive until zip_close,
// which writes the archive.
QByteArray Zip(const QList<QPair<QByteArray, QByteArray>>& entries, const QString& scratch) {
  const QString path = scratch + QStringLiteral("/made.zip");
  QFile::remove(path);
  int err = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  for (const auto& [name, bytes] : entries) {
    zip_source_t* s = zip_source_buffer(za, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
    zip_file_add(za, name.constData(), s, ZIP_FL_ENC_UTF_8);
  }
  zip_close(za);
  return ReadFile(path);
}

// Three food rows covering empty texts, a zero, a value of 1e-3 and a number with eight
// significant digits, with both ASCII and Chinese names.
std::vector<GroupFileFoodRow> Foods() {
  return {{QStringLiteral("010101"), QStringLiteral("稻米（大米）"), 120.5, QStringLiteral("5.2"), 62.66, QStringLiteral("17")},
          {QStringLiteral("040201"), QStringLiteral("西红柿"), 80, QString(), 0, QStringLiteral("3")},
          {QStringLiteral("A1"), QStringLiteral("自制 食物"), 1e-3, QStringLiteral("12"), 1234.5678, QString()}};
}

void GroupSeeds() {
  GroupFileSetup s;
  s.startDate = QDateTime(QDate(2024, 3, 4), QTime(8, 30));
  s.youngestAge = 3;
  s.oldestAge = 6;
  s.mealPercent = {25, 10, 35, 10, 20, 0};
  s.remainder = QStringLiteral("0");
  // Every fifth row from kGroupFirstSavedColumn on gets a value, the text of r + c; e.g. row 10 of
  // column c holds the number 10 + c.
  for (int c = kGroupFirstSavedColumn; c < kGridColumns; ++c)
    for (int r = 0; r < kGridRows; r += 5) s.grid[c][r] = QString::number(r + c);
  const QByteArray full = GroupFileBytes(s, Foods());
  Put("group_file", "full.txt", full);
  Put("group_file", "no_foods.txt", GroupFileBytes(s, {}));
  // The same content with a UTF-8 byte-order mark in front and LF line ends instead of CRLF.
  Put("group_file", "utf8_bom.txt", "\xEF\xBB\xBF" + SavedFileBytes(GroupFileLines(s, Foods())).replace("\r\n", "\n"));
  // Two empty lines stand where the setup would be, followed only by the food lines.
  Put("group_file", "bare_list.txt", SavedFileBytes(QStringList{QString(), QString()} + SavedFoodLines(Foods())));
  // Two truncations: one cuts the file inside the setup after 200 bytes, the other drops the last
  // 8 bytes so the final row is cut.
  Put("group_file", "cut_setup.txt", full.left(200));
  Put("group_file", "cut_row.txt", full.left(full.size() - 8));
  QByteArray badDate = full;
  // replace acts only where full holds this exact text; where it does, the date becomes one that
  // does not exist.
  badDate.replace("2024-03-04 8:30:00", "2024-02-30");
  Put("group_file", "bad_date.txt", badDate);

  const ChildData child{QStringLiteral("0007"), QStringLiteral("王小明"), QStringLiteral("男"), 4};
  Put("single_file", "child.txt", SingleFileBytes(child, 5, Foods()));
  Put("single_file", "no_foods.txt", SingleFileBytes(child, 31, {}));
  // The group file fed to the single-file reader, a well-formed file of the wrong kind.
  Put("single_file", "group.txt", full);
  QByteArray zeroDays = SingleFileBytes(child, 1, Foods());
  // QByteArray::replace changes every line that reads exactly 1 into 0.
  zeroDays.replace("\r\n1\r\n", "\r\n0\r\n");
  Put("single_file", "zero_days.txt", zeroDays);
  Put("single_file", "cut.txt", SingleFileBytes(child, 5, Foods()).left(40));
}

// Each spell seed is the character list, one NUL byte, then the code list. The shipped pair is
// read from resources, so the tool needs that folder.
void SpellSeeds(const QDir& resources) {
  const QByteArray chars = ReadFile(resources.filePath(QStringLiteral("spell/hzdat.txt")));
  const QByteArray codes = ReadFile(resources.filePath(QStringLiteral("spell/pydat.txt")));
  Put("spell_table", "shipped", chars + '\0' + codes);
  // The three small seeds cover mixed CRLF and LF, lists of different lengths, and raw escaped
  // bytes in place of UTF-8 characters.
  Put("spell_table", "small", QStringLiteral("西\r\n红\n柿\n鸡蛋\n").toUtf8() + '\0' + QByteArray("X\r\nH\nS\nJD\n"));
  Put("spell_table", "lists_differ", QStringLiteral("西\n红\n").toUtf8() + '\0' + QByteArray("X\n"));
  Put("spell_table", "gb_bytes", QByteArray("\xCE\xF7\n\xBA\xEC\n") + '\0' + QByteArray("X\nH\n"));
}

// The shipped templates are seeds too: the fuzzer and the replay read resources/templates itself.
void ReportSeeds() {
  Put("report_template", "band_row.html",
      "<meta name=\"orientation\" content=\"landscape\"><p>{{title|标题}} {{w3}}</p><table><tr><th>x</th></tr>"
      "<tr><td>{{#band}}{{a:0.00}}</td><td>{{d:yyyy-MM-dd}}</td><td>{{t}}</td><td>{{n:0}}{{/band}}</td></tr></table>{{sum|0}}");
  // A band closed twice, then opened and never closed.
  Put("report_template", "band_text.html", "{{#band}}{{t}} {{a}} {{x|无}}{{/band}}{{/band}}{{#band}}");
  // Placeholders nested in placeholders, an empty name, an empty key, and tags left unclosed.
  Put("report_template", "broken.html", "{{a|{{b}}}} {{ : }} {{|x}} {{#band}}<tr {{/band}} </tr");
}

// The built template is written into scratch and copied from there; if it cannot be built, the
// tool exits with status 1.
void WordSeeds(const QString& scratch) {
  const QString built = scratch + QStringLiteral("/setup.docx");
  if (!BuildSetUpWordTemplate(built)) std::exit(1);
  Put("word_template", "setup.docx", ReadFile(built));
  // A placeholder split across two runs, a nested table, an empty cell and a header part give the
  // Word reader its harder paths.
  Put("word_template", "split_runs.docx",
      Zip({{"word/document.xml",
            "<?xml version=\"1.0\"?><w:document><w:body><w:p><w:r><w:t>#da</w:t></w:r><w:r><w:t>te1# x</w:t></w:r></w:p>"
            "<w:tbl><w:tr><w:tc><w:p><w:r><w:rPr><w:b/></w:rPr><w:t>a</w:t></w:r></w:p><w:p/></w:tc></w:tr>"
            "<w:tr><w:tc><w:tbl><w:tr><w:tc/></w:tr></w:tbl></w:tc></w:tr></w:tbl></w:body></w:document>"},
           {"word/header1.xml", "<w:hdr><w:p><w:r><w:t>#早餐#</w:t></w:r></w:p></w:hdr>"}},
          scratch));
  // The three broken seeds are an archive without word/document.xml, an unclosed document, and the
  // first 300 bytes of the sound template.
  Put("word_template", "no_document.docx", Zip({{"word/styles.xml", "<w:styles/>"}}, scratch));
  Put("word_template", "bad_xml.docx", Zip({{"word/document.xml", "<w:document><w:body>"}}, scratch));
  Put("word_template", "cut.docx", ReadFile(built).left(300));
}

void BackupSeeds(const QString& scratch) {
  const QString password = QString::fromUtf8(kDefaultDatabasePassword);
  const QString dbPath = scratch + QStringLiteral("/Nutrition.mdb");
  {
    Database db(dbPath, password, Database::Mode::CreateIfMissing);
    CreateSchema(db);
    const QString archive = scratch + QStringLiteral("/backup.zip");
    WriteBackupArchive(db, archive, password);
    // The sound seed must pass the whole check, or the fuzzer never reaches its end.
    const PreparedRestore prepared = PrepareRestore(archive, password, scratch);
    if (prepared.status != RestoreCheck::Ready) {
      std::fprintf(stderr, "the backup of the tiny database is refused\n");
      std::exit(1);
    }
    QFile::remove(prepared.tempPath);
    const QByteArray bytes = ReadFile(archive);
    Put("backup_archive", "tiny_backup.zip", bytes);
    // The sound archive is saved whole and cut in half.
    Put("backup_archive", "cut.zip", bytes.left(bytes.size() / 2));
  }
  // The broken archives: empty, the wrong entry name, a database entry that is not a database, two
  // entries where one has a parent-folder path, and a file that is not a valid archive.
  Put("backup_archive", "empty.zip", QByteArray());
  Put("backup_archive", "wrong_entry.zip", Zip({{"Other.mdb", "SQLite format 3"}}, scratch));
  Put("backup_archive", "not_a_database.zip", Zip({{"Nutrition.mdb", "not a database"}}, scratch));
  Put("backup_archive", "two_entries.zip",
      Zip({{"Nutrition.mdb", "x"}, {"../Nutrition.mdb", "y"}}, scratch));
  Put("backup_archive", "not_a_zip.zip", "PK\x03\x04 broken");
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly two arguments are required; otherwise the usage goes to stderr and the exit status is
  // 2.
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_fuzz_seeds <resources folder> <corpus folder>\n");
    return 2;
  }
  const QDir resources(QString::fromLocal8Bit(argv[1]));
  // corpus must be set before any seed function runs, because Put writes relative to it.
  corpus = QDir(QString::fromLocal8Bit(argv[2]));
  // Scratch is a temporary folder shared by the Word and backup seeds for their built files.
  QTemporaryDir scratch;
  GroupSeeds();
  SpellSeeds(resources);
  ReportSeeds();
  WordSeeds(scratch.path());
  BackupSeeds(scratch.path());
  // Reaching here means every seed was written, since every failure exits early.
  return 0;
}
