#include "WorkspaceFixture.h"

#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString MensagemConfiguracao =
    u"É necessário configurar o sistema para ativar a utilização da tela! Ative o parâmetro \"Ativa Nota de "
    u"Entrada Unificada\" nas Configurações do Sistema!\" "_s;
const QString MensagemRelogio = u"Data/hora do servidor é muito diferente do computador local."_s;

} // namespace

TEST_F(WorkspaceTest, ConfiguracaoZeroRecusaEFechaVazioAbre)
{
    exec(u"UPDATE KORDA.CONFIG_KORDA SET ATIVA_NOTA_ENTRADA_UNIFICADA = 0"_s);
    {
        ui::testing::DialogScript script;
        script.expect(MensagemConfiguracao).ofType(ui::mtError).withButtons(ui::mbOK);
        TF_Nota_Entrada_Novo& ws = Abre();
        EXPECT_FALSE(ws.vAtivaCadNotaEntrada);
        EXPECT_EQ(F_Nota_Entrada_Detalhe_Novo, nullptr) << "no editor for a refused workspace";
        EXPECT_FALSE(ws.isVisible()) << "the posted close ran at the first message loop";
        EXPECT_FALSE(ws.Q_Nota_Entrada.Active());
        EXPECT_EQ(script.pending(), 0u);
    }
    delete std::exchange(F_Nota_Entrada_Novo, nullptr);

    for (const QString& valor : {u"NULL"_s, u"1"_s, u"2"_s}) {
        exec(u"UPDATE KORDA.CONFIG_KORDA SET ATIVA_NOTA_ENTRADA_UNIFICADA = "_s + valor);
        ui::testing::DialogScript script;
        TF_Nota_Entrada_Novo& ws = Abre();
        EXPECT_TRUE(ws.vAtivaCadNotaEntrada) << valor.toStdString();
        EXPECT_TRUE(ws.isVisible());
        EXPECT_TRUE(ws.Q_Nota_Entrada.Active());
        EXPECT_NE(F_Nota_Entrada_Detalhe_Novo, nullptr);
        EXPECT_EQ(script.dialogs().size(), 0u);
        delete std::exchange(F_Nota_Entrada_Novo, nullptr);
        EXPECT_EQ(F_Nota_Entrada_Detalhe_Novo, nullptr) << "the editor goes with its workspace";
    }
    EXPECT_EQ(errors, QStringList());
}

TEST_F(WorkspaceTest, RelogioDoServidorDistanteAvisaENaoMostra)
{
    // Both directions, 4 hours apart: the warning, no showing, the workspace freed.
    for (double deslocamento : {-4.0 / 24, 4.0 / 24}) {
        rtl::FixedNow local(rtl::Now() + deslocamento);
        ui::testing::DialogScript script;
        script.expect(MensagemRelogio).ofType(ui::mtWarning).withButtons(ui::mbOK);
        Ex_F_Nota_Entrada_Novo(nullptr, 1);
        EXPECT_EQ(F_Nota_Entrada_Novo, nullptr);
        EXPECT_EQ(script.forms(), QStringList());
        EXPECT_EQ(script.pending(), 0u);
    }
    // Two hours apart: shown modally, then freed.
    {
        rtl::FixedNow local(rtl::Now() - 2.0 / 24);
        ui::testing::DialogScript script;
        int linhas = -1;
        script.expectForm<TF_Nota_Entrada_Novo>([&](TF_Nota_Entrada_Novo& ws) {
            EXPECT_EQ(F_Nota_Entrada_Novo, &ws);
            linhas = int(Ordenadas(Listadas(ws.Q_Nota_Entrada)).size());
            return ui::mrCancel;
        });
        Ex_F_Nota_Entrada_Novo(nullptr, 1);
        EXPECT_EQ(linhas, 9);
        EXPECT_EQ(F_Nota_Entrada_Novo, nullptr);
    }
    // Not modal: no check, shown at once.
    {
        rtl::FixedNow local(rtl::Now() + 4.0 / 24);
        ui::testing::DialogScript script;
        Ex_F_Nota_Entrada_Novo(nullptr, 0);
        ASSERT_NE(F_Nota_Entrada_Novo, nullptr);
        EXPECT_TRUE(F_Nota_Entrada_Novo->isVisible());
        EXPECT_EQ(script.dialogs().size(), 0u);
        F_Nota_Entrada_Novo->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(F_Nota_Entrada_Novo, nullptr) << "a non-modal workspace frees itself when closed";
    }
    EXPECT_EQ(errors, QStringList());
}

