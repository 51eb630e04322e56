#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "data/paths.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "export_test_support.h"
#include "support/window_test.h"
#include <QComboBox>

namespace {

// A bare program folder of its own holding only the sample template.
class ReportTemplateTest : public WindowTest {
 protected:
  void SetUp() override {
    SetAppHomeForTests(home_.path());
    QDir().mkpath(TemplateDir());
    QFile::copy(NUTRITION_TEST_FIXTURES "/export/样例报表.html", TemplateDir() + "样例报表.html");
  }
  QTemporaryDir home_;
};

Rows Foods(int n) {
  QList<QVariantList> values;
  for (int i = 0; i < n; ++i)
    values << QVariantList{QString("%1").arg(i + 1, 4, 10, QChar('0')), QString("食物%1").arg(i + 1), 10.0 + i / 3.0};
  return MakeRows({"foodid", "foodname", "energy"}, values);
}

}  // namespace

TEST_F(ReportTemplateTest, MissingTemplateOrObjectIsRefused) {
  ReportTemplate r;
  EXPECT_FALSE(r.load("没有这个模板"));
  EXPECT_FALSE(r.loaded());
  EXPECT_FALSE(r.hasObject("user"));
  EXPECT_FALSE(r.setText("user", "x"));
  EXPECT_THROW(LoadReportOrFail(r, "没有这个模板.frf", "user", "幼儿信息"), SilentAbort);
  EXPECT_EQ(sink.last(), "未加载打印模板");
  sink.clear();
  EXPECT_THROW(LoadReportOrFail(r, "样例报表", "NoSuchObject", "x"), SilentAbort);
  EXPECT_EQ(sink.last(), "未加载打印模板");
  // A name cannot reach outside the template folder.
  QFile outside(home_.path() + "/秘密.html");
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
  outside.write("{{user}}");
  outside.close();
  EXPECT_FALSE(r.load("../秘密"));
}

TEST_F(ReportTemplateTest, FillsObjectsAndBandWithEscapedValues) {
  ReportTemplate r;
  ASSERT_TRUE(r.load("样例报表.frf"));  // the historical ending maps to the HTML file
  EXPECT_TRUE(r.hasObject("user"));
  EXPECT_TRUE(r.hasObject("STime"));
  EXPECT_TRUE(r.hasObject("Memo41"));
  EXPECT_FALSE(r.hasObject("foodname"));  // a band field is no text object
  EXPECT_TRUE(r.hasBand());
  EXPECT_EQ(r.text("STime"), "（未设置）");

  const QString nasty = "<b>A&B</b> \"引号\" {{user}}";
  const QString longText = QString("很长的文字").repeated(200);
  ASSERT_TRUE(r.setText("user", nasty));
  ASSERT_TRUE(r.setText("Memo41", "填报人:" + longText));
  r.setRows(MakeRows({"FOODID", "foodname", "energy"},
                     {{"0101", "<script>", 1.005}, {"0102", "米&面", QVariant()}}));
  const QString html = r.renderHtml();
  EXPECT_TRUE(html.contains("&lt;b&gt;A&amp;B&lt;/b&gt; &quot;引号&quot; {{user}}"));
  EXPECT_FALSE(html.contains("<script>"));
  EXPECT_EQ(html.count("<tr>"), 3);  // header row + one per record

  const QString text = r.plainText();
  EXPECT_TRUE(text.contains(nasty));
  EXPECT_TRUE(text.contains("（未设置）"));
  EXPECT_TRUE(text.contains("<script>"));
  EXPECT_TRUE(text.contains("米&面"));
  EXPECT_TRUE(text.contains("1.00") || text.contains("1.01"));
  EXPECT_TRUE(text.contains(longText));
}

TEST_F(ReportTemplateTest, TextObjectsKeepTheirRunsOfBlanks) {
  ReportTemplate r;
  r.loadHtml("<table><tr><td>{{advice}}</td></tr></table><p>{{lead}}</p><p>{{lines}}</p>");
  const QString advice = QStringLiteral("摄入低下,建议增加以下食物:   猪排骨肉、花生油");
  ASSERT_TRUE(r.setText("advice", advice));
  ASSERT_TRUE(r.setText("lead", "  two leading, one   inside"));
  ASSERT_TRUE(r.setText("lines", "a  b\n  c"));
  EXPECT_EQ(r.text("advice"), advice);
  const QStringList lines = r.plainText().split('\n');
  EXPECT_TRUE(lines.contains(advice)) << r.plainText().toStdString();
  EXPECT_TRUE(lines.contains("  two leading, one   inside")) << r.plainText().toStdString();
  EXPECT_TRUE(lines.contains("a  b")) << r.plainText().toStdString();
  EXPECT_TRUE(lines.contains("  c")) << r.plainText().toStdString();
}

