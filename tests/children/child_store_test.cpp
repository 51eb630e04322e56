/*
 * Tests the database side of child records. Each test gets a fresh temporary home and database
 * through the fixture. The tests cover searching, saving with photos, promoting one class or the
 * whole kindergarten, transfer, adding roster children with newly allocated numbers, and keeping
 * numbers unique. The expected values show that status 1 is present, 2 is left and 3 is promoted
 * in this round.
 */
#include <gtest/gtest.h>

#include "children/child_store.h"
#include "children_test_support.h"
#include "data/data_helpers.h"
#include "data/schema.h"
#include "support/temp_home.h"

namespace {

// Collects 编号 in result order, so the comparisons also check the order SearchChildren returns.
QStringList Numbers(const Rows& rows) {
  QStringList out;
  for (const Row& r : rows) out << r.text("编号");
  return out;
}

class ChildStoreTest : public ::testing::Test {
 protected:
  // `home` is declared before `db`, so it is built first; `db` refers to the database it owns.
  TempHome home;
  Database& db = home.db();
};

}  // namespace

TEST_F(ChildStoreTest, SearchCombinesStatusSexClassNameAndBirthRange) {
  AddChild(db, "0001", "王小明", "小1", 1, "男", QDate(2021, 3, 5));
  AddChild(db, "0002", "李小红", "小班", 1, "女", QDate(2021, 6, 1));
  AddChild(db, "0003", "张大山", "中1", 1, "男", QDate(2020, 2, 1));
  AddChild(db, "0004", "王丽", "小10", 2, "女", QDate(2021, 1, 9));
  AddChild(db, "0005", "O'Brien", "托2", 1, "男", QDate(2022, 4, 4));
  AddChild(db, "0006", "小%明", "5%_", 1, "男", QDate(2022, 4, 4));
  const struct {
    ChildSearch search;
    QStringList expected;
  } cases[] = {
      {{}, {"0001", "0002", "0003", "0005", "0006"}},
      {{1, "%", ClassPattern("小班"), "%"}, {"0001", "0002"}},
      {{2, "%", ClassPattern("小班"), "%"}, {"0004"}},
      {{1, "女", "%", "%"}, {"0002"}},
      {{1, "%", "%", "王%"}, {"0001"}},
      {{1, "%", "%", "O'Brien"}, {"0005"}},
      {{1, "%", ClassPattern("5%_"), "%"}, {"0006"}},
      {{1, "%", ClassPattern("5"), "%"}, {}},
      {{1, "%", "%", "%", QDate(2021, 1, 1), QDate(2021, 3, 5)}, {"0001"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Numbers(SearchChildren(db, c.search)), c.expected) << c.expected.join(",").toStdString();
}

TEST_F(ChildStoreTest, SavingWritesStatusOneAndKeepsOrReplacesThePhoto) {
  // The child starts as Left; saving it sets status 1 again.
  const qint64 key = AddChild(db, "0001", "王小明", "小1", ChildStatus::Left);
  ChildRecord c;
  c.number = "0001";
  c.name = "王小明";
  c.classCategory = "小1";
  c.sex = "男";
  c.photo = QByteArray("\xFF\xD8jpeg");
  UpdateChild(db, key, c);
  EXPECT_EQ(StatusOf(db, "0001"), ChildStatus::Present);
  EXPECT_EQ(ChildPhoto(db, key), QByteArray("\xFF\xD8jpeg"));
  // With no photo in the record, the stored photo is kept, while the other fields are updated.
  c.photo.reset();
  c.name = "王晓明";
  UpdateChild(db, key, c);
  EXPECT_EQ(ChildPhoto(db, key), QByteArray("\xFF\xD8jpeg"));
  EXPECT_EQ(ChildByKey(db, key)->text("幼儿姓名"), "王晓明");
  // ChildByKey's row has no photo column.
  EXPECT_FALSE(ChildByKey(db, key)->has("photo"));  // the list never carries photos
}

TEST_F(ChildStoreTest, PromotingAClassTouchesOnlyItsPresentChildrenAndOnlyOnce) {
  AddChild(db, "0001", "a", "托3");
  AddChild(db, "0002", "b", "托3");
  AddChild(db, "0003", "c", "托3", ChildStatus::Left);
  AddChild(db, "0004", "d", "托30");
  // The call returns how many children moved. Only present children in exactly 托3 move, so 托30 and
  // the child who left stay. A second call finds none, because the moved children are now 小3 with
  // status 3.
  EXPECT_EQ(PromoteClass(db, "", "托3", "小3"), 2);
  EXPECT_EQ(PromoteClass(db, "", "托3", "小3"), 0);
  EXPECT_EQ(ClassOf(db, "0001"), "小3");
  EXPECT_EQ(StatusOf(db, "0001"), ChildStatus::Promoted);
  EXPECT_EQ(ClassOf(db, "0003"), "托3");
  EXPECT_EQ(ClassOf(db, "0004"), "托30");
  // A typed wildcard is a number like any other: it matches no child.
  AddChild(db, "0005", "e", "小1");
  // Wildcard characters typed as a number match nothing in lookup, class promotion or transfer.
  for (const char* typed : {"%", "_", "000_", "0%"}) {
    EXPECT_TRUE(ChildrenWith(db, typed, "小1").empty()) << typed;
    EXPECT_EQ(PromoteClass(db, typed, "小1", "中1"), 0) << typed;
    EXPECT_EQ(TransferChild(db, typed), 0) << typed;
  }
  // A number limits the promotion to that one child.
  EXPECT_EQ(PromoteClass(db, "0005", "小1", "中1"), 1);
  ResetPromotedChildren(db);
  // After the reset no child keeps status 3.
  EXPECT_EQ(db.scalar("select count(*) from StudentInfo where 状态=3").toInt(), 0);
}

TEST_F(ChildStoreTest, WholeKindergartenMovesEveryChildOneGradeAndTheOldestLeave) {
  AddChild(db, "0001", "a", "托班");
  AddChild(db, "0002", "b", "托10");
  AddChild(db, "0003", "c", "小2");
  AddChild(db, "0004", "d", "中班");
  AddChild(db, "0005", "e", "大1");
  AddChild(db, "0006", "f", "中1", ChildStatus::Left);
  AddChild(db, "0007", "g", "果果班");
  PromoteWholeKindergarten(db);
  const struct {
    const char* number;
    const char* category;
    int status;
  } expected[] = {{"0001", "小班", 3}, {"0002", "小10", 3}, {"0003", "中2", 3}, {"0004", "大班", 3},
                  {"0005", "大1", 2},  {"0006", "中1", 2},  {"0007", "果果班", 1}};
  for (const auto& e : expected) {
    EXPECT_EQ(ClassOf(db, e.number), QString(e.category)) << e.number;
    EXPECT_EQ(StatusOf(db, e.number), e.status) << e.number;
  }
}

TEST_F(ChildStoreTest, AFailureInTheMiddleOfTheWholePromotionLeavesEveryClassAsItWas) {
  AddChild(db, "0001", "a", "托班");
  AddChild(db, "0002", "b", "中1");
  AddChild(db, "0003", "c", "大2");
  // The database refuses the 小 → 中 step for 小2, after 大 left and 托 moved up.
  AddChild(db, "0004", "d", "小2");
  // The trigger aborts any update that sets 中2, so 0004's step fails after other steps in the same
  // promotion.
  db.exec("create trigger refuse_step before update on StudentInfo when new.班级类别='中2' "
          "begin select raise(abort, 'refused'); end");
  // The error reaches the caller, and every earlier step is undone: 托班 stays, 大2 is still present,
  // and no status other than 1 remains.
  EXPECT_THROW(PromoteWholeKindergarten(db), DbError);
  EXPECT_EQ(ClassOf(db, "0001"), "托班");
  EXPECT_EQ(ClassOf(db, "0002"), "中1");
  EXPECT_EQ(StatusOf(db, "0003"), ChildStatus::Present);
  EXPECT_EQ(db.scalar("select count(*) from StudentInfo where 状态<>1").toInt(), 0);
}

// Two children of a roster: the first named as given, in 小1; 李二 in 小2.
static QList<ChildRecord> TwoRosterChildren(const QString& firstName) {
  // QList(2) default-constructs both records, so every field not set here stays empty.
  QList<ChildRecord> children(2);
  children[0].name = firstName;
  children[0].classCategory = "小1";
  children[1].name = "李二";
  children[1].classCategory = "小2";
  return children;
}

TEST_F(ChildStoreTest, AddingRosterChildrenNumbersThemAfterTheLargestInOneTransaction) {
  AddChild(db, "0001", "a", "小1");
  // "12" has the largest value, so the new numbers continue from 13.
  AddChild(db, "12", "b", "小1");
  const QList<ChildRecord> children = TwoRosterChildren("王'一");
  QStringList numbers;
  ASSERT_EQ(AddChildren(db, children, &numbers), AddChildrenResult::Added);
  EXPECT_EQ(numbers, QStringList({"0013", "0014"}));
  // The apostrophe in the name is stored as given.
  EXPECT_EQ(db.scalar("select 幼儿姓名 from StudentInfo where 编号='0013'").toString(), "王'一");
  EXPECT_EQ(StatusOf(db, "0014"), ChildStatus::Present);

  AddChild(db, "9998", "c", "小1");
  // The first child would get 9999 and the second 10000, so neither is added. The count stays at
  // the two earlier and two added children plus 9998.
  EXPECT_EQ(AddChildren(db, children), AddChildrenResult::NumbersExhausted);  // the second would need "10000"
  EXPECT_EQ(db.scalar("select count(*) from StudentInfo").toInt(), 5);
}

TEST_F(ChildStoreTest, TheNextNumberIsTheFirstFreeAfterTheLargestByValue) {
  AddChild(db, "0001", "a", "小1");
  AddChild(db, "0013", "b", "小1");
  AddChild(db, "12", "c", "小1");  // typed by hand: the text maximum, not the largest
  // The largest number by value is 13, and it comes back unpadded as "13". NextChildNumberAfter
  // pads the following number.
  EXPECT_EQ(LargestChildNumber(db), "13");
  EXPECT_EQ(NextChildNumberAfter(LargestChildNumber(db)), "0014");
  const QList<ChildRecord> children = TwoRosterChildren("王一");
  QStringList numbers;
  ASSERT_EQ(AddChildren(db, children, &numbers), AddChildrenResult::Added);
  EXPECT_EQ(numbers, QStringList({"0014", "0015"}));
  // No two stored numbers share the same integer value.
  EXPECT_EQ(db.scalar("select count(*) from (select cast(编号 as integer) from StudentInfo group by 1 "
                      "having count(*) > 1)")
                .toInt(),
            0);
}

TEST_F(ChildStoreTest, ANumberIsInUseWrittenAlikeOrWithTheSameValue) {
  const qint64 first = AddChild(db, "0012", "a", "小1");
  AddChild(db, "A7", "b", "小1");
  EXPECT_TRUE(ChildNumberInUse(db, "0012"));
  // "12" has the same value as "0012" and so counts as in use. Excluding the child's own key frees
  // its number. "A7" is compared as text, and an empty number is never in use.
  EXPECT_TRUE(ChildNumberInUse(db, "12"));
  EXPECT_FALSE(ChildNumberInUse(db, "0012", first));  // the child's own number
  EXPECT_FALSE(ChildNumberInUse(db, "0013"));
  EXPECT_TRUE(ChildNumberInUse(db, "A7"));
  EXPECT_FALSE(ChildNumberInUse(db, ""));
  // A number that is not numeric is left out of the largest.
  EXPECT_EQ(LargestChildNumber(db), "12");  // "A7" takes no part
}

TEST_F(ChildStoreTest, NumbersAreUniqueFromStartWhenTheRegisterAllowsIt) {
  AddChild(db, "0001", "a", "小1");
  EXPECT_THROW(AddChild(db, "0001", "b", "小1"), DbError);  // the index made with the schema
  // Dropping the index made with the schema lets the duplicates below be inserted.
  db.exec(QStringLiteral("DROP INDEX %1").arg(QString::fromUtf8(kChildNumberIndex)));
  AddChild(db, "0001", "b", "小1");
  AddChild(db, "0002", "c", "小1");
  AddChild(db, "0002", "d", "小1");
  // While duplicates exist, the index cannot be made, the call returns false, and the rows are not
  // changed.
  EXPECT_FALSE(EnsureUniqueChildNumbers(db));  // an older register sharing numbers stays as it is
  EXPECT_EQ(DuplicatedChildNumbers(db), QStringList({"0001", "0002"}));
  db.exec("update StudentInfo set 编号='0003' where 幼儿姓名='b'");
  db.exec("update StudentInfo set 编号='0004' where 幼儿姓名='d'");
  EXPECT_TRUE(DuplicatedChildNumbers(db).isEmpty());
  // Once every number is distinct the index is made again, so a duplicate is rejected.
  EXPECT_TRUE(EnsureUniqueChildNumbers(db));
  EXPECT_THROW(AddChild(db, "0004", "e", "小1"), DbError);
}
