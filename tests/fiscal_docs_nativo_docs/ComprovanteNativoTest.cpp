/*
 * Prints delivery receipts from the NF-e tab and checks their pages, the refusals and a failing
 * printer. VendaComItens seeds a sale whose number of lines decides the number of pages.
 * Comprovantes shows that note on the tab, queues the options form if one is expected and calls
 * the button's handler. Printed documents arrive in impressos, and pending() is checked after each
 * run to reveal a dialog that never came.
 */
#include "DocumentosNativoFixture.h"

#include "module/fiscal_docs/U_eDoc_Impressao_Comprovantes.h"
#include "platform/report/testing/PageTexts.h"

#include <QCheckBox>

#include <stdexcept>

namespace {

using namespace Qt::StringLiterals;

class ComprovanteNativoTest : public DocumentosNativoTest {
protected:
    // Sale `id` (number `numero`) with `itens` shipped lines of 2 units of
    // 3 kg at 10.00, in key list 1.
    void VendaComItens(int id, int numero, int itens, const QString& situacao = u"A"_s)
    {
        Venda(id, numero, situacao);
        banco->StartTransaction();
        // Line keys are id * 1000 + i, so sale 701 with 27 lines uses 701001 to 701027. Sales with
        // neighbouring ids stay apart as long as neither has more than a thousand lines.
        for (int i = 1; i <= itens; ++i)
            exec(u"INSERT INTO KORDA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
                 u"SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, PESO, VALOR_UNITARIO) "
                 u"VALUES (%1, %2, %3, 'PRODUTO %3', 'UN', 2, 3, 10)"_s.arg(id * 1000 + i)
                     .arg(id)
                     .arg(i));
        banco->Commit();
    }
    // "Comprovantes" on the NF-e tab of `id`, the receipts ticked and printed.
    void Comprovantes(int id, bool opcoes = true)
    {
        NaAbaNFe(id);
        // With opcoes false no options form is queued, so the run has to be stopped by a warning
        // before that form would open.
        if (opcoes)
            script.expectForm<TF_eDoc_Impressao_Comprovantes>([](TF_eDoc_Impressao_Comprovantes& o) {
                o.cbxComprovanteEntrega->setChecked(true);
                o.cbxRelacaoCanhotos->setChecked(false);
                o.B_ImprimeClick(&o);
                return ui::mrNone;
            });
        tela->btnComprovanteClick(tela->btnComprovante);
    }
    static int Conta(const QStringList& textos, const QString& prefixo)
    {
        int n = 0;
        // The match is by prefix, so "PRODUTO 1" and "PRODUTO 27" both count for "PRODUTO ".
        for (const QString& t : textos)
            n += t.startsWith(prefixo) ? 1 : 0;
        return n;
    }
};

TEST_F(ComprovanteNativoTest, VinteESeteItensEmTresPaginasDeDuasVias)
{
    exec(u"UPDATE KORDA_VEN.PARAMETROS SET IMPRIME_RECIBO_PGTO_ENTREGA = 1"_s);
    VendaComItens(701, 11, 27);
    Comprovantes(701);
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_EQ(impressos.size(), 1u);
    const report::Document& d = impressos[0];
    // Each page row of 13, 13 and 1 lines in its two copies.
    ASSERT_EQ(d.pageCount(), 6);
    const int linhas[] = {13, 13, 13, 13, 1, 1};
    for (int p = 0; p < 6; ++p) {
        SCOPED_TRACE(p);
        const QStringList t = report::testing::pageTexts(d, p);
        // The copies alternate: pages 0 and 1 are the first and second copy of the same lines,
        // then 2 and 3, then 4 and 5.
        EXPECT_TRUE(t.contains(p % 2 == 0 ? u"1a. Via"_s : u"2a. Via"_s)) << t.join(u'|').toStdString();
        EXPECT_EQ(Conta(t, u"PRODUTO "_s), linhas[p]);
        // Pages 4 and 5 are the two copies of the last sheet. Only there do the totals appear, and
        // they cover the whole sale, not the sheet's single line: 27 lines x 2 units x 10.00 =
        // 540,00. The earlier pages carry the dots in their place.
        const bool ultima = p >= 4;
        EXPECT_EQ(t.contains(u"Itens"_s), ultima);
        EXPECT_EQ(t.contains(u"..............."_s), !ultima);
        EXPECT_EQ(t.contains(u"540,00"_s), ultima);
    }
}

TEST_F(ComprovanteNativoTest, SelecaoVaziaERecusaDaNotaSemValidade)
{
    // Nothing selected.
    tela->nucleo().mostraSomente(TAbaEdoc::NFe);
    tela->PageControl1->setActivePage(tela->TabSheetNFe);
    script.expect(u"Nenhum Documento Selecionado para Impressão do Comprovante!"_s).ofType(ui::mtWarning);
    tela->btnComprovanteClick(tela->btnComprovante);
    EXPECT_EQ(script.pending(), 0u);

    // A note in typing issued normally is refused by name; a denied one as well.
    VendaComItens(701, 11, 2, u"D"_s);
    // The warning names the note by its number, 11, and not by its id, 701.
    script
        .expect(u"Os Documentos 11 não serão impressos pois não se encontram Autorizados, Cancelados ou "
                u"Denegados!"_s)
        .ofType(ui::mtWarning);
    Comprovantes(701, false);
    EXPECT_EQ(script.pending(), 0u);
    exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'G' WHERE ID_NOTA_FISCAL = 701"_s);
    // For the denied note only the kind of dialog is matched, so its wording is left open here.
    script.next().ofType(ui::mtWarning);
    Comprovantes(701, false);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(impressos.empty());

    // In typing, of a category that makes documents without fiscal validity: printed.
    exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 701"_s);
    exec(u"INSERT INTO KORDA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
         u"GERA_DOC_SEM_VALIDADE_FISCAL) VALUES (9, 'BONIFICACAO', 1)"_s);
    exec(
        u"UPDATE KORDA_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = 9 WHERE SEQUENCIAL_NOTA_SAIDA = 701"_s);
    Comprovantes(701);
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_EQ(impressos.size(), 1u);
    // Two lines fit on one sheet, which holds 13, so the two pages are its two copies.
    EXPECT_EQ(impressos[0].pageCount(), 2);
}

TEST_F(ComprovanteNativoTest, ImpressaoQueFalhaTerminaEmSilencio)
{
    VendaComItens(701, 11, 2);
    DefineImpressoraDireta(
        [](const report::Document&) { throw std::runtime_error("impressora fora de linha"); });
    // The printer throws while the options form's handler is running. An exception that escaped
    // would fail the test, so the run has to absorb it and return normally.
    Comprovantes(701);
    EXPECT_EQ(script.pending(), 0u);
    // No message and no line in the log.
    EXPECT_EQ(script.dialogs().size(), 0u);
    EXPECT_TRUE(Log().isEmpty());
}

} // namespace
