/*
 * Shared ground for the print tests: before each test it builds an in-memory database, hands its
 * handle to the module and fills in the companies, parties, materials and title kinds that
 * invoices refer to. Tests then add invoices, items and titles through the insert helpers, call a
 * print routine with the recording printer, and read back printed text by row and column or stored
 * values by SQL. The helpers and the module work on the same database object. A test that expects
 * a dialog has to script its answer before it prints.
 */
#pragma once

#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/charprint/Printer.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/os/RecordingShell.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/main/FixtureSql.h"

#include <gtest/gtest.h>

#include <memory>

// An empty host database handed to the module with companies 1, 4 and 5, a
// category, client 10 (a company, CNPJ) and supplier 20 (a person, CPF),
// thirty materials named "MATERIAL 01" to "MATERIAL 30", the title kinds
// "DUP" (1) and "TIT" (2); a recording spooler, a dialog script and the
// host's print component.
class ImpressaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerStandIns();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        // The module object outlives a single call, so it is created only when absent. The
        // database is new for each test, which is why DBSync has to hand over the handle every
        // time.
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"));
        for (int empresa : {1, 4, 5})
            exec(QStringLiteral("INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (%1, "
                                "'EMPRESA %1')")
                     .arg(empresa));
        exec(QStringLiteral("INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, "
                            "DESCRICAO) VALUES (1, 'COMPRA')"));
        // The CNPJ is stored with punctuation and the postal code with its dash. CODIGO_ENTIDADE
        // is 42 while the client code is 10, so a print that takes the wrong one of the two shows
        // it.
        exec(QStringLiteral(
            "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, "
            "ENDERECO, NUMERO, BAIRRO, CEP, CIDADE, UF, TELEFONE) VALUES (10, 42, 'FRIGORIFICO CLIENTE "
            "LTDA', "
            "'04.252.011/0001-10', '283441019', 'RUA A', '10', 'VILA NOVA', '79000-000', 'CAMPO GRANDE', "
            "'MS', '3321-4455')"));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, TIPO_PESSOA) "
                            "VALUES (10, 10, 'J')"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, "
            "ENDERECO, NUMERO, BAIRRO, CEP, CIDADE, UF) VALUES (20, 7, 'JOSE PRODUTOR', '123.456.789-01', "
            "'ISENTO', 'SITIO B', 'S/N', 'RURAL', '79100-000', 'DOURADOS', 'MS')"));
        exec(QStringLiteral("INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, TIPO_PESSOA) "
                            "VALUES (20, 20, 'F')"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIN.ESPECIE_TITULO (ID_ESPECIE_TITULO, SEQUENCIAL_ESPECIE_TITULO, "
            "CODIGO_ESPECIE) "
            "VALUES (1, 1, 'DUP'), (2, 2, 'TIT')"));
        // The second argument is padded to two digits: m = 7 gives 'MATERIAL 07'.
        for (int m = 1; m <= 30; ++m)
            exec(QStringLiteral("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (%1, "
                                "'MATERIAL %2')")
                     .arg(m)
                     .arg(m, 2, 10, QLatin1Char('0')));
    }

    // googletest runs TearDown before it destroys the fixture's members, so the database object
    // still exists when LibExit runs.
    void TearDown() override { LibExit(); }

    void exec(const QString& sql) { teste::executa(*banco, sql); }

    QString Valor(const QString& sql) { return teste::valor(*banco, sql); }

    // Invoice `seq` numbered `numero` of a company for client 10 (or
    // supplier 20), total 1890,50, without carrier.
    void Nota(int seq, int numero, int empresa = 1, const QString& observacoes = QString(),
              double total = 1890.5)
    {
        db::Query q(banco.get());
        // The fixed 1810,5 of products and 80 of freight add up to the default total of 1890,5.
        // Passing another total changes VALOR_TOTAL alone. The dates are fixed too, so the tests
        // can compare the printed ones literally.
        q.SQL.SetText(QStringLiteral(
            "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, "
            "CODIGO_CLIENTE, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, DATA_EMISSAO, DATA_ENTRADA, "
            "TOTAL_PRODUTOS, VALOR_TOTAL, FRETE, OBSERVACOES, ESPECIE_VOLUMES, PESO_BRUTO, PESO_LIQUIDO) "
            "VALUES (:S, :N, :E, 10, 20, 1, TO_DATE('02/12/2026', 'DD/MM/YYYY'), "
            "TO_DATE('03/12/2026', 'DD/MM/YYYY'), 1810.5, :T, 80, :O, 'CX', 1250.4, 1200)"));
        q.ParamByName(QStringLiteral("S")).SetAsInteger(seq);
        q.ParamByName(QStringLiteral("N")).SetAsInteger(numero);
        q.ParamByName(QStringLiteral("E")).SetAsInteger(empresa);
        q.ParamByName(QStringLiteral("T")).SetAsFloat(total);
        // A null QString, the default, is stored as SQL NULL; an empty but non-null one goes in as
        // text.
        q.ParamByName(QStringLiteral("O"))
            .SetValue(observacoes.isNull() ? rtl::Variant() : rtl::Variant(observacoes));
        q.ExecSQL();
    }

    // `n` items of the invoice, material i with quantity i, unit value 2,5.
    void Itens(int seq, int n)
    {
        // The item id is seq * 100 + i, so item 2 of invoice 1 is 102. Item 101 of invoice 1 would
        // be 201, the id of the first item of invoice 2, so long invoices need a gap in the
        // numbering. The row total is i * 2.5, which gives 7,5 for item 3. SetUp stores thirty
        // materials, so an i above 30 names a code without a material row.
        for (int i = 1; i <= n; ++i)
            exec(QStringLiteral("INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, "
                                "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE_UND, UNIDADE_ENTRADA, "
                                "VALOR_UNITARIO_ITEM, VALOR_TOTAL, ICMS) VALUES (%1, %2, %3, %3, 'KG', 2.5, "
                                "%4, 12)")
                     .arg(seq * 100 + i)
                     .arg(seq)
                     .arg(i)
                     .arg(i * 2.5));
    }

    // A title of the invoice of kind TIT (or another), due on `vencimento`.
    void Parcela(int seq, int id, const QString& numero, const QString& vencimento, double valor,
                 int especie = 2)
    {
        db::Query q(banco.get());
        // The caller picks the title's id, which is not derived from the invoice as item ids are,
        // so titles of different invoices need different ids. The due date is text and must have
        // the form DD/MM/YYYY.
        q.SQL.SetText(QStringLiteral(
            "INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, "
            "NUMERO_TITULO, DATA_VENCIMENTO, VALOR, SEQUENCIAL_ESPECIE_TITULO) VALUES (:I, :S, :N, "
            "TO_DATE(:D, 'DD/MM/YYYY'), :V, :E)"));
        q.ParamByName(QStringLiteral("I")).SetAsInteger(id);
        q.ParamByName(QStringLiteral("S")).SetAsInteger(seq);
        q.ParamByName(QStringLiteral("N")).SetAsString(numero);
        q.ParamByName(QStringLiteral("D")).SetAsString(vencimento);
        q.ParamByName(QStringLiteral("V")).SetAsFloat(valor);
        q.ParamByName(QStringLiteral("E")).SetAsInteger(especie);
        q.ExecSQL();
    }

    // The text at a row and column of the last job's first page.
    QString At(int linha, int coluna, int tamanho) const
    {
        // Without a page the placeholder text comes back, so a comparison fails with a readable
        // value instead of indexing an empty list.
        return rd.pages().empty() ? QStringLiteral("<sem página>")
                                  : rd.pages()[0].textAt(linha, coluna, tamanho);
    }
    QString Linha(int linha) const
    {
        return rd.pages().empty() ? QStringLiteral("<sem página>") : rd.pages()[0].line(linha);
    }
    QString Uso(int seq)
    {
        // NVL turns a missing mark into '-', so the tests can tell an unmarked invoice from one
        // marked 'I' or 'N'.
        return Valor(QStringLiteral("SELECT NVL(USO_INTERNO, '-') FROM KORDA_MAT.NOTA_ENTRADA "
                                    "WHERE SEQUENCIAL_NOTA_ENTRADA = %1")
                         .arg(seq));
    }
    // The first print through a component shows the set-up.
    void EsperaSetup() { script.next().ofKind(ui::DialogKind::Print).answer(ui::mrOk); }

    // Members are destroyed in reverse order of declaration, so the database goes last, after the
    // printer, the script and the shell.
    std::unique_ptr<db::Database> banco;
    os::RecordingShell shell;
    ui::testing::DialogScript script;
    charprint::Printer rd;
};
