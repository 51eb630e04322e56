#pragma once
#include <QDateTime>
#include <functional>

// The one source of "today" and "now", replaceable by tests.
QDateTime Now();
QDate Today();
void SetClockForTests(std::function<QDateTime()> clock);  // empty function restores the real clock
