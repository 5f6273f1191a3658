#include "TituloFixture.h"

#include "hostdb/TituloHistoricoDemoData.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "module/payables/U_Titulo_Pagar_Ocorrencia.h"
#include "module/payables/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "platform/db/Params.h"
#include "platform/os/RecordingShell.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldText.h"
#include "platform/ui/PageControl.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

namespace {

// The editor opened for change on one stored title, shown as its opener
// shows it, with the attachments, occurrences and payments the tests add.
class PaginasTituloTest : public TituloTest {
public:
    QString NotaDe(const QString& numero)
    {
        return Valor(u"SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '"_s +
                     numero + u"'"_s)
            .toString();
    }

    // A stored file of the invoice (tabela "N") or of a title.
    void Anexo(const char* tabela, int id, const QString& dono, const QString& descricao, const QString& nome,
               const QByteArray& conteudo)
    {
        const bool nota = QByteArray(tabela) == "N";
        db::Params p;
        p.CreateParam(u"ID"_s).SetAsInteger(id);
        p.CreateParam(u"DONO"_s).SetAsString(dono);
        p.CreateParam(u"DESCRICAO"_s).SetAsString(descricao);
        p.CreateParam(u"NOME"_s).SetAsString(nome);
        p.CreateParam(u"ARQUIVO"_s).SetAsBlob(conteudo);
        banco->Execute(nota ? u"INSERT INTO KORDA_MAT.NOTA_ENTRADA_ANEXOS (ID_NOTA_ENTRADA_ANEXOS, "
                              u"SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, NOME_ARQUIVO, ARQUIVO) "
                              u"VALUES (:ID, :DONO, :DESCRICAO, :NOME, :ARQUIVO)"_s
                            : u"INSERT INTO KORDA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, "
                              u"SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO, ARQUIVO) "
                              u"VALUES (:ID, :DONO, :DESCRICAO, :NOME, :ARQUIVO)"_s,
                       p);
    }

    void Ocorrencia(int id, const QString& titulo, const QString& observacao)
    {
        db::Params p;
        p.CreateParam(u"ID"_s).SetAsInteger(id);
        p.CreateParam(u"TITULO"_s).SetAsString(titulo);
        p.CreateParam(u"OBSERVACAO"_s)
            .SetValue(observacao.isNull() ? rtl::Variant() : rtl::Variant(observacao));
        banco->Execute(u"INSERT INTO KORDA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, "
                       u"SEQUENCIAL_TITULO_PAGAR, CODIGO_OCORRENCIA, COMPLEMENTO, OBSERVACAO, DATA, USUARIO, "
                       u"DATA_CRIACAO) VALUES (:ID, :TITULO, 3, '.', :OBSERVACAO, TRUNC(SYSDATE), 'DEMO', "
                       u"SYSDATE - 1 + :ID / 1000)"_s,
                       p);
    }

    static QStringList Linhas(db::Query& q, std::initializer_list<const char*> campos)
    {
        QStringList linhas;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList l;
            for (const char* c : campos)
                l << q.FieldByName(QString::fromUtf8(c)).AsString();
            linhas << l.join(u'|');
        }
        return linhas;
    }
};

