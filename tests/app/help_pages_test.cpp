#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>
#include <QUrl>

namespace {

const QString kHelp = QStringLiteral(NUTRITION_SOURCE_DIR "/resources/help/");

QString HelpText() {
  QFile f(kHelp + "index.html");
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every picture the help shows is found by the help window's browser, and every
// picture made for it is shown.
TEST(HelpPages, EveryPictureIsShownAndFound) {
  const QString html = HelpText();
  ASSERT_FALSE(html.isEmpty());
  QSet<QString> shown;
  QTextBrowser browser;
  browser.setSearchPaths({kHelp});
  browser.setSource(QUrl::fromLocalFile(kHelp + "index.html"));
  for (const auto& m : QRegularExpression(R"(<img src="([^"]+)\")").globalMatch(html)) {
    const QString src = m.captured(1);
    shown << QFileInfo(src).fileName();
    const QVariant image = browser.loadResource(QTextDocument::ImageResource, QUrl(src));
    EXPECT_FALSE(image.value<QPixmap>().isNull() && image.value<QImage>().isNull() && image.toByteArray().isEmpty())
        << src.toStdString();
  }
  const QStringList made = QDir(kHelp + "images").entryList({"*.png"});
  EXPECT_GE(made.size(), 18);
  for (const QString& png : made) EXPECT_TRUE(shown.contains(png)) << png.toStdString();
}

// The everyday tasks each have their section, and every link inside the page leads somewhere.
TEST(HelpPages, TheEverydayTasksAreThereAndEveryLinkLeadsToASection) {
  const QString html = HelpText();
  for (const char* task : {"登记幼儿", "体检", "制定食谱", "群体分析", "个体分析", "备份恢复"})
    EXPECT_TRUE(html.contains(QStringLiteral("\">%1</h3>").arg(QString::fromUtf8(task)))) << task;
  for (const auto& m : QRegularExpression(R"(href="#([^"]+)\")").globalMatch(html))
    EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(m.captured(1)))) << m.captured(1).toStdString();
}

}  // namespace
