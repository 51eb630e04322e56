// Draws the recommended one-day menus (tools/recommended_menus.txt, written by
// make_menu_templates.py) into printable JPEG pictures, one per age step.
// Usage: render_menu_pictures MENUS.txt OUT_DIR
// Run by hand; its pictures are committed to resources/pictures.
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <cstdio>

namespace {

// Reads a tab-separated menu file into DayMenu records, each holding meals with their dishes plus
// food-group and energy totals. Each record is painted with QPainter onto a tall white canvas,
// cropped to the height actually drawn, and saved as one JPEG. main switches to the offscreen
// platform and maps 宋体/SimSun to installed CJK fonts before drawing. It requires exactly ten
// complete menus and stops through die on any error.
struct Dish {
  QString name;
  QString ingredients;
};
struct Meal {
  QString name;
  QList<Dish> dishes;
};
// step is prefixed to the picture's heading and file is the output name under OUT_DIR; groups and
// energy are single lines printed below the table.
struct DayMenu {
  QString step;
  QString file;
  QList<Meal> meals;
  QString groups;
  QString energy;
};

// Ends the process with status 1, so callers need no error path after it.
[[noreturn]] void die(const QString& text) {
  std::fprintf(stderr, "%s\n", text.toUtf8().constData());
  std::exit(1);
}

// Each non-blank line is a record. STEP step file opens a menu, MEAL name adds a meal, DISH name
// ingredients adds to the latest meal, and GROUPS or ENERGY sets a total. Field counts must match
// exactly, and any other line stops with path:line.
QList<DayMenu> readMenus(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) die(QStringLiteral("cannot read %1").arg(path));
  QTextStream in(&f);
  in.setEncoding(QStringConverter::Utf8);
  QList<DayMenu> menus;
  int lineNo = 0;
  while (!in.atEnd()) {
    const QString line = in.readLine();
    ++lineNo;
    if (line.trimmed().isEmpty()) continue;
    const QStringList p = line.split('\t');
    const QString where = QStringLiteral("%1:%2: ").arg(path).arg(lineNo);
    // STEP is tested before the empty-list check, so only STEP may open the file; split always
    // yields at least one field, so p[0] exists.
    if (p[0] == "STEP" && p.size() == 3) {
      menus.append({p[1], p[2], {}, {}, {}});
    } else if (menus.isEmpty()) {
      die(where + "a menu must start with STEP");
    } else if (p[0] == "MEAL" && p.size() == 2) {
      menus.last().meals.append({p[1], {}});
    } else if (p[0] == "DISH" && p.size() == 3 && !menus.last().meals.isEmpty()) {
      menus.last().meals.last().dishes.append({p[1], p[2]});
    } else if (p[0] == "GROUPS" && p.size() == 2) {
      menus.last().groups = p[1];
    } else if (p[0] == "ENERGY" && p.size() == 2) {
      menus.last().energy = p[1];
    } else {
      die(where + "malformed line: " + line);
    }
  }
  return menus;
}