TEST(RelogiosDivergentes, ExatamenteUmOitavoDeDiaBasta)
{
    const double servidor = 46000.5;
    struct Caso {
        double local;
        bool divergente;
    } casos[] = {
        {servidor, false},           {servidor - 0.125, false},   {servidor + 0.125, false},
        {servidor - 0.126, true},    {servidor + 0.126, true},    {servidor - 2.0 / 24, false},
        {servidor - 4.0 / 24, true}, {servidor + 4.0 / 24, true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(RelogiosDivergentes(servidor, c.local), c.divergente) << c.local - servidor;
}

TEST_F(WorkspaceTest, PrimeiraExibicaoEmpresaPeriodoESituacoes)
{
    // The demo's invoices before the workspace opens: it inserts none of its own.
    const QString notas = scalar(u"SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA"_s);
    TF_Nota_Entrada_Novo& ws = Abre();
    const double hoje = std::floor(ws.Dados.DataHoraServidor());
    EXPECT_EQ(ws.Combo_Empresa->KeyValue().toInt(), 1);
    EXPECT_EQ(ws.Dados.EmpresaSelecionada(), 1);
    EXPECT_EQ(ws.DataInicialEd->Date(), hoje - 60);
    EXPECT_EQ(ws.DataFinalEd->Date(), hoje);
    EXPECT_EQ(ws.cxDataInicial->Date(), hoje);
    EXPECT_EQ(ws.ComboCampo->currentText(), u"Documento"_s);
    EXPECT_EQ(ws.ComboOperador->currentText(), u"="_s);
    EXPECT_EQ(ws.pgPrincipal->activePage(), ws.tsNotasEntrada);
    EXPECT_EQ(ws.windowTitle(), u"Notas Entrada"_s);
    const std::pair<QCheckBox*, bool> caixas[] = {{ws.CkbAbertas, true},     {ws.CkbAdvertencia, true},
                                                  {ws.CkbDivergentes, true}, {ws.CkbCanceladas, false},
                                                  {ws.CkbDenegadas, false},  {ws.CkbFechadas, false},
                                                  {ws.ChkAgAnalise, true},   {ws.ChkAnalisado, true}};
    for (const auto& [caixa, marcada] : caixas)
        EXPECT_EQ(caixa->isChecked(), marcada) << caixa->objectName().toStdString();
    EXPECT_EQ(ws.CkbDivergentes->text(), u"* Divergentes"_s);
    // Company 1, situations A, D, V, O and L within the period (18 is the
    // demo's open energy invoice).
    EXPECT_EQ(Ordenadas(Listadas(ws.Q_Nota_Entrada)),
              (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"10"_s, u"13"_s, u"18"_s}));
    // The grid's rows take the colour of their situation's box.
    ASSERT_TRUE(ws.Q_Nota_Entrada.Locate(u"SITUACAO"_s, {rtl::Variant(u"V"_s)}));
    EXPECT_EQ(ws.CorSituacao(u"V"_s), ui::toQColor(ui::clOlive));
    const int linhaV = ws.grd_NotasEntrada->model()->currentRow();
    EXPECT_EQ(ws.grd_NotasEntrada->model()->cellStyle(linhaV, 0).FontColor, ui::clOlive);
    ASSERT_TRUE(ws.Q_Nota_Entrada.Locate(u"SITUACAO"_s, {rtl::Variant(u"D"_s)}));
    EXPECT_EQ(
        ws.grd_NotasEntrada->model()->cellStyle(ws.grd_NotasEntrada->model()->currentRow(), 4).FontColor,
        ui::clRed);
    EXPECT_TRUE(ui::isShown(ws.BtneDoc)) << "the module registers its web-API e-document manager at DBSync";
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA"_s), notas);

    // Only "Fechadas": the closed invoices and the one whose divergences were written off.
    for (QCheckBox* c :
         {ws.CkbAbertas, ws.CkbAdvertencia, ws.CkbDivergentes, ws.ChkAgAnalise, ws.ChkAnalisado})
        c->setChecked(false);
    ws.CkbFechadas->setChecked(true);
    ws.btnLocaliza->click();
    EXPECT_EQ(Ordenadas(Listadas(ws.Q_Nota_Entrada)),
              (QStringList{u"7"_s, u"8"_s, u"9"_s, u"10"_s, u"14"_s}));
    ASSERT_TRUE(ws.Q_Nota_Entrada.Locate(u"SEQUENCIAL_NOTA_ENTRADA"_s, {rtl::Variant(10)}));
    EXPECT_EQ(ws.Q_Nota_Entrada.FieldByName(u"SITUACAO"_s).AsString(), u"D"_s);
    EXPECT_EQ(ws.Q_Nota_Entrada.FieldByName(u"DESCRICAO_SITUACAO"_s).AsString(), u"FECHADA"_s);
    EXPECT_EQ(errors, QStringList());
}

TEST_F(WorkspaceTest, PesquisaLevaOTextoComoParametro)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    ws.CkbFechadas->setChecked(true);
    const auto pesquisa = [&ws](int campo, const QString& operador, const QString& texto) {
        ws.ComboCampo->setCurrentIndex(campo);
        ws.ComboOperador->setCurrentText(operador);
        ws.Word_Search->setText(texto);
        ws.btnLocalizaClick(ws.btnLocaliza);
        return Ordenadas(Listadas(ws.Q_Nota_Entrada));
    };
    // An apostrophe in a name is just a character of the text.
    EXPECT_EQ(pesquisa(4, u"Contendo"_s, u"D'AVILA"_s), QStringList{u"9"_s});
    // Text that looks like SQL stays a value: nothing matches, nothing breaks.
    EXPECT_EQ(pesquisa(4, u"Contendo"_s, u"X' OR '1'='1"_s), QStringList());
    EXPECT_EQ(pesquisa(3, u"="_s, u"1' OR 1=1 --"_s), QStringList());
    EXPECT_FALSE(ws.Q_Nota_Entrada.SQL.Text().contains(u"OR 1=1"_s));
    EXPECT_TRUE(ws.Q_Nota_Entrada.SQL.Text().contains(u":WP_PESQUISA"_s));
    // The conditions never pile up: each search starts from the design-time text.
    EXPECT_EQ(ws.Q_Nota_Entrada.SQL.Text().count(u"WP_PESQUISA"_s), 1);
    EXPECT_EQ(pesquisa(0, u">"_s, u"88000"_s), (QStringList{u"2"_s, u"5"_s, u"18"_s}));
    EXPECT_EQ(pesquisa(0, u"="_s, u""_s).size(), 13);
    EXPECT_EQ(errors, QStringList());

    ui::testing::DialogScript script;
    script.expect(u"Conteúdo digitado é inválido para pesquisar o campo \"Documento\"."_s)
        .withTitle(u"Informação"_s);
    ws.ComboCampo->setCurrentIndex(0);
    ws.Word_Search->setText(u"abc"_s);
    ws.btnLocaliza->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_FALSE(ws.Q_Nota_Entrada.Active());

    // A key search ignores the period and the situation boxes.
    const QString chave =
        scalar(u"SELECT CHAVE_ACESSO_NFE FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 11"_s);
    ws.ComboCampo->setCurrentIndex(1);
    ws.Word_Search->setText(chave.left(10) + u"-"_s + chave.mid(10, 20) + u"."_s + chave.mid(30));
    EXPECT_FALSE(ws.CkbCanceladas->isEnabled()) << "a key search disables the situation boxes";
    ws.DataInicialEd->setDate(1);
    ws.DataFinalEd->setDate(2);
    ws.btnLocaliza->click();
    EXPECT_EQ(Listadas(ws.Q_Nota_Entrada), QStringList{u"11"_s});
}

