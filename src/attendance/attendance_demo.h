#pragma once
#include <QDate>
#include <QtGlobal>

class Database;

// A realistic register for the demo kindergarten and the benchmark fixture: every weekday of
// the last `months` months up to today, each child of the register (status 1, from its entry
// date) present or away at a class rate between 5 % and 15 %, the default meals, the morning
// check, and one short cluster of 腹泻 in one class about two weeks ago. Random clusters are
// avoided so that the planted one is the signal. Returns the child-days written; the caller
// owns the transaction.
long long FillDemoAttendance(Database& db, const QDate& today, int months, quint32 seed);
