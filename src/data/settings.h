#pragma once
#include <QString>

// Settings that older versions of the program had built in. Each is read, in this order, from
// its environment variable, from data1/settings.ini, else the built-in default.
QString DatabasePassword();        // NUTRITION_DB_PASSWORD, [database] password
// The maker's contact lines: shown only when set, empty otherwise.
QString MakerWebAddress();         // NUTRITION_WEB_ADDRESS, [maker] web
QString MakerPhone();              // NUTRITION_MAKER_PHONE, [maker] phone
// The kindergarten's name on the sheets for parents.
QString KindergartenName();        // NUTRITION_KINDERGARTEN_NAME, [kindergarten] name
QString SettingValue(const QString& envName, const QString& iniKey, const QString& fallback);

// The built-in database password: one hanzi, three lower-case letters, four digits.
inline const char* const kDefaultDatabasePassword = "禾qhy2010";

// True while the database is opened with the built-in password.
bool UsesDefaultDatabasePassword();
// True when NUTRITION_DB_PASSWORD gives the password (it then wins over settings.ini).
bool DatabasePasswordFromEnvironment();
// Keeps the password in data1/settings.ini ([database] password), the file readable by its
// owner only (0600) from its first byte on. False when the file cannot be written.
bool SaveDatabasePassword(const QString& password);
