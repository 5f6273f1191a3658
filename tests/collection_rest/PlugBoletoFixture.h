#pragma once

#include "fakes/boleto/FakeBoletoService.h"

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/MemDataset.h"
#include "platform/db/Query.h"
#include "platform/rtl/Variant.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << list.join(QStringLiteral(" | ")).toStdString();
}

// A fresh in-memory host database made the routines' database, the boleto
// service's settings, in a folder of the test's own, pointed at two loopback
// services (production and homologation), an account 10 ("CNAB240",
// with an observation text) and titles to send.
class PlugBoletoTest : public ::testing::Test {
public:
    static constexpr char Token[] = "0123456789abcdef0123456789ABCDEF";

protected:
    void SetUp() override;
    void TearDown() override;

    void exec(const QString& sql);
    rtl::Variant valor(const QString& sql);
    // The first column of every row.
    QStringList linhas(const QString& sql);

    // Appends a title row: sequence, nosso número, and columns to set.
    void titulo(double sequencial, const QString& nossoNumero,
                std::initializer_list<std::pair<const char*, rtl::Variant>> colunas = {});
    // The titles' data set rebuilt without (or with only) some columns.
    void semColuna(const char* coluna);
    // The observation text of account 10.
    void observacao(const QString& texto);
    // The history rows: "resultado|mensagem" in order.
    QStringList historico();

    std::unique_ptr<db::Database> banco;
    fakes::FakeBoletoService producao;
    fakes::FakeBoletoService homologacao;
    db::MemDataset& titulos() { return *m_titulos; }
    db::DataSource dsTitulos;
    db::Query Q_Observacao;

private:
    void criaTitulos();
    std::unique_ptr<db::MemDataset> m_titulos;
    QTemporaryDir m_configuracao;
    QString m_pastaConfiguracao;
    QStringList m_semColunas;
};
