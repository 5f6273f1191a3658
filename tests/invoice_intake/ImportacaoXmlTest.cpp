#include "IntakeFixture.h"

#include "module/invoice_entry/U_Nota_Entrada_Novo_ImportacaoXml.h"
#include "module/xml_import/U_HistoricoManifesto.h"
#include "module/xml_import/U_Nota_Entrada_ExportarXml.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/MaskEdit.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QToolButton>

#include <cmath>

namespace {

using L = TLegendaImportacaoXml;

TEST(RegrasImportacaoXml, TheFirstMatchingRuleGivesTheRowsLegend)
{
    struct Caso {
        const char* nome;
        TLinhaImportacaoXml linha;
        L legenda;
        bool riscado;
    };
    const Caso casos[] = {
        {"pending",
         {u"Não"_s, u"Não"_s, u"Não"_s, u""_s, u"N"_s, u"A"_s, u"AUTORIZADA"_s},
         L::Pendente,
         false},
        {"awareness",
         {u"Sim"_s, u"Não"_s, u"Não"_s, u"2"_s, u"S"_s, u"A"_s, u"AUTORIZADA"_s},
         L::Manifestado,
         false},
        {"awareness CC",
         {u"Sim"_s, u"Não"_s, u"Não"_s, u"CC"_s, u"S"_s, u"A"_s, u"autorizada"_s},
         L::Manifestado,
         false},
        {"confirmed",
         {u"Sim/Confirmado"_s, u"Não"_s, u"Não"_s, u"1"_s, u"S"_s, u"A"_s, u"AUTORIZADA"_s},
         L::ManifestadoConfirmado,
         false},
        {"not recognised",
         {u"Sim"_s, u"Não"_s, u"Não"_s, u"OR"_s, u"S"_s, u"A"_s, u"AUTORIZADA"_s},
         L::ManifestadoDesconhecimento,
         false},
        {"downloaded",
         {u"Sim/Confirmado"_s, u"Sim"_s, u"Não"_s, u"1"_s, u"S"_s, u"A"_s, u"AUTORIZADA"_s},
         L::XmlBaixadoAutomatico,
         false},
        {"by hand",
         {u"Não"_s, u"Não"_s, u"Não"_s, u""_s, u"N"_s, u"M"_s, u"AUTORIZADA"_s},
         L::XmlBaixadoManual,
         false},
        {"manifested, awareness not confirmed",
         {u"Sim"_s, u"Sim"_s, u"Não"_s, u"2"_s, u"N"_s, u"A"_s, u"AUTORIZADA"_s},
         L::Pendente,
         false},
        {"disagreement without XML",
         {u"Sim"_s, u"Não"_s, u"Não"_s, u"X"_s, u"S"_s, u"A"_s, u"AUTORIZADA"_s},
         L::Nenhuma,
         false},
        {"cancelled",
         {u"Sim"_s, u"Não"_s, u"Não"_s, u"2"_s, u"S"_s, u"A"_s, u"CANCELADA"_s},
         L::Nenhuma,
         true},
        {"cancelled by hand",
         {u"Não"_s, u"Não"_s, u"Não"_s, u""_s, u"N"_s, u"M"_s, u"CANCELADA"_s},
         L::Nenhuma,
         true},
    };
    for (const Caso& c : casos) {
        const TEstiloImportacaoXml e = EstiloLinhaImportacaoXml(c.linha);
        EXPECT_EQ(int(e.Legenda), int(c.legenda)) << c.nome;
        EXPECT_EQ(e.Riscado, c.riscado) << c.nome;
    }
    EXPECT_EQ(CodigoEventoManifesto(0), u"2"_s);
    EXPECT_EQ(CodigoEventoManifesto(1), u"1"_s);
    EXPECT_EQ(CodigoEventoManifesto(3), u"4"_s);
    EXPECT_EQ(CodigoEventoManifesto(4), u"X"_s);
    EXPECT_EQ(CodigoEventoManifesto(5), QString());
}

TEST_F(IntakeTest, TheListShowsTheDocumentsWithoutInvoiceWithTheirIssuerAndState)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    QAbstractItemModelTester tester(ws.grd_ImportacaoXml->model());
    const QString entrada =
        scalar(u"SELECT CHAVE_ACESSO_NFE FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1"_s);
    // Today's documents of company 1, newest retrieval first.
    EXPECT_EQ(Coluna(ws, u"ID_MDECONSULTARETORNO"_s),
              (QStringList{u"28"_s, u"27"_s, u"26"_s, u"25"_s, u"24"_s, u"23"_s, u"22"_s, u"21"_s, u"20"_s,
                           u"4"_s, u"3"_s, u"2"_s}));
    // An invoice entered with a key removes the document, whatever the period.
    exec(u"UPDATE KORDA_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = :K WHERE SEQUENCIAL_NOTA_ENTRADA = 1"_s,
         {rtl::Variant(Chave(30101))});
    ws.btnLocaliza->click();
    EXPECT_EQ(Linha(ws, Chave(30101)), -1);
    EXPECT_EQ(ws.Q_ImportaXML.RecordCount(), 11);

