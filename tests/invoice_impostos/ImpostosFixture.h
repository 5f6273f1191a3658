#pragma once

#include "tests/invoice_editor/EditorFixture.h"

#include "hostdb/ImpostosDemoData.h"
#include "hostdb/ItensDemoData.h"
#include "hostdb/SecaoItensDemoData.h"
#include "hostdb/standins/TributacaoStandIns.h"
#include "module/invoice_editor/U_Nota_Entrada_Impostos.h"
#include "module/invoice_editor/U_Nota_Entrada_Partes.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

// The demo's invoice 2 (open, company 1 in MS, supplier in SP, category 1
// not of freight) with its items 800001 and 800002 of nature 2101, their
// generated taxation lines, a typed exempt ICMS line and an IRRF
// withholding; the taxes tab of the editor opened on it.
class ImpostosTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Executa("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES "
                "(1001, 'CHAPA DE AÇO', 'KG'), (1003, 'PARAFUSO', 'UN'), (1004, 'POLIPROPILENO', 'KG'), "
                "(1005, 'CAIXA DE PAPELÃO', 'UN')");
        hostdb::fillItensDemoData(*banco);
        hostdb::fillSecaoItensDemoData(*banco);
        hostdb::fillImpostosDemoData(*banco);
        // The category books the items' taxes as well (the taxation group shows).
        Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET LIVRO_FISCAL = 1");
    }

    void TearDown() override
    {
        hostdb::registerTributacaoStandIns();
        EditorTest::TearDown();
    }

    // Opens invoice `nota` on the taxes tab, where `acao` works; the header
    // is left unstored.
    void NaAba(int nota, ui::testing::DialogScript& script,
               const std::function<void(TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Impostos&)>& acao)
    {
        Altera(nota, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            ASSERT_NE(f.Impostos, nullptr);
            f.PageControl1->setActivePage(f.TabSheetImpostos);
            f.PageControl1Change(f.PageControl1);
            acao(f, *f.Impostos);
            if (dados->Q_Nota_Entrada.State() != db::DataSetState::Browse)
                dados->Q_Nota_Entrada.Cancel();
            f.B_Sair->click();
        });
        EXPECT_EQ(script.pending(), 0u);
    }

    int Linhas(int nota, const char* origem)
    {
        return Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_MAT.TRIBUTACAO_ENTRADA WHERE "
                                    "SEQUENCIAL_NOTA_ENTRADA = %1 AND NVL(ORIGEM, 'A') = '%2'")
                         .arg(nota)
                         .arg(QString::fromUtf8(origem)))
            .toInt();
    }

    // Replaces invoice 2's items by items of the given values (keys 900001...,
    // materials 1001...), none marked as changed by hand, and sets the
    // header's products total to their sum.
    void ItensDeValores(std::initializer_list<double> valores)
    {
        Executa("DELETE FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
        double total = 0;
        int i = 0;
        for (double v : valores) {
            banco->Execute(
                QStringLiteral(
                    "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                    "CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, QUANTIDADE_UND, VALOR_MERCADORIA, "
                    "VALOR_TOTAL, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, ICMS, "
                    "REDUCAO_ICMS, BASE_CALCULO_ICMS, SITUACAO_TRIBUTARIA_IPI, SITUACAO_TRIBUTARIA_PIS, "
                    "SITUACAO_TRIBUTARIA_COFINS) VALUES (%1, 2, %2, 20, 2, 2, %3, %3, 2101, '000', 12, 0, "
                    "%3, '00', '50', '50')")
                    .arg(900001 + i)
                    .arg(1001 + i)
                    .arg(v));
            total += v;
            ++i;
        }
        banco->Execute(
            QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = %1, VALOR_SERVICO = 0, "
                           "DESCONTOS = 0, DESPESAS_ACESSORIAS = 0 WHERE SEQUENCIAL_NOTA_ENTRADA = 2")
                .arg(total));
        m_total = total;
    }

    // The header as the products edit left it (the workspace's list was read before).
    void CabecalhoDosItens()
    {
        F("TOTAL_PRODUTOS").SetAsFloat(m_total);
        F("VALOR_SERVICO").SetAsFloat(0);
        F("DESCONTOS").SetAsFloat(0);
        F("DESPESAS_ACESSORIAS").SetAsFloat(0);
        editor->new_total_produtos = editor->old_total_produtos = m_total;
        editor->new_descontos = editor->old_descontos = 0;
        editor->new_despesas_acessorias = editor->old_despesas_acessorias = 0;
    }

    double Item(int item, const char* coluna)
    {
        return Valor(
                   QStringLiteral("SELECT %1 FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = %2")
                       .arg(QString::fromUtf8(coluna))
                       .arg(item))
            .toFloat();
    }

    double m_total = 0;
};
