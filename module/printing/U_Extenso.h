#pragma once

#include <QString>

// The amount-in-words component: given a value, its text in Portuguese with
// the currency words ("real"/"reais", "centavo"/"centavos").
class TExtenso {
public:
    double Valor = 0;
    QString Texto() const;
};
