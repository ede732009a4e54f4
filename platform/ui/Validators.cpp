/*
 * Upper-cases line edit text through a validator that accepts everything.
 */
#include "Validators.h"

#include <QLineEdit>

QValidator::State CUpperCaseValidator::validate(QString& input, int&) const
{
    input = input.toUpper();
    return Acceptable;
}

void MakeUpperCase(QLineEdit* edit)
{
    // The edit, as parent, deletes the validator.
    if (edit)
        edit->setValidator(new CUpperCaseValidator(edit));
}