    // The CT-e's issuer and value come from its XML; the retrieval row says otherwise.
    const int cte = Linha(ws, Chave(7795, true));
    ASSERT_GE(cte, 0);
    ui::DatasetModel* m = ws.grd_ImportacaoXml->model();
    EXPECT_EQ(m->valueAt(cte, u"NOMEEMITENTE"_s).toString(), u"TRANSPORTES D'AVILA LTDA"_s);
    EXPECT_EQ(m->valueAt(cte, u"CNPJ"_s).toString(), u"33000167000101"_s);
    EXPECT_EQ(m->valueAt(cte, u"VALORTOTAL"_s).toFloat(), 1795.0);
    // Values read as on the invoice list.
    EXPECT_EQ(m->text(cte, m->columnOf(u"VALORTOTAL"_s)), u"1.795,00"_s);
    EXPECT_EQ(m->valueAt(cte, u"ESPECIE"_s).toString(), u"CTE"_s);
    EXPECT_EQ(m->valueAt(cte, u"XML"_s).toString(), u"Sim"_s);
    EXPECT_EQ(m->valueAt(cte, u"MDE"_s).toString(), u"Não"_s);
    // The XML is read only for a CT-e.
    exec(
        u"UPDATE KORDA_FIS.MDE_CONSULTARETORNO SET NOME_EMITENTE = NULL WHERE ID_MDECONSULTARETORNO IN (24, 26)"_s);
    ws.btnLocaliza->click();
    const QString fornecedor =
        scalar(u"SELECT MIN(RAZAO_SOCIAL) FROM KORDA_MAT.FORNECEDOR WHERE CGC = '60746948000112'"_s);
    EXPECT_EQ(m->valueAt(Linha(ws, Chave(30105)), u"NOMEEMITENTE"_s).toString(),
              fornecedor.isEmpty() ? u"<NÃO IDENTIFICADO>"_s : fornecedor);
    EXPECT_EQ(m->valueAt(Linha(ws, Chave(30107)), u"NOMEEMITENTE"_s).toString(), u"<NÃO IDENTIFICADO>"_s);
    const int disagreement = Linha(ws, Chave(7796, true));
    EXPECT_EQ(m->valueAt(disagreement, u"MDEDESCRICAO"_s).toString(), u"Desacordo"_s);
    EXPECT_EQ(m->valueAt(disagreement, u"MDE"_s).toString(), u"Sim"_s);
    EXPECT_EQ(m->valueAt(Linha(ws, Chave(30103)), u"MDE"_s).toString(), u"Sim/Confirmado"_s);
    EXPECT_EQ(m->valueAt(Linha(ws, Chave(30106)), u"NSU_COMPLETO"_s).toString(), u"000000000099999"_s);
    EXPECT_EQ(m->valueAt(Linha(ws, Chave(30106)), u"CADASTRADO"_s).toString(), u"Não"_s);

    // The grid: the visible columns in their bands, the state columns hidden.
    QStringList visiveis;
    for (int c : ws.grd_ImportacaoXml->visibleColumns())
        visiveis << m->caption(c);
    EXPECT_EQ(m->column(0).FieldName, u"check"_s);
    EXPECT_EQ(m->column(0).Kind, ui::ColumnKind::CheckBox);
    visiveis.removeFirst();
    EXPECT_EQ(visiveis, (QStringList{u"Chave"_s, u"Emissão"_s, u"Esp."_s, u"Série"_s, u"Documento"_s,
                                     u"Situação"_s, u"Valor Total"_s, u"CNPJ / CPF"_s, u"Nome Emitente"_s,
                                     u"MDe"_s, u"XML"_s, u"Deruv Uva"_s}));
    ASSERT_EQ(ws.grd_ImportacaoXml->bands().size(), 3u);
    EXPECT_EQ(ws.grd_ImportacaoXml->bands()[1].Caption, u"Emitente"_s);
    EXPECT_EQ(errors, QStringList());
}

