/*
 * Checks that connectAction accepts member handlers with or without the signal's argument, and
 * lambdas, and that every failure raised inside a handler ends as a message box recorded by
 * RecordingSink rather than leaving the signal. Also checks that FailOnDbError returns the
 * callable's value, or shows its message and throws SilentAbort on a DbError. Any other exception
 * passes through it unchanged.
 */
#include <gtest/gtest.h>

#include <QAction>

#include "data/user_action.h"
#include "support/recording_sink.h"

namespace {

// A receiver with handlers of each shape connectAction accepts.
class Handlers : public QObject {
 public:
  void fail() { FailWith(QStringLiteral("停止")); }
  void breakDatabase() { throw DbError(1, "no such table: xyz"); }
  void remember(bool on) { seen << (on ? "on" : "off"); }
  void count() { seen << "ran"; }
  QStringList seen;
};

TEST(ConnectAction, EveryHandlerRunsAsAUserActionAndNothingEscapes) {
  RecordingSink sink;
  Handlers h;
  QAction failing, broken, toggle;
  toggle.setCheckable(true);
  connectAction(&failing, &QAction::triggered, &h, &Handlers::fail);
  connectAction(&broken, &QAction::triggered, &h, &Handlers::breakDatabase);
  // toggled carries a bool: remember takes it, while count takes nothing, so connectAction must
  // drop the argument for count.
  connectAction(&toggle, &QAction::toggled, &h, &Handlers::remember);  // takes the argument
  connectAction(&toggle, &QAction::toggled, &h, &Handlers::count);     // ignores it
  connectAction(&toggle, &QAction::toggled, &h, [&](bool on) {
    h.seen << QStringLiteral("lambda %1").arg(on);
    FailWith(QStringLiteral("切换后停止"));
  });

  EXPECT_NO_THROW(failing.trigger());
  EXPECT_NO_THROW(broken.trigger());
  // A single toggle emits toggled(true) once and runs the three handlers in connection order,
  // which gives seen the order on, ran, lambda 1. The bool passed to arg becomes 1.
  EXPECT_NO_THROW(toggle.toggle());
  // Three boxes: failing's FailWith, broken's DbError and the lambda's FailWith. remember and
  // count add none.
  ASSERT_EQ(sink.boxes.size(), 3);
  EXPECT_EQ(sink.boxes[0].text, QStringLiteral("停止"));
  EXPECT_EQ(sink.boxes[1].kind, MessageKind::Error);
  // A DbError that reaches connectAction becomes an Error box holding a fixed message, then the
  // database's text in brackets on a second line.
  EXPECT_EQ(sink.boxes[1].text, QStringLiteral("数据库出错，操作没有完成。\n（no such table: xyz）"));
  EXPECT_EQ(sink.boxes[2].text, QStringLiteral("切换后停止"));
  EXPECT_EQ(h.seen, (QStringList{"on", "ran", "lambda 1"}));
}

TEST(FailOnDbError, PassesTheValueOrTurnsTheDatabaseErrorIntoTheMessage) {
  RecordingSink sink;
  EXPECT_EQ(FailOnDbError(QStringLiteral("查询出错"), [] { return 7; }), 7);
  EXPECT_THROW(FailOnDbError(QStringLiteral("查询出错"), []() -> int { throw DbError(1, "disk I/O error"); }),
               SilentAbort);
  EXPECT_THROW(FailOnDbErrorWithDetail(QStringLiteral("保存出错！"), [] { throw DbError(19, "UNIQUE failed"); }),
               SilentAbort);
  // Other failures are not the database's: they go on to the error box.
  EXPECT_THROW(FailOnDbError(QStringLiteral("查询出错"), [] { throw std::runtime_error("x"); }), std::runtime_error);
  // FailOnDbError shows only its own message. The WithDetail form adds the database's text on a
  // new line. The runtime_error adds no box.
  EXPECT_EQ(sink.texts(), (QStringList{"查询出错", "保存出错！\nUNIQUE failed"}));
}

}  // namespace