TEST_F(WorkspaceTest, AbasDeEntradaRecusamTodasEPesquisamOsDocumentos)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    ws.pgPrincipal->setActivePage(ws.tsImportacaoXML);
    ws.pgPrincipalChange(ws.pgPrincipal);
    // The demo's documents of company 1 issued today that have no invoice.
    EXPECT_EQ(ws.Q_ImportaXML.RecordCount(), 12);
    EXPECT_FALSE(ws.B_Novo->isEnabled());
    EXPECT_FALSE(ws.B_Altera->isEnabled());
    EXPECT_FALSE(ws.B_Exclui->isEnabled());
    ws.ComboCampo->setCurrentIndex(2);
    ws.Word_Search->setText(u"101"_s);
    ws.btnLocaliza->click();
    ASSERT_EQ(ws.Q_ImportaXML.RecordCount(), 1);
    EXPECT_EQ(ws.Q_ImportaXML.FieldByName(u"NNF"_s).AsInteger(), 1541);
    // A key search ignores the period, but the document already entered as
    // invoice 1 is never listed.
    ws.ComboCampo->setCurrentIndex(1);
    ws.Word_Search->setText(
        scalar(u"SELECT CHAVE_ACESSO_NFE FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1"_s));
    ws.btnLocaliza->click();
    EXPECT_EQ(ws.Q_ImportaXML.RecordCount(), 0);
    exec(u"UPDATE KORDA_FIS.MDE_CONSULTARETORNO SET DHEMI = DHEMI - 30 WHERE ID_MDECONSULTARETORNO = 3"_s);
    ws.Word_Search->setText(
        scalar(u"SELECT CHAVE FROM KORDA_FIS.MDE_CONSULTARETORNO WHERE ID_MDECONSULTARETORNO = 3"_s));
    ws.btnLocaliza->click();
    ASSERT_EQ(ws.Q_ImportaXML.RecordCount(), 1);
    EXPECT_EQ(ws.Q_ImportaXML.FieldByName(u"CADASTRADO"_s).AsString(), u"Não"_s);

    // Deruv UVa: one CT-e entered as invoice 9, one still to enter, one
    // complementary CT-e with its retrieval row, one of each earlier layout
    // (the search condition goes into both branches of the union).
    ws.Word_Search->clear();
    ws.pgPrincipal->setActivePage(ws.tsMultiCte);
    ws.pgPrincipalChange(ws.pgPrincipal);
    ASSERT_EQ(ws.Q_MultiCTE.RecordCount(), 5);
    EXPECT_EQ(ws.Q_MultiCTE.FieldByName(u"TIPO"_s).AsString(), u"MultiCTe"_s);
    ws.ComboCampo->setCurrentIndex(4);
    ws.ComboOperador->setCurrentText(u"Contendo"_s);
    ws.Word_Search->setText(u"D'AVILA"_s);
    ws.btnLocaliza->click();
    ASSERT_EQ(ws.Q_MultiCTE.RecordCount(), 1);
    EXPECT_EQ(ws.Q_MultiCTE.FieldByName(u"NOMEEMITENTE"_s).AsString(), u"TRANSPORTES D'AVILA LTDA"_s);
    EXPECT_EQ(ws.Q_MultiCTE.SQL.Text().count(u"LIKE :WP_PESQUISA"_s), 2);
    ws.Word_Search->clear();
    ws.ComboCampo->setCurrentIndex(2);
    ws.pgPrincipal->setActivePage(ws.tsImportacaoXML);

    ui::testing::DialogScript script;
    script.expect(u"Empresa não foi selecionada."_s).withTitle(u"Informação"_s);
    ws.Q_Empresa.Locate(u"CODIGO_EMPRESA"_s, {rtl::Variant(0)});
    ws.btnLocaliza->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(ws.Dados.EmpresaSelecionada(), 1) << "the combo goes back to the current company";

    ws.pgPrincipal->setActivePage(ws.tsNotasEntrada);
    ws.pgPrincipalChange(ws.pgPrincipal);
    EXPECT_TRUE(ws.B_Novo->isEnabled());
    EXPECT_TRUE(ws.B_Altera->isEnabled());
    EXPECT_EQ(errors, QStringList());
}