TEST_F(ReportTemplateTest, BandOutsideATableRepeatsItsText) {
  ReportTemplate r;
  r.loadHtml("<p>{{title}}</p>{{#band}}[{{a}}|{{b:0.0}}|{{title}}]{{/band}}<p>end</p>");
  r.setText("title", "T");
  r.setRows(MakeRows({"a", "b"}, {{"x", 1}, {"y", 2.25}}));
  EXPECT_EQ(r.renderHtml(), "<p>T</p>[x|1.0|T][y|2.3|T]<p>end</p>");
  r.setRows({});
  EXPECT_EQ(r.renderHtml(), "<p>T</p><p>end</p>");
}

TEST_F(ReportTemplateTest, WritesAPdfWithChineseTextAndSeveralPages) {
  ReportTemplate r;
  LoadReportOrFail(r, "样例报表", "user", "幼儿信息");
  r.setText("STime", "2024-03-05 09:07:03");
  r.setRows(Foods(120));
  const QString pdf = home_.path() + "/报表.pdf";
  QString error;
  ASSERT_TRUE(r.writePdf(pdf, &error)) << error.toStdString();
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains("幼儿信息"));
  EXPECT_TRUE(text.contains("2024-03-05 09:07:03"));
  EXPECT_TRUE(text.contains("食物120"));
  EXPECT_GE(text.count('\f'), 2);  // more than one page
  // A folder that cannot be written: an error, and no file.
  EXPECT_FALSE(r.writePdf(home_.path() + "/没有/报表.pdf", &error));
  EXPECT_FALSE(error.isEmpty());
}

namespace {

// A report whose table starts after `filler` one-line paragraphs: a heading, a header
// row in <thead> and rows of two lines each.
QString LongTableHtml(int filler) {
  QString html = "<html><body style=\"font-size: 9pt\">";
  for (int i = 0; i < filler; ++i) html += QString("<p style=\"margin: 0\">段落%1</p>").arg(i);
  html += "<p style=\"font-size: 11pt; font-weight: bold\">八、食谱（全期合计）</p>"
          "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\" style=\"border-collapse: collapse; border-color: #000000\">"
          "<thead><tr><th>编号</th><th>食物名称</th><th>能量</th></tr></thead>"
          "<tr>{{#band}}<td>{{foodid}}</td><td>{{foodname}}</td><td align=\"right\">{{energy:0.00}}</td>{{/band}}</tr>"
          "</table><p>填报人：</p></body></html>";
  return html;
}

Rows TwoLineFoods(int n) {
  QList<QVariantList> values;
  for (int i = 0; i < n; ++i)
    values << QVariantList{QString("%1").arg(i + 1, 4, 10, QChar('0')), QString("食物%1\n续%1").arg(i + 1), 10.0 + i};
  return MakeRows({"foodid", "foodname", "energy"}, values);
}

QStringList NonEmptyLines(const QString& page) {
  QStringList out;
  for (const QString& l : page.split('\n'))
    if (!l.trimmed().isEmpty()) out << l.trimmed();
  return out;
}

}  // namespace