QFont songti(int pixels, bool bold = false) {
  // main installs substitutions for this family name, so it resolves to whichever listed CJK font
  // is available.
  QFont f(QStringLiteral("宋体"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

// Draws wrapped text in a column and returns its height.
int drawWrapped(QPainter& p, const QRect& column, const QString& text, int flags = Qt::AlignLeft) {
  // Measuring with a zero-height column gives the wrapped height, and drawing into exactly that
  // height lets callers stack the next block directly below.
  const QRect needed = p.boundingRect(column, flags | Qt::TextWordWrap, text);
  p.drawText(QRect(column.left(), column.top(), column.width(), needed.height()), flags | Qt::TextWordWrap, text);
  return needed.height();
}

QImage render(const DayMenu& m) {
  const int width = 1240, margin = 60;
  // Everything is drawn on this fixed 4000-pixel-high area and cropped to the final y at the end.
  QImage canvas(width, 4000, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter p(&canvas);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QColor ink(30, 30, 30), accent(46, 125, 50), light(232, 245, 233), rule(160, 160, 160);

  int y = margin;
  p.setPen(accent);
  p.setFont(songti(52, true));
  y += drawWrapped(p, QRect(margin, y, width - 2 * margin, 0), m.step + QStringLiteral("幼儿一日推荐食谱"), Qt::AlignHCenter);
  y += 12;
  p.setPen(ink);
  p.setFont(songti(24));
  y += drawWrapped(p, QRect(margin, y, width - 2 * margin, 0),
                   QStringLiteral("三餐两点 · 用量为每名幼儿每日的生重（可食部分）"), Qt::AlignHCenter);
  y += 28;

  // With width 1240 and margins 60 the table spans 1120 px, leaving the ingredients column 1120 −
  // 130 − 300 − 3·16 = 642 px.
  const int mealW = 130, dishW = 300, gap = 16;
  const int tableL = margin, tableR = width - margin;
  p.setPen(QPen(accent, 3));
  p.drawLine(tableL, y, tableR, y);
  y += 2;
  for (const Meal& meal : m.meals) {
    const int mealTop = y;
    p.setFont(songti(28));
    int rowY = y + 14;
    for (const Dish& d : meal.dishes) {
      p.setPen(ink);
      p.setFont(songti(28, true));
      const int h1 = drawWrapped(p, QRect(tableL + mealW + gap, rowY, dishW, 0), d.name);
      p.setFont(songti(26));
      const int h2 = drawWrapped(p, QRect(tableL + mealW + dishW + 2 * gap, rowY + 2, tableR - tableL - mealW - dishW - 3 * gap, 0),
                                 d.ingredients);
      // A row is as tall as the taller of its name and ingredient blocks plus 14 px, so long
      // ingredient lists push the next dish down.
      rowY += std::max(h1, h2) + 14;
    }
    // The meal's name in a coloured band beside its dishes.
    const QRect band(tableL, mealTop + 1, mealW, rowY - mealTop - 2);
    p.fillRect(band, light);
    p.setPen(accent);
    p.setFont(songti(32, true));
    p.drawText(band, Qt::AlignCenter, meal.name);
    y = rowY;
    p.setPen(QPen(rule, 1));
    p.drawLine(tableL, y, tableR, y);
  }
  p.setPen(QPen(accent, 3));
  p.drawLine(tableL, y, tableR, y);
  y += 30;

  p.setPen(accent);
  p.setFont(songti(30, true));
  y += drawWrapped(p, QRect(margin, y, width - 2 * margin, 0), QStringLiteral("全天各类食物合计"));
  y += 8;
  p.setPen(ink);
  p.setFont(songti(26));
  y += drawWrapped(p, QRect(margin, y, width - 2 * margin, 0), m.groups);
  y += 8;
  y += drawWrapped(p, QRect(margin, y, width - 2 * margin, 0), m.energy);
  y += 20;
  p.setFont(songti(24));
  p.setPen(QColor(90, 90, 90));
  y += drawWrapped(p, QRect(margin, y, width - 2 * margin, 0),
                   QStringLiteral("提示：食物切碎煮软，少盐少油少糖；坚果磨碎后入菜，防止呛噎；"
                                  "每天饮白开水600～800毫升；各类食物的量可按幼儿食欲在一周内调剂。"));
  y += margin;
  p.end();
  // Cropping to y makes each picture exactly as tall as its content plus the bottom margin.
  return canvas.copy(0, 0, width, y);
}

}  // namespace

int main(int argc, char* argv[]) {
  // Setting this before QGuiApplication is constructed lets the tool render without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  for (const char* family : {"宋体", "SimSun"})
    QFont::insertSubstitutions(QString::fromUtf8(family), {QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Sans CJK SC")});
  const QStringList args = app.arguments().mid(1);
  if (args.size() != 2) die(QStringLiteral("usage: render_menu_pictures MENUS.txt OUT_DIR"));
  const QList<DayMenu> menus = readMenus(args[0]);
  if (menus.size() != 10) die(QStringLiteral("expected ten age steps, found %1").arg(menus.size()));
  for (const DayMenu& m : menus) {
    if (m.meals.isEmpty() || m.groups.isEmpty() || m.energy.isEmpty()) die(QStringLiteral("incomplete menu for %1").arg(m.step));
    // The picture is written as OUT_DIR/file at JPEG quality 90, and each written path is printed.
    const QString out = args[1] + '/' + m.file;
    if (!render(m).save(out, "JPG", 90)) die(QStringLiteral("cannot write %1").arg(out));
    std::printf("%s\n", out.toUtf8().constData());
  }
  return 0;
}
