/*
 * Routes every "now" and "today" through one function that tests may set, falling back to the
 * system clock.
 */
#include "data/clock.h"

namespace {
std::function<QDateTime()>& clockFn() {
  static std::function<QDateTime()> fn;
  return fn;
}
}  // namespace

QDateTime Now() { return clockFn() ? clockFn()() : QDateTime::currentDateTime(); }
QDate Today() { return Now().date(); }
void SetClockForTests(std::function<QDateTime()> clock) { clockFn() = std::move(clock); }
