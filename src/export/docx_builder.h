#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Writes small .docx files of our own: paragraphs and tables. Makes the shipped
// word-processor template and test documents.
class DocxBuilder {
 public:
  // A paragraph of one or more text runs (several runs show how the text is split).
  void addParagraph(const QStringList& runs, bool bold = false, bool centred = false, int halfPoints = 21);
  // A table; each row a list of cells, each cell a list of runs. A cell whose runs
  // start with "@span=N" spans N grid columns.
  void addTable(const QList<QList<QStringList>>& rows, int columns, int cellWidthTwips = 1000);
  // One width per column; a cell spanning columns takes their sum.
  void addTable(const QList<QList<QStringList>>& rows, const QList<int>& columnWidthsTwips);
  QString documentXml() const;
  bool save(const QString& path, QString* error = nullptr) const;

 private:
  QString body_;
};

// The set-up document template: the placeholders of the group analysis set-up in a
// first table and, as the second table, 42 rows of 9 empty cells for the head counts.
bool BuildSetUpWordTemplate(const QString& path, QString* error = nullptr);
