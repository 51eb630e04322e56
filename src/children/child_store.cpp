/*
 * Reads and writes the register table StudentInfo through the Database wrapper. List queries
 * select the row key iuk followed by ChildListColumns, never the photo, which ChildPhoto reads on
 * its own; inserts and updates write the fixed column list kRecordColumns from a ChildRecord.
 * Status 1 is present, 2 left and 3 promoted in the promotion window: the promotion functions set
 * 3, so a child moved up is not matched again by a later status-1 update, and
 * ResetPromotedChildren turns 3 back into 1. Numbers that are all digits are compared by value,
 * others by text.
 */
#include "children/child_store.h"

#include <climits>

#include <QRegularExpression>

#include "data/data_helpers.h"

namespace {

const QString& ListColumnsSql() {
  // Built once on first use; the row key comes first, before the list columns.
  static const QString sql = [] {
    QStringList quoted{QStringLiteral("iuk")};
    for (const QString& c : ChildListColumns()) quoted << c;
    return quoted.join(QLatin1Char(','));
  }();
  return sql;
}

// A missing or invalid date is written as NULL.
QVariant DateValue(const std::optional<QDate>& d) { return d && d->isValid() ? QVariant(*d) : QVariant(); }

// Values in the order of kRecordColumns; every text field is trimmed except sex and remarks, which
// go in as given.
QVariantList RecordValues(const ChildRecord& c) {
  return {c.number.trimmed(), c.name.trimmed(), c.classCategory.trimmed(), c.sex, DateValue(c.born),
          DateValue(c.entered), c.father.trimmed(), c.mother.trimmed(), c.fatherEmployer.trimmed(),
          c.motherEmployer.trimmed(), c.address.trimmed(), c.nativePlace.trimmed(), c.phone.trimmed(),
          c.remarks};
}

// Fourteen columns matching RecordValues one to one; InsertChild and UpdateChild both rely on this
// order.
const char* const kRecordColumns =
    "编号,幼儿姓名,班级类别,性别,出生年月,入园日期,父亲姓名,母亲姓名,父亲工作单位,母亲工作单位,家庭住址,籍贯,"
    "联系电话,备注";

// An empty array becomes NULL, so clearing a photo stores no blob.
QVariant PhotoValue(const QByteArray& bytes) { return bytes.isEmpty() ? QVariant() : QVariant(bytes); }

}  // namespace

std::unique_ptr<RowCursor> OpenChildSearch(Database& db, const ChildSearch& s) {
  // The class pattern escapes with a backslash so a literal % or _ in a category can be matched;
  // the name pattern has no escape, so the user's own % and _ stay wildcards.
  QString sql = QStringLiteral(
                    "select %1 from StudentInfo where 状态=? and 性别 like ? and 班级类别 like ? escape '\\' "
                    "and 幼儿姓名 like ?")
                    .arg(ListColumnsSql());
  QVariantList params{s.status, s.sexPattern, s.classPattern, s.namePattern};
  if (s.bornFrom && s.bornTo) {
    // substr keeps the first ten characters of 出生年月, the yyyy-MM-dd part, so the text comparison
    // with the ISO dates works; the filter is added only when both ends are set.
    sql += QStringLiteral(" and substr(出生年月,1,10) between ? and ?");
    params << s.bornFrom->toString(Qt::ISODate) << s.bornTo->toString(Qt::ISODate);
  }
  sql += QStringLiteral(" order by 编号");
  return db.openCursor(sql, params);
}

// Fetching INT_MAX rows reads the whole result at once.
Rows SearchChildren(Database& db, const ChildSearch& s) { return OpenChildSearch(db, s)->fetch(INT_MAX); }

std::unique_ptr<RowCursor> OpenPresentChildren(Database& db) {
  return db.openCursor(QStringLiteral("select %1 from StudentInfo where 状态=1 order by 编号").arg(ListColumnsSql()));
}

Rows ListPresentChildren(Database& db) { return OpenPresentChildren(db)->fetch(INT_MAX); }

