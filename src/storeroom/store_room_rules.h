#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The store room of the kitchen: what came in (入库), what was used (出库) and what was
// counted (盘点), per food. Weights are kept in whole grams and money in whole fen, so
// that a stock is compared with an issue exactly; the moving-average price and the
// values derived from it stay unrounded until they are shown.

enum class StoreLineKind { Receipt = 0, Issue = 1, Count = 2 };
// "入库", "出库", "盘点".
QString StoreLineKindText(StoreLineKind kind);

// What an issue was for; only "膳食" is spent on the children's meals.
inline const char* const kIssueForMeals = "膳食";
QStringList IssuePurposes();  // "膳食", "损耗", "其他"

struct StoreLine {
  qint64 id = 0;
  StoreLineKind kind = StoreLineKind::Receipt;
  QDate day;
  QString foodid;
  qint64 grams = 0;      // received or issued weight; for a count the counted weight
  qint64 amountFen = 0;  // receipts: what was paid
  QString purpose;       // issues
  QString supplier;      // receipts
  QString note;
};

// One line of a food's ledger, after the line was applied.
struct LedgerStep {
  StoreLine line;
  qint64 changeGrams = 0;   // + received, − issued; a count: counted − book weight
  double value = 0;         // yuan, unrounded: paid, issued at the average price, or the count's difference
  qint64 stockGrams = 0;
  double stockValue = 0;    // yuan, unrounded
  double averagePrice = 0;  // yuan per 公斤, unrounded
};

// Why a food's lines cannot stand.
enum class LedgerFault { None, BeforeFirstReceipt, NegativeStock };
struct FoodLedger {
  std::vector<LedgerStep> steps;
  LedgerFault fault = LedgerFault::None;
  StoreLine faultLine;        // the line that cannot stand
  qint64 stockLeftGrams = 0;  // the stock that line met
  QDate firstReceipt;
  bool ok() const { return fault == LedgerFault::None; }
};

// Applies one food's lines in ledger order (day; receipts, then issues, then counts;
// then id). An issue or count dated before the first receipt, or an issue larger than
// the stock, stops the replay with its fault.
FoodLedger ReplayLedger(std::vector<StoreLine> lines);
// The sentence for a fault, naming the food and the stock left.
QString LedgerFaultText(const FoodLedger& ledger, const QString& foodname);

// Parsed entry boxes. Weight in 公斤 (to the gram), price in 元/公斤 (to the fen).
struct ParsedAmount {
  qint64 value = 0;
  QString refusal;  // empty when the text reads
};
ParsedAmount ParseKilograms(const QString& text, bool zeroAllowed);  // value in grams
ParsedAmount ParseYuan(const QString& text, const QString& what);    // value in fen
// Paid for a weight at a unit price, to the fen (half away from zero).
qint64 AmountFen(qint64 grams, qint64 priceFenPerKg);

// "12.345" from grams, "12.50" from fen.
QString KilogramText(qint64 grams);
QString YuanText(qint64 fen);
// Unrounded money rounded once to whole fen.
qint64 ToFen(double yuan);

// A line proposed from a purchase list or a day's menus, to be checked and saved.
struct ProposedLine {
  QDate day;
  QString foodid;
  QString foodname;
  qint64 grams = 0;
  std::optional<qint64> priceFen;  // yuan per 公斤 in fen; receipts only
};
struct PurchaseRow;
struct PurchaseSource;
// Receipts from a purchase list: each weekday's rows dated on that day of the week that
// begins on monday; rows without a food number are left out (counted in *leftOut).
std::vector<ProposedLine> ReceiptsFromPurchaseList(const std::vector<PurchaseRow>& rows, const QDate& monday,
                                                   int* leftOut = nullptr);
// Issues for the meals from a day's menu lines: the grams of each food summed (÷ 1000
// is 公斤), in the order the foods first appear; lines without a food number left out.
std::vector<ProposedLine> IssuesFromMenus(const std::vector<PurchaseSource>& dayLines, const QDate& day,
                                          int* leftOut = nullptr);
