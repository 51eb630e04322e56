#pragma once
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A linear programme minimised by GLPK's simplex: columns with bounds, rows of sparse
// coefficients with bounds. Solving again after adding rows or changing the objective
// starts from the last basis, which is what a programme solved in stages wants.
class LinearProgramme {
 public:
  LinearProgramme();
  ~LinearProgramme();
  LinearProgramme(const LinearProgramme&) = delete;
  LinearProgramme& operator=(const LinearProgramme&) = delete;

  // A column lower ≤ x ≤ upper (nullopt: unbounded on that side); returns its index.
  int addColumn(std::optional<double> lower, std::optional<double> upper);
  // A row lower ≤ Σ coefficient × column ≤ upper; returns its index.
  int addRow(const std::vector<std::pair<int, double>>& terms, std::optional<double> lower,
             std::optional<double> upper);
  // The objective Σ cost × column (columns not named cost nothing).
  void setObjective(const std::vector<std::pair<int, double>>& costs);

  int columnCount() const;
  // Minimises; false when no optimum was found (no feasible point, unbounded, a failure).
  bool minimise();
  double objective() const;
  double value(int column) const;

 private:
  struct Problem;
  std::unique_ptr<Problem> problem_;
};
