#pragma once
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStringList>
#include <QTableWidget>
#include <QTextEdit>
#include <functional>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "data/database.h"
#include "support/recording_sink.h"

// Text a hostile or careless user may type: quotes, LIKE wildcards, an injection
// attempt and a long Chinese text.
inline QString LongChineseText() {
  const QString piece = QStringLiteral("幼儿园营养膳食分析");  // 9 characters
  QString text;
  while (text.size() < 200) text += piece;
  return text.left(200);
}

inline QStringList HostileTexts() {
  return {QStringLiteral("'"), QStringLiteral("\""), QStringLiteral("%"), QStringLiteral("_"),
          QStringLiteral("'; DROP TABLE Operator; --"), LongChineseText()};
}

// What a table looks like from outside: its columns, its row count and a checksum of
// its rows that does not depend on their order.
struct TableState {
  QStringList columns;
  qint64 rows = 0;
  QByteArray checksum;
  bool operator==(const TableState&) const = default;
};

inline QMap<QString, TableState> SnapshotTables(Database& db) {
  QMap<QString, TableState> out;
  for (const Row& t : db.query(QStringLiteral("select name from sqlite_master where type='table' order by name"))) {
    const QString name = t.text("name");
    TableState s;
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    for (const Row& c : db.query(QStringLiteral("pragma table_info(\"%1\")").arg(quoted))) s.columns << c.text("name");
    quint64 sum = 0;
    for (const Row& r : db.query(QStringLiteral("select * from \"%1\"").arg(quoted))) {
      QCryptographicHash h(QCryptographicHash::Sha1);
      for (int i = 0; i < r.size(); ++i) {
        const QVariant v = r.at(i);
        h.addData(v.isNull() ? QByteArray("\x01NULL") : v.toString().toUtf8());
        h.addData(QByteArray("\x00", 1));
      }
      const QByteArray d = h.result();
      quint64 part = 0;
      for (int i = 0; i < 8; ++i) part = (part << 8) | quint8(d[i]);
      sum += part;
      ++s.rows;
    }
    s.checksum = QByteArray::number(sum, 16);
    out.insert(name, s);
  }
  return out;
}

// Stored texts longer than their column's declared VARCHAR(n): a box that let them through
// has no limit where the table has one.
inline QStringList OverlongValues(Database& db) {
  static const QRegularExpression varchar(QStringLiteral("^(?:VAR)?CHAR\\((\\d+)\\)$"),
                                          QRegularExpression::CaseInsensitiveOption);
  QStringList out;
  for (const Row& t : db.query(QStringLiteral("select name from sqlite_master where type='table' order by name"))) {
    QString table = t.text("name");
    table.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    for (const Row& c : db.query(QStringLiteral("pragma table_info(\"%1\")").arg(table))) {
      const auto m = varchar.match(c.text("type").trimmed());
      if (!m.hasMatch()) continue;
      const int limit = m.captured(1).toInt();
      const QString column = c.text("name");
      const qint64 longest =
          db.scalar(QStringLiteral("select max(length(\"%1\")) from \"%2\"").arg(column, table)).toLongLong();
      if (longest > limit) out << QStringLiteral("%1.%2 %3>%4").arg(t.text("name"), column).arg(longest).arg(limit);
    }
  }
  return out;
}

// Tables whose schema vanished or changed, and tables whose rows changed although the
// window may not write them.
inline QStringList SchemaDamage(const QMap<QString, TableState>& before, const QMap<QString, TableState>& after) {
  QStringList out;
  for (auto it = before.begin(); it != before.end(); ++it) {
    if (!after.contains(it.key()))
      out << it.key() + QStringLiteral(" dropped");
    else if (after[it.key()].columns != it->columns)
      out << it.key() + QStringLiteral(" columns changed");
  }
  return out;
}

inline QStringList UnexpectedChanges(const QMap<QString, TableState>& before, const QMap<QString, TableState>& after,
                                     const QStringList& writable) {
  QStringList out;
  for (auto it = before.begin(); it != before.end(); ++it)
    if (!it.key().startsWith(QStringLiteral("sqlite_")) && after.contains(it.key()) && !writable.contains(it.key()) && after[it.key()] != *it) out << it.key();
  for (auto it = after.begin(); it != after.end(); ++it)
    if (!before.contains(it.key()) && !writable.contains(it.key())) out << it.key() + QStringLiteral(" (new)");
  return out;
}

// Every box a user can type free text into: line edits (not the inner edit of a spin
// or date box), text and plain-text edits, editable combo boxes.
inline QList<QWidget*> TextBoxes(QWidget* root) {
  QList<QWidget*> out;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isEnabled()) continue;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      if (e->isReadOnly()) continue;
      QWidget* p = e->parentWidget();
      if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p)) continue;
      if (p && qobject_cast<QAbstractItemView*>(p->parentWidget())) continue;  // a cell's editor
      out << e;
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
      if (!t->isReadOnly()) out << t;
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
      if (!p->isReadOnly()) out << p;
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      if (c->isEditable() && c->lineEdit() && !c->lineEdit()->isReadOnly()) out << c;
    }
  }
  return out;
}