std::optional<Row> ChildByKey(Database& db, qint64 rowKey) {
  return db.queryOne(QStringLiteral("select %1 from StudentInfo where iuk=?").arg(ListColumnsSql()), {rowKey});
}

Row BlankChildRow(const QString& number) {
  // The header is built once and shared by every blank row; its index is keyed by lower-cased
  // column names.
  static const auto header = [] {
    auto h = std::make_shared<Row::Header>();
    h->names << QString::fromLatin1(kChildRowKey) << ChildListColumns();
    for (int i = 0; i < h->names.size(); ++i) h->index.insert(h->names[i].toLower(), i);
    return h;
  }();
  // Every value starts empty; slot 1, the first list column after the row key, takes the number,
  // and the row key slot stays empty.
  QVector<QVariant> values(header->names.size());
  values[1] = number;
  return Row(header, values);
}

QByteArray ChildPhoto(Database& db, qint64 rowKey) {
  return db.scalar(QStringLiteral("select photo from StudentInfo where iuk=?"), {rowKey}).toByteArray();
}

namespace {
// A number of digits only, compared by its value.
const char* const kDigitNumber = "trim(编号) <> '' and trim(编号) not glob '*[^0-9]*'";
}  // namespace

// max over no matching rows is NULL, which gives ""; the value form drops leading zeros, so a
// largest 0013 comes back as "13".
QString LargestChildNumber(Database& db) {
  const QVariant v = db.scalar(
      QStringLiteral("select max(cast(trim(编号) as integer)) from StudentInfo where %1").arg(QString::fromUtf8(kDigitNumber)));
  return v.isNull() ? QString() : QString::number(v.toLongLong());
}

// One query covers both tests: the trimmed text is equal, or the typed number is all digits and
// some all-digit stored number has the same value; with the default -1 no row is excluded.
bool ChildNumberInUse(Database& db, const QString& number, qint64 exceptRowKey) {
  const QString n = number.trimmed();
  if (n.isEmpty()) return false;
  bool digits = false;
  const qlonglong value = n.toLongLong(&digits);
  // toLongLong also accepts a sign such as "+12", so the pattern check narrows digits to plain
  // digit strings.
  digits = digits && !n.contains(QRegularExpression(QStringLiteral("[^0-9]")));
  return db.queryOne(QStringLiteral("select 1 from StudentInfo where iuk is not ? and (trim(编号)=? or (? and %1 and "
                                    "cast(trim(编号) as integer)=?)) limit 1")
                         .arg(QString::fromUtf8(kDigitNumber)),
                     {exceptRowKey, n, digits ? 1 : 0, value})
      .has_value();
}

// Groups by the raw 编号 text, so "12" and "0012" are not reported together here, unlike
// ChildNumberInUse.
QStringList DuplicatedChildNumbers(Database& db) {
  QStringList out;
  for (const Row& r : db.query(QStringLiteral("select 编号 from StudentInfo where 编号 is not null group by 编号 "
                                              "having count(*) > 1 order by 编号")))
    out << r.text("编号");
  return out;
}

void ResetPromotedChildren(Database& db) {
  db.exec(QStringLiteral("update StudentInfo set 状态=1 where 状态=3"));
}

qint64 InsertChild(Database& db, const ChildRecord& child) {
  QVariantList params = RecordValues(child);
  // A new child with no photo, nullopt or empty, stores NULL.
  params << PhotoValue(child.photo.value_or(QByteArray()));
  // Fifteen placeholders, the fourteen record columns and photo; 状态 is the literal 1.
  db.exec(QStringLiteral("insert into StudentInfo (%1,photo,状态) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,1)")
              .arg(QString::fromUtf8(kRecordColumns)),
          params);
  return db.lastInsertRowId();
}

void UpdateChild(Database& db, qint64 rowKey, const ChildRecord& child) {
  QStringList sets;
  // The photo column joins the update only when child.photo holds a value, so nullopt leaves the
  // stored blob as it is; rowKey is appended last to match the where clause.
  for (const QString& c : QString::fromUtf8(kRecordColumns).split(QLatin1Char(','))) sets << c + QStringLiteral("=?");
  QVariantList params = RecordValues(child);
  if (child.photo) {
    sets << QStringLiteral("photo=?");
    params << PhotoValue(*child.photo);
  }
  params << rowKey;
  db.exec(QStringLiteral("update StudentInfo set %1,状态=1 where iuk=?").arg(sets.join(QLatin1Char(','))), params);
}

