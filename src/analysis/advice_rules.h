#pragma once
#include <QString>

// Advice sentence for a nutrient's bar value v (the capped, rounded ratio):
// 0 < v ≤ low: low; ≤ short: short; ≤ 1: normal; above 1: ample; v = 0: none (empty).
QString AdviceFor(int nutrient, long double shownRatio);

// Bar width in pixels for a bar value (0 to 200).
int BarWidthFor(long double shownRatio);
