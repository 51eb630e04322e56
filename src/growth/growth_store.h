#pragma once
#include <memory>
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

#include "data/database.h"
#include "growth/examination_rules.h"

// SQL of examinations, reference tables, the rating tally and the start-up upgrade.
// Every function lets DbError through; the windows turn it into their sentence.

// The seven rating tables and the WHO L, M, S rows (a database without WHOLMS
// gives no z-scores).
GrowthReference LoadGrowthReference(Database& db);

// Date of a stored date text ("YYYY-MM-DD" with or without a time); invalid when empty.
QDate StoredDate(const QVariant& value);

// The child's register row by exact number.
std::optional<Row> ChildByNumber(Database& db, const QString& number);

// Examinations joined to the register (children no longer in it never appear), each
// with the examination's id as "id" and its number as "编号".
Rows SearchExaminations(Database& db, const ExaminationSearch& search);
// The same rows, read as the list shows them.
std::unique_ptr<RowCursor> OpenExaminationSearch(Database& db, const ExaminationSearch& search);
std::optional<Row> ExaminationById(Database& db, qint64 id);

// The examination columns a window may write (findings, measurements, memos, ratings).
const QStringList& ExaminationColumns();
// Inserts or updates one examination from column -> value (unknown names are refused).
qint64 InsertExamination(Database& db, const QHash<QString, QVariant>& values);
void UpdateExamination(Database& db, qint64 id, const QHash<QString, QVariant>& values);
void DeleteExamination(Database& db, qint64 id);
// The column values of a rating (the six words, age and the four z-scores).
QHash<QString, QVariant> RatingValues(const ExaminationRating& r);

// Every examination of a child, oldest first, with "yue" (month count) and "days".
Rows ChildHistory(Database& db, const QString& number);
// Rows of a rating table for a chart curve: x = months of NL (age tables) or sg, B10, B97,
// and for the age tables XS.
struct CurvePoint {
  double x = 0, B10 = 0, B97 = 0, XS = 0;
};
QList<CurvePoint> ReferenceCurve(Database& db, const QString& table);

// Counts of the seven words of SGPJ (height) or TZPJ (weight) over a search, written
// into zpj as seven rows (a1 … a7) after emptying it, and read back in that order.
std::array<qint64, 7> TallyRatings(Database& db, const ExaminationSearch& search, bool height);
std::array<qint64, 7> ReadTally(Database& db);

// Re-rates every stored examination in one transaction. keepAgeCode: the start-up
// upgrade rates by the stored age code and leaves the haemoglobin word; otherwise the
// age code (from the birth date; a child no longer in the register keeps the stored
// one) and the haemoglobin word are written again too.
// progress(done, total) is called now and then. Returns the number of rows rated.
int RerateExaminations(Database& db, bool keepAgeCode, const std::function<void(int, int)>& progress = {});

// The full re-rating with the upgrade marker set in the same transaction: after it every
// examination is rated, so the next start offers no upgrade.
int RerateExaminationsAndMark(Database& db, const std::function<void(int, int)>& progress = {});

// The start-up upgrade: re-rates by the stored age codes and sets the upgrade marker in
// the same transaction, so that an interruption or a failure leaves the ratings and the
// marker as they were. *ratingsWritten tells a caller whether a failure came after the
// ratings (at the marker). Returns the number of rows rated.
int UpgradeExaminations(Database& db, const std::function<void(int, int)>& progress = {},
                        bool* ratingsWritten = nullptr);

// The upgrade marker: cood.b of the first row, trimmed, is "200".
bool UpgradeMarkerSet(Database& db);
void SetUpgradeMarker(Database& db);
// Adds the missing columns of older databases (bz, tjdw, id, the z-scores of TGFY; iuk,
// photo of StudentInfo; the WHOLMS and TWRSF tables are made when missing). Returns what was added.
QStringList AddMissingColumns(Database& db);
