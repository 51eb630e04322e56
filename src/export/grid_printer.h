#pragma once
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QStringList>
#include <vector>

#include "export/paged_document.h"

// Settings of the grid printer, the same on every window that prints a grid.
struct GridPrintSettings {
  GridPrintSettings();
  QMarginsF marginsMm{2, 2, 2, 2};
  QFont printFont;                 // the cells and titles
  QFont headerFont;                // page header and footer: 宋体, 19 px, bold
  bool stretchLongLines = false;   // "拉伸长线": long texts wrap onto further lines
  bool colour = false;             // "彩色的"
  bool fitToPageWidth = false;     // "调整宽度以适合页宽"
  bool scaleWholeGrid = true;      // when fitting: "缩放整个表格" (else "改变列宽度")
  bool optimalColumnWidths = false;  // "最佳列宽"
  QPageLayout page;
};

struct GridPrintColumn {
  QString title;
  int widthPx = 64;  // on screen
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

// The right part of the page header: a carriage return, "打印日期  " and the date and
// time with a two-digit hour, then two carriage returns.
QString PrintDateHeader(const QDateTime& now);

// Pages of a grid as it is on the screen: its columns, titles and widths, with a page
// header of three parts (each a list of lines; "\r" in a text also breaks a line) and
// a page footer. Grids wider than the page continue on further pages, each repeating the
// grid's frozen leading columns so that its rows can still be told apart.
class GridPrinter : public PagedDocument {
 public:
  GridPrinter();
  void setColumns(const QList<GridPrintColumn>& columns) { columns_ = columns; }
  void setCells(const QList<QStringList>& rows) { cells_ = rows; }
  // The leading columns printed again at the left of every further page of columns.
  void setRepeatedColumns(int count) { repeatedColumns_ = count; }
  const QList<GridPrintColumn>& columns() const { return columns_; }
  int rowCount() const { return cells_.size(); }

  QString headerLeft, headerCentre, headerRight;
  QString footerLeft, footerCentre, footerRight;

  GridPrintSettings& settings() { return settings_; }
  const GridPrintSettings& settings() const { return settings_; }

  QPageLayout pageLayout() const override;
  void setPageLayout(const QPageLayout& layout) override;
  int layout(QPaintDevice* device) override;
  void paintPage(QPainter* painter, int page) override;

  // After layout(): the grid columns printed on a page, and its rows.
  QList<int> pageColumns(int page) const;
  QPair<int, int> pageRows(int page) const;  // first, last (inclusive); -1,-1 when none

 private:
  struct Page {
    int slice;
    int firstRow;
    int lastRow;
  };
  static QStringList Lines(const QString& text);
  QList<GridPrintColumn> columns_;
  QList<QStringList> cells_;
  GridPrintSettings settings_;
  int repeatedColumns_ = 0;
  // Layout results, in device pixels.
  double dpi_ = 96;
  QFont font_, titleFont_, headerFont_;
  QRectF content_;
  double headerHeight_ = 0, footerHeight_ = 0, titleHeight_ = 0;
  std::vector<double> widths_;
  QList<QList<int>> slices_;
  std::vector<std::vector<double>> rowHeights_;  // per slice, per row
  std::vector<Page> pages_;
};
