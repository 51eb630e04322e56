/*
 * Opens a .docx archive with libzip and parses only its main body, header and footer XML parts
 * with pugixml into Impl::parts. It edits those trees in memory and writes them back over a copy
 * of the template. open must succeed before the other calls find a main part. replaceAll works on
 * every parsed part, while the table calls and text read only word/document.xml. saveAs copies the
 * template to a ".part" file, overwrites the edited parts in it and renames it into place.
 * WriteWordFromTemplate drives this sequence for the program's word template and ends the action
 * through FailWith on any failure.
 */
#include "export/word_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <cstring>
#include <cstdio>
#include <pugixml.hpp>
#include <sstream>
#include <vector>
#include <zip.h>

#include "data/desktop.h"
#include "data/file_written.h"
#include "data/file_modes.h"
#include "data/messages.h"
#include "data/paths.h"

namespace {

// A story part of a real template is a few hundred kilobytes at most. The size an
// archive declares is not to be trusted: a file of a few bytes can claim gigabytes.
constexpr zip_uint64_t kMaxStoryPartBytes = 64 * 1024 * 1024;

// Text parts of a .docx where placeholders may stand.
bool IsStoryPart(const QString& name) {
  // Accepts word/document.xml plus every word/header*.xml and word/footer*.xml part, whatever
  // their numbering.
  return name == QLatin1String("word/document.xml") ||
         (name.startsWith(QLatin1String("word/header")) && name.endsWith(QLatin1String(".xml"))) ||
         (name.startsWith(QLatin1String("word/footer")) && name.endsWith(QLatin1String(".xml")));
}

// XML 1.0 cannot hold most control characters; they are dropped.
QString XmlSafe(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    const ushort u = c.unicode();
    // Keeps tab, line feed, carriage return and every code unit from space upward; the other code
    // units below 0x20 are dropped.
    if (u >= 0x20 || u == 0x9 || u == 0xA || u == 0xD) out.append(c);
  }
  return out;
}

// Collects, in document order, every node below root whose name, prefix included, equals name
// exactly.
std::vector<pugi::xml_node> Descendants(pugi::xml_node root, const char* name) {
  std::vector<pugi::xml_node> out;
  struct Walker : pugi::xml_tree_walker {
    const char* name;
    std::vector<pugi::xml_node>* out;
    bool for_each(pugi::xml_node& n) override {
      if (std::strcmp(n.name(), name) == 0) out->push_back(n);
      return true;
    }
  } w;
  w.name = name;
  w.out = &out;
  root.traverse(w);
  return out;
}

void SetNodeText(pugi::xml_node t, const QString& text) {
  t.text().set(text.toUtf8().constData());
  // The attribute is added only when absent, so that leading or trailing spaces in the new text
  // are kept.
  if (!t.attribute("xml:space")) t.append_attribute("xml:space") = "preserve";
}

QString NodeText(pugi::xml_node t) { return QString::fromUtf8(t.text().get()); }

}  // namespace

struct WordDocument::Impl {
  QString templatePath;
  std::map<QString, std::unique_ptr<pugi::xml_document>> parts;  // story parts, parsed
  pugi::xml_document* main() const {
    auto it = parts.find(QStringLiteral("word/document.xml"));
    return it == parts.end() ? nullptr : it->second.get();
  }

  // Only tables with no w:tbl ancestor are kept, so the numbering used by cell, rowCount and
  // tableCount skips nested tables; each call walks the whole body again.
  std::vector<pugi::xml_node> tables() const {
    std::vector<pugi::xml_node> out;
    if (!main()) return out;
    for (pugi::xml_node t : Descendants(main()->document_element(), "w:tbl")) {
      bool nested = false;
      for (pugi::xml_node p = t.parent(); p; p = p.parent())
        if (std::strcmp(p.name(), "w:tbl") == 0) nested = true;
      if (!nested) out.push_back(t);
    }
    return out;
  }
  // Counts only direct w:tr and w:tc children from 1; an out-of-range table, row or column returns
  // a null node, which callers test.
  pugi::xml_node cell(int table, int row, int column) const {
    const auto all = tables();
    if (table < 1 || table > static_cast<int>(all.size())) return {};
    int r = 0;
    for (pugi::xml_node tr : all[static_cast<size_t>(table - 1)].children("w:tr")) {
      if (++r != row) continue;
      int c = 0;
      for (pugi::xml_node tc : tr.children("w:tc"))
        if (++c == column) return tc;
      return {};
    }
    return {};
  }
};

