/*
 * Exercises the printing buttons of the invoice manager on a seeded database and checks which
 * papers come out: bills, boletos, pallet vouchers, return vouchers and pending stubs. Helpers
 * build sales and titles, choose the bill layout and tick the rows; the documents run then sorts
 * the selection into key lists 7, 8 and 9 and raises previews and warnings, which the script
 * answers. Expectations are queued before the button is pressed. Key lists are inspected inside a
 * preview, since the run empties them before it returns.
 */
#include "PosFaturamentoFixture.h"

#include "module/collection/boleto_form/U_EdocImpressaoBoleto.h"
#include "module/edoc_manager/after_invoicing/U_eDoc_Boletos.h"
#include "module/edoc_manager/prints/U_eDoc_Documentos.h"
#include "module/edoc_manager/prints/U_eDoc_Documentos_SQL.h"
#include "module/framework/U_Preview.h"
#include "platform/report/Document.h"
#include "platform/report/Generator.h"
#include "platform/report/Report.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/PageControl.h"

#include "platform/ui/testing/DialogScript.h"

#include <QPushButton>

namespace {

using Script = ui::testing::DialogScript;
using namespace Qt::StringLiterals;

// Warning expected from the boleto part of a run when it reaches sale 702, whose one title is
// written off. The tests on the load list use it as the sign that the run got as far as the
// boletos.
const QString Baixados = u"Os Títulos a Receber estão baixados! Para reimprimir os boletos precisa ser feito "
                         u"direto no programa de Títulos a Receber."_s;

// Bank 237 with its default account 20; kinds 1 "CO" (boleto) and 2 "CA"
// (bill); sales 701 (bill) and 702 (boleto) of load list 9001.
class DocumentosTest : public PosFaturamentoTest {
protected:
    void SetUp() override
    {
        PosFaturamentoTest::SetUp();
        exec(u"INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) "
             u"VALUES (1, 'COBRANÇA BANCÁRIA', 'CO')"_s);
        exec(u"INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) "
             u"VALUES (2, 'CARTEIRA', 'CA')"_s);
        exec(u"INSERT INTO KORDA_FIN.BANCO (CODIGO_BANCO, NOME, SEQUENCIAL_CONTA_CORRENTE, "
             u"TIPO_NUMERACAO_BOLETO, NUMERO_BOLETO) VALUES (237, 'BRADESCO', 20, 'B', 0)"_s);
        exec(u"INSERT INTO KORDA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, DIGITO) "
             u"VALUES (20, '22045', '7')"_s);
        exec(u"INSERT INTO KORDA.EMPRESA_USUARIO (CODIGO_EMPRESA, USUARIO) VALUES (1, 'DEMO')"_s);
        // LayoutDuplicata only updates this table, so without a row the chosen layout would be
        // lost. The count avoids a second row when the base fixture has already made one.
        if (Valor(u"SELECT COUNT(*) FROM KORDA.CONFIG_KORDA"_s) == u"0")
            exec(u"INSERT INTO KORDA.CONFIG_KORDA (CODIGO_PAIS_EMPRESA) VALUES (1058)"_s);
    }
    // The first placeholder occurs twice, so title 801 also gets the number '801'. The write-off
    // date goes in without quotes because it is an SQL expression, either SYSDATE or NULL. The
    // second insert is what ties the title to its sale.
    void Titulo(int sequencial, int notaSaida, int especie, bool baixado = false)
    {
        exec(u"INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, VALOR, "
             u"CODIGO_CLIENTE, CODIGO_EMPRESA, ID_ESPECIE_COBRANCA, CODIGO_BANCO, DATA_VENCIMENTO, "
             u"DATA_BAIXA) "
             u"VALUES (%1, '%1', 100, 77, 1, %2, 237, SYSDATE + 30, %3)"_s.arg(sequencial)
                 .arg(especie)
                 .arg(baixado ? u"SYSDATE"_s : u"NULL"_s));
        exec(u"INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
             u"SEQUENCIAL_NOTA_SAIDA) VALUES (%1, %2)"_s.arg(sequencial)
                 .arg(notaSaida));
    }
    // The quotes travel with the value, so an empty argument becomes a plain NULL and not the text
    // 'NULL'. Remessa("CN") therefore sets the type to 'CN' and clears the PlugBoleto account.
    // There is no filter: each current account in the table is changed.
    void Remessa(const QString& tipo, const QString& idPlugBoleto = {})
    {
        exec(u"UPDATE KORDA_FIN.CONTA_CORRENTE SET TIPO_REMESSA = %1, ID_CONTA_PLUGBOLETO = %2"_s.arg(
            tipo.isEmpty() ? u"NULL"_s : u'\'' + tipo + u'\'',
            idPlugBoleto.isEmpty() ? u"NULL"_s : u'\'' + idPlugBoleto + u'\''));
    }
    void LayoutDuplicata(const QString& layout)
    {
        exec(u"UPDATE KORDA.CONFIG_KORDA SET IMPRIME_DUPLICATA = '%1'"_s.arg(layout));
    }
    // Both sales on the load-list tab, ticked; 702's title written off.
    void DuasVendasNoRomaneio()
    {
        // Sale 701 is charged by kind 2 and has an open title, while 702 is charged by kind 1 and
        // its title is already written off. One run thus has a bill to print and a boleto to
        // refuse.
        exec(u"INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (9001)"_s);
        Venda(701, u"A"_s, 9001, 2);
        Venda(702, u"A"_s, 9001, 1);
        Titulo(801, 701, 2);
        Titulo(802, 702, 1, true);
        nucleo().mostraSomente(TAbaEdoc::Romaneio);
        tela->PageControl1->setActivePage(tela->TabSheetRomaneio);
        // Key list 14 names the load lists to show, so it is filled before abreRomaneio opens the
        // query that the loop below ticks.
        InsereClausulaIn(14, rtl::Variant(9001));
        nucleo().abreRomaneio();
        db::Query& lista = nucleo().Q_Romaneio();
        for (lista.First(); !lista.Eof(); lista.Next()) {
            lista.Edit();
            lista.FieldByName(u"SEL"_s).SetAsInteger(1);
            lista.Post();
        }
    }
    // An abort is the quiet way a run stops after its message, so it is swallowed here and the
    // test can go on to check the state left behind. Other exceptions still reach the caller,
    // which the PlugBoleto case relies on.
    void Documentos()
    {
        try {
            tela->btnDocumentosClick(tela->btnDocumentos);
        } catch (const rtl::AbortException&) {
        }
    }
    // Joins the three lists of a run, so one emptiness check covers the clean-up of them all.
    QStringList ChavesDaCorrida() { return Chaves(7) + Chaves(8) + Chaves(9); }

