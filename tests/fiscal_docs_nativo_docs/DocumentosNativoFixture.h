/*
 * Extends the after-invoicing fixture with the rows, screen steps and print hook that the document
 * printing tests share. SetUp seeds the charge kind, bank and account that titles refer to, and
 * diverts direct printing into `impressos`; TearDown puts the earlier printer back. A test adds
 * its titles, opens the NF-e tab or the load-list tab on its invoices, queues the dialogs it
 * expects in `script` and then presses the button. Chaves reads back the key lists kept in
 * KORDA.CLAUSULA_IN.
 */
#pragma once

#include "tests/fiscal_docs_nativo_after/PosFaturamentoNativoFixture.h"

#include "module/framework/U_Preview.h"
#include "platform/report/Document.h"
#include "platform/report/testing/PageTexts.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/PageControl.h"

#include <variant>
#include <vector>

// The in-process manager of company 1 with bank 237 (default account 20)
// and its kinds of charge: 1 "CA" (bill) and 2 "CO" (boleto); prints
// without a dialog recorded.
class DocumentosNativoTest : public PosFaturamentoNativoTest {
protected:
    void SetUp() override
    {
        PosFaturamentoNativoTest::SetUp();
        exec(QStringLiteral("INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) "
                            "VALUES (2, 'COBRANÇA BANCÁRIA', 'CO')"));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.BANCO (CODIGO_BANCO, NOME, SEQUENCIAL_CONTA_CORRENTE, "
                            "TIPO_NUMERACAO_BOLETO, NUMERO_BOLETO) VALUES (237, 'BRADESCO', 20, 'B', 0)"));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, "
                            "DIGITO) VALUES (20, '22045', '7')"));
        exec(
            QStringLiteral("INSERT INTO KORDA.EMPRESA_USUARIO (CODIGO_EMPRESA, USUARIO) VALUES (1, 'DEMO')"));
        // A row goes in only when the table has none, so that a test's UPDATE without a WHERE has
        // a row to change and an existing row is not doubled.
        if (Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA.CONFIG_KORDA")) == u"0")
            exec(QStringLiteral("INSERT INTO KORDA.CONFIG_KORDA (CODIGO_PAIS_EMPRESA) VALUES (1058)"));
        // The hook captures this object, so it must not stay installed after the test; the one it
        // replaces is kept for TearDown.
        anterior = DefineImpressoraDireta([this](const report::Document& d) { impressos.push_back(d); });
    }
    void TearDown() override
    {
        DefineImpressoraDireta(anterior);
        PosFaturamentoNativoTest::TearDown();
    }

    // The title's number is its sequence as text, since arg fills both places of %1: Titulo(801,
    // 701, 1) gives title '801' of note 701. A filled DATA_BAIXA is what marks it as written off.
    void Titulo(int sequencial, int notaSaida, int especie, bool baixado = false)
    {
        exec(QStringLiteral(
                 "INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
                 "VALOR, CODIGO_CLIENTE, CODIGO_EMPRESA, ID_ESPECIE_COBRANCA, CODIGO_BANCO, "
                 "DATA_VENCIMENTO, DATA_BAIXA) VALUES (%1, '%1', 100, 77, 1, %2, 237, SYSDATE + 30, "
                 "%3)")
                 .arg(sequencial)
                 .arg(especie)
                 .arg(baixado ? QStringLiteral("SYSDATE") : QStringLiteral("NULL")));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                            "SEQUENCIAL_NOTA_SAIDA) VALUES (%1, %2)")
                 .arg(sequencial)
                 .arg(notaSaida));
    }
    // Ordered by NUMERO and not by insertion, so callers can compare with a fixed list; a key
    // without rows gives an empty list.
    QStringList Chaves(int chave)
    {
        db::Query q(banco.get());
        q.SQL.Add(QStringLiteral("SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = %1 ORDER BY NUMERO")
                      .arg(chave));
        q.Open();
        QStringList r;
        for (; !q.Eof(); q.Next())
            r << q.Fields(0).AsString();
        return r;
    }
    // The NF-e tab shown on the NF-e.
    void NaAbaNFe(int id)
    {
        tela->nucleo().mostraSomente(TAbaEdoc::NFe);
        tela->PageControl1->setActivePage(tela->TabSheetNFe);
        tela->nucleo().abreNFe(id);
    }
    // The load-list tab on the load lists, every invoice ticked.
    void NaAbaRomaneio(std::initializer_list<int> romaneios)
    {
        // List 14 is emptied first, so a second call in the same test replaces the load lists:
        // {77} and later {77, 78} leave 77 in it once.
        LimpaClausulaIn(14);
        for (int r : romaneios)
            InsereClausulaIn(14, rtl::Variant(r));
        tela->nucleo().mostraSomente(TAbaEdoc::Romaneio);
        tela->PageControl1->setActivePage(tela->TabSheetRomaneio);
        tela->nucleo().abreRomaneio();
        db::Query& lista = tela->nucleo().Q_Romaneio();
        for (lista.First(); !lista.Eof(); lista.Next()) {
            // Ticks go on the rows abreRomaneio has just loaded, so this loop has to follow it.
            lista.Edit();
            lista.FieldByName(QStringLiteral("SEL")).SetAsInteger(1);
            lista.Post();
        }
    }
    // "Documentos" pressed; a refusal's silent abort ends it.
    void Documentos()
    {
        try {
            // The handler is called directly, so its exception reaches this catch. Other errors
            // still pass on to the test, which may catch them itself.
            tela->btnDocumentosClick(tela->btnDocumentos);
        } catch (const rtl::AbortException&) {
        }
    }
    // Dialogs are queued here before the action that opens them; pending() at zero afterwards
    // proves that each one appeared.
    ui::testing::DialogScript script;
    std::vector<report::Document> impressos;
    TImpressoraDireta anterior;
};
