/*
 * Gives the add action's tests a known invoice, a way into its editor and direct access to the
 * rows behind it. A test seeds its data, queues dialog answers in a script and passes NaNota a
 * callback, which runs while the editor is open on the payables tab. SalvaTitulo only queues an
 * answer, so it must be called before the click that opens the title form. Results are read back
 * with Linhas, which goes to the database rather than to the editor's datasets.
 */
#pragma once

#include "../invoice_titulos/TitulosFixture.h"

#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Titulos_Compensacao.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/rtl/FormatDateTime.h"

// Invoice 2 (88231, supplier 102, total 3,120.00) without payables, and the
// helpers of the add action's tests.
class AdicionaTituloTest : public TitulosTest {
protected:
    void SetUp() override
    {
        // An override replaces the base SetUp, so the base is called explicitly, and first,
        // because the deletes work on the data it prepares.
        TitulosTest::SetUp();
        SemTitulos();
        // The contract instalments of supplier 102 would be offered as advances.
        Executa("DELETE FROM KORDA_FIN.TITULO_PAGAR WHERE ORIGEM IN ('A', 'T')");
    }

    // Runs `acao` on the shown editor of invoice 2 on its payables tab, then closes it.
    void NaNota(ui::testing::DialogScript& script,
                const std::function<void(TF_Nota_Entrada_Detalhe_Novo&)>& acao, int nota = 2)
    {
        // The editor reference is only meant for use inside the callback. B_Sair is clicked after
        // `acao`, so any prompt that closing would raise has to be queued or avoided there.
        Altera(nota, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            NaAba(f);
            acao(f);
            f.B_Sair->click();
        });
    }

    // The header's total as its parts give it: all in the products' value.
    static void Total(TF_Nota_Entrada_Detalhe_Novo& f, double total)
    {
        db::Query& n = *f.MainTable;
        // FindField lets a part that the query does not have be skipped, while the two totals
        // below are required.
        for (const char* campo : {"FRETE", "DESPESAS_ACESSORIAS", "VALOR_IPI", "VICMSMONORETEN",
                                  "SUBSTITUICAO_ICMS", "VALOR_SERVICO", "DESCONTOS"})
            if (db::Field* c = n.FindField(QString::fromUtf8(campo)))
                c->SetAsFloat(0);
        n.FieldByName(u"TOTAL_PRODUTOS"_s).SetAsFloat(total);
        n.FieldByName(u"VALOR_TOTAL"_s).SetAsFloat(total);
    }

    // The detail form saves what the add action proposed (after `ajuste`).
    void SalvaTitulo(ui::testing::DialogScript& script,
                     const std::function<void(TF_Titulo_Pagar_Detalhe&)>& ajuste = {})
    {
        // `ajuste` is captured by value because the handler runs after SalvaTitulo has returned,
        // when a temporary argument is already gone.
        script.expectForm<TF_Titulo_Pagar_Detalhe>([ajuste](TF_Titulo_Pagar_Detalhe& d) {
            // Calling an empty std::function throws, so the default argument has to be tested
            // first.
            if (ajuste)
                ajuste(d);
            d.B_GravaClick(d.B_Grava);
            return ui::mrOk;
        });
    }

    // Rows of a query as "a|b|c".
    QStringList Linhas(const QString& sql)
    {
        db::Query q(banco.get());
        q.SQL.SetText(sql);
        q.Open();
        QStringList linhas;
        for (; !q.Eof(); q.Next()) {
            QStringList l;
            for (int i = 0; i < q.FieldCount(); ++i)
                l << q.Fields(i).AsString();
            linhas << l.join(u'|');
        }
        return linhas;
    }

    // Entries read as origin and value, such as "M|3120". Advances attached only through
    // VENCIMENTOS_NOTA are not listed.
    QStringList TitulosDaNota()
    {
        return Linhas(u"SELECT ORIGEM, VALOR FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 2 "
                      u"ORDER BY SEQUENCIAL_TITULO_PAGAR"_s);
    }

    // The date comes back as a number of days, so tests can write Entrada() + 10 for ten days
    // later.
    double Entrada()
    {
        return Valor("SELECT DATA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2")
            .toDateTime();
    }

    // An advance title of supplier `fornecedor` in company `empresa`, paid or not.
    double Adiantamento(const char* numero, double valor, bool liquidado, int fornecedor = 102,
                        int empresa = 1, int ordem = 0)
    {
        // Each insert raises the count by one, so successive calls get different keys, which the
        // advance and its title share. Deleting titles between two calls can repeat a key.
        const double chave = 9000 + Valor("SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR").toFloat();
        banco->Execute(
            u"INSERT INTO KORDA_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, CODIGO_EMPRESA, "
            u"CODIGO_FORNECEDOR, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, VALOR) VALUES ("_s +
            QString::number(chave) + u", "_s + QString::number(empresa) + u", "_s +
            QString::number(fornecedor) + u", "_s + (ordem ? u"2026"_s : u"0"_s) + u", "_s +
            QString::number(ordem) + u", "_s + QString::number(valor) + u")"_s);
        // DATA_BAIXA alone tells a paid advance from an open one. QString::number prints a double
        // with six significant digits, so keep the amounts and keys within that.
        banco->Execute(
            u"INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, ORIGEM, CODIGO_EMPRESA, "
            u"CODIGO_FORNECEDOR, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, DATA_BAIXA, "
            u"ID_ADIANTAMENTO_FORNECEDOR, SEQUENCIAL_ESPECIE_TITULO, ID_ESPECIE_TITULO) VALUES ("_s +
            QString::number(chave) + u", 'A', "_s + QString::number(empresa) + u", "_s +
            QString::number(fornecedor) + u", '"_s + QString::fromUtf8(numero) +
            u"', TRUNC(SYSDATE) - 40, TRUNC(SYSDATE) - 30, "_s + QString::number(valor) + u", "_s +
            (liquidado ? u"TRUNC(SYSDATE) - 30"_s : u"NULL"_s) + u", "_s + QString::number(chave) +
            u", 1, 1)"_s);
        return chave;
    }
};
