/*
 * Routes every message box through one replaceable sink and shapes the texts of those boxes. Each
 * show or ask function looks up CurrentMessageSink at call time, so a sink set through
 * SetMessageSink applies at once. With no sink installed, a static sink prints to standard error
 * and answers every question No. FormatText fills printf-style conversions from a list of
 * variants. ExceptionText puts a Chinese sentence before any English library text.
 */
#include "data/messages.h"

#include <QRegularExpression>
#include <cstdio>

#include "data/database.h"

namespace {
class StderrSink : public MessageSink {
 public:
  // Returning false makes every question asked without an installed sink count as No.
  bool show(MessageKind, const QString& caption, const QString& text) override {
    std::fprintf(stderr, "[%s] %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
    return false;
  }
};

StderrSink& stderrSink() {
  static StderrSink s;
  return s;
}
// Returns a reference so SetMessageSink can replace the pointer; null selects the stderr sink.
MessageSink*& installed() {
  static MessageSink* sink = nullptr;
  return sink;
}
}  // namespace

MessageSink* SetMessageSink(MessageSink* sink) {
  MessageSink* old = installed();
  installed() = sink;
  return old;
}

MessageSink* CurrentMessageSink() { return installed() ? installed() : &stderrSink(); }

QString FormatText(const QString& format, std::initializer_list<QVariant> args) {
  // Group 1 is a second % or a conversion, group 3 holds the precision digits and group 4 the
  // letter.
  static const QRegularExpression conversion(QStringLiteral("%(%|(\\.(\\d+))?([sdfg]))"));
  QString out;
  auto it = args.begin();
  qsizetype last = 0;
  auto m = conversion.globalMatch(format);
  while (m.hasNext()) {
    const auto hit = m.next();
    out += format.mid(last, hit.capturedStart() - last);
    last = hit.capturedEnd();
    if (hit.captured(1) == QLatin1String("%")) {
      out += '%';
      continue;
    }
    // With more conversions than arguments, the extra conversion stays as written: "%s/%s" with
    // {"a"} gives "a/%s".
    if (it == args.end()) {
      out += hit.captured(0);
      continue;
    }
    const QVariant v = *it++;
    const QChar conv = hit.captured(4).at(0);
    if (conv == 's') {
      out += v.toString();
    } else if (conv == 'd') {
      out += QString::number(v.toLongLong());
    } else {
      // With no precision, 6 is used: "%f" with 2.5 gives "2.500000" and "%.1f" gives "2.5"; for g
      // it counts significant digits.
      const int prec = hit.captured(3).isEmpty() ? 6 : hit.captured(3).toInt();
      out += QString::number(v.toDouble(), conv == 'g' ? 'g' : 'f', prec);
    }
  }
  out += format.mid(last);
  return out;
}

void ShowInfo(const QString& text) {
  CurrentMessageSink()->show(MessageKind::Info, QStringLiteral("提示"), text);
}
void ShowWarning(const QString& text) {
  CurrentMessageSink()->show(MessageKind::Warning, QStringLiteral("警告"), text);
}
bool AskYesNo(const QString& text) {
  return CurrentMessageSink()->show(MessageKind::Question, QStringLiteral("提示"), text);
}
bool AskYesNoDefaultNo(const QString& text) {
  return CurrentMessageSink()->show(MessageKind::QuestionDefaultNo, QStringLiteral("提示"), text);
}
// This default never returns Cancel: Yes saves and No discards.
SaveAnswer MessageSink::askSaveChanges(const QString& caption, const QString& text) {
  return show(MessageKind::Question, caption, text) ? SaveAnswer::Save : SaveAnswer::Discard;
}
SaveAnswer AskSaveChanges() {
  return CurrentMessageSink()->askSaveChanges(QStringLiteral("提示"), QString::fromUtf8(kUnsavedQuestion));
}
void ShowErrorBox(const QString& text) {
  CurrentMessageSink()->show(MessageKind::Error, QString::fromUtf8(kAppTitle), text);
}
// The info box is the only message, because runUserAction catches SilentAbort without showing a
// second box.
void FailWith(const QString& text) {
  ShowInfo(text);
  throw SilentAbort{};
}

QString ExceptionText(const std::exception& e) {
  const QString text = QString::fromUtf8(e.what());
  static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
  // Text that already holds a CJK ideograph is shown unchanged.
  if (text.contains(chinese)) return text;
  // The engine's or library's own words are English: a Chinese sentence comes first.
  QString sentence = QStringLiteral("程序出错，操作没有完成。");
  if (const auto* db = dynamic_cast<const DbError*>(&e)) {
    // Only the low byte is compared, so SQLite extended result codes fall into their primary case.
    switch (db->code() & 0xff) {
      case 5:  // SQLITE_BUSY
      case 6:  // SQLITE_LOCKED
        sentence = QStringLiteral("另一个程序正在使用数据库，操作没有完成，请关闭那个程序后再试。");
        break;
      case 11:  // SQLITE_CORRUPT
      case 26:  // SQLITE_NOTADB
        sentence = QStringLiteral("数据库文件已损坏，或不是本系统的数据库，操作没有完成。");
        break;
      default:
        sentence = QStringLiteral("数据库出错，操作没有完成。");
    }
  }
  // A non-empty exception text follows on a second line in full-width parentheses: sentence,
  // newline, （text）.
  return text.isEmpty() ? sentence : QStringLiteral("%1\n（%2）").arg(sentence, text);
}
