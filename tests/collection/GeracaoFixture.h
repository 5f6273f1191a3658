#pragma once

#include "module/framework/U_RotinasGlobais_Arquivos.h"

#include "platform/db/Database.h"
#include "platform/os/RecordingShell.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << list.join(QStringLiteral(" | ")).toStdString();
}

// A fresh in-memory host database made the routines' database, with
// company 1, client 77 (billing address, financial e-mail), the collection
// kind 1 ("CO", portfolio 09), bank 237 with its default account 20
// (agency 3391-5, account 22045-7, its range counted in the bank row) and
// two titles of invoice 123 (sequence 9): 501 (1.000,00) and 502 (250,00),
// both approved and open. Key list 9 holds invoice 9. Opening and printing
// files is recorded.
class GeracaoTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void exec(const QString& sql);
    rtl::Variant valor(const QString& sql);
    // The first column of every row.
    QStringList linhas(const QString& sql);
    int conta(const QString& sql) { return int(valor(sql).toFloat()); }

    // A title of invoice sequence 9 on bank 237 unless the columns say otherwise.
    void titulo(int sequencial, double valorTitulo, const QString& extras = {});
    // Key list 9 (invoices) or 10 (titles) holding these keys.
    void chaves(int chave, const QList<int>& valores);
    // A stored boleto of the title.
    void gravado(int id, int titulo, const QByteArray& pdf = "%PDF gravado");

    std::unique_ptr<db::Database> banco;
    os::RecordingShell shell;
    QStringList executados; // "open <file>" / "print <file>"

private:
    TExecutaArquivo m_executorAnterior;
};
