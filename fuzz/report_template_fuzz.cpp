// The report template loader: any file loads, its objects take texts, its band takes
// records, and the report is filled without a crash.
#include <QDate>

#include "data/database.h"
#include "export/report_template.h"
#include "fuzz_support.h"

namespace {

Rows SampleRows() {
  auto header = std::make_shared<Row::Header>();
  header->names = {QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("t"), QStringLiteral("n")};
  for (int i = 0; i < header->names.size(); ++i) header->index.insert(header->names[i].toLower(), i);
  Rows rows;
  rows.emplace_back(header, QVector<QVariant>{12.345, QDate(2024, 3, 5), QStringLiteral("<b>米饭</b>\n  二行"), QVariant()});
  rows.emplace_back(header, QVector<QVariant>{-0.0, QStringLiteral("2024-13-40"), QString(), 1e300});
  rows.emplace_back(header, QVector<QVariant>{QStringLiteral("不是数"), QVariant(), QStringLiteral("&amp;"), qint64(-7)});
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = WriteFuzzFile(QStringLiteral("report.html"), FuzzBytes(data, size));
  ReportTemplate report;
  FUZZ_CHECK(report.load(path) && report.loaded());
  for (const QString& name : report.objectNames())
    FUZZ_CHECK(report.setText(name, QStringLiteral("  值 <i>&\r\n第二行 ")));
  report.setRows(SampleRows());
  report.renderHtml();
  return 0;
}
