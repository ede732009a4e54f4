#pragma once

#include <QValidator>

class QLineEdit;

// Makes what is typed upper case as it is typed (codes, postcodes).
class CUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

void MakeUpperCase(QLineEdit* edit);
