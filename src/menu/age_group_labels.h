#pragma once
#include <QString>

// The words a kindergarten uses for the menus' age groups: "2" … "6" read "2岁" … "6岁"
// and "全部" reads "全园". Only the display changes; the stored value stays.
QString AgeGroupLabel(const QString& stored);
