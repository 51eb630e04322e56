#pragma once
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QSizeF>
#include <QMarginsF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "data/database.h"
#include "export/paged_document.h"

class QTextDocument;

// A report made from an HTML template in "打印模板" (<name>.html):
//   {{name}}          a named text object, empty unless the program sets it;
//   {{name|text}}     a named text object showing "text" unless the program sets it;
//   {{#band}} … {{/band}}  the data band: the table row holding these markers (or the
//                     text between them when they are not inside a row) repeats once
//                     per record, with {{field}} or {{field:0.00}} for the record's
//                     fields (a name that is no field falls back to the text objects).
// Every value the program puts in is HTML-escaped; line breaks become <br>.
// <meta name="orientation" content="landscape"> turns the page.
// Pages break only between table rows and between paragraphs: a row is never split,
// the rows of a table's <thead> repeat at the top of every page the table continues
// on, and a paragraph right before a table (its heading) stays with the table's
// header and first row.
class ReportTemplate : public PagedDocument {
 public:
  ReportTemplate();
  ~ReportTemplate() override;

  // Loads "打印模板/<baseName>.html" (a ".frf" or ".html" ending is ignored), or a path.
  // False, with nothing loaded, when the file does not exist or cannot be read.
  bool load(const QString& baseNameOrPath);
  // Loads from text (tests, templates built by the program).
  void loadHtml(const QString& html);
  bool loaded() const { return loaded_; }
  QString fileName() const { return fileName_; }

  bool hasObject(const QString& name) const;
  QStringList objectNames() const { return objects_; }
  // Sets a named object's text; false when the template has no such object.
  bool setText(const QString& name, const QString& text);
  QString text(const QString& name) const;  // what the object will show
  // Shows a picture file in an object (a picture object of the template); an empty
  // path hides it.
  bool setPicture(const QString& name, const QString& path, int widthPx = 0);
  bool hasBand() const { return bandStart_ >= 0; }
  void setRows(Rows rows);
  const Rows& rows() const { return rows_; }

  // The filled HTML (preparation); plain text of the prepared report for checks.
  QString renderHtml() const;
  QString plainText() const;
  // Writes the prepared report as a PDF without any window.
  bool writePdf(const QString& path, QString* error = nullptr);

  QPageLayout pageLayout() const override { return pageLayout_; }
  void setPageLayout(const QPageLayout& layout) override { pageLayout_ = layout; }
  int layout(QPaintDevice* device) override;
  void paintPage(QPainter* painter, int page) override;

 private:
  struct Piece {
    bool placeholder = false;
    QString text;         // literal HTML, or the placeholder's name
    QString fallback;     // default text of an object
    QString format;       // band field format
  };
  static QList<Piece> Parse(const QString& html, QStringList* names);
  QString fill(const QList<Piece>& pieces, const Row* row) const;

  // One printed page: a slice [start, end) of the laid-out document, below the header
  // rows [headerTop, headerBottom) of the table it continues (none when headerTop < 0).
  struct PageSlice {
    double start = 0, end = 0;
    double headerTop = -1, headerBottom = -1;
  };
  void paginate();

  bool loaded_ = false;
  QString fileName_;
  QList<Piece> head_, band_, tail_;
  int bandStart_ = -1;
  QStringList objects_;  // names outside the band, in template order
  QHash<QString, QString> values_;  // name -> HTML to insert
  QHash<QString, QString> defaults_;
  Rows rows_;
  QPageLayout pageLayout_;
  std::unique_ptr<QTextDocument> doc_;
  QSizeF pageSize_;
  QMarginsF marginsPx_;
  std::vector<PageSlice> pages_;
  double edge_ = 1;  // how far a cut reaches past a row's border line
};

// What every report window does first: load the template and set its first object.
// A missing file or object shows "未加载打印模板" and ends the action (FailWith).
void LoadReportOrFail(ReportTemplate& report, const QString& baseName, const QString& object,
                      const QString& text);
