/*
 * Checks the command-line layer. ParseCommandArgs accepts an argument list only when it fits one
 * CommandSyntax exactly. RunCommand turns a parse failure, a normal return, FailWith or any thrown
 * exception into its status codes. Each case is given with a leading program name, as argv would
 * hold it.
 */
#include <gtest/gtest.h>

#include "data/command_line.h"
#include "data/messages.h"

namespace {

// One syntax is shared by both tests: the command word takes one positional value, --pdf is a
// required option with a value, --operator is an optional one, and --quiet is a flag without a
// value.
const CommandSyntax kReport{.word = QStringLiteral("--report"),
                            .valueCount = 1,
                            .valueOptions = {QStringLiteral("--pdf"), QStringLiteral("--operator")},
                            .required = {QStringLiteral("--pdf")},
                            .flags = {QStringLiteral("--quiet")},
                            .usage = QStringLiteral("用法: nutrition --report 文件 --pdf 输出.pdf")};

TEST(CommandLine, ParsesWhatTheSyntaxAllowsAndNothingElse) {
  struct Case {
    QStringList args;
    bool ok;
  };
  // Each row pairs an argument list, without the program name, with whether parsing must succeed;
  // the second row shows that options may come before the command word.
  const Case cases[] = {
      {{"--report", "a.txt", "--pdf", "o.pdf"}, true},
      {{"--pdf", "o.pdf", "--report", "a.txt", "--operator", "002", "--quiet"}, true},
      {{"--report", "a.txt"}, false},                                   // required --pdf missing
      {{"--report", "--pdf", "o.pdf"}, false},                          // the file value missing
      {{"--report", "a.txt", "--pdf"}, false},                          // option without its value
      {{"--report", "a.txt", "--pdf", "o.pdf", "--pdf", "p.pdf"}, false},  // repeated
      {{"--report", "a.txt", "--pdf", "o.pdf", "extra"}, false},
      {{"--report", "a.txt", "--pdf", "o.pdf", "--unknown"}, false},
      {{"--pdf", "o.pdf"}, false},  // no command word
  };
  for (const Case& c : cases) {
    // The joined arguments go into the failure message, so a failing row can be told apart from
    // the others.
    const auto parsed = ParseCommandArgs(QStringList{"nutrition"} + c.args, kReport);
    EXPECT_EQ(parsed.has_value(), c.ok) << c.args.join(' ').toStdString();
  }
  // Options placed both before and after the command word show that each value lands under its own
  // name whatever its position.
  const auto parsed =
      ParseCommandArgs({"nutrition", "--pdf", "o.pdf", "--report", "a.txt", "--operator", "002", "--quiet"}, kReport);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->values, QStringList{"a.txt"});
  EXPECT_EQ(parsed->option("--pdf"), "o.pdf");
  EXPECT_EQ(parsed->option("--operator"), "002");
  EXPECT_TRUE(parsed->has("--quiet"));
}

TEST(CommandLine, StatusFollowsTheBody) {
  const QStringList good{"nutrition", "--report", "a.txt", "--pdf", "o.pdf"};
  // A bare command word fails parsing, so the body never runs and the usage status comes back.
  EXPECT_EQ(RunCommand({"nutrition", "--report"}, kReport, [](const CommandArgs&) { return 0; }), kCommandUsage);
  EXPECT_EQ(RunCommand(good, kReport, [](const CommandArgs&) { return 0; }), kCommandOk);
  // FailWith inside the body ends in the failed status instead of escaping RunCommand; the -> int
  // return type lets the lambda have no return statement.
  EXPECT_EQ(RunCommand(good, kReport, [](const CommandArgs&) -> int { FailWith("不行"); }), kCommandFailed);
  EXPECT_EQ(RunCommand(good, kReport, [](const CommandArgs&) -> int { throw std::runtime_error("x"); }),
            kCommandFailed);
  // Questions of a command are answered No: nothing waits for a user.
  bool answer = true;
  RunCommand(good, kReport, [&](const CommandArgs&) { answer = AskYesNo("继续吗?"); return 0; });
  EXPECT_FALSE(answer);
}

}  // namespace
