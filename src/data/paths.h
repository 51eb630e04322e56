#pragma once
#include <QString>

// Everything the program keeps beside its executable. NUTRITION_HOME moves that
// folder (tests, packaging).
QString AppHome();                 // with a trailing separator
QString DataDir();                 // AppHome + "data1/"
QString DatabasePath();            // AppHome + "data1/Nutrition.mdb"
QString TemplateDir();             // AppHome + "打印模板/"
QString PicturesDir();             // AppHome + "PICTURES/"
QString HelpDir();                 // AppHome + "help/"
QString SavedAnalysisDir();        // ~/ysfx/food/
QString ExportDir();               // ~/ysfx/export/

// Tests point the program at a folder of their own.
void SetAppHomeForTests(const QString& folder);