TEST_F(IntakeTest, TheSearchComparesTheFieldsExpressionAndAKeySearchIgnoresThePeriod)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    exec(u"UPDATE KORDA_FIS.MDE_CONSULTARETORNO SET DHEMI = DHEMI - 40 WHERE ID_MDECONSULTARETORNO = 20"_s);
    ws.btnLocaliza->click();
    EXPECT_EQ(Linha(ws, Chave(30101)), -1) << "outside the period";

    ws.ComboCampo->setCurrentIndex(1);
    const QString chave = Chave(30101);
    ws.Word_Search->setText(chave.left(20) + u"."_s + chave.mid(20));
    ws.btnLocaliza->click();
    EXPECT_EQ(Coluna(ws, u"CHAVE"_s), QStringList{chave});
    EXPECT_TRUE(ws.Q_ImportaXML.SQL.Text().contains(u" AND MDE.CHAVE = :WP_PESQUISA"_s));

    struct Caso {
        int campo;
        const char* operador;
        const char* conteudo;
        const char* expressao;
        QStringList ids;
    };
    const Caso casos[] = {
        {0, "=", "30102", "MDE.NNF = :WP_PESQUISA", {u"21"_s}},
        {0, ">=", "30106", "MDE.NNF >= :WP_PESQUISA", {u"26"_s, u"25"_s, u"3"_s}},
        {3, "Iniciado", "45.543", "MDE.CNPJ_EMITENTE LIKE :WP_PESQUISA", {u"25"_s, u"21"_s, u"4"_s}},
        {4, "=", "SUPERMERCADO CENTRAL LTDA", "MDE.NOME_EMITENTE = :WP_PESQUISA", {u"25"_s, u"21"_s, u"4"_s}},
        {4, "=", "SUPERMERCADO", "MDE.NOME_EMITENTE = :WP_PESQUISA", {}},
        {4, "Contendo", "PANTANAL", "MDE.NOME_EMITENTE LIKE :WP_PESQUISA", {u"24"_s, u"23"_s, u"3"_s}},
        {2, "=", "101", "NVL(F.CODIGO_FORNECEDOR, C.CODIGO_CLIENTE) = :WP_PESQUISA", {u"2"_s}},
    };
    for (const Caso& c : casos) {
        ws.ComboCampo->setCurrentIndex(c.campo);
        ws.ComboOperador->setCurrentText(QString::fromUtf8(c.operador));
        ws.Word_Search->setText(QString::fromUtf8(c.conteudo));
        ws.btnLocaliza->click();
        EXPECT_EQ(Coluna(ws, u"ID_MDECONSULTARETORNO"_s), c.ids) << c.conteudo;
        EXPECT_TRUE(ws.Q_ImportaXML.SQL.Text().contains(u" AND "_s + QString::fromUtf8(c.expressao)))
            << ws.Q_ImportaXML.SQL.Text().toStdString();
    }

    // A number field with a text, and "<Todas>": a message and the list as it was.
    ui::testing::DialogScript script;
    script.expect(u"Conteúdo digitado é inválido para pesquisar o campo \"Documento\"."_s)
        .withTitle(u"Informação"_s);
    script.expect(u"Empresa não foi selecionada."_s).withTitle(u"Informação"_s);
    ws.ComboCampo->setCurrentIndex(0);
    ws.ComboOperador->setCurrentText(u"="_s);
    ws.Word_Search->setText(u"abc"_s);
    ws.btnLocaliza->click();
    EXPECT_EQ(script.pending(), 1u);
    ws.Word_Search->clear();
    ws.Q_Empresa.Locate(u"CODIGO_EMPRESA"_s, {rtl::Variant(0)});
    ws.btnLocaliza->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(ws.Dados.EmpresaSelecionada(), 1);
    EXPECT_EQ(errors, QStringList());
}

