#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

// A word-processor document (.docx) made from a template: placeholders replaced in
// the whole document (also when the template splits one over several text runs),
// cells of its tables filled, saved under a new name.
class WordDocument {
 public:
  WordDocument();
  ~WordDocument();

  // Reads the template; false with a reason when it is missing or not a .docx.
  bool open(const QString& templatePath, QString* error = nullptr);
  // Replaces every occurrence; returns how many were replaced.
  int replaceAll(const QString& placeholder, const QString& text);
  // Tables count from 1 in document order (tables inside tables not counted); rows and
  // columns count from 1. False when the table, row or cell does not exist.
  bool setCellText(int table, int row, int column, const QString& text);
  int tableCount() const;
  int rowCount(int table) const;
  int columnCount(int table, int row) const;
  QString cellText(int table, int row, int column) const;
  // Text of the document body, paragraphs on lines (checks).
  QString text() const;
  // Writes the document; the file appears under its name only when complete.
  bool saveAs(const QString& path, QString* error = nullptr);

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// Fills "打印模板/word.docx": the replacements in order, then grid column c, row r
// (from 0) into row r + 1, column c + 1 of the second table; saves "打印模板/1.docx"
// (replacing a former file) and opens it with the desktop. A failure names what failed
// (template missing or damaged, table too small, file not writable) and ends the action;
// nothing is written then. Returns the path written.
QString WriteWordFromTemplate(const QList<QPair<QString, QString>>& replacements,
                              const QList<QStringList>& gridColumns);