TEST_F(WorkspaceTest, ExclusaoComOrdemDeCompraERecusada)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    ASSERT_TRUE(ws.Q_Nota_Entrada.Locate(u"SEQUENCIAL_NOTA_ENTRADA"_s, {rtl::Variant(1)}));
    {
        ui::testing::DialogScript script;
        script.expect(u"Deseja excluir registro?"_s).answer(ui::mrYes);
        script
            .expect(
                u"NÃO FOI POSSÍVEL EXCLUIR A NOTA PORQUE POSSUI ORDEM DE COMPRA. EXCLUA A ORDEM DE COMPRA "
                u"ANTES DE EXCLUIR A NOTA"_s)
            .ofType(ui::mtError);
        ws.B_Exclui->click();
        EXPECT_EQ(script.pending(), 0u);
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1"_s),
              u"1"_s);

    // Without a purchase order the delete goes through; "No" keeps the row.
    ASSERT_TRUE(ws.Q_Nota_Entrada.Locate(u"SEQUENCIAL_NOTA_ENTRADA"_s, {rtl::Variant(2)}));
    {
        ui::testing::DialogScript script;
        script.expect(u"Deseja excluir registro?"_s).answer(ui::mrNo);
        ws.B_Exclui->click();
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2"_s),
              u"1"_s);
    {
        ui::testing::DialogScript script;
        script.expect(u"Deseja excluir registro?"_s).answer(ui::mrYes);
        ws.B_Exclui->click();
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2"_s),
              u"0"_s);
    EXPECT_FALSE(Listadas(ws.Q_Nota_Entrada).contains(u"2"_s));
}