    Script script;
};

TEST_F(DocumentosTest, RemessaCNNadaFazEPGSoEnviaOLote)
{
    Venda(701, u"A"_s);
    Titulo(801, 701, 1);
    NaAbaNFe(701);
    tela->PageControl1->setActivePage(tela->TabSheetNFe);
    // 999 is a marker that belongs to no sale. A documents run would replace or empty key list 7,
    // so finding 999 there afterwards shows that the run never began.
    InsereClausulaIn(7, rtl::Variant(999));
    Remessa(u"CN"_s);
    Documentos();
    EXPECT_EQ(Chaves(7), QStringList{u"999"_s});
    EXPECT_TRUE(Linhas().isEmpty());
    EXPECT_EQ(script.pending(), 0u);

    // With type SM and a PlugBoleto account the button does start the service batch. Its progress
    // line is logged before the error comes, so it can be checked although the batch fails.
    Remessa(u"SM"_s, u"CT-9"_s);
    try {
        Documentos();
    } catch (const std::exception&) {
        // The service is not configured here: the batch's own error reaches the caller.
    }
    // Only the service batch ran: no key list of the documents' own run.
    EXPECT_EQ(Chaves(7), QStringList{u"999"_s});
    EXPECT_TRUE(Linhas().contains(u"Incluindo Boletos no PlugBoleto. Por Favor, Aguarde..."_s));
    EXPECT_EQ(script.pending(), 0u);
}

// The layout is given in lower case here and in capitals in other tests; both are meant to select
// the standard report. The bill preview is queued ahead of the boleto warning, in the order of the
// run.
TEST_F(DocumentosTest, DuplicataNaChave8BoletoNaChave9ERelatorioPadrao)
{
    DuasVendasNoRomaneio();
    LayoutDuplicata(u"padrao"_s);
    bool mostrou = false;
    script.expectForm<TF_Preview>([&](TF_Preview&) {
        mostrou = true;
        // The selection is split by charge kind: 701 goes to the bills' list and 702 to the
        // boletos', while list 7 holds both.
        EXPECT_EQ(Chaves(8), QStringList{u"701"_s});
        EXPECT_EQ(Chaves(9), QStringList{u"702"_s});
        EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 7"_s), u"2");
        return ui::mrOk;
    });
    script.expect(Baixados).ofType(ui::mtWarning);
    Documentos();
    EXPECT_TRUE(mostrou);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(tela->sql_impressao_duplicata, SqlImpressaoDuplicataEdoc());
    EXPECT_TRUE(ChavesDaCorrida().isEmpty());
}

TEST_F(DocumentosTest, LayoutsDeDuplicata)
{
    DuasVendasNoRomaneio();
    // Not accepted: the warning ends the run, cleaned up.
    LayoutDuplicata(u"X"_s);
    script
        .expect(u"Layout de Duplicata (X) não homologado para o eDoc! Verifique os parametros de "
                u"configuração do sistema."_s)
        .ofType(ui::mtWarning);
    Documentos();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(ChavesDaCorrida().isEmpty());
    // The run ended at the layout, so no boleto form may be left behind. The missing `Baixados`
    // expectation says the same: the boletos were not reached.
    EXPECT_EQ(F_eDocImpressaoBoleto, nullptr);

    // An accepted customer print that the module does not have: its error,
    // and the run goes on to the boletos.
    LayoutDuplicata(u"EX_EDOC_IMPRESSAO_DUPLICATA_LUTRAVA"_s);
    script.expect(u"Não foi possível executar a impressão da(s) duplicata(s)!"_s).ofType(ui::mtError);
    script.expect(Baixados).ofType(ui::mtWarning);
    Documentos();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(ChavesDaCorrida().isEmpty());

    // Blank: no bill at all.
    LayoutDuplicata(u"  "_s);
    script.expect(Baixados).ofType(ui::mtWarning);
    Documentos();
    EXPECT_EQ(script.pending(), 0u);
}

// Sale 701 alone could have its bill printed, but the refused 702 is ticked with it, so the whole
// selection stops. The warning is pinned by its type and not by its text.
TEST_F(DocumentosTest, SelecaoRecusadaNaoImprimeDuplicatas)
{
    DuasVendasNoRomaneio();
    exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 702"_s);
    LayoutDuplicata(u"PADRAO"_s);
    // The refusal comes before any paper: no bill preview is scripted.
    script.next().ofType(ui::mtWarning);
    Documentos();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(ChavesDaCorrida().isEmpty());
}

TEST_F(DocumentosTest, DevolucaoDeEntradaSemInterruptorNaoTemDocumentos)
{
    // The sale has all that a bill needs, namely charge kind 2, an open title and the standard
    // layout, so its origin 'DE' is the one thing that can keep it out.
    Venda(701, u"A"_s, 0, 2);
    exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET ORIGEM = 'DE' WHERE ID_NOTA_FISCAL = 701"_s);
    Titulo(801, 701, 2);
    NaAbaNFe(701);
    tela->PageControl1->setActivePage(tela->TabSheetNFe);
    LayoutDuplicata(u"PADRAO"_s);
    // No bill preview: the return is in no key list.
    Documentos();
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(DocumentosTest, ValePalletQuatroViasDuasPorPaginaELogoUmaVez)
{
    Venda(701, u"A"_s);
    // The quantity does not set the number of copies: 12 pallets give four rows here, as 6 do in
    // EnvioPosFaturamentoTest.
    exec(u"UPDATE KORDA_MAT.NOTA_SAIDA SET QUANTIDADE_PALLET = 12 WHERE SEQUENCIAL_NOTA_SAIDA = 701"_s);
    TRelatoriosDocumentos relatorios(banco.get());
    db::Query& pallet = relatorios.Q_ValePallet;
    pallet.ParamByName(u"P_ID_NOTA_FISCAL"_s).SetAsInteger(701);
    pallet.Open();
    QStringList vias;
    for (; !pallet.Eof(); pallet.Next())
        vias << pallet.FieldByName(u"VIA"_s).AsString();
    EXPECT_EQ(vias, (QStringList{u"1º Via: Cliente"_s, u"2º Via: Cliente"_s, u"1º Via: Transportadora"_s,
                                 u"2º Via: Transportadora"_s}));
    // Four copies at two to a page make two pages. The loop above left the query at its end, so
    // the count also shows that the report starts again from the first row.
    const report::Document documento = report::generate(*relatorios.ValePallet);
    EXPECT_EQ(documento.pageCount(), 2);
    // The tag becomes 1 once the logo has been handled. The 4 by 4 image set next is a marker: if
    // a second print loaded the logo again, its size would change.
    EXPECT_EQ(relatorios.ppImage9->tag, 1);
    // A second print keeps the picture it has.
    relatorios.ppImage9->picture = QImage(4, 4, QImage::Format_RGB32);
    report::generate(*relatorios.ValePallet);
    EXPECT_EQ(relatorios.ppImage9->picture.size(), QSize(4, 4));
}

// With both sales of the load list ticked, the pallet vouchers printed are
// those of the last selected invoice.
TEST_F(DocumentosTest, ValePalletDaUltimaNotaSelecionada)
{
    DuasVendasNoRomaneio();
    exec(u"UPDATE KORDA_MAT.NOTA_SAIDA SET QUANTIDADE_PALLET = 12"_s);
    LayoutDuplicata(QString());
    script.expect(Baixados).ofType(ui::mtWarning);
    QString nota;
    script.expectForm<TF_Preview>([&](TF_Preview&) {
        // The number is read while the preview is open, when the query still stands on the invoice
        // being printed. Sale 702 carries number 102, as 701 carries 101.
        nota = tela->relatoriosDocumentos().Q_ValePallet.FieldByName(u"NUMERO_DOCUMENTO"_s).AsString();
        return ui::mrOk;
    });
    Documentos();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(nota, u"102");
}

TEST_F(DocumentosTest, TermoDeCompromisso)
{
    DuasVendasNoRomaneio();
    script
        .expect(u"É necessário parametrizar o documento referente ao Termo de Compromisso nos Parâmetros "
                u"Comerciais aba Faturamento. Verifique!"_s)
        .ofType(ui::mtWarning);
    // The button is called directly and not through a helper like Documentos, which would swallow
    // the abort expected here.
    EXPECT_THROW(tela->btnTermoCompromissoClick(tela->btnTermoCompromisso), rtl::AbortException);
    EXPECT_EQ(script.pending(), 0u);

    // Invoices of two load lists: one parameter, one number per line.
    exec(u"INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (9002)"_s);
    Venda(703, u"A"_s, 9002);
    // Sales 701 and 702 share load list 9001, yet it is listed once; 703 adds the second line.
    EXPECT_EQ(RomaneiosTermoCompromisso(banco.get()), u"9001\r\n9002"_s);
}

TEST_F(DocumentosTest, VoucherDaDevolucaoAindaNaoUtilizado)
{
    Venda(701, u"A"_s, 0, 2);
    NaAbaNFe(701);
    tela->PageControl1->setActivePage(tela->TabSheetNFe);
    // The occurrence is the link between the two notes: it names order 701, and entry note 5001
    // names the occurrence. The voucher is worth 45.9 with nothing used yet.
    exec(u"INSERT INTO KORDA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, "
         u"OPERACAO) "
         u"VALUES (9701, 701, 'C')"_s);
    exec(
        u"INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, "
        u"VOUCHER, VOUCHER_UTILIZADO, ID_BOLETIM_OCORRENCIA_DEV) VALUES (5001, 1, 321, '2', 45.9, 0, 9701)"_s);
    int voucher = 0;
    script.expectForm<TF_Preview>([&](TF_Preview&) {
        db::Query& q = tela->relatoriosDocumentos().QVoucher;
        EXPECT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.FieldByName(u"NUMERO_NOTA_ENTRADA"_s).AsInteger(), 321);
        EXPECT_EQ(q.FieldByName(u"NUMERO_NOTA_SAIDA"_s).AsInteger(), 101);
        // The value, sized to its text, ends at the grey box's right margin.
        q.First();
        const report::Document d = report::generate(*tela->relatoriosDocumentos().ppVoucher);
        QRectF valor;
        // Starts as true so that the test fails if the text is not found on the page. The empty
        // rectangle would fail the position checks as well.
        bool cortado = true;
        for (const report::PageItem& item : d.pages.at(0).items)
            if (const auto* t = std::get_if<report::TextItem>(&item); t && t->text == u"R$ 45,90") {
                valor = t->rect;
                cortado = t->clip;
            }
        // The left limit is 88.75 mm and the right edge is expected at 117.15 mm, within half a
        // report unit. Together they show a rectangle shrunk to its text and aligned to the right.
        EXPECT_GT(valor.left(), report::mmToUnits(6.35 + 82.4));
        EXPECT_NEAR(valor.right(), report::mmToUnits(6.35 + 110.8), 0.5);
        EXPECT_FALSE(cortado);
        ++voucher;
        return ui::mrOk;
    });
    Documentos();
    EXPECT_EQ(voucher, 1);
    EXPECT_EQ(script.pending(), 0u);

    // A used voucher is not printed again.
    exec(
        u"UPDATE KORDA_MAT.NOTA_ENTRADA SET VOUCHER_UTILIZADO = 45.9 WHERE SEQUENCIAL_NOTA_ENTRADA = 5001"_s);
    // The used amount now equals the voucher's value, so nothing is left to print and no preview
    // is scripted for this second run.
    Documentos();
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(DocumentosTest, CanhotosPendentesDosClientesDoRomaneio)
{
    DuasVendasNoRomaneio();
    exec(u"UPDATE KORDA_VEN.PARAMETROS SET IMPRIME_CANHOTO_PENDENTE_FAT = 1, CANHOTO_PENDENTE_DIAS = 3"_s);
    // The notes left five days ago and the limit is three days, so both are overdue. The stub row
    // for 702 then removes it, and number 101 of sale 701 is the one left on the report.
    exec(u"UPDATE KORDA_MAT.NOTA_SAIDA SET DATA_SAIDA = TRUNC(SYSDATE) - 5"_s);
    // 702's stub came back.
    exec(
        u"INSERT INTO KORDA_MAT.NOTA_SAIDA_CANHOTO (SEQUENCIAL_NOTA_SAIDA, NUMERO_CANHOTO) VALUES (702, 'C-1')"_s);
    script.expect(Baixados).ofType(ui::mtWarning);
    QStringList notas;
    script.expectForm<TF_Preview>([&](TF_Preview&) {
        db::Query& q = tela->relatoriosDocumentos().Q_Relatorio;
        for (q.First(); !q.Eof(); q.Next())
            notas << q.FieldByName(u"NOTA_SAIDA"_s).AsString();
        return ui::mrOk;
    });
    Documentos();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(notas, QStringList{u"101"_s});
}

} // namespace
