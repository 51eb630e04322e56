#pragma once
#include <QTranslator>

// Chinese for the texts of Qt's own dialogs that Qt's Chinese catalogue lacks (the file
// dialog's "Folder", the print dialog's page settings …). Installed after the catalogue,
// so that it is asked first; for any other text it answers nothing and the catalogue's
// translation stands.
class QtTextsTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;
  bool isEmpty() const override { return false; }
};

// Qt's file dialog writes sizes and dates in the system's locale ("12 bytes", "13 Dec").
// Called before the QApplication is made, makes that locale Chinese for Qt whatever the
// environment says; SetUpApplication then gives the environment and the C library's locale
// back (GiveBackLocaleEnvironment), so that programs started from here keep the user's own.
void PreferChineseSystemLocale();
void GiveBackLocaleEnvironment();
