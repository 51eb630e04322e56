#pragma once
#include <QDate>
#include <QString>

#include "data/database.h"
#include "export/report_template.h"
#include "menu/menu_sheet_rules.h"

// Reads an age group's Monday-to-Friday menus and their analysis (the persons and the
// standard as the menu report forms them; a day without head counts shows "—").
// Ends the action (FailWith) on a database failure.
MenuSheet MakeMenuSheet(Database& db, const QString& ageGroup, const QDate& monday);
// The template "每周食谱公示" filled; "未加载打印模板" (FailWith) when it is missing.
void FillMenuSheet(ReportTemplate& report, const MenuSheet& sheet);
