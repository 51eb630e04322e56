/*
 * Reads the program's settings, each from its environment variable first, then from settings.ini
 * in the data folder, then from a built-in default, and writes the database password back into
 * that file with owner-only permissions.
 */
#include "data/settings.h"

#include <QFile>
#include <QFileDevice>
#include <QSettings>

#include "data/paths.h"

QString SettingValue(const QString& envName, const QString& iniKey, const QString& fallback) {
  const QByteArray env = qgetenv(envName.toLatin1().constData());
  // An empty variable counts as unset and falls through to the file.
  if (!env.isEmpty()) return QString::fromUtf8(env);
  const QString ini = DataDir() + "settings.ini";
  if (QFile::exists(ini)) {
    QSettings s(ini, QSettings::IniFormat);
    const QVariant v = s.value(iniKey);
    // A key that is present but empty also falls through to the default.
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

// Compares the password in effect, from whichever source wins, with the built-in one.
bool UsesDefaultDatabasePassword() { return DatabasePassword() == QString::fromUtf8(kDefaultDatabasePassword); }

bool DatabasePasswordFromEnvironment() { return !qgetenv("NUTRITION_DB_PASSWORD").isEmpty(); }

bool SaveDatabasePassword(const QString& password) {
  const QString ini = DataDir() + "settings.ini";
  const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  // The file exists with its final mode before the key is written into it; QSettings
  // replaces it by a copy that keeps that mode.
  if (!QFile::exists(ini)) {
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.close();
  }
  // Failing to create the file or set its mode returns false before the password is written.
  if (!QFile::setPermissions(ini, ownerOnly)) return false;
  {
    QSettings s(ini, QSettings::IniFormat);
    s.setValue(QStringLiteral("database/password"), password);
    s.sync();
    if (s.status() != QSettings::NoError) return false;
  }
  // The mode is applied once more after the write, and its result is the function's result.
  return QFile::setPermissions(ini, ownerOnly);
}
