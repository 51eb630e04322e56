#include "app/application.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QStyle>
#include <QTranslator>

#include "app/qt_texts.h"
#include "data/messages.h"

namespace {
// Every password box masks with "*", whatever the platform style would use.
class ProgramStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};
}  // namespace

void PrepareApplication() { PreferChineseSystemLocale(); }

void SetUpApplication(QApplication& app) {
  QApplication::setApplicationName(QString::fromUtf8(kAppTitle));
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  for (const char* family : {"宋体", "SimSun", "新宋体", "NSimSun"})
    QFont::insertSubstitutions(QString::fromUtf8(family), {QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Sans CJK SC")});
  if (!dynamic_cast<ProgramStyle*>(QApplication::style())) QApplication::setStyle(new ProgramStyle);
  QFont f(QStringLiteral("宋体"));
  f.setPixelSize(12);
  QApplication::setFont(f);
  // Qt's own dialogs (file, print, standard buttons) in Chinese whatever the system locale;
  // by the file's own name too, as the locale's language list differs between Qt versions.
  auto* qt = new QTranslator(&app);
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"), dir) ||
      qt->load(QStringLiteral("qtbase_zh_CN"), dir))
    QCoreApplication::installTranslator(qt);
  QCoreApplication::installTranslator(new QtTextsTranslator(&app));
  GiveBackLocaleEnvironment();
}
