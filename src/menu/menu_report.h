#pragma once
#include <QString>

#include "analysis/diet_norm_rules.h"
#include "analysis/intake_evaluation_rules.h"
#include "data/database.h"
#include "export/report_template.h"

// "分析参考报告": the template "食谱1" with the listing as its band and, under
// "营养素评价" (Memo15), per nutrient its standard (letter + "1"), intake per person
// (letter + "2"), ratio (letter + "3") and advice (letter + "4", left as the template
// has it when there is none). "未加载打印模板" (FailWith) when the file, Memo15 or a
// lettered object is missing.
void FillMenuReport(ReportTemplate& report, const IntakeEvaluation& evaluation, Rows listing,
                    const std::vector<DietNormRow>& dietNorms = {});

// "保存为Excel": the listing under the title "菜谱"; "没有可导出的数据！" (FailWith)
// when it has no rows. Returns the file written.
QString ExportMenuListing(const Rows& listing);
