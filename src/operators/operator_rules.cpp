/*
 * Holds the operator rules, none of which touch the database: conversions between the stored
 * Status and type codes and the texts of the grid and lists, the typing filters, the refusal
 * checks that return a sentence or empty text, and the text of log entries. The maintenance form
 * calls these with values it has read from the store.
 */
#include "operators/operator_rules.h"

#include <memory>

namespace {
bool isAdmin(const OperatorRecord& op) { return op.type == 1; }
bool isEnabledAdmin(const OperatorRecord& op) { return op.type == 1 && op.Status == 1; }
}  // namespace

bool IsEnabledText(const QVariant& status) { return status.toString().trimmed() == QLatin1String("1"); }
bool IsAdministratorText(const QVariant& type) { return type.toString().trimmed() == QLatin1String("1"); }

QString OperatorStatusText(const QVariant& status) {
  const QString s = status.toString().trimmed();
  if (s == QLatin1String("1")) return QStringLiteral("启用");
  if (s == QLatin1String("0")) return QStringLiteral("禁用");
  return {};
}

QString OperatorTypeText(const QVariant& type) {
  const QString s = type.toString().trimmed();
  if (s == QLatin1String("1")) return QStringLiteral("管理员");
  if (s == QLatin1String("0")) return QStringLiteral("普通账户");
  return {};
}

// One header is shared by all rows: the first row's names plus StatusText and typeText, indexed by
// lower-cased name. With stored columns OperatorName, Login, Status, type the two added columns
// sit at positions 4 and 5, and each row appends its two texts in that order.
Rows OperatorListRows(const Rows& stored) {
  Rows out;
  // An empty list gives empty rows and no header.
  if (stored.empty()) return out;
  auto header = std::make_shared<Row::Header>();
  header->names = stored.front().columnNames();
  header->names << QStringLiteral("StatusText") << QStringLiteral("typeText");
  for (int i = 0; i < header->names.size(); ++i) header->index.insert(header->names[i].toLower(), i);
  out.reserve(stored.size());
  for (const Row& r : stored) {
    QVector<QVariant> values;
    for (int i = 0; i < r.size(); ++i) values << r.at(i);
    values << OperatorStatusText(r.value(QStringLiteral("Status"))) << OperatorTypeText(r.value(QStringLiteral("type")));
    out.emplace_back(header, values);
  }
  return out;
}

int StatusOfChoice(const QString& choice) { return choice == QStringLiteral("启用") ? 1 : 0; }
int TypeOfChoice(const QString& choice) { return choice == QStringLiteral("管理员") ? 1 : 0; }

bool IsAccountCharAllowed(QChar c) { return (c >= '0' && c <= '9') || c == '.'; }

bool IsNameCharAllowed(QChar c) {
  static const QString refused = QStringLiteral(" \"'(),:;`");
  return !refused.contains(c);
}

QString AddRefusal(const OperatorRecord& actor) {
  return isAdmin(actor) ? QString() : QStringLiteral("你不是管理员，不能增加操作员");
}

QString ModifyRefusal(const OperatorRecord& actor, const QString& targetLogin) {
  if (isAdmin(actor) || targetLogin.trimmed() == actor.Login.trimmed()) return {};
  return QStringLiteral("你不是管理员，只能修改自己的姓名和密码");
}

// A non-administrator passes only for their own row with Status and type unchanged. The
// last-administrator rule then applies to everyone: a stored enabled administrator whose edit is
// not both type 1 and Status 1 is refused when the count is 1 or less.
QString UpdateRefusal(const OperatorRecord& actor, const OperatorRecord& stored, const OperatorEdit& edit,
                      int enabledAdministrators) {
  if (!isAdmin(actor)) {
    if (stored.Login.trimmed() != actor.Login.trimmed()) return ModifyRefusal(actor, stored.Login);
    if (edit.Status != stored.Status || edit.type != stored.type)
      return QStringLiteral("你不是管理员，不能修改帐态和权限");
  }
  const bool staysEnabledAdmin = edit.type == 1 && edit.Status == 1;
  if (isEnabledAdmin(stored) && !staysEnabledAdmin && enabledAdministrators <= 1)
    return QString::fromUtf8(kLastAdministratorRefusal);
  return {};
}

// Checked in order: the actor's rights, deleting oneself, then the last enabled administrator.
QString DeleteRefusal(const OperatorRecord& actor, const OperatorRecord& target, int enabledAdministrators) {
  if (!isAdmin(actor)) return QStringLiteral("你不是管理员，不能进行删除");
  if (target.Login.trimmed() == actor.Login.trimmed()) return QStringLiteral("您不能删除当前操作员");
  if (isEnabledAdmin(target) && enabledAdministrators <= 1) return QString::fromUtf8(kLastAdministratorRefusal);
  return {};
}

QString OperatorLogRecord(const OperatorEdit& edit) {
  // Example: account 005, name A, type 0, Status 1 give "005 A 普通账户 启用"; a code other than 0 or 1
  // leaves its part empty.
  return QStringLiteral("%1 %2 %3 %4")
      .arg(edit.Login, edit.OperatorName, OperatorTypeText(edit.type), OperatorStatusText(edit.Status));
}