WordDocument::WordDocument() : d(std::make_unique<Impl>()) {}
WordDocument::~WordDocument() = default;

bool WordDocument::open(const QString& templatePath, QString* error) {
  // Earlier parts are dropped first, and every failure path clears them again, so after a false
  // return main() is null and the other methods see no document.
  d->parts.clear();
  d->templatePath = templatePath;
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    d->parts.clear();
    return false;
  };
  if (!QFileInfo::exists(templatePath)) return fail(QStringLiteral("模板文件不存在"));
  int err = 0;
  zip_t* zip = zip_open(QFile::encodeName(templatePath).constData(), ZIP_RDONLY, &err);
  if (!zip) return fail(QStringLiteral("模板文件不是有效的文档"));
  const zip_int64_t n = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const QString name = QString::fromUtf8(zip_get_name(zip, static_cast<zip_uint64_t>(i), 0));
    // Only story parts are read; the rest of the archive is carried over untouched because saveAs
    // starts from a copy of the template file.
    if (!IsStoryPart(name)) continue;
    zip_stat_t st;
    zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
    // The declared size is checked before any allocation: an entry that cannot be opened or
    // stat'ed, has no declared size, or declares more than kMaxStoryPartBytes rejects the whole
    // template.
    if (!f || zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > kMaxStoryPartBytes) {
      if (f) zip_fclose(f);
      zip_close(zip);
      return fail(QStringLiteral("模板文件已损坏"));
    }
    QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    auto doc = std::make_unique<pugi::xml_document>();
    // A short read or unparsable XML also rejects the template. parse_ws_pcdata_single keeps a w:t
    // whose only content is whitespace, so a lone space run is not lost.
    if (got != static_cast<zip_int64_t>(st.size) ||
        !doc->load_buffer(data.constData(), static_cast<size_t>(data.size()), pugi::parse_default | pugi::parse_ws_pcdata_single)) {
      zip_close(zip);
      return fail(QStringLiteral("模板文件已损坏"));
    }
    d->parts[name] = std::move(doc);
  }
  zip_close(zip);
  // An archive without word/document.xml, such as some other zip file, is refused.
  if (!d->main()) return fail(QStringLiteral("模板文件不是有效的文档"));
  return true;
}

int WordDocument::replaceAll(const QString& placeholder, const QString& replacement) {
  // An empty placeholder would match at every position, so it replaces nothing.
  if (placeholder.isEmpty()) return 0;
  const QString text = XmlSafe(replacement);
  int count = 0;
  for (auto& [name, doc] : d->parts) {
    // Each paragraph is matched on its own, so a placeholder split across two paragraphs is never
    // found.
    for (pugi::xml_node p : Descendants(doc->document_element(), "w:p")) {
      // The paragraph's text runs (not those of paragraphs nested in it).
      std::vector<pugi::xml_node> ts;
      for (pugi::xml_node t : Descendants(p, "w:t")) {
        pugi::xml_node owner = t.parent();
        while (owner && std::strcmp(owner.name(), "w:p") != 0) owner = owner.parent();
        if (owner == p) ts.push_back(t);
      }
      if (ts.empty()) continue;
      // joined is the paragraph's text as one string, and starts[i] is run i's offset in it, so
      // each hit can be mapped back to the runs it covers.
      QString joined;
      std::vector<int> starts;
      for (pugi::xml_node t : ts) {
        starts.push_back(joined.size());
        joined += NodeText(t);
      }
      QList<int> hits;
      // Hits never overlap because the search resumes after each one. For example, placeholder
      // "{a}" over runs "x{" and "a}y" gives joined "x{a}y", starts 0 and 2, and one hit at 1.
      for (int from = 0;;) {
        const int at = joined.indexOf(placeholder, from);
        if (at < 0) break;
        hits.append(at);
        from = at + placeholder.size();
      }
      // Last first, so that earlier positions stay valid.
      for (int h = hits.size() - 1; h >= 0; --h) {
        const int begin = hits[h], end = begin + placeholder.size();
        for (size_t i = 0; i < ts.size(); ++i) {
          const int s = starts[i];
          QString own = NodeText(ts[i]);
          const int e = s + own.size();
          if (e <= begin || s >= end) continue;
          // In the example, run 0 (s=0, e=2) loses index 1 and, starting before the hit, receives
          // the text there; run 1 (s=2, e=5) loses indexes 0 to 2 and keeps "y".
          const int cutFrom = std::max(begin, s) - s, cutTo = std::min(end, e) - s;
          own.remove(cutFrom, cutTo - cutFrom);
          if (s <= begin) own.insert(cutFrom, text);  // the run where it starts takes the text
          SetNodeText(ts[i], own);
        }
        ++count;
        // Recompute the run offsets for the next (earlier) hit.
        joined.clear();
        starts.clear();
        for (pugi::xml_node t : ts) {
          starts.push_back(joined.size());
          joined += NodeText(t);
        }
      }
    }
  }
  return count;
}

