// The editor is built once and shows invoice after invoice: what one
// invoice set on it (the nature of its taxes, its item's supplier code, the
// locks of an imported invoice) must not reach the next one, and opening
// and browsing an invoice changes nothing.
#include "EditorEstado.h"
#include "PercorreAbas.h"
#include "WorkspaceFixture.h"

#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Impostos.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_editor/U_Nota_Entrada_Referencias.h"
#include "module/invoice_editor/U_Nota_Entrada_Titulos.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace Qt::StringLiterals;

class EditorReabertoTest : public WorkspaceTest {
protected:
    // Opens the invoice in the editor from the list, works on it and leaves
    // it with "Sair".
    void Altera(int nota, ui::testing::DialogScript& script,
                const std::function<void(TF_Nota_Entrada_Detalhe_Novo&)>& acao)
    {
        ASSERT_TRUE(ws->Q_Nota_Entrada.Locate(u"SEQUENCIAL_NOTA_ENTRADA"_s, {rtl::Variant(nota)}));
        bool aberta = false;
        script.expectForm<TF_Nota_Entrada_Detalhe_Novo>([&](TF_Nota_Entrada_Detalhe_Novo& f) {
            aberta = true;
            acao(f);
            f.B_Sair->click();
            return ui::mrNone;
        });
        ws->B_Altera->click();
        EXPECT_TRUE(aberta);
    }

    // Every column of the rows a query selects, one line per row.
    QStringList Linhas(const QString& sql)
    {
        db::Query q(banco.get());
        q.SQL.Add(sql);
        q.Open();
        QStringList linhas;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList campos;
            for (int i = 0; i < q.FieldCount(); ++i)
                campos << q.Fields(i).FieldName() + u'=' + q.Fields(i).AsString();
            linhas << campos.join(u'|');
        }
        return linhas;
    }

    // The columns that differ between two readings of the same rows, as
    // "row's first column: column before → after".
    static QStringList Diferencas(const QStringList& antes, const QStringList& depois)
    {
        if (antes.size() != depois.size())
            return {u"%1 linhas antes, %2 depois"_s.arg(antes.size()).arg(depois.size())};
        QStringList diferencas;
        for (qsizetype l = 0; l < antes.size(); ++l) {
            const QStringList a = antes[l].split(u'|'), d = depois[l].split(u'|');
            for (qsizetype c = 0; c < a.size() && c < d.size(); ++c)
                if (a[c] != d[c])
                    diferencas << a[0] + u": "_s + a[c] + u" → "_s + d[c].section(u'=', 1);
        }
        return diferencas;
    }

    TF_Nota_Entrada_Novo* ws = nullptr;
};

// 1520 shown fresh, then the imported invoice 415 (its weights, commitment
// and transport locked), then 1520 again: the second 1520 is the first.
TEST_F(EditorReabertoTest, UmaNotaMostradaDepoisDeOutraEhAMesmaQueSozinha)
{
    ws = &Abre();
    ui::testing::DialogScript script;
    EstadoEditor sozinha, depois;
    Altera(1, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) { sozinha = LeEstadoEditor(f, script); });
    EXPECT_EQ(sozinha.natureza, u"0"_s);
    EXPECT_TRUE(sozinha.nomeNatureza.isEmpty());
    EXPECT_FALSE(sozinha.divergencia);
    EXPECT_TRUE(sozinha.pesoLiquido && sozinha.pesoBruto && sozinha.empenho);
    EXPECT_FALSE(sozinha.codigoDoItem.isEmpty());
    EXPECT_EQ(sozinha.codigoFabricante, sozinha.codigoDoItem);
    Altera(6, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        EXPECT_FALSE(f.Totais->DBEditPesoLiquido->isEnabled()) << "an imported invoice keeps its weights";
        EXPECT_FALSE(f.Referencias->DBEdit23->isEnabled());
    });
    Altera(1, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) { depois = LeEstadoEditor(f, script); });
    EXPECT_EQ(depois, sozinha);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// 1520's payments already settle its whole value: "Adicionar" has nothing
