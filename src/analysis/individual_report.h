#pragma once
#include <QString>
#include <vector>

#include "analysis/diet_norm_rules.h"
#include "analysis/individual_rules.h"
#include "analysis/intake_analysis.h"
#include "data/database.h"
#include "export/report_template.h"

// The child chosen by its number, as "确定(&O)" of the number dialog takes it:
// "无此编号!" when the register has no such child, "打开数据库出错!" when the row cannot
// be read, "查询体检信息时数据库出错!" when its age cannot be had (FailWith). The age
// is counted on today's date of the program's clock.
ChildData ChooseChild(Database& db, const QString& typedNumber);

// The child's standard: StandardForSex of the YYbz row of its age. DbError on a failure.
NutrientStandard ChildStandard(Database& db, const ChildData& child);

// One child's analysis of a list: divisor the days, no retinol or carotene, the
// child's standard. DbError on a failure.
IntakeAnalysis IndividualIntakeAnalysis(Database& db, const ChildData& child, int days, std::vector<IntakeRow> rows);

// "食谱121": w3 first ("未加载打印模板" through FailWith when the template or w3 is
// missing), then every other object, and the food list as the band.
void FillIndividualReport(ReportTemplate& report, const ChildData& child, const IntakeAnalysis& analysis,
                          const std::vector<DietNormRow>& dietNorms = {});

// Writes the saved file whole: FailWith naming the file when it cannot be written.
void WriteSingleFile(const QString& path, const ChildData& child, int days, const std::vector<IntakeRow>& rows);
// Reads and parses a saved file; FailWith "选择的个体食谱有错" when it cannot.
SingleFileContent ReadSingleFile(const QString& path);

// nutrition --single-report FILE --pdf OUT.pdf: the report of a saved individual
// file, with the child, days and standard the file names.
void WriteSingleReportPdf(Database& db, const QString& file, const QString& pdf);
