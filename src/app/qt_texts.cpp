#include "app/qt_texts.h"

#include <QHash>
#include <QLocale>
#include <QPair>
#include <clocale>

namespace {
using Key = QPair<QByteArray, QByteArray>;  // context, source text

const QHash<Key, QString>& Texts() {
  static const QHash<Key, QString> texts = [] {
    const struct {
      const char* context;
      const char* source;
      const char* chinese;
    } rows[] = {
        {"QAbstractFileIconProvider", "Folder", "文件夹"},
        {"QAbstractFileIconProvider", "Drive", "驱动器"},
        {"QAbstractFileIconProvider", "File", "文件"},
        {"QAbstractFileIconProvider", "%1 File", "%1 文件"},
    };
    QHash<Key, QString> h;
    for (const auto& r : rows) h.insert({QByteArray(r.context), QByteArray(r.source)}, QString::fromUtf8(r.chinese));
    return h;
  }();
  return texts;
}
}  // namespace

QString QtTextsTranslator::translate(const char* context, const char* sourceText, const char*, int) const {
  if (!context || !sourceText) return {};
  return Texts().value({QByteArray(context), QByteArray(sourceText)});
}

namespace {
struct SavedLocale {
  bool saved = false;
  bool hadVariable = false;
  QByteArray variable;  // LC_ALL as the user's environment had it
  QByteArray cLocale;   // the C library's locale from that environment
};
SavedLocale& Saved() {
  static SavedLocale s;
  return s;
}
}  // namespace

void PreferChineseSystemLocale() {
  SavedLocale& s = Saved();
  // The user's C library locale first: Qt's own setting of it from LC_ALL below fails
  // where no Chinese locale is installed, and then leaves this one.
  if (const char* c = std::setlocale(LC_ALL, "")) s.cLocale = c;
  s.hadVariable = qEnvironmentVariableIsSet("LC_ALL");
  s.variable = qgetenv("LC_ALL");
  s.saved = true;
  // Qt reads its system locale from LC_ALL once, on first use.
  qputenv("LC_ALL", "zh_CN.UTF-8");
}

void GiveBackLocaleEnvironment() {
  SavedLocale& s = Saved();
  if (!s.saved) return;
  (void)QLocale::system().name();  // read now, while LC_ALL still says Chinese
  if (s.hadVariable)
    qputenv("LC_ALL", s.variable);
  else
    qunsetenv("LC_ALL");
  if (!s.cLocale.isEmpty()) std::setlocale(LC_ALL, s.cLocale.constData());
  s.saved = false;
}