TEST_F(IntakeTest, RowsArePaintedWithTheirLegendsColour)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    ui::DatasetModel* m = ws.grd_ImportacaoXml->model();
    const auto estilo = [&](const QString& chave) { return m->cellStyle(Linha(ws, chave), 2); };
    struct Caso {
        QString chave;
        ui::TColor cor;
        bool riscado;
    };
    const Caso casos[] = {
        {Chave(30101), ui::clRed, false},       {Chave(30102), ui::clFuchsia, false},
        {Chave(30103), ui::clGreen, false},     {Chave(30104), ui::clBlack, false},
        {Chave(30105), ui::clBlue, false},      {Chave(30106), ui::TColor(14561442), false},
        {Chave(30107), ui::clBlack, true},      {Chave(7795, true), ui::clBlack, false},
        {Chave(7796, true), ui::clBlue, false},
    };
    for (const Caso& c : casos) {
        const ui::CellStyle s = estilo(c.chave);
        EXPECT_EQ(s.FontColor, c.cor) << c.chave.toStdString();
        EXPECT_EQ(s.StrikeOut, c.riscado) << c.chave.toStdString();
    }
    EXPECT_EQ(ui::toQColor(ui::TColor(14561442)), QColor(162, 48, 222));
    // The legend's colour is the rows' colour.
    ui::setFontColor(ws.lbPendente, ui::clMaroon);
    EXPECT_EQ(estilo(Chave(30101)).FontColor, ui::clMaroon);
    EXPECT_TRUE(ws.lbPendente->font().bold());
    // Only rows with a manifest history carry the history button.
    const int mde = m->columnOf(u"MDEDESCRICAO"_s);
    EXPECT_TRUE(m->cellStyle(Linha(ws, Chave(30102)), mde).ShowButton);
    EXPECT_FALSE(m->cellStyle(Linha(ws, Chave(30101)), mde).ShowButton);
    // The history button's hint where it shows, the cell's own elsewhere; other columns have none.
    const auto dica = [&](const QString& chave, int coluna) {
        return m->data(m->index(Linha(ws, chave), coluna), Qt::ToolTipRole);
    };
    EXPECT_EQ(dica(Chave(30102), mde).toString(), u"Histórico de Manifesto"_s);
    EXPECT_EQ(dica(Chave(30101), mde).toString(),
              u"Clique aqui para visualizar os Detalhes da Manifestação"_s);
    EXPECT_FALSE(dica(Chave(30102), 2).isValid());
}

TEST_F(IntakeTest, SelectingAnNfeBesideACteIsUndoneWithTheRedLine)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    Marca(ws, Chave(7795, true));
    Marca(ws, Chave(7796, true));
    EXPECT_EQ(ws.ContaSelecionadas(), 2);
    EXPECT_TRUE(Log(ws).isEmpty());
    Marca(ws, Chave(30101));
    EXPECT_EQ(ws.ContaSelecionadas(), 2);
    EXPECT_EQ(ws.grd_ImportacaoXml->model()->valueAt(Linha(ws, Chave(30101)), u"check"_s).toString(), u"0"_s);
    EXPECT_EQ(Log(ws), QStringList{u"Não é permitido selecionar NF-e e CTe simultaneamente!"_s});
    EXPECT_EQ(CorDoLog(ws, u"Não é permitido selecionar"_s), u"#ff0000"_s);

    // The buttons walk every row and come back to the current one; a mixed
    // list may be selected whole.
    ws.Q_ImportaXML.SetRecNo(3);
    ws.b_SelecionarTodos->click();
    EXPECT_EQ(ws.ContaSelecionadas(), 12);
    EXPECT_EQ(ws.ContaSelecionadasAutorizadas(), 11);
    EXPECT_EQ(ws.Q_ImportaXML.RecNo(), 3);
    ws.b_InverterSelecao->click();
    EXPECT_EQ(ws.ContaSelecionadas(), 0);
    Marca(ws, Chave(30101));
    ws.b_InverterSelecao->click();
    EXPECT_EQ(ws.ContaSelecionadas(), 11);
    ws.b_DesmarcarTodos->click();
    EXPECT_EQ(ws.ContaSelecionadas(), 0);
    EXPECT_EQ(Log(ws).size(), 1);
    // Selections live in the list only.
    EXPECT_TRUE(ws.Q_ImportaXML.UpdatesPending());
    EXPECT_EQ(errors, QStringList());
}