inline QString BoxName(QWidget* box) {
  QString name = box->objectName();
  if (name.isEmpty()) {
    name = QString::fromLatin1(box->metaObject()->className());
    if (auto* e = qobject_cast<QLineEdit*>(box); e && !e->placeholderText().isEmpty())
      name += QLatin1Char('[') + e->placeholderText() + QLatin1Char(']');
  }
  return name;
}

inline QString BoxText(QWidget* box) {
  if (auto* e = qobject_cast<QLineEdit*>(box)) return e->text();
  if (auto* t = qobject_cast<QTextEdit*>(box)) return t->toPlainText();
  if (auto* p = qobject_cast<QPlainTextEdit*>(box)) return p->toPlainText();
  if (auto* c = qobject_cast<QComboBox*>(box)) return c->currentText();
  return {};
}

// Puts the text in as typing would: line edits get textEdited, combo boxes their edit.
inline void SetBoxText(QWidget* box, const QString& text) {
  QLineEdit* line = qobject_cast<QLineEdit*>(box);
  if (auto* c = qobject_cast<QComboBox*>(box)) line = c->lineEdit();
  if (line) {
    line->setFocus();
    line->selectAll();
    if (text.isEmpty())
      line->del();
    else
      line->insert(text);
  } else if (auto* t = qobject_cast<QTextEdit*>(box)) {
    t->setPlainText(text);
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(box)) {
    p->setPlainText(text);
  }
  QApplication::processEvents();
}

// The longest text a box takes: a line edit's maxLength, else unlimited.
inline int BoxLimit(QWidget* box) {
  QLineEdit* line = qobject_cast<QLineEdit*>(box);
  if (auto* c = qobject_cast<QComboBox*>(box)) line = c->lineEdit();
  return line ? line->maxLength() : 32767;
}

// A message a user can read: it holds Chinese and no engine wording.
inline bool ReadableMessage(const QString& text) {
  static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
  static const QRegularExpression engine(
      QStringLiteral("syntax error|no such (table|column)|unrecognized token|sql logic|SQLITE|constraint failed|"
                     "near \"|incomplete input"),
      QRegularExpression::CaseInsensitiveOption);
  return chinese.match(text).hasMatch() && !engine.match(text).hasMatch();
}

// Types into a table cell as a user does: opens the cell's editor, replaces its text and
// presses Enter. A cell without an editor of its own gets the text directly.
inline void TypeIntoCell(QTableWidget* table, int row, int column, const QString& text) {
  QTableWidgetItem* item = table->item(row, column);
  if (!item) return;
  table->setCurrentCell(row, column);
  const QList<QLineEdit*> before = table->viewport()->findChildren<QLineEdit*>();
  table->editItem(item);
  QApplication::processEvents();
  QLineEdit* editor = nullptr;
  for (QLineEdit* e : table->viewport()->findChildren<QLineEdit*>())
    if (!before.contains(e)) editor = e;
  if (!editor) {
    item->setText(text);
  } else {
    editor->selectAll();
    if (text.isEmpty())
      editor->del();
    else
      editor->insert(text);
    QTest::keyClick(editor, Qt::Key_Return);
  }
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor goes
}

// A place a user types text into: a box, or an editable cell of a table.
struct TextTarget {
  QString name;
  std::function<QString()> text;
  std::function<void(const QString&)> setText;
};

inline QList<TextTarget> TextTargets(QWidget* root) {
  QList<TextTarget> out;
  for (QWidget* box : TextBoxes(root))
    out << TextTarget{BoxName(box), [box] { return BoxText(box); }, [box](const QString& t) { SetBoxText(box, t); }};
  for (QTableWidget* table : root->findChildren<QTableWidget*>()) {
    if (!table->isEnabled() || table->editTriggers() == QAbstractItemView::NoEditTriggers) continue;
    for (int r = 0; r < table->rowCount(); ++r)
      for (int c = 0; c < table->columnCount(); ++c) {
        QTableWidgetItem* item = table->item(r, c);
        if (!item || !(item->flags() & Qt::ItemIsEditable) || !(item->flags() & Qt::ItemIsEnabled)) continue;
        const QString name = QStringLiteral("%1[%2,%3]").arg(table->objectName()).arg(r).arg(c);
        out << TextTarget{name,
                          [table, r, c] { return table->item(r, c) ? table->item(r, c)->text() : QString(); },
                          [table, r, c](const QString& t) { TypeIntoCell(table, r, c, t); }};
      }
  }
  return out;
}

// Turns the pages of tabbed or stacked windows so that the widget can be seen, as a
// user would before clicking it.
inline void Reveal(QWidget* w) {
  for (QWidget* child = w, *p = w->parentWidget(); p; child = p, p = p->parentWidget())
    if (auto* stack = qobject_cast<QStackedWidget*>(p)) stack->setCurrentWidget(child);
  QApplication::processEvents();
}

// Closes any modal window that comes up while a window is driven (a file dialog, a
// question of a nested window), so nothing waits for a user; what it closed is recorded.
class ModalCloser {
 public:
  explicit ModalCloser(QWidget* allowed = nullptr) : allowed_(allowed) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { closeModal(); });
    timer_.start(20);
  }
  QStringList closed;

 private:
  void closeModal() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w == allowed_) return;
    closed << w->windowTitle();
    if (auto* d = qobject_cast<QDialog*>(w))
      d->reject();
    else
      w->close();
  }
  QWidget* allowed_;
  QTimer timer_;
};
