#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include "data/database.h"
#include "growth/growth_statistics_rules.h"

// SQL of the examination statistics and the register of children at risk. DbError
// passes through.

// Children in the kindergarten (状态 1) whose class matches the pattern (LIKE, ESCAPE
// '\'), each with the latest examination dated from … to (both included), if any.
QList<StatisticsChild> LoadStatisticsChildren(Database& db, const QString& classPattern, const QDate& from,
                                              const QDate& to);

// Every child in the kindergarten of the class pattern who has ever been in the
// register, with the current (or last) stay and the date of the last follow-up note.
QList<AtRiskEntry> LoadAtRiskRegister(Database& db, const QString& classPattern);

// Follow-up notes of a child (TWRSF), newest first: SFRQ, SFJL, CZY.
Rows FollowUpNotes(Database& db, const QString& number);
void AddFollowUpNote(Database& db, const QString& number, const QDate& date, const QString& text,
                     const QString& operatorName);