TEST_F(IntakeTest, AnIgnoredDocumentLeavesTheListAndComesBackWhenRestored)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    EXPECT_TRUE(ui::isShown(ws.btnIgnorarImportacao));
    EXPECT_FALSE(ui::isShown(ws.btnDesfazerIgnorarImportacao));
    EXPECT_EQ(ws.btnIgnorarImportacao->toolTip(), u"Marcar documento como \"Importação de XML ignorada\""_s);
    ws.Q_ImportaXML.SetRecNo(Linha(ws, Chave(30102)) + 1);

    ui::testing::DialogScript script;
    script.expect(u"Deseja realmente marcar esse documento como \"Importação de XML ignorada\"?"_s)
        .ofType(ui::mtConfirmation)
        .withButtons(ui::mbYesNo)
        .answer(ui::mrNo);
    ws.btnIgnorarImportacao->click();
    EXPECT_GE(Linha(ws, Chave(30102)), 0);
    script.expect(u"Deseja realmente marcar esse documento como \"Importação de XML ignorada\"?"_s)
        .answer(ui::mrYes);
    ws.btnIgnorarImportacao->click();
    EXPECT_EQ(Linha(ws, Chave(30102)), -1);
    EXPECT_EQ(
        scalar(
            u"SELECT IGNORAR_IMPORTACAO FROM KORDA_FIS.MDE_CONSULTARETORNO WHERE ID_MDECONSULTARETORNO = 21"_s),
        u"1"_s);

    // Shown with the switch on, restored, gone from that list, back in the other.
    ws.cbExibiDocumentosImportacaoXmllgnorada->click();
    EXPECT_FALSE(ui::isShown(ws.btnIgnorarImportacao));
    EXPECT_TRUE(ui::isShown(ws.btnDesfazerIgnorarImportacao));
    // (The demo's own ignored CT-e is listed too.)
    const int ignorados = ws.Q_ImportaXML.RecordCount();
    EXPECT_TRUE(Coluna(ws, u"CHAVE"_s).contains(Chave(30102)));
    ws.Q_ImportaXML.SetRecNo(Linha(ws, Chave(30102)) + 1);
    script.expect(u"Deseja realmente desmarcar esse documento como \"Importação de XML ignorada\"?"_s)
        .answer(ui::mrYes);
    ws.btnDesfazerIgnorarImportacao->click();
    EXPECT_EQ(ws.Q_ImportaXML.RecordCount(), ignorados - 1);
    EXPECT_FALSE(Coluna(ws, u"CHAVE"_s).contains(Chave(30102)));
    ws.cbExibiDocumentosImportacaoXmllgnorada->click();
    EXPECT_TRUE(ui::isShown(ws.btnIgnorarImportacao));
    EXPECT_GE(Linha(ws, Chave(30102)), 0);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(errors, QStringList());
}

TEST_F(IntakeTest, TheHistoryOpensOnTheRowsKeyWithSynchronisingOnlyFromTheInvoiceList)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    ui::testing::DialogScript script;
    script.expectForm<TF_HistoricoManifesto>([&](TF_HistoricoManifesto& f) {
        EXPECT_FALSE(ui::isShown(f.B_Grava));
        EXPECT_EQ(f.Q_Historico.ParamByName(u"CHAVE"_s).AsString(), Chave(30103));
        EXPECT_EQ(f.Q_Historico.RecordCount(), 1);
        EXPECT_EQ(f.parent(), &ws);
        return ui::mrCancel;
    });
    const int linha = Linha(ws, Chave(30103));
    ws.grd_ImportacaoXml->OnButtonClick(ws.grd_ImportacaoXml, linha,
                                        ws.grd_ImportacaoXml->model()->columnOf(u"MDEDESCRICAO"_s));
    EXPECT_EQ(script.pending(), 0u);

    ws.pgPrincipal->setActivePage(ws.tsNotasEntrada);
    ws.pgPrincipalChange(ws.pgPrincipal);
    ASSERT_TRUE(ws.Q_Nota_Entrada.Locate(u"SEQUENCIAL_NOTA_ENTRADA"_s, {rtl::Variant(1)}));
    const QString chave = ws.Q_Nota_Entrada.FieldByName(u"CHAVE_ACESSO_NFE"_s).AsString();
    script.expectForm<TF_HistoricoManifesto>([&](TF_HistoricoManifesto& f) {
        EXPECT_TRUE(ui::isShown(f.B_Grava));
        EXPECT_EQ(f.Q_Historico.ParamByName(u"CHAVE"_s).AsString(), chave);
        EXPECT_EQ(f.sEspecie, ws.Q_Nota_Entrada.FieldByName(u"ESPECIE"_s).AsString());
        EXPECT_EQ(f.empresa, u"1"_s);
        return ui::mrCancel;
    });
    ui::DatasetModel* notas = ws.grd_NotasEntrada->model();
    const int mde = notas->columnOf(u"ULTIMO_EVENTO"_s);
    const int row = notas->currentRow();
    EXPECT_TRUE(notas->cellStyle(row, mde).ShowButton);
    ws.grd_NotasEntrada->OnButtonClick(ws.grd_NotasEntrada, row, mde);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(errors, QStringList());
}

