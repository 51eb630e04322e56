#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

#include "children/child_rules.h"
#include "growth/growth_rules.h"
#include "growth/zscore_rules.h"

// The rating tables and the WHO L, M, S parameters, held in memory so that rating one
// examination or a whole table reads no further rows.
struct GrowthReference {
  QHash<QString, QHash<QString, ReferenceRow>> ageRows;       // table (upper case) -> NL -> row
  QHash<QString, std::map<qint64, ReferenceRow>> heightRows;  // table (upper case) -> tenths of cm -> row
  LmsTables lms;

  std::optional<ReferenceRow> ageRow(const QString& table, const QString& nl) const;
  // The row of exactly this height (a rounded measurement); nothing between rows.
  std::optional<ReferenceRow> heightRow(const QString& table, double sg) const;
};

// What rating one examination needs.
struct ExaminationMeasures {
  QString sex;       // the child's 性别; a missing child counts as a girl
  QDate birth;       // invalid when the child is missing
  QDate exam;
  double height = 0;  // already rounded to one decimal
  double weight = 0;  // already rounded to two decimals
  int haemoglobin = 0;
};

struct ExaminationRating {
  GrowthRatings words;
  ZScores z;
};

// Height for age, weight for age, weight for height against the rating tables and the
// z-scores. The age code is taken as given (the saved one or a new one).
ExaminationRating RateExamination(const GrowthReference& ref, const ExaminationMeasures& m, const QString& ageCode);

// The twenty clinical findings: column, label and items in order ("" clears).
struct FindingList {
  QString column;
  QString label;
  QStringList items;
};
const QList<FindingList>& ExaminationFindings();

// The class categories and the sex and class search patterns are the register's
// (children/child_rules.h): an examination search is a search of the register.

// The pieces of an examination search (the list and the distribution share them).
struct ExaminationSearch {
  int status = 1;
  QString sexPattern = QStringLiteral("%");
  QString classPattern = QStringLiteral("%");
  QString namePattern = QStringLiteral("%");
  bool dateRange = false;
  QDate from, to;
};
