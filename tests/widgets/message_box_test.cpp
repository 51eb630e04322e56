#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include "widgets/message_box_sink.h"

namespace {

// A short message leaves its box narrow; the window manager then cuts the title. The box
// keeps room for the title (in a title font half as large again) beside the title bar's
// three buttons.
struct ShortMessage {
  const char* name;
  MessageKind kind;
  const char* text;
};

class MessageBoxTitle : public ::testing::TestWithParam<ShortMessage> {};

TEST_P(MessageBoxTitle, IsNotCutByAShortText) {
  const ShortMessage& m = GetParam();
  const QString caption = QString::fromUtf8(kAppTitle);
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(m.kind, caption, QString::fromUtf8(m.text));
  box->setWindowModality(Qt::NonModal);
  box->show();
  QApplication::processEvents();
  const int titleBar = box->fontMetrics().horizontalAdvance(caption) * 3 / 2 + 3 * 30;
  EXPECT_GE(box->width(), titleBar);
  box->hide();
}

INSTANTIATE_TEST_SUITE_P(ShortTexts, MessageBoxTitle,
                         ::testing::Values(ShortMessage{"NoSuchNumber", MessageKind::Error, "无此编号!"},
                                           ShortMessage{"Saved", MessageKind::Info, "保存成功"},
                                           ShortMessage{"Question", MessageKind::QuestionDefaultNo, "删除？"}),
                         [](const ::testing::TestParamInfo<ShortMessage>& info) { return std::string(info.param.name); });

// A long text still gets its box as wide as it needs.
TEST(MessageBoxTitle, ALongTextKeepsItsOwnWidth) {
  const QString text(40, QChar(0x5B57));
  const std::unique_ptr<QMessageBox> narrow = MakeMessageBox(MessageKind::Info, QString::fromUtf8(kAppTitle), "好");
  const std::unique_ptr<QMessageBox> wide = MakeMessageBox(MessageKind::Info, QString::fromUtf8(kAppTitle), text);
  for (QMessageBox* b : {narrow.get(), wide.get()}) {
    b->setWindowModality(Qt::NonModal);
    b->show();
  }
  QApplication::processEvents();
  EXPECT_GT(wide->width(), narrow->width());
}

}  // namespace