// left to pay, so it creates no title and says nothing.
TEST_F(EditorReabertoTest, AdicionarNaNotaJaPagaNaoCriaTitulo)
{
    ws = &Abre();
    const auto titulos = [this] {
        return scalar(u"SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 1"_s);
    };
    const QString antes = titulos();
    ASSERT_EQ(scalar(u"SELECT NVL(SUM(VALOR_PAGO), 0) - 18450.75 FROM KORDA_MAT.VENCIMENTOS_NOTA "
                     u"WHERE SEQUENCIAL_NOTA_ENTRADA = 1"_s),
              u"0"_s);
    ui::testing::DialogScript script;
    Altera(1, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        f.PageControl1->setActivePage(f.TabSheetCusto);
        f.PageControl1Change(f.PageControl1);
        ASSERT_TRUE(f.Titulos->b_add_vencimento->isEnabled());
        f.Titulos->b_add_vencimento->click();
    });
    EXPECT_EQ(script.texts(), QStringList());
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(titulos(), antes);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Demo invoice 2 opened, every tab of the editor shown, each item's form
// opened with every page brought forward and closed with "Sim" to the
// question every changed item's close asks, the editor left: no other
// message, and its rows as they were (the items are stored as they stood).
TEST_F(EditorReabertoTest, ANota2AbertaEPercorridaNaoMudaNada)
{
    ws = &Abre();
    // A stored item has its taxation lines generated again: they are
    // compared without their keys.
    const auto linhas = [this] {
        QStringList tributacao = Linhas(u"SELECT * FROM KORDA_MAT.TRIBUTACAO_ENTRADA "
                                        u"WHERE SEQUENCIAL_NOTA_ENTRADA = 2"_s);
        for (QString& l : tributacao)
            l = l.section(u'|', 1);
        tributacao.sort();
        return Linhas(u"SELECT * FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2"_s) +
               Linhas(u"SELECT * FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2 "
                      u"ORDER BY SEQUENCIAL_ITEM_ENTRADA"_s) +
               tributacao;
    };
    const QStringList antes = linhas();
    ASSERT_EQ(antes.filter(u"SEQUENCIAL_ITEM_ENTRADA="_s).size(), 2);
    ui::testing::DialogScript script;
    QStringList abas, paginas;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        abas = PercorreAbas(f);
        for (int item : {800001, 800002}) {
            ASSERT_TRUE(f.Q_Item_Entrada.Locate(u"SEQUENCIAL_ITEM_ENTRADA"_s, {rtl::Variant(item)}));
            script.expectForm<TF_Nota_Entrada_Detalhe_Item_Novo>(
                [&](TF_Nota_Entrada_Detalhe_Item_Novo& form) {
                    paginas << PercorreAbas(form);
                    return ui::mrCancel;
                });
            script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrYes);
            f.Itens->b_modifica_item->click();
        }
    });
    EXPECT_TRUE(abas.contains(u"TabSheetImpostos"_s)) << abas.join(u' ').toStdString();
    EXPECT_TRUE(paginas.contains(u"TS_Patrimonio"_s)) << paginas.join(u' ').toStdString();
    EXPECT_EQ(script.texts().join(u'\n').toStdString(),
              "Dados alterados. Deseja gravar o registro?\nDados alterados. Deseja gravar o registro?");
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Diferencas(antes, linhas()).join(u'\n').toStdString(), "");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// 1520's items list their purchase quantity, and quantity times the unit
// price is the value shown beside them.
TEST_F(EditorReabertoTest, OsItensDa1520MostramSuaQuantidade)
{
    ws = &Abre();
    ui::testing::DialogScript script;
    QStringList linhas;
    Altera(1, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        f.PageControl1->setActivePage(f.TabSheetItens);
        f.PageControl1Change(f.PageControl1);
        ui::DatasetModel& m = *f.Itens->grd_ItensEntrada->model();
        for (int linha = 0; linha < m.rowCount(); ++linha) {
            QStringList celulas;
            for (const char* campo : {"CODIGO_MATERIAL", "QUANTIDADE_CONVERSAO", "CODIGO_UNIDADE_MEDIDA",
                                      "VALOR_UNITARIO_ITEM", "VALOR_TOTAL"})
                celulas << m.data(m.index(linha, m.columnOf(QString::fromUtf8(campo))), Qt::DisplayRole)
                               .toString();
            linhas << celulas.join(u" | ");
        }
    });
    EXPECT_EQ(linhas, (QStringList{u"90001 | 1.200,0000 | KG | 10,0000000 | 12.000,00"_s,
                                   u"90002 | 480,0000 | UN | 13,4390630 | 6.450,75"_s}));
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}
