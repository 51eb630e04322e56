#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Status values of StudentInfo.状态.
namespace ChildStatus {
inline constexpr int Present = 1;
inline constexpr int Left = 2;
inline constexpr int Promoted = 3;  // only while the promotion window is open
}  // namespace ChildStatus

inline constexpr int kChildNumberWidth = 4;

// The 44 class categories, youngest grade first: "托班", "托1" … "托10", "小班", … "大10".
const QStringList& ClassCategories();
// The grades "托", "小", "中", "大".
const QStringList& ClassGrades();
// Grade (first character) and suffix ("班", "1" … "10") of a category.
QString ClassGrade(const QString& category);
QString ClassSuffix(const QString& category);
// The category one grade up with the same suffix ("托3" → "小3"); empty for grade "大"
// and for anything outside the 44 categories.
QString PromotedClass(const QString& category);
// The category a class name written out stands for: "小一班", "小1班", "小（1）班" → "小1";
// nothing when the text is a category already or stands for none.
std::optional<QString> ClassCategoryOfWritten(const QString& written);
// Whole-kindergarten promotion order: 托 → 小, then 小 → 中, then 中 → 大, each grade
// as "X班", "X1" … "X10".
QList<QPair<QString, QString>> WholePromotionSteps();

// A new child's birth date until one is entered: two years (731 days) before today.
QDate DefaultBirthDate(const QDate& today);
// The school year starts in September: the whole-kindergarten promotion asks first at
// any other time.
bool IsPromotionMonth(const QDate& today);

// Search pieces.
struct ChildSearch {
  int status = ChildStatus::Present;
  QString sexPattern = QStringLiteral("%");    // "男", "女" or "%"
  QString classPattern = QStringLiteral("%");  // LIKE pattern, ESCAPE '\'
  QString namePattern = QStringLiteral("%");   // LIKE pattern with the user's own wildcards
  std::optional<QDate> bornFrom, bornTo;       // both set or both empty
};
QString SexPattern(bool male, bool female);
// "%" for "全部" or empty; "托%" … "大%" for a grade entry "托班" … "大班"; otherwise the
// category matched literally.
QString ClassPattern(const QString& pickerText);
// Any name containing the trimmed text, "%" when empty; "%" and "_" typed by the user
// stay wildcards.
QString ChildNamePattern(const QString& text);

// Characters the name, parent, native place, address and employer boxes drop.
bool IsDroppedNameChar(QChar c);
QString DropNameChars(const QString& text);

// Number after the register's largest: nullopt when it would need a fifth digit.
std::optional<QString> NextChildNumberAfter(const QString& maximum);
inline const char* const kNumbersExhausted = "幼儿编号已用到9999，无法再增加新的幼儿编号！";

// The photo dialog's filter, in Qt's syntax (patterns separated by spaces).
inline const char* const kPhotoFileFilter = "照片 (*.jpg *.jpeg *.JPG *.JPEG)";
// What the register says above its list while two children share a number: the shared
// numbers; "" when there are none.
QString DuplicatedNumbersText(const QStringList& numbers);

// Lengths of the register's text columns (幼儿姓名 16, 班级类别 10, 父亲姓名 10 …).
inline constexpr int kChildNameLength = 16;
inline constexpr int kClassCategoryLength = 10;
inline constexpr int kParentNameLength = 10;
inline constexpr int kEmployerLength = 50;
inline constexpr int kAddressLength = 50;
inline constexpr int kNativePlaceLength = 40;
inline constexpr int kPhoneLength = 30;

// Photos: the largest accepted JPEG file.
inline constexpr qint64 kMaxPhotoBytes = 2 * 1024 * 1024;

// Numbers for count new children after the register's largest; nullopt when the last
// would need a fifth digit.
std::optional<QStringList> ChildNumbersAfter(const QString& maximum, int count);

// Columns of the register's list, in the order the list shows them.
const QStringList& ChildListColumns();

// What the register window and the roster import write into a row.
struct ChildRecord {
  QString number, name, classCategory, sex;
  std::optional<QDate> born, entered;
  QString father, mother, fatherEmployer, motherEmployer, address, nativePlace, phone, remarks;
  // nullopt leaves the stored photo as it is; an empty array clears it.
  std::optional<QByteArray> photo;
};

// "name|yyyy-MM-dd": a child counts as registered when name and birth date agree.
QString NameBirthKey(const QString& name, const std::optional<QDate>& born);

// A chosen photo file: its JPEG bytes, or the reason it is refused (too large, not a
// readable JPEG picture).
struct PhotoFile {
  QByteArray bytes;
  QString problem;
};
PhotoFile ReadPhotoFile(const QString& path);
