#pragma once

// What the mapping forms' listings share: their columns, a caption over each
// field, left to right.

#include <initializer_list>

namespace report {
class Report;
}

struct TColunaRelatorio {
    const char16_t* rotulo;
    const char16_t* campo;
    double largura;
};

// Adds the column-header band and the detail band, each `linha` high, with
// one caption and one field per column.
void ColunasRelatorio(report::Report& Relatorio, std::initializer_list<TColunaRelatorio> Colunas,
                      double linha);
