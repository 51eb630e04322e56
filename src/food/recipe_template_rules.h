#pragma once
#include <QString>
#include <QStringList>

// The ten age steps of the recipe windows, in the order of their radio buttons.
QStringList RecipeAgeSteps();
// Picture file of an age step in "PICTURES" ("age2half_menu.jpg"); empty out of range.
QString RecipePictureFile(int step);
// Picture object of the recommended-recipe report for an age step: "Picture1" … "Picture10".
QString RecipePictureObject(int step);
// Status line of the template list.
QString TemplateStatusText(int rowCount);
