#pragma once
#include <memory>
#include <QByteArray>
#include <QDate>
#include <QSet>
#include <QString>
#include <optional>

#include "children/child_rules.h"
#include "data/database.h"

// The row key of StudentInfo.
inline constexpr const char* kChildRowKey = "iuk";


// The list's columns and the row key (never the photo), ordered by 编号.
Rows SearchChildren(Database& db, const ChildSearch& search);
// Children whose 编号 and 班级类别 match the two LIKE patterns.
Rows FindChildrenLike(Database& db, const QString& numberPattern, const QString& classPattern);
// The same rows, read as the register's list shows them.
std::unique_ptr<RowCursor> OpenChildSearch(Database& db, const ChildSearch& search);
Rows ListPresentChildren(Database& db);  // every child with status 1
// The same rows, read as the register's list shows them.
std::unique_ptr<RowCursor> OpenPresentChildren(Database& db);
std::optional<Row> ChildByKey(Database& db, qint64 rowKey);
// A list row for a child being added: its number, every other field empty, no row key.
Row BlankChildRow(const QString& number);
QByteArray ChildPhoto(Database& db, qint64 rowKey);  // empty when there is none
// The register's largest number by value ("13" when 0001 … 0013 and a typed "12" are in
// use; a text maximum would say "12"), "" for an empty register. Numbers that are not
// all digits take no part.
QString LargestChildNumber(Database& db);
// True when another row (not rowKey; -1 for none) holds this number, written alike or
// with the same value ("12" and "0012").
bool ChildNumberInUse(Database& db, const QString& number, qint64 exceptRowKey = -1);
// Numbers held by more than one row, in order (what keeps the unique index away).
QStringList DuplicatedChildNumbers(Database& db);
// Children promoted in the promotion window return to status 1.
void ResetPromotedChildren(Database& db);

// Both write status 1 (a saved child is in the kindergarten).
qint64 InsertChild(Database& db, const ChildRecord& child);
void UpdateChild(Database& db, qint64 rowKey, const ChildRecord& child);
void DeleteChildByKey(Database& db, qint64 rowKey);

// Rows whose 编号 equals number (any number when empty) and whose 班级类别 equals the
// category (any class when empty), in any status.
Rows ChildrenWith(Database& db, const QString& number, const QString& category);
// Status-1 children of one class (one child of it when number is given) move to the
// category "to" with status 3; returns how many moved.
int PromoteClass(Database& db, const QString& number, const QString& from, const QString& to);
// Status-1 children of one class (or one child of it) leave (status 2).
int LeaveClass(Database& db, const QString& number, const QString& category);
// Grade 大 leaves, then 托 → 小, 小 → 中, 中 → 大, all in one transaction: either every
// statement takes effect or none does.
void PromoteWholeKindergarten(Database& db);
// The child with exactly this number leaves (status 2), whatever its class and status.
int TransferChild(Database& db, const QString& number);

// NameBirthKey of every registered child (duplicate check of the roster import).
QSet<QString> RegisteredNameBirthKeys(Database& db);
// Adds the children with the next free numbers in one transaction; nothing is added
// when the numbers would pass 9999 or one of them is in use. Returns the numbers given
// through *numbers.
enum class AddChildrenResult { Added, NumbersExhausted, NumberInUse };
AddChildrenResult AddChildren(Database& db, const QList<ChildRecord>& children, QStringList* numbers = nullptr);