TEST_F(IntakeTest, TheXmlExportOpensOnTodayWithTheWorkspacesColours)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    ui::setFontColor(ws.CkbCanceladas, ui::clOlive);
    ui::testing::DialogScript script;
    script.expectForm<TF_Nota_Entrada_ExportarXml>([&](TF_Nota_Entrada_ExportarXml& f) {
        EXPECT_EQ(F_Nota_Entrada_ExportarXml, &f);
        EXPECT_EQ(f.DataInicialEd->Date(), std::floor(rtl::Now()));
        EXPECT_EQ(f.DataFinalEd->Date(), std::floor(rtl::Now()));
        EXPECT_EQ(f.lbLegendaCanceladas->palette().color(QPalette::WindowText), ui::toQColor(ui::clOlive));
        EXPECT_EQ(f.Q_Nota_Entrada.FieldByName(u"CHAVE_ACESSO_NFE"_s).EditMask,
                  u"99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_"_s);
        return ui::mrCancel;
    });
    ws.btnExportarXML->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(F_Nota_Entrada_ExportarXml, nullptr);
    EXPECT_EQ(errors, QStringList());
}

} // namespace

namespace {

// A stored CT-e that does not parse, and one whose value is not a number,
// among good documents: the list keeps every row, the two struck out and
// marked, and their issuer and value come from the retrieval row alone.
TEST_F(IntakeTest, AStoredCteThatDoesNotReadIsMarkedAndTheListStaysUsable)
{
    const QString quebrado = Chave(7795, true);
    const QString semValor = Chave(7796, true);
    exec(u"UPDATE KORDA_FIS.MDE_XMLNFE SET ARQUIVO_XML = '<cteProc><CTe><infCte>' WHERE CHAVE = :1"_s,
         {rtl::Variant(quebrado)});
    QString xml = scalar(u"SELECT ARQUIVO_XML FROM KORDA_FIS.MDE_XMLNFE WHERE CHAVE = :1"_s, {semValor});
    ASSERT_TRUE(xml.contains(u"<vTPrest>"_s));
    xml.replace(QRegularExpression(u"<vTPrest>[^<]*</vTPrest>"_s), u"<vTPrest>NaN</vTPrest>"_s);
    exec(u"UPDATE KORDA_FIS.MDE_XMLNFE SET ARQUIVO_XML = :1 WHERE CHAVE = :2"_s, {xml, semValor});

    TF_Nota_Entrada_Novo& ws = Abre();
    EXPECT_EQ(errors, QStringList());
    EXPECT_EQ(ws.Q_ImportaXML.RecordCount(), 12);
    ui::DatasetModel* m = ws.grd_ImportacaoXml->model();
    for (const QString& chave : {quebrado, semValor}) {
        const int linha = Linha(ws, chave);
        ASSERT_GE(linha, 0);
        EXPECT_EQ(m->valueAt(linha, u"ARQUIVO_XML_INVALIDO"_s).toString(), u"S"_s);
        EXPECT_TRUE(m->cellStyle(linha, 2).StrikeOut);
        EXPECT_TRUE(m->valueAt(linha, u"VALORTOTAL"_s).isNull());
    }
    // The good ones read as before.
    EXPECT_EQ(m->valueAt(Linha(ws, Chave(30101)), u"ARQUIVO_XML_INVALIDO"_s).toString(), u"N"_s);
    EXPECT_FALSE(m->cellStyle(Linha(ws, Chave(30101)), 2).StrikeOut);
    // A refresh finds them marked and reads no XML of theirs again.
    ws.btnLocaliza->click();
    EXPECT_EQ(ws.Q_ImportaXML.RecordCount(), 12);
    EXPECT_EQ(errors, QStringList());
}

} // namespace
