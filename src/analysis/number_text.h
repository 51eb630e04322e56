#pragma once
#include <QString>

// The two number texts of the analyses, the same on screen, in reports and in saved files.

// "0.00" (never "-0.00"); "—" for a value that cannot be printed (a division by zero,
// or beyond the printed magnitude).
QString FormatFixed2(long double v);

// Shortest general text, up to 15 significant digits, no trailing zeros (25.5, 36,
// 11.8, "0" also for -0); "—" for a value that is not a finite number.
QString FormatGeneral(long double v);
