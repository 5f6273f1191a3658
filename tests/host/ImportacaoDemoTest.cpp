// The README's showcase import, as a clerk walks it on the demo the host
// opens: the workspace from its export, NF-e 30105 of EMBALAGENS PANTANAL
// ticked on the "Importação XML" tab, "&Gerar Nota Entrada", the mapping
// form filled and imported, then a search of the invoice list.

#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo_Importacao.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/host/HostDemoFixture.h"
#include "tests/ui/UiTest.h"
#include "tests/workspace/EditorEstado.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QString valor(db::Database& banco, const QString& sql)
{
    db::Query q(&banco);
    q.SQL.Add(sql);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

// How the clerk gives the tape its material, on the form shown.
using Mapeamento = std::function<void(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&)>;

void importaVitrine(const Mapeamento& mapeiaFita)
{
    HostDemo demo;
    QString erro;
    ASSERT_TRUE(demo.start(erro)) << erro.toStdString();
    ModuleLibrary& library = demo.library;
    db::Database& banco = demo.session.database();
    QStringList& errors = demo.errors;
    // Whatever the case finds, the workspace goes before the demo's LibExit.
    const struct Saida {
        ~Saida()
        {
            delete F_Nota_Entrada_Novo;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    } saida{};

    auto open = reinterpret_cast<ModuleLibrary::WorkspaceFn>(library.symbol("Ex_F_Nota_Entrada_Novo"));
    ASSERT_NE(open, nullptr);
    open(nullptr, 0);
    ASSERT_NE(F_Nota_Entrada_Novo, nullptr);
    TF_Nota_Entrada_Novo& ws = *F_Nota_Entrada_Novo;
    QApplication::processEvents();

    // The intake tab lists the document; the clerk ticks it.
    ws.pgPrincipal->setActivePage(ws.tsImportacaoXML);
    ws.pgPrincipalChange(ws.pgPrincipal);
    const QString chave =
        valor(banco, u"SELECT CHAVE FROM KORDA_FIS.MDE_CONSULTARETORNO WHERE ID_MDECONSULTARETORNO = 24"_s);
    ASSERT_EQ(chave.size(), 44);
    db::Query& lista = ws.Q_ImportaXML;
    bool marcada = false;
    for (lista.First(); !lista.Eof(); lista.Next())
        if (lista.FieldByName(u"CHAVE"_s).AsString() == chave) {
            lista.Edit();
            lista.FieldByName(u"CHECK"_s).SetAsInteger(1);
            lista.Post();
            marcada = true;
        }
    ASSERT_TRUE(marcada);

    ui::testing::DialogScript script;
    bool importada = false;
    script.expectForm<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(
        [&](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f) {
            f.edt_Data->setText(QDate::currentDate().toString(u"dd/MM/yyyy"_s));
            f.edt_DataExit(f.edt_Data);
            f.edt_CategoriaEntrada->setText(u"1"_s);
            f.edt_CategoriaEntradaExit(f.edt_CategoriaEntrada);
            EXPECT_EQ(f.Motor.RxMemoryData.RecordCount(), 3);
            // The tape has no mapping yet: the clerk gives it a material.
            mapeiaFita(f);
            f.B_Grava->click();
            importada = true;
            return ui::mrOk;
        });
    script
        .expect(u"Foram localizados adiantamentos lançados para esse fornecedor. Deseja selecionar os "
                u"títulos para adicionar na Nota Entrada?"_s)
        .answer(ui::mrNo);
    script.expect(u"Documento 30105 - Dados Importados com sucesso."_s).withTitle(u"Informação"_s);
    // The editor opens on the imported invoice, closed by the import.
    QString substituicao, total, situacao, fabricanteDaChapa;
    script.expectForm<TF_Nota_Entrada_Detalhe_Novo>([&](TF_Nota_Entrada_Detalhe_Novo& f) {
        // The plate's row shows the supplier's code the document gives it.
        if (f.Q_Item_Entrada.Locate(u"CODIGO_MATERIAL"_s, {rtl::Variant(1001)}))
            fabricanteDaChapa = f.Itens->ItemForm()->Edit1->text();
        substituicao = f.Totais->DBEdit26->text();
        total = f.Totais->DBEdit10->text();
        situacao = f.MainTable->FieldByName(u"SITUACAO"_s).AsString();
        // The clerk looks at its taxes, whose nature the box takes.
        f.PageControl1->setActivePage(f.TabSheetImpostos);
        f.PageControl1Change(f.PageControl1);
        EXPECT_NE(f.Impostos->Edit1->currentText(), u"0"_s);
        f.B_Sair->click();
        return ui::mrNone;
    });
    ws.Importacao->b_importa_nota->click();
    EXPECT_TRUE(importada);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(errors.join(u" | "_s).toStdString(), "");
    EXPECT_EQ(substituicao.toStdString(), "75,60");
    EXPECT_EQ(total.toStdString(), "2.210,00");
    EXPECT_EQ(situacao.toStdString(), "F");
    EXPECT_EQ(fabricanteDaChapa.toStdString(), "CHP-3MM");

    const QString nota = valor(banco, u"SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA WHERE "
                                      u"CHAVE_ACESSO_NFE = '"_s +
                                          chave + u"'"_s);
    ASSERT_FALSE(nota.isEmpty());
    db::Query cabecalho(&banco);
    cabecalho.SQL.Add(u"SELECT * FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = "_s + nota);
    cabecalho.Open();
    const auto campo = [&cabecalho](const char* nome) {
        return cabecalho.FieldByName(QString::fromUtf8(nome)).AsFloat();
    };
    EXPECT_EQ(campo("SUBSTITUICAO_ICMS"), 75.60);
    EXPECT_EQ(campo("VALOR_IPI"), 25.00);
    EXPECT_EQ(campo("TOTAL_PRODUTOS"), 2109.40);
    EXPECT_EQ(campo("VALOR_TOTAL"), 2210.00);
    EXPECT_EQ(cabecalho.FieldByName(u"SITUACAO"_s).AsString().toStdString(), "F");

    // The plate's item carries the IPI the document charges, in its total too.
    EXPECT_EQ(valor(banco, u"SELECT VALOR_IPI FROM KORDA_MAT.ITEM_ENTRADA WHERE CODIGO_MATERIAL = 1001 "
                           u"AND SEQUENCIAL_NOTA_ENTRADA = "_s +
                               nota)
                  .toStdString(),
              "25");
    EXPECT_EQ(valor(banco, u"SELECT VALOR_TOTAL FROM KORDA_MAT.ITEM_ENTRADA WHERE CODIGO_MATERIAL = 1001 "
                           u"AND SEQUENCIAL_NOTA_ENTRADA = "_s +
                               nota)
                  .toStdString(),
              "525");

    // Its two instalments fall due 30 and 60 days after the issue.
    db::Query titulos(&banco);
    titulos.SQL.Add(u"SELECT TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') FROM KORDA_FIN.TITULO_PAGAR WHERE "
                    u"SEQUENCIAL_NOTA_ENTRADA = "_s +
                    nota + u" ORDER BY DATA_VENCIMENTO"_s);
    titulos.Open();
    QStringList vencimentos;
    for (; !titulos.Eof(); titulos.Next())
        vencimentos << titulos.Fields(0).AsString();
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(vencimentos, QStringList({hoje.addDays(30).toString(u"dd/MM/yyyy"_s),
                                        hoje.addDays(60).toString(u"dd/MM/yyyy"_s)}));

    // Back on the invoice list, a search for 1520 finds it.
    ws.pgPrincipal->setActivePage(ws.tsNotasEntrada);
    ws.pgPrincipalChange(ws.pgPrincipal);
    ws.ComboCampo->setCurrentIndex(0);
    ws.ComboOperador->setCurrentText(u"="_s);
    ws.Word_Search->setText(u"1520"_s);
    ws.btnLocaliza->click();
    EXPECT_EQ(ws.Q_Nota_Entrada.RecordCount(), 1);
    EXPECT_EQ(ws.Q_Nota_Entrada.FieldByName(u"NOTA_ENTRADA"_s).AsString().toStdString(), "1520");

    // The same editor shows 1520 as it shows it on its own: nothing of the
    // imported invoice stays on it.
    ui::testing::DialogScript depois;
    EstadoEditor mostrado;
    depois.expectForm<TF_Nota_Entrada_Detalhe_Novo>([&](TF_Nota_Entrada_Detalhe_Novo& f) {
        mostrado = LeEstadoEditor(f, depois);
        f.B_Sair->click();
        return ui::mrNone;
    });
    ws.B_Altera->click();
    EXPECT_EQ(depois.pending(), 0u);
    EXPECT_EQ(errors.join(u" | "_s).toStdString(), "");
    EstadoEditor sozinha;
    sozinha.natureza = u"0"_s;
    sozinha.pesoLiquido = sozinha.pesoBruto = sozinha.empenho = true;
    sozinha.codigoFabricante = sozinha.codigoDoItem = u"F-90001"_s;
    EXPECT_EQ(mostrado, sozinha);
}

// The tape's row in the grid, found by the supplier's code it shows.
int linhaDaFita(ui::DataGrid& grade)
{
    ui::DatasetModel* m = grade.model();
    for (int linha = 0; linha < m->rowCount(); ++linha)
        if (m->valueAt(linha, u"ProdutoDe"_s).toString() == u"FITA-48")
            return linha;
    return -1;
}

// Types the material into the tape's cell, as the clerk does: the cell
// chosen, the digits typed (the first one opens the cell's editor), then
// the key that leaves it.
Mapeamento digitaMaterial(Qt::Key saida)
{
    return [saida](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f) {
        ui::DataGrid& grade = *f.cxGrid1;
        QTableView* vista = grade.view();
        const int linha = linhaDaFita(grade);
        const int coluna = grade.model()->columnOf(u"ProdutoPara"_s);
        ASSERT_GE(linha, 0);
        ASSERT_GE(coluna, 0);
        vista->setFocus();
        vista->setCurrentIndex(grade.model()->index(linha, coluna));
        QTest::keyClick(vista, Qt::Key_1);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(vista->viewport()->isAncestorOf(editor)) << "the first digit opens the cell's editor";
        QTest::keyClicks(editor, u"005"_s);
        QTest::keyClick(editor, saida);
        // Enter commits once the events queued by the editor have run.
        QApplication::processEvents();
        TDeParaMotor& m = f.Motor;
        ASSERT_TRUE(m.RxMemoryData.Locate(u"ProdutoDe"_s, {rtl::Variant(u"FITA-48"_s)}));
        EXPECT_EQ(m.Campo("ProdutoPara").AsString(), u"1005");
        EXPECT_EQ(m.Campo("CodigoAlmoxarifado").AsInteger(), 20) << "the warehouse lands on the tape's row";
        // Every other row keeps its own material and warehouse.
        for (m.RxMemoryData.First(); !m.RxMemoryData.Eof(); m.RxMemoryData.Next()) {
            const QString de = m.Campo("ProdutoDe").AsString();
            if (de != u"FITA-48") {
                EXPECT_NE(m.Campo("ProdutoPara").AsString(), u"1005") << de.toStdString();
            }
        }
    };
}

} // namespace

TEST(HostImport, TheShowcaseDocumentImportsThroughTheFormAndTheListSearchesAgain)
{
    importaVitrine([](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f) {
        TDeParaMotor& m = f.Motor;
        EXPECT_TRUE(m.RxMemoryData.Locate(u"ProdutoDe"_s, {rtl::Variant(u"FITA-48"_s)}));
        m.Atribui("ProdutoPara", u"1005"_s);
        m.RxMemoryData.Post();
    });
}

// The README's road: the material typed into the tape's cell and the cell
// left with Tab or with Enter. The grid is sorted on the material, so the
// commit moves the row while its editor is open.
TEST(HostImport, TheShowcaseMaterialTypedIntoTheGridLandsOnTheTapesRow)
{
    for (Qt::Key saida : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(saida == Qt::Key_Tab ? "Tab" : "Enter");
        QtMessages qt(u"editor"_s);
        importaVitrine(digitaMaterial(saida));
        EXPECT_EQ(qt.messages.join(u" | "_s).toStdString(), "");
    }
}