// The invoice's own files and those of all its titles, each opened through
// a temporary copy that lives as long as the editor; a program is refused.
TEST_F(PaginasTituloTest, AnexosDaNotaEDosSeusTitulos)
{
    const QString nota = NotaDe(u"1520/1"_s);
    const QString outro = QString::number(Chave(u"1520/2"_s));
    Anexo("N", 1, nota, u"DANFE DIGITALIZADO"_s, u"danfe-1520.pdf"_s, "%PDF-1.4 danfe");
    Anexo("T", 1, outro, u"BOLETO DA PARCELA 2"_s, u"C:\\boletos\\boleto-2.pdf"_s, "%PDF-1.4 boleto");
    Anexo("T", 2, outro, u"PROGRAMA"_s, u"instala.exe"_s, "MZ");
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/1"_s);
    ASSERT_TRUE(e.B_AnexosNotaEntrada->isEnabled());
    os::RecordingShell shell;
    ui::testing::DialogScript script;
    QStringList linhas;
    QString copia;
    script.expectForm<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada>(
        [&](TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada& f) {
            db::Query& q = f.Q_NotaEntradaAnexos;
            linhas = Linhas(q, {"ORIGEM", "DESCRICAO", "NOME_ARQUIVO"});
            EXPECT_EQ(f.cxGridAnexos->Columns(0).Caption, u"Origem"_s);
            EXPECT_EQ(f.cxGridAnexos->Columns(1).Caption, u"Descrição"_s);
            EXPECT_EQ(f.cxGridAnexos->Columns(2).Caption, u"Arquivo"_s);
            EXPECT_EQ(f.cxGridAnexos->Columns(2).Kind, ui::ColumnKind::HyperLink);
            // The title's boleto, as the user clicks its link.
            EXPECT_TRUE(q.Locate(u"NOME_ARQUIVO"_s, {rtl::Variant(u"C:\\boletos\\boleto-2.pdf"_s)}));
            f.cxGridAnexos->OnLinkClick(f.cxGridAnexos, f.cxGridAnexos->model()->currentRow(), 2);
            EXPECT_TRUE(q.Locate(u"NOME_ARQUIVO"_s, {rtl::Variant(u"danfe-1520.pdf"_s)}));
            f.cxGridAnexosNOME_ARQUIVOPropertiesStartClick();
            EXPECT_TRUE(q.Locate(u"NOME_ARQUIVO"_s, {rtl::Variant(u"instala.exe"_s)}));
            script
                .expect(
                    u"Operação não permitida! O arquivo \"instala.exe\" não é um documento e não pode ser "
                    u"aberto. Por favor verifique."_s)
                .ofType(ui::mtError);
            EXPECT_THROW(f.cxGridAnexosNOME_ARQUIVOPropertiesStartClick(), rtl::AbortException);
            return ui::mrOk;
        });
    e.B_AnexosNotaEntrada->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(linhas, (QStringList{u"Nota Entrada|DANFE DIGITALIZADO|danfe-1520.pdf"_s,
                                   u"Título - 1520/2|BOLETO DA PARCELA 2|C:\\boletos\\boleto-2.pdf"_s,
                                   u"Título - 1520/2|PROGRAMA|instala.exe"_s}));
    ASSERT_EQ(shell.opened().size(), 2);
    EXPECT_TRUE(shell.opened()[0].startsWith(shell.tempFolder() + u"/KOLVARIN-"_s));
    EXPECT_TRUE(shell.opened()[0].endsWith(u"/boleto-2.pdf"_s)) << "the stored name without its folders";
    EXPECT_TRUE(shell.opened()[1].endsWith(u"/danfe-1520.pdf"_s));
    for (const QString& aberto : shell.opened()) {
        QFile f(aberto);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the copy outlives the dialog while the editor is open";
        EXPECT_TRUE(f.readAll().startsWith("%PDF-1.4 "));
    }
    lista.reset();
    for (const QString& aberto : shell.opened())
        EXPECT_FALSE(QFile::exists(aberto)) << "the temporary copies go with the editor";
}

TEST_F(PaginasTituloTest, NotaSemAnexosAvisa)
{
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/1"_s);
    ui::testing::DialogScript script;
    script.expect(u"ATENÇÃO! A Nota Fiscal selecionada não possue anexos."_s).ofType(ui::mtWarning);
    e.B_AnexosNotaEntradaClick();
    EXPECT_EQ(script.pending(), 0u);
}

// The attachments button follows the invoice list: enabled while it has a
// row, after each open and scroll; the menu's "&Vencimentos" runs the
// due-dates button only while that is enabled.
TEST_F(PaginasTituloTest, BotoesDaNotaEntrada)
{
    {
        TF_Titulo_Pagar_Detalhe& e = Abre(u"ALUGUEL-12"_s);
        EXPECT_TRUE(e.Q_NotaEntrada.IsEmpty());
        EXPECT_FALSE(e.B_AnexosNotaEntrada->isEnabled());
        Q().Cancel();
    }
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/1"_s);
    EXPECT_TRUE(e.B_AnexosNotaEntrada->isEnabled());
    EXPECT_EQ(e.B_AnexosNotaEntrada->text(), u" &Anexos"_s);
    EXPECT_EQ(e.Vencimentos1->text(), u"&Vencimentos"_s);
    EXPECT_EQ(e.Vencimentos1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_V));
    e.B_AnexosNotaEntrada->setEnabled(false);
    e.Q_NotaEntrada.First();
    e.Q_NotaEntrada.Next();
    EXPECT_TRUE(e.B_AnexosNotaEntrada->isEnabled()) << "re-evaluated on scroll";

    e.SpeedButton6->setEnabled(false);
    {
        ui::testing::DialogScript script; // no form may appear
        e.Vencimentos1->trigger();
        EXPECT_EQ(script.pending(), 0u);
    }
    e.SpeedButton6->setEnabled(true);
    ui::testing::DialogScript script;
    int titulos = 0;
    script.expectForm<TF_Titulo_Pagar_Vencimentos_Notas_Entrada>(
        [&](TF_Titulo_Pagar_Vencimentos_Notas_Entrada& f) {
            titulos = f.Q_VencimentosNotaEntrada.RecordCount();
            return ui::mrOk;
        });
    e.Vencimentos1->trigger();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(titulos, 2) << "1520/1 and 1520/2";
}

