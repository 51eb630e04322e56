#pragma once
#include <QDate>
#include <QStringList>
#include <optional>

#include "data/command_line.h"

// nutrition --purchase-list FROM TO [--menus groups|all] --pdf OUT.pdf [--xlsx OUT.xlsx] [--operator ACCOUNT]
// The kitchen's "采购单" of the days FROM to TO (YYYY-MM-DD, at most a week, each day
// bought from the menu of its weekday) without a window: the window's list, total and
// cost per child, over the age groups' menus or the whole kindergarten's.
int RunPurchaseListCommand(const QStringList& args);
extern const CommandSyntax kPurchaseListCommand;

// The weekdays of the days from..to in date order; nullopt when either date does not
// read, to is before from, or the span is longer than a week.
std::optional<QStringList> PurchaseWeekdays(const QString& from, const QString& to);