int WordDocument::tableCount() const { return static_cast<int>(d->tables().size()); }

// Counts the table's direct w:tr children; an out-of-range table gives 0.
int WordDocument::rowCount(int table) const {
  const auto all = d->tables();
  if (table < 1 || table > static_cast<int>(all.size())) return 0;
  int n = 0;
  for (pugi::xml_node tr : all[static_cast<size_t>(table - 1)].children("w:tr")) (void)tr, ++n;
  return n;
}

int WordDocument::columnCount(int table, int row) const {
  // Counts the w:tc siblings of the row's first cell, so a missing row, or a row without cells,
  // gives 0.
  pugi::xml_node first = d->cell(table, row, 1);
  if (!first) return 0;
  int n = 0;
  for (pugi::xml_node tc : first.parent().children("w:tc")) (void)tc, ++n;
  return n;
}

QString WordDocument::cellText(int table, int row, int column) const {
  pugi::xml_node tc = d->cell(table, row, column);
  QString out;
  // Joins the text of every w:t in the cell without separators, including text in tables nested in
  // the cell.
  for (pugi::xml_node t : Descendants(tc, "w:t")) out += NodeText(t);
  return out;
}

bool WordDocument::setCellText(int table, int row, int column, const QString& text) {
  pugi::xml_node tc = d->cell(table, row, column);
  if (!tc) return false;
  // Keep the first paragraph with its paragraph and run properties; drop the rest.
  pugi::xml_node p = tc.child("w:p");
  if (!p) p = tc.append_child("w:p");
  // Paragraphs after the first are removed, while other cell children such as cell properties
  // stay.
  for (pugi::xml_node other = p.next_sibling("w:p"); other;) {
    pugi::xml_node next = other.next_sibling("w:p");
    tc.remove_child(other);
    other = next;
  }
  // The new run copies the properties of the paragraph's first run so that the cell keeps its
  // formatting; afterwards every paragraph child except w:pPr and the new run is removed.
  pugi::xml_node rPr;
  if (pugi::xml_node firstRun = p.child("w:r"); firstRun && firstRun.child("w:rPr")) rPr = firstRun.child("w:rPr");
  pugi::xml_node run = p.append_child("w:r");
  if (rPr) run.append_copy(rPr);
  SetNodeText(run.append_child("w:t"), XmlSafe(text));
  for (pugi::xml_node child = p.first_child(); child;) {
    pugi::xml_node next = child.next_sibling();
    if (child != run && std::strcmp(child.name(), "w:pPr") != 0) p.remove_child(child);
    child = next;
  }
  return true;
}

QString WordDocument::text() const {
  QStringList lines;
  if (!d->main()) return QString();
  // Each w:p, nested ones included, gives a line, so text in a paragraph nested inside another
  // also appears in the outer paragraph's line.
  for (pugi::xml_node p : Descendants(d->main()->document_element(), "w:p")) {
    QString line;
    for (pugi::xml_node t : Descendants(p, "w:t")) line += NodeText(t);
    lines << line;
  }
  return lines.join('\n');
}

