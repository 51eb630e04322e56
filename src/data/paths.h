#pragma once
#include <QString>

// Two folders: the program's (templates, pictures, help, seed files) and the data
// folder (data1/ with the database and settings, the user's own templates).
// In the build tree both are the executable's folder. Installed (the executable in
// <prefix>/bin with <prefix>/share/nutrition beside it) the program's folder is
// <prefix>/share/nutrition and the data folder the user's XDG data folder
// (~/.local/share/nutrition). NUTRITION_HOME makes one folder both (tests);
// NUTRITION_DATA moves only the data folder (a demo kindergarten).
QString AppHome();                 // with a trailing separator
QString DataHome();                // with a trailing separator
QString DataDir();                 // DataHome + "data1/"
QString DatabasePath();            // DataHome + "data1/Nutrition.mdb"
QString TemplateDir();             // AppHome + "打印模板/"
QString UserTemplateDir();         // DataHome + "打印模板/": the user's own, written documents
// A template by file name: the user's own copy when there is one, else the program's.
QString TemplateFile(const QString& fileName);
QString PicturesDir();             // AppHome + "PICTURES/"
QString HelpDir();                 // AppHome + "help/"
QString SeedDir();                 // AppHome + "seed/": the reference data of a new database
QString SavedAnalysisDir();        // ~/ysfx/food/
QString ExportDir();               // ~/ysfx/export/

// True when the program runs from an installed location (see above).
bool RunsInstalled();

// Tests point the program at a folder of their own.
void SetAppHomeForTests(const QString& folder);
