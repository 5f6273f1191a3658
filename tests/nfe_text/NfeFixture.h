#pragma once

#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais_Arquivos.h"
#include "module/invoice_entry/U_NFe.h"

#include "hostdb/HostDb.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Routines.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>

// Failures show texts as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// A fresh in-memory host database handed to the module, with one company
// (1, in Cascavel/PR), its NF-e parameters (emitter type 2, test
// environment, a temporary target folder), a supplier in São Paulo, an
// entry category of model 55 and a material; the NF-e text is written into
// the temporary folder.
class NfeTest : public ::testing::Test {
public:
    struct TItem {
        const char* cstIcms = "'000'";
        const char* cstIpi = "'050'";
        const char* cstPis = "'001'";
        const char* cstCofins = "'001'";
        const char* reducao = "NULL";
        const char* detalhes = "NULL";
    };

protected:
    void SetUp() override;
    void TearDown() override;

    sqlite3* sqlite() const { return static_cast<sqlite3*>(banco->Handle()); }
    void exec(const QString& sql);
    void exec(const char* sql) { exec(QString::fromUtf8(sql)); }
    QString scalar(const QString& sql);
    QString scalar(const char* sql) { return scalar(QString::fromUtf8(sql)); }
    static void run(const std::function<void()>& work);

    // An incoming supply invoice of the supplier with one item (material
    // 'M1', 2 x 10.00, ICMS CST 00 18 % on 20.00, IPI 50, PIS and COFINS 01).
    void notaEntrada(int sequencial, int numero, int fornecedor = 1);
    void item(int sequencialItem, int sequencialNota, const TItem& valores);
    void item(int sequencialItem, int sequencialNota) { item(sequencialItem, sequencialNota, TItem{}); }
    // A load invoice with its loading list (7), category and customer 1.
    void notaFaturamento(int sequencial, int numero);

    // Runs the generator as a caller does.
    void gera(const TNronf& notas, const QString& tpnf, double nfini = -1, int funcaoEmissor = 2);

    // The files of the target folder.
    QStringList arquivos() const;
    QByteArray conteudo(const QString& nome) const;

    std::unique_ptr<db::Database> banco;
    QTemporaryDir pasta;
    QStringList abertos; // what the browser opened
    TExecutaArquivo executorAnterior;
};