bool WordDocument::saveAs(const QString& path, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (!d->main()) return fail(QStringLiteral("没有打开文档"));
  // Any stale ".part" file is removed first; nothing is renamed to path until the archive has been
  // written and closed.
  const QString temp = path + QStringLiteral(".part");
  QFile::remove(temp);
  if (!QFile::copy(d->templatePath, temp)) return fail(QStringLiteral("无法写入文件"));
  QFile::setPermissions(temp, kOwnerOnlyFile);
  int err = 0;
  zip_t* zip = zip_open(QFile::encodeName(temp).constData(), 0, &err);
  if (!zip) {
    QFile::remove(temp);
    return fail(QStringLiteral("无法写入文件"));
  }
  std::vector<std::string> buffers;  // must live until the archive is closed
  buffers.reserve(static_cast<size_t>(d->parts.size()));
  bool ok = true;
  for (auto it = d->parts.begin(); it != d->parts.end(); ++it) {
    std::ostringstream out;
    // Each part is serialized raw as UTF-8. The archive reads these bytes only at zip_close, and
    // the reserve keeps earlier strings from being moved when later ones are added.
    it->second->save(out, "", pugi::format_raw, pugi::encoding_utf8);
    buffers.push_back(out.str());
    const std::string& data = buffers.back();
    zip_source_t* src = zip_source_buffer(zip, data.data(), data.size(), 0);
    if (!src || zip_file_add(zip, it->first.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      if (src) zip_source_free(src);
      ok = false;
      break;
    }
  }
  // On a failed add or close, the archive is discarded and the ".part" file removed.
  if (!ok || zip_close(zip) != 0) {
    zip_discard(zip);
    QFile::remove(temp);
    return fail(QStringLiteral("无法写入文件"));
  }
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(temp);
    return fail(QStringLiteral("无法写入文件"));
  }
  return true;
}

QString WriteWordFromTemplate(const QList<QPair<QString, QString>>& replacements,
                              const QList<QStringList>& gridColumns) {
  // Each failure names what went wrong: the user can then mend it (there is no word
  // processor to install, unlike the message of old).
  const QString source = TemplateFile(QStringLiteral("word.docx"));
  // The output name is fixed, so each call writes the same file.
  const QString out = UserTemplateDir() + QStringLiteral("1.docx");
  WordDocument doc;
  QString error;
  if (!QFile::exists(source))
    FailWith(QStringLiteral("找不到模板文件“%1”，无法生成word文档").arg(QDir::toNativeSeparators(source)));
  if (!doc.open(source, &error))
    FailWith(QStringLiteral("模板文件“%1”已损坏，无法生成word文档：%2").arg(QDir::toNativeSeparators(source), error));
  // Replacements run in list order, so a later placeholder can match text that an earlier
  // replacement inserted.
  for (const auto& [placeholder, text] : replacements) doc.replaceAll(placeholder, text);
  // The first cell that does not exist ends the action, with a message naming that column's row
  // count and the number of columns.
  for (int c = 0; c < gridColumns.size(); ++c)
    for (int r = 0; r < gridColumns[c].size(); ++r)
      if (!doc.setCellText(2, r + 1, c + 1, gridColumns[c][r]))
        FailWith(QStringLiteral("模板文件“%1”的第二个表格不足%2行%3列")
                     .arg(QDir::toNativeSeparators(source))
                     .arg(gridColumns[c].size())
                     .arg(gridColumns.size()));
  QDir().mkpath(UserTemplateDir());  // an installed program writes into the user's data folder
  if (!doc.saveAs(out, &error))
    FailWith(QStringLiteral("无法写入文件“%1”，请检查文件是否被其他程序打开、文件夹是否可以写入")
                 .arg(QDir::toNativeSeparators(out)));
  // When the desktop cannot open the file, the user is told where it was written instead.
  if (!OpenWithDesktop(out)) TellFileWritten(QStringLiteral("文档"), out, true);
  return out;
}