void DeleteChildByKey(Database& db, qint64 rowKey) {
  db.exec(QStringLiteral("delete from StudentInfo where iuk=?"), {rowKey});
}

Rows ChildrenWith(Database& db, const QString& number, const QString& category) {
  // Each filter value is bound twice: the first comparison with '' switches the filter off when
  // the value is empty.
  return db.query(QStringLiteral("select %1 from StudentInfo where (?='' or 编号=?) and (?='' or 班级类别=?) "
                                 "order by 编号")
                      .arg(ListColumnsSql()),
                  {number, number, category, category});
}

int PromoteClass(Database& db, const QString& number, const QString& from, const QString& to) {
  return db.exec(QStringLiteral("update StudentInfo set 状态=3,班级类别=? where (?='' or 编号=?) and 班级类别=? "
                                "and 状态=1"),
                 {to, number, number, from});
}

int LeaveClass(Database& db, const QString& number, const QString& category) {
  return db.exec(
      QStringLiteral("update StudentInfo set 状态=2 where (?='' or 编号=?) and 班级类别=? and 状态=1"),
      {number, number, category});
}

void PromoteWholeKindergarten(Database& db) {
  // Grade 大 leaves first, then the steps run in order; children just moved to 小 carry status 3, so
  // the following 小 → 中 step, which only moves status 1, skips them.
  Transaction tx(db);
  db.exec(QStringLiteral("update StudentInfo set 状态=2 where substr(班级类别,1,1)=? and 状态=1"),
          {ClassGrades().last()});
  for (const auto& [from, to] : WholePromotionSteps())
    db.exec(QStringLiteral("update StudentInfo set 状态=3,班级类别=? where 班级类别=? and 状态=1"), {to, from});
  tx.commit();
}

// Matches 编号 exactly, with no trimming and no comparison by value.
int TransferChild(Database& db, const QString& number) {
  return db.exec(QStringLiteral("update StudentInfo set 状态=2 where 编号=?"), {number});
}

QSet<QString> RegisteredNameBirthKeys(Database& db) {
  QSet<QString> keys;
  // Every row counts, in any status; a date part that does not parse becomes nullopt in the key.
  for (const Row& r : db.query(QStringLiteral("select 幼儿姓名, substr(出生年月,1,10) as born from StudentInfo"))) {
    const QDate d = QDate::fromString(r.text("born"), Qt::ISODate);
    keys.insert(NameBirthKey(r.text("幼儿姓名"), d.isValid() ? std::optional<QDate>(d) : std::nullopt));
  }
  return keys;
}

AddChildrenResult AddChildren(Database& db, const QList<ChildRecord>& children, QStringList* numbers) {
  Transaction tx(db);
  // Numbers follow the largest by value; with largest 9998 and two children the second would be
  // 10000, so nothing is added.
  const std::optional<QStringList> given = ChildNumbersAfter(LargestChildNumber(db), static_cast<int>(children.size()));
  if (!given) return AddChildrenResult::NumbersExhausted;
  for (int i = 0; i < children.size(); ++i) {
    ChildRecord c = children[i];
    c.number = (*given)[i];
    // Checked by text and by value against every row, including those inserted earlier in this
    // loop.
    if (ChildNumberInUse(db, c.number)) return AddChildrenResult::NumberInUse;  // rolled back
    InsertChild(db, c);
  }
  tx.commit();
  // *numbers is written only after a successful commit.
  if (numbers) *numbers = *given;
  return AddChildrenResult::Added;
}

// Selects every column, photo included, unlike the list queries.
Rows FindChildrenLike(Database& db, const QString& numberPattern, const QString& classPattern) {
  return db.query(QStringLiteral("select * from StudentInfo where 编号 like ? and 班级类别 like ?"),
                  {numberPattern, classPattern});
}
