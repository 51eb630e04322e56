#pragma once
#include <QDate>
#include <QString>

class Database;

// An example kindergarten for trying every window: children in the class categories,
// a year of rated examinations, a week of menus for every age group with head counts,
// and saved group and individual analyses. Everything is written through the
// program's own stores and rules and drawn from a fixed seed, so the same size and
// day give the same kindergarten.
struct DemoSize {
  int children = 120;
  int examinationsEach = 4;  // one every three months over the last year
  int attendanceMonths = 6;  // the register's weekdays before today
};

struct DemoSummary {
  int children = 0;
  int examinations = 0;
  int menuLines = 0;
  long long attendanceDays = 0;  // child-days of the register
  int storeLines = 0;      // receipts, issues and counts of the store room
  QStringList savedFiles;  // paths of the saved analyses written
};

// Fills an open, seeded database (the children in one transaction, the rest in another). Foods the seed lacks are left
// out of the menus; children and examinations need the growth reference tables.
DemoSummary FillDemoKindergarten(Database& db, const QDate& today, const DemoSize& size = {});

// Writes the saved analyses of the demo menus into folder (created when missing):
// the whole kindergarten's last week and one child's day.
QStringList WriteDemoAnalyses(Database& db, const QString& folder, const QDate& today);

// The folder the program reads as its data folder: data1/Nutrition.mdb seeded from
// seedDir and filled, and the saved analyses under 食谱资料/. Refuses a folder that
// already holds a database (throws DbError with a Chinese sentence).
DemoSummary CreateDemoFolder(const QString& folder, const QString& password, const QString& seedDir,
                             const QDate& today, const DemoSize& size = {});

// The folder of the saved analyses inside a demo folder.
QString DemoAnalysisFolder(const QString& folder);