// The title's own attachments: the "Arquivo" link opens the file, and the
// page enables change and delete only when there is one.
TEST_F(PaginasTituloTest, LinkDoAnexoDoTitulo)
{
    Anexo("T", 1, QString::number(Chave(u"1520/1"_s)), u"BOLETO"_s, u"boleto.pdf"_s, "%PDF-1.4 proprio");
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/1"_s);
    e.B_ModificaAnexos->setEnabled(false);
    e.tabAnexosShow();
    for (QObject* o : {static_cast<QObject*>(e.B_AdicionaAnexos), static_cast<QObject*>(e.Adiciona_Anexo),
                       static_cast<QObject*>(e.B_ModificaAnexos), static_cast<QObject*>(e.Modifica_Anexo),
                       static_cast<QObject*>(e.B_ExcluiAnexos), static_cast<QObject*>(e.Exclui_Anexo)})
        EXPECT_TRUE(o->property("enabled").toBool()) << o->objectName().toStdString();
    EXPECT_EQ(e.Modifica_Anexo->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Return));
    EXPECT_EQ(e.cxGridAnexos->Columns(1).Kind, ui::ColumnKind::HyperLink);
    os::RecordingShell shell;
    e.cxGridAnexos->OnLinkClick(e.cxGridAnexos, 0, 1);
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_TRUE(shell.opened().front().endsWith(u"/boleto.pdf"_s));

    Executa(u"DELETE FROM KORDA_FIN.TITULO_PAGAR_ANEXOS"_s);
    e.Q_TituloPagarAnexos.Close();
    e.Q_TituloPagarAnexos.Open();
    e.tabAnexosShow();
    EXPECT_TRUE(e.B_AdicionaAnexos->isEnabled());
    for (QObject* o : {static_cast<QObject*>(e.B_ModificaAnexos), static_cast<QObject*>(e.Modifica_Anexo),
                       static_cast<QObject*>(e.B_ExcluiAnexos), static_cast<QObject*>(e.Exclui_Anexo)})
        EXPECT_FALSE(o->property("enabled").toBool()) << o->objectName().toStdString();
}

// A click on "Descrição" shows the observation in the viewer; on the
// observation's own column, or on a row without one, nothing opens.
TEST_F(PaginasTituloTest, ObservacaoLongaNoVisualizador)
{
    const QString titulo = QString::number(Chave(u"1520/1"_s));
    const QString longa = QString(u"Instrução ao banco: "_s).repeated(20);
    Ocorrencia(1, titulo, longa);
    Ocorrencia(2, titulo, QString());
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/1"_s);
    ASSERT_EQ(e.Q_HistoricoOcorrencia.RecordCount(), 2);
    EXPECT_EQ(e.DBGrid4->Columns(4).Caption, u"Descrição"_s);
    QTableView* view = e.DBGrid4->view();
    ASSERT_TRUE(e.Q_HistoricoOcorrencia.Locate(u"ID_HISTORICO_OCORRENCIA"_s, {rtl::Variant(1)}));
    {
        ui::testing::DialogScript script; // no form may appear
        Q_EMIT view->clicked(view->model()->index(e.DBGrid4->model()->currentRow(), 6));
        EXPECT_EQ(script.pending(), 0u);
    }
    Q().Post();
    ui::testing::DialogScript script;
    QString caption, texto;
    bool somenteLeitura = false;
    script.expectForm<TF_Titulo_Pagar_Ocorrencia>([&](TF_Titulo_Pagar_Ocorrencia& f) {
        caption = f.windowTitle();
        texto = f.mObservacao->toPlainText();
        somenteLeitura = f.mObservacao->isReadOnly();
        return ui::mrOk;
    });
    Q_EMIT view->clicked(view->model()->index(e.DBGrid4->model()->currentRow(), 4));
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(caption, u"Observação"_s);
    EXPECT_EQ(texto, longa.left(250));
    EXPECT_TRUE(somenteLeitura);
    EXPECT_EQ(Q().State(), db::DataSetState::Edit) << "the title opened for change goes back into edit";

    ASSERT_TRUE(e.Q_HistoricoOcorrencia.Locate(u"ID_HISTORICO_OCORRENCIA"_s, {rtl::Variant(2)}));
    ui::testing::DialogScript vazio; // no form may appear
    e.DBGrid4CellClick(4);
    EXPECT_EQ(vazio.pending(), 0u);
}