// Tables across pages: the header row repeats, no row is cut or stretched, and a
// heading never stays alone at the foot of a page. The heading is moved through the
// last lines of the first page, one line at a time.
TEST_F(ReportTemplateTest, TablesRunAcrossPagesWholeUnderTheirHeader) {
  // How many filler lines the first page holds.
  ReportTemplate probe;
  probe.loadHtml(LongTableHtml(200));
  ASSERT_TRUE(probe.writePdf(home_.path() + "/probe.pdf"));
  const int capacity = NonEmptyLines(PdfText(home_.path() + "/probe.pdf").split('\f').first()).size();
  ASSERT_GT(capacity, 30);
  for (int filler = capacity - 12; filler <= capacity; ++filler) {
    SCOPED_TRACE(filler);
    ReportTemplate r;
    r.loadHtml(LongTableHtml(filler));
    r.setRows(TwoLineFoods(70));
    const QString pdf = home_.path() + QString("/t%1.pdf").arg(filler);
    ASSERT_TRUE(r.writePdf(pdf));
    QStringList pages = PdfText(pdf).split('\f');
    if (pages.last().trimmed().isEmpty()) pages.removeLast();
    ASSERT_GE(pages.size(), 2);
    for (int p = 0; p < pages.size(); ++p) {
      const QStringList lines = NonEmptyLines(pages[p]);
      ASSERT_FALSE(lines.isEmpty());
      // The heading is followed on its page by the header and a first row.
      const int heading = lines.indexOf(QStringLiteral("八、食谱（全期合计）"));
      if (heading >= 0) {
        ASSERT_GE(lines.size(), heading + 3) << "heading alone at the foot of page " << p + 1;
        EXPECT_TRUE(lines[heading + 1].contains("编号")) << lines[heading + 1].toStdString();
        EXPECT_TRUE(pages[p].contains("0001")) << "heading without its first row on page " << p + 1;
      }
      // A page the table goes on to starts with its header.
      if (p > 0 && heading < 0 && pages[p].contains("食物")) {
        EXPECT_TRUE(lines.first().contains("编号") && lines.first().contains("食物名称")) << lines.first().toStdString();
      }
    }
    // Every row whole on one page: both its lines there, and only once.
    for (int i = 1; i <= 70; ++i) {
      int pagesWithRow = 0;
      for (const QString& page : pages) {
        const bool first = page.contains(QRegularExpression(QString("食物%1(?!\\d)").arg(i)));
        const bool second = page.contains(QRegularExpression(QString("续%1(?!\\d)").arg(i)));
        EXPECT_EQ(first, second) << "row " << i << " cut by a page break";
        pagesWithRow += first;
      }
      EXPECT_EQ(pagesWithRow, 1) << "row " << i;
    }
    // When the table starts on the first page, the last thing drawn there is a border
    // line across the table, not the sides of a row stretched down to the foot of the page.
    if (!pages.first().contains("0001")) continue;
    const QString png = home_.path() + QString("/t%1.png").arg(filler);
    ASSERT_TRUE(WritePng(r, png, 100));
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    int lowest = -1;
    for (int y = image.height() - 1; y >= 0 && lowest < 0; --y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 200) {
          lowest = y;
          break;
        }
    ASSERT_GE(lowest, 0);
    int dark = 0;
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, lowest)) < 200;
    EXPECT_GT(dark, image.width() / 2) << "bottom drawn line at " << lowest;
  }
}

TEST_F(ReportTemplateTest, PreviewShowsPagesAndZoomChoices) {
  auto r = std::make_shared<ReportTemplate>();
  LoadReportOrFail(*r, "样例报表", "user", "幼儿信息");
  r->setRows(Foods(200));
  PrintPreviewWindow* w = ShowPrintPreview(r);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "打印预览");
  EXPECT_GE(w->pageCount(), 3);
  EXPECT_EQ(w->zoomBox()->currentText(), "整个页面");
  EXPECT_EQ(PrintPreviewWindow::ZoomChoices().size(), 10);
  EXPECT_EQ(w->statusText(), QString("第 1 页 / 共 %1 页").arg(w->pageCount()));
  w->nextPage();
  EXPECT_EQ(w->currentPage(), 1);
  w->setPage(99);
  EXPECT_EQ(w->currentPage(), w->pageCount() - 1);
  w->zoomBox()->setCurrentText("200%");
  w->grab();
  const QString pdf = home_.path() + "/预览.pdf";
  EXPECT_TRUE(w->savePdf(pdf));
  EXPECT_TRUE(PdfText(pdf).contains("食物200"));
  w->close();

  // Tests of other windows take the document instead of a window.
  QString caption;
  SetPreviewHookForTests([&](std::shared_ptr<PagedDocument>, const QString& c) { caption = c; });
  EXPECT_EQ(ShowPrintPreview(r), nullptr);
  EXPECT_EQ(caption, "打印预览");
}
