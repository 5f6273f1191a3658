#pragma once

#include "module/collection/U_gbTitulo.h"
#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Estado.h"

#include "platform/db/Database.h"
#include "platform/db/MemDataset.h"
#include "platform/rtl/Variant.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

// A UTF-8 literal as text (the cases spell accented words).
inline QString s(const char* t)
{
    return QString::fromUtf8(t);
}

// One row of the boleto source with every column the component's filling
// reads: a registered 237 title of 1.000,00 due 22/02/2025.
class FonteBoleto {
public:
    FonteBoleto();
    // Sets a column (Null with rtl::Variant()).
    FonteBoleto& set(const char* coluna, const rtl::Variant& valor);
    db::MemDataset& dataset() { return m_dados; }

private:
    db::MemDataset m_dados;
};

// A dataset of one row (or none) with the given columns and values.
void linhaUnica(db::MemDataset& d, std::initializer_list<std::pair<const char*, rtl::Variant>> colunas,
                bool comLinha = true);

// A fresh in-memory host database per test, made the routines' database,
// with the form's parameter queries of the first company.
class BoletoTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void exec(const char* sql);

    // Fills the component from the source row, with agency data reopened.
    void preenche();

    std::unique_ptr<db::Database> banco;
    FonteBoleto fonte;
    db::MemDataset parametros, parametrosFinanceiro, dadosCedente, agencia;
    TEstadoBoleto estado;
    TgbTitulo gbBoleto;
};
