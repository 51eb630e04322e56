#include "data/settings.h"

#include <QFile>
#include <QSettings>

#include "data/paths.h"

QString SettingValue(const QString& envName, const QString& iniKey, const QString& fallback) {
  const QByteArray env = qgetenv(envName.toLatin1().constData());
  if (!env.isEmpty()) return QString::fromUtf8(env);
  const QString ini = DataDir() + "settings.ini";
  if (QFile::exists(ini)) {
    QSettings s(ini, QSettings::IniFormat);
    const QVariant v = s.value(iniKey);
    if (v.isValid() && !v.toString().isEmpty()) return v.toString();
  }
  return fallback;
}

QString DatabasePassword() {
  return SettingValue("NUTRITION_DB_PASSWORD", "database/password",
                      QString::fromUtf8(kDefaultDatabasePassword));
}

QString MakerWebAddress() {
  return SettingValue("NUTRITION_WEB_ADDRESS", "maker/web", QString()).trimmed();
}

QString MakerPhone() { return SettingValue("NUTRITION_MAKER_PHONE", "maker/phone", QString()).trimmed(); }

QString KindergartenName() {
  const QString name = SettingValue("NUTRITION_KINDERGARTEN_NAME", "kindergarten/name", QString()).trimmed();
  return name.isEmpty() ? QStringLiteral("青禾幼儿园") : name;
}