TEST_F(WorkspaceTest, NovoEAlteraPeloEditorUnico)
{
    // The demo's invoices before the workspace opens: it inserts none of its own.
    const QString notas = scalar(u"SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA"_s);
    TF_Nota_Entrada_Novo& ws = Abre();
    TF_Nota_Entrada_Detalhe_Novo* editor = F_Nota_Entrada_Detalhe_Novo;
    ASSERT_NE(editor, nullptr);

    // "<Todas>" cannot take a new invoice.
    {
        ui::testing::DialogScript script;
        script.expect(u"Empresa não foi selecionada."_s).withTitle(u"Informação"_s);
        ws.Q_Empresa.Locate(u"CODIGO_EMPRESA"_s, {rtl::Variant(0)});
        ws.B_Novo->click();
        EXPECT_EQ(script.forms(), QStringList());
        EXPECT_EQ(ws.Dados.EmpresaSelecionada(), 1);
    }
    // New: the editor edits an inserted row of the list with its defaults.
    {
        ui::testing::DialogScript script;
        script.expectForm<TF_Nota_Entrada_Detalhe_Novo>([&](TF_Nota_Entrada_Detalhe_Novo& f) {
            EXPECT_EQ(&f, editor);
            EXPECT_EQ(f.MainTable, &ws.Q_Nota_Entrada);
            EXPECT_EQ(ws.Q_Nota_Entrada.State(), db::DataSetState::Insert);
            EXPECT_EQ(ws.Q_Nota_Entrada.FieldByName(u"SITUACAO"_s).AsString(), u"A"_s);
            EXPECT_EQ(ws.Q_Nota_Entrada.FieldByName(u"ORIGEM"_s).AsString(), u"M"_s);
            EXPECT_EQ(ws.Q_Nota_Entrada.FieldByName(u"CODIGO_EMPRESA"_s).AsInteger(), 1);
            return ui::mrCancel;
        });
        // Nothing typed: leaving drops the row without a question.
        ws.B_Novo->click();
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(script.dialogs().size(), 0u);
    }
    // Something typed: leaving asks, and "No" drops the row.
    {
        ui::testing::DialogScript script;
        script.expectForm<TF_Nota_Entrada_Detalhe_Novo>([&](TF_Nota_Entrada_Detalhe_Novo&) {
            ws.Q_Nota_Entrada.FieldByName(u"NOTA_ENTRADA"_s).SetAsInteger(4321);
            return ui::mrCancel;
        });
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        ws.B_Novo->click();
        EXPECT_EQ(script.pending(), 0u);
    }
    EXPECT_NE(ws.Q_Nota_Entrada.State(), db::DataSetState::Insert);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA"_s), notas);

    // Change: the current row in edit, the editor's flags reset.
    ASSERT_TRUE(ws.Q_Nota_Entrada.Locate(u"SEQUENCIAL_NOTA_ENTRADA"_s, {rtl::Variant(4)}));
    ws.encontrouDivergencia = true;
    NotaGeradaPorXML = true;
    {
        ui::testing::DialogScript script;
        script.expectForm<TF_Nota_Entrada_Detalhe_Novo>([&](TF_Nota_Entrada_Detalhe_Novo& f) {
            EXPECT_EQ(f.MainTable, &ws.Q_Nota_Entrada);
            EXPECT_EQ(ws.Q_Nota_Entrada.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).AsInteger(), 4);
            return ui::mrCancel;
        });
        ws.grd_NotasEntrada->OnDblClick(ws.grd_NotasEntrada);
        EXPECT_EQ(script.pending(), 0u);
    }
    EXPECT_FALSE(ws.encontrouDivergencia);
    EXPECT_FALSE(NotaGeradaPorXML);
}

