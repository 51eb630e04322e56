/*
 * Wraps a GLPK problem behind zero-based column and row indices, converting to GLPK's one-based
 * ones at every call. Problem owns the glp_prob and deletes it with the wrapper. Columns must
 * exist before a row or objective names them, because terms naming unknown columns are dropped.
 * minimise scales the problem and runs the simplex, and objective and value then read the result
 * of the last run.
 */
#include "menu/linear_programme.h"

#include <glpk.h>

#include <cmath>

struct LinearProgramme::Problem {
  glp_prob* p = glp_create_prob();
  ~Problem() { glp_delete_prob(p); }
};

namespace {
// Equal bounds make a fixed column or row. For example, a lower bound of 0 with no upper bound
// gives GLP_LO, and no bounds at all gives GLP_FR.
int BoundKind(const std::optional<double>& lower, const std::optional<double>& upper) {
  if (lower && upper) return *lower == *upper ? GLP_FX : GLP_DB;
  if (lower) return GLP_LO;
  if (upper) return GLP_UP;
  return GLP_FR;
}
}  // namespace

LinearProgramme::LinearProgramme() : problem_(std::make_unique<Problem>()) {
  glp_set_obj_dir(problem_->p, GLP_MIN);
}

LinearProgramme::~LinearProgramme() = default;

int LinearProgramme::addColumn(std::optional<double> lower, std::optional<double> upper) {
  const int j = glp_add_cols(problem_->p, 1);
  if (lower && upper && *upper < *lower) upper = lower;  // GLPK aborts on crossed bounds
  glp_set_col_bnds(problem_->p, j, BoundKind(lower, upper), lower.value_or(0), upper.value_or(0));
  // glp_add_cols returns a one-based number, and subtracting one turns it into the caller's index.
  return j - 1;
}

int LinearProgramme::addRow(const std::vector<std::pair<int, double>>& terms, std::optional<double> lower,
                            std::optional<double> upper) {
  const int i = glp_add_rows(problem_->p, 1);
  if (lower && upper && *upper < *lower) upper = lower;
  glp_set_row_bnds(problem_->p, i, BoundKind(lower, upper), lower.value_or(0), upper.value_or(0));
  // GLPK wants 1-based arrays, each column at most once and no zero or non-finite value.
  std::vector<double> byColumn(static_cast<size_t>(columnCount()), 0.0);
  for (const auto& [column, coefficient] : terms)
    if (column >= 0 && column < columnCount() && std::isfinite(coefficient)) byColumn[size_t(column)] += coefficient;
  // GLPK reads these arrays from element 1, so element 0 is a placeholder.
  std::vector<int> index{0};
  std::vector<double> value{0};
  for (size_t c = 0; c < byColumn.size(); ++c)
    if (byColumn[c] != 0) {
      index.push_back(static_cast<int>(c) + 1);
      value.push_back(byColumn[c]);
    }
  glp_set_mat_row(problem_->p, i, static_cast<int>(index.size()) - 1, index.data(), value.data());
  return i - 1;
}

void LinearProgramme::setObjective(const std::vector<std::pair<int, double>>& costs) {
  // Clearing every cost first makes each call replace the objective; within a single call,
  // repeated columns add up.
  for (int j = 1; j <= columnCount(); ++j) glp_set_obj_coef(problem_->p, j, 0);
  for (const auto& [column, cost] : costs)
    if (column >= 0 && column < columnCount() && std::isfinite(cost))
      glp_set_obj_coef(problem_->p, column + 1, glp_get_obj_coef(problem_->p, column + 1) + cost);
}

int LinearProgramme::columnCount() const { return glp_get_num_cols(problem_->p); }

bool LinearProgramme::minimise() {
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  glp_term_out(GLP_OFF);  // the scaling step reports on standard output otherwise
  glp_scale_prob(problem_->p, GLP_SF_AUTO);
  if (glp_simplex(problem_->p, &parm) != 0) {
    // A basis left singular by the previous stage: start afresh once.
    glp_adv_basis(problem_->p, 0);
    if (glp_simplex(problem_->p, &parm) != 0) return false;
  }
  // Returns true only for a proven optimum, not merely when the solver ran without error.
  return glp_get_status(problem_->p) == GLP_OPT;
}

double LinearProgramme::objective() const { return glp_get_obj_val(problem_->p); }

double LinearProgramme::value(int column) const { return glp_get_col_prim(problem_->p, column + 1); }
