#pragma once
#include "export/excel_object.h"

// The columns of a month sheet of this many days, for its grid and its spreadsheet.
QList<DatasetField> MonthSheetFields(int days);