TEST_F(WorkspaceTest, LinhaDePesquisaSegueOCampoEscolhido)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    ws.Word_Search->setText(u"123"_s);
    ws.ComboCampo->setCurrentIndex(4);
    ws.ComboCampoCloseUp();
    EXPECT_EQ(ws.Word_Search->text(), QString());
    EXPECT_EQ(ws.ComboOperador->currentText(), u"Contendo"_s);
    EXPECT_FALSE(ui::isShown(ws.btnPesquisaEmitente));
    EXPECT_EQ(ws.Word_Search->maximumWidth(), 280);

    ws.ComboCampo->setCurrentIndex(2);
    ws.ComboCampoCloseUp();
    EXPECT_EQ(ws.ComboOperador->currentText(), u"="_s);
    EXPECT_TRUE(ui::isShown(ws.btnPesquisaEmitente));
    EXPECT_TRUE(ui::isShown(ws.lbEmitente));
    EXPECT_EQ(ws.Word_Search->maximumWidth(), 50);
    // The supplier's name for a typed code; none for an unknown one.
    ws.Word_Search->setText(u"103"_s);
    ws.Word_SearchExit();
    EXPECT_EQ(ws.lbEmitente->text(), u"TRANSPORTES D'AVILA LTDA"_s);
    ws.Word_Search->setText(u"999"_s);
    ws.Word_SearchExit();
    EXPECT_EQ(ws.lbEmitente->text(), QString());
    // Enter in the text searches.
    ws.Word_Search->setText(u"103"_s);
    int enter = Qt::Key_Return;
    ws.Word_SearchKeyDown(enter);
    EXPECT_EQ(Listadas(ws.Q_Nota_Entrada), QStringList()) << "supplier 103 has only closed invoices";
    ws.CkbFechadas->setChecked(true);
    ws.Word_SearchKeyDown(enter);
    EXPECT_EQ(Listadas(ws.Q_Nota_Entrada), QStringList{u"9"_s});

    // Back on the intake tab with rows, the list is not searched again.
    ws.Word_Search->clear();
    ws.pgPrincipal->setActivePage(ws.tsImportacaoXML);
    ws.pgPrincipalChange(ws.pgPrincipal);
    ASSERT_GT(ws.Q_ImportaXML.RecordCount(), 0);
    exec(u"DELETE FROM KORDA_FIS.MDE_CONSULTARETORNO"_s);
    ws.pgPrincipal->setActivePage(ws.tsNotasEntrada);
    ws.pgPrincipalChange(ws.pgPrincipal);
    ws.pgPrincipal->setActivePage(ws.tsImportacaoXML);
    ws.pgPrincipalChange(ws.pgPrincipal);
    EXPECT_GT(ws.Q_ImportaXML.RecordCount(), 0);
    EXPECT_EQ(errors, QStringList());
}