// The occurrence grid's menu acts while its buttons may.
TEST_F(PaginasTituloTest, MenuDasOcorrencias)
{
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/1"_s);
    EXPECT_EQ(e.PopupMenu4Adiciona->text(), u"Adiciona"_s);
    EXPECT_EQ(e.PopupMenu4Adiciona->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(e.PopupMenu4Exclui->text(), u"Exclui"_s);
    EXPECT_EQ(e.PopupMenu4Exclui->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    e.b_add_ocorrencia->setEnabled(false);
    {
        ui::testing::DialogScript script; // no form may appear
        e.PopupMenu4Adiciona->trigger();
        EXPECT_EQ(script.pending(), 0u);
    }
    e.b_add_ocorrencia->setEnabled(true);
    ui::testing::DialogScript script;
    script.expectForm<TF_Titulo_Pagar_Detalhe_Ocorrencia>(
        [](TF_Titulo_Pagar_Detalhe_Ocorrencia&) { return ui::mrCancel; });
    e.PopupMenu4Adiciona->trigger();
    EXPECT_EQ(script.pending(), 0u);
}

// The payment summary: the legend always, the quotation and the foreign
// currency only for a foreign title; reversals in red; "Em Aberto" from the
// payments, or the updated value without them.
TEST_F(PaginasTituloTest, PaineisDoHistoricoDePagamento)
{
    {
        TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/2"_s);
        EXPECT_TRUE(e.pLegenda->isVisibleTo(e.TabSheet3));
        EXPECT_TRUE(e.pMoedaNacional->isVisibleTo(e.TabSheet3));
        EXPECT_FALSE(e.pCotacao->isVisibleTo(e.TabSheet3));
        EXPECT_FALSE(e.pnlMoedaEstrangeira->isVisibleTo(e.TabSheet3));
        EXPECT_TRUE(e.Q_Baixa.IsEmpty());
        EXPECT_EQ(e.lblEmAberto->text(),
                  ui::displayText(F("VALOR_ATUALIZADO"), F("VALOR_ATUALIZADO").Value()));
        QStringList legenda;
        for (QLabel* l : e.pLegenda->findChildren<QLabel*>())
            legenda << l->text();
        EXPECT_EQ(legenda, (QStringList{u"Legenda"_s, u"Liquidação"_s, u"Estorno"_s}));
        EXPECT_EQ(ui::fontColor(e.pLegenda->findChild<QLabel*>(u"lblEstorno"_s)), ui::clRed);
        EXPECT_EQ(ui::fontColor(e.pLegenda->findChild<QLabel*>(u"lblLiquidacao"_s)), ui::clBlack);
        Q().Cancel();
    }
    const double chave = Chave(u"1520/2"_s);
    const QString k = QString::number(chave);
    Executa(
        u"UPDATE KORDA_FIN.TITULO_PAGAR SET CODIGO_INDICE = 2, VALOR = 1000 WHERE SEQUENCIAL_TITULO_PAGAR = "_s +
        k);
    Executa(
        u"INSERT INTO KORDA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, "
        u"SEQUENCIAL_CONTA_CORRENTE, "
        u"TIPO_MOVIMENTO, DOCUMENTO, DATA, USUARIO) VALUES (10, 1, 'DEB', '1', TRUNC(SYSDATE) - 3, 'DEMO'), "
        u"(11, 1, 'EST', '2', TRUNC(SYSDATE) - 2, 'DEMO')"_s);
    Executa(
        u"INSERT INTO KORDA_FIN.ESTORNO_PAGAMENTO (ID_ESTORNO_PAGAMENTO, SEQUENCIAL_MOVIMENTO_BANCARIO, "
        u"SEQUENCIAL_MOVIMENTO_ESTORNADO, DATA, USUARIO) VALUES (1, 11, 10, TRUNC(SYSDATE) - 2, 'DEMO')"_s);
    Executa(u"INSERT INTO KORDA_FIN.ESTORNO_PAGAMENTO_TITULO (ID_ESTORNO_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, "
            u"VALOR_BRUTO, VALOR_LIQUIDO, MOEDA_PAGAMENTO) VALUES (1, "_s +
            k + u", 300, 300, 2)"_s);
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/2"_s);
    for (QFrame* p : {e.pMoedaNacional, e.pCotacao, e.pnlMoedaEstrangeira, e.pLegenda})
        EXPECT_TRUE(p->isVisibleTo(e.TabSheet3)) << p->objectName().toStdString();
    EXPECT_DOUBLE_EQ(F("COTACAO_HOJE").AsFloat(), 5.2);
    const auto texto = [&](const char* nome) {
        return e.pCotacao->findChild<ui::DataEdit*>(QString::fromUtf8(nome))->text();
    };
    EXPECT_EQ(texto("DBText_CotacaoHoje"), ui::displayText(F("COTACAO_HOJE"), F("COTACAO_HOJE").Value()));
    EXPECT_EQ(texto("DBText_ValorCambio"), ui::displayText(F("VALOR_CAMBIO"), F("VALOR_CAMBIO").Value()));
    EXPECT_FALSE(texto("DBText_CotacaoHoje").isEmpty());

    ASSERT_EQ(e.Q_Baixa.RecordCount(), 2) << "the reversed payment and its reversal";
    ui::DatasetModel& m = *e.DBGrid1->model();
    QStringList cores;
    for (int r = 0; r < m.rowCount(); ++r)
        cores << m.valueAt(r, u"ESTORNO"_s).toString() + u'|' +
                     m.data(m.index(r, 1), Qt::ForegroundRole).value<QBrush>().color().name();
    EXPECT_EQ(cores, (QStringList{u"0|"_s + ui::toQColor(ui::clBlack).name(),
                                  u"1|"_s + ui::toQColor(ui::clRed).name()}));
    EXPECT_EQ(e.lblEmAberto->text(), ui::displayText(e.Q_Baixa.FieldByName(u"VALOR_ABERTO"_s),
                                                     e.Q_Baixa.FieldByName(u"VALOR_ABERTO"_s).Value()));
    QStringList colunas;
    for (int c = 0; c < e.DBGrid1->ColumnCount(); ++c)
        colunas << e.DBGrid1->Columns(c).Caption;
    EXPECT_EQ(colunas, (QStringList{u"Conc."_s, u"Data"_s, u"Tipo"_s, u"Moeda"_s, u"Bruto"_s, u"Acréscimos"_s,
                                    u"Descontos"_s, u"Líquido"_s, u"Cotação"_s, u"Banco"_s, u"Agência"_s,
                                    u"Conta"_s, u"Situação"_s, u"Documento"_s, u"Observações"_s, u"Usuário"_s,
                                    u"Data Criação"_s, u"Origem"_s}));
}

// The grid's "Imprime" runs the print button only while it is enabled.
TEST_F(PaginasTituloTest, MenuImprimeDoHistorico)
{
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/2"_s);
    EXPECT_EQ(e.MenuItem6->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    ASSERT_FALSE(e.b_imprimir->isEnabled());
    ui::testing::DialogScript script; // the print's "no data" message may not appear
    e.MenuItem6->trigger();
    EXPECT_EQ(script.pending(), 0u);
    e.b_imprimir->setEnabled(true);
    script.expect(u"Não há Dados para Imprimir! "_s).ofType(ui::mtInformation);
    e.MenuItem6->trigger();
    EXPECT_EQ(script.pending(), 0u);
}

// The invoices a title pays: its instalment's invoice with the purchase
// orders delivered; a title paying a cattle settlement lists the
// settlement's invoices instead, with its cattle order and advance.
TEST_F(PaginasTituloTest, NotasQueOTituloPaga)
{
    const QString nota = NotaDe(u"1520/1"_s);
    Executa(
        u"INSERT INTO KORDA_MAT.ORDEM_COMPRA_ENTREGUE (NUMERO_ORDEM_COMPRA, SEQUENCIAL_NOTA_ENTRADA) VALUES "
        u"(4502, "_s +
        nota + u"), (4501, "_s + nota + u"), (4502, "_s + nota + u")"_s);
    Executa(u"UPDATE KORDA_MAT.VENCIMENTOS_NOTA SET VALOR_PAGO = 1100.5 WHERE SEQUENCIAL_TITULO_PAGAR = "_s +
            QString::number(Chave(u"1520/1"_s)));
    {
        TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/1"_s);
        EXPECT_EQ(Linhas(e.Q_NotaEntrada, {"NOTA_ENTRADA", "VALOR_PAGO", "ADIANTAMENTO", "ORDEM_COMPRA"}),
                  QStringList{u"1520|1100,5|0|4501, 4502, 5001"_s});
        EXPECT_EQ(e.cxGrid2->ColumnByFieldName(u"ORDEM_COMPRA"_s)->Caption, u"Ordem Compra"_s);
        const int pago = [&] {
            for (int c = 0; c < e.cxGrid2->ColumnCount(); ++c)
                if (e.cxGrid2->Columns(c).FieldName == u"VALOR_PAGO")
                    return c;
            return -1;
        }();
        EXPECT_EQ(e.cxGrid2->footerText(pago), u"1.100,50"_s);
        Q().Cancel();
    }
    const QString outra =
        Valor(u"SELECT MIN(SEQUENCIAL_NOTA_ENTRADA) FROM KORDA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 87990"_s)
            .toString();
    Executa(
        u"INSERT INTO KORDA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, DATA, VALOR_ADIANTAMENTO) VALUES "
        u"(1, 3101, TO_DATE('15/01/2025', 'DD/MM/YYYY'), 200)"_s);
    Executa(u"INSERT INTO KORDA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA) VALUES (1, "_s +
            outra + u")"_s);
    Executa(u"INSERT INTO KORDA_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, "
            u"SEQUENCIAL_TITULO_PAGAR) VALUES (1, 1, "_s +
            QString::number(Chave(u"1520/1"_s)) + u")"_s);
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/1"_s);
    EXPECT_EQ(Linhas(e.Q_NotaEntrada, {"NOTA_ENTRADA", "VALOR_PAGO", "ADIANTAMENTO", "ORDEM_COMPRA"}),
              QStringList{u"87990|980|200|3101 - 15/01/2025"_s});
}

// The demo's rows for these pages: title 1520/1 opens the attachments of
// invoice 1520 and of both its titles and shows a long observation; title
// 1533 is in dollars with a payment, a reversed payment and its reversal.
TEST_F(PaginasTituloTest, LinhasDaDemonstracao)
{
    hostdb::fillTituloHistoricoDemoData(*banco);
    {
        TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/1"_s);
        EXPECT_EQ(e.Q_TituloPagarAnexos.RecordCount(), 1);
        ASSERT_EQ(e.Q_HistoricoOcorrencia.RecordCount(), 1);
        const QString observacao = e.Q_HistoricoOcorrencia.FieldByName(u"OBSERVACAO"_s).AsString();
        EXPECT_GT(observacao.size(), 200);
        EXPECT_EQ(e.Q_HistoricoOcorrencia.FieldByName(u"OBSERVACAO_MOSTRAR"_s).AsString(), observacao)
            << "the viewer shows it whole";
        ui::testing::DialogScript script;
        QStringList origens;
        script.expectForm<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada>(
            [&](TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada& f) {
                origens = Linhas(f.Q_NotaEntradaAnexos, {"ORIGEM", "NOME_ARQUIVO"});
                return ui::mrOk;
            });
        e.B_AnexosNotaEntradaClick();
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(origens,
                  (QStringList{u"Nota Entrada|danfe-1520.pdf"_s, u"Título - 1520/1|boleto-1520-1.pdf"_s,
                               u"Título - 1520/2|boleto-1520-2.pdf"_s}));
        Q().Cancel();
    }
    AbreChave(rtl::Variant(Chave(u"1533"_s)));
    TF_Titulo_Pagar_Detalhe& e = *lista->Detalhe();
    e.FormShow(nullptr);
    EXPECT_TRUE(e.pCotacao->isVisibleTo(e.TabSheet3));
    EXPECT_EQ(Linhas(e.Q_Baixa, {"ESTORNO", "VALOR_BRUTO", "CIFRA"}),
              (QStringList{u"0|1000|US$"_s, u"0|500|US$"_s, u"1|500|US$"_s}));
}

// The type lookup of the occurrence dialog lists only the types the user
// may use; the choice is written and the type's exit fills the rest.
TEST_F(PaginasTituloTest, PesquisaDoTipoDeOcorrencia)
{
    Executa(u"INSERT INTO KORDA_FIN.OCORRENCIA_PAGAR (CODIGO_OCORRENCIA, DESCRICAO, COMPLEMENTO, "
            u"TIPO_COMPLEMENTO, ATUALIZA_TITULO) VALUES (50, 'PRORROGAÇÃO', 1, 'D', 0), (51, 'PROTESTO', 0, "
            u"'V', 0), "
            u"(52, 'BAIXA MANUAL', 0, 'V', 0)"_s);
    Executa(
        u"INSERT INTO KORDA_FIN.OCORRENCIA_PAGAR_USUARIO (CODIGO_OCORRENCIA, USUARIO) VALUES (52, 'OUTRO')"_s);
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/1"_s);
    ui::testing::DialogScript script;
    QStringList codigos;
    QString descricao, complemento;
    rtl::Variant tipo;
    script.expectForm<TF_Titulo_Pagar_Detalhe_Ocorrencia>([&](TF_Titulo_Pagar_Detalhe_Ocorrencia& f) {
        script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
                codigos << p.Query.Fields(1).AsString();
            EXPECT_TRUE(p.Query.Locate(p.Query.Fields(1).FieldName(), {rtl::Variant(51)}));
            p.B_OK->click();
            return ui::mrNone;
        });
        f.b_ocorrencia->click();
        tipo = e.Q_HistoricoOcorrencia.FieldByName(u"ID_OCORRENCIA_PAGAR"_s).Value();
        complemento = e.Q_HistoricoOcorrencia.FieldByName(u"COMPLEMENTO"_s).AsString();
        descricao = f.lblDescricao->text();
        return ui::mrCancel;
    });
    e.b_add_ocorrenciaClick();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(codigos, (QStringList{u"50"_s, u"51"_s})) << "not the type kept for another user";
    EXPECT_EQ(tipo.toInt(), 51);
    EXPECT_EQ(complemento, u"."_s);
    EXPECT_EQ(descricao, u"PROTESTO"_s);
}

// The payee page: the document's caption and mask follow the payee's
// person type.
TEST_F(PaginasTituloTest, DocumentoDoFavorecido)
{
    Executa(u"UPDATE KORDA.CONFIG_KORDA SET MASCARA_CNPJ = '99.999.999/9999-99;0;_', "
            u"MASCARA_CPF = '999.999.999-99;0;_'"_s);
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/1"_s);
    const struct {
        const char16_t* tipo;
        const char16_t* caption;
        const char16_t* mascara;
    } casos[] = {{u"J", u"CNPJ", u"99.999.999/9999-99;0;_"},
                 {u"F", u"CPF", u"999.999.999-99;0;_"},
                 {u"X", u"CPF", u""}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(QString::fromUtf16(caso.tipo).toStdString());
        F("TIPO_PESSOA_FAVORECIDO_CCE").SetAsString(QString::fromUtf16(caso.tipo));
        e.PageControl1->setActivePage(u"tbFavorecido"_s);
        e.PageControl1Change(e.PageControl1);
        EXPECT_EQ(e.lblCNPJ->text(), QString::fromUtf16(caso.caption));
        EXPECT_EQ(F("CGC_FAVORECIDO").EditMask, QString::fromUtf16(caso.mascara));
        EXPECT_EQ(e.edtCGCFavorecido->EditMask(), QString::fromUtf16(caso.mascara));
        e.PageControl1->setActivePage(u"TabSheet1"_s);
    }
}

// Leaving the origin of a contract title goes on to its contract.
TEST_F(PaginasTituloTest, OrigemDeContratoVaiAoContrato)
{
    TF_Titulo_Pagar_Detalhe& e = Abre(u"ALUGUEL-12"_s);
    F("ORIGEM").SetAsString(u"T"_s);
    F("CONTRATO_CAMBIO").SetAsInteger(0);
    e.show();
    e.activateWindow();
    QApplication::setActiveWindow(&e);
    e.DBEdit18->setVisible(true);
    e.DBEdit18->setEnabled(true);
    e.DBEdit1->setFocus();
    e.RG_OrigemExit();
    EXPECT_EQ(QApplication::focusWidget(), e.DBEdit18);
    e.hide();
}

} // namespace
