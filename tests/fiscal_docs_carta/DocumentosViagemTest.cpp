/*
 * Works the CT-e tab of the manager with CT-e 10 and 12 listed and follows what its buttons cause:
 * a printed letter with its incoming invoice, warnings, or the observations editor. NaTela opens
 * the window, runs a test's steps inside it and checks that each expected dialog came up; Marca
 * ticks a row as a user would. The last test needs no window and calls the in-process manager
 * directly. Results are read from impressos, the database and the recorded routine calls.
 */
#include "CartaFreteFixture.h"

#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/fiscal_docs/U_eDocObservacao.h"
#include "module/printing/U_eDocImpressaoDocumentos.h"
#include "platform/report/Controls.h"
#include "platform/report/testing/PageTexts.h"

#include <QPushButton>
#include <QToolButton>

namespace {

using namespace Qt::StringLiterals;

// The CT-e tab of the manager window listing CT-e 10 and 12.
class DocumentosViagemTest : public CartaFreteTest {
protected:
    // The base must run first, as the list entries go into the database it prepares. List 15 is
    // emptied before filling, so exactly these two ids are in it.
    void SetUp() override
    {
        CartaFreteTest::SetUp();
        LimpaClausulaIn(15);
        for (int id : {10, 12})
            InsereClausulaIn(15, rtl::Variant(id));
    }
    // A failed ASSERT here leaves only this helper, not the calling test: the steps after it still
    // run, with no row ticked.
    static void Marca(TF_eDoc& t, int id)
    {
        db::Query& lista = t.nucleo().Q_Cte();
        ASSERT_TRUE(lista.Locate(u"ID_CTE"_s, {rtl::Variant(id)}));
        lista.Edit();
        lista.FieldByName(u"SEL"_s).SetAsInteger(1);
        lista.Post();
    }
    // The form expectation is queued before gerenciarCTe shows the window. The steps run inside
    // that call, so dialogs they expect are added to the same script, and none may be left over
    // when it returns.
    void NaTela(const std::function<void(TF_eDoc&)>& passos)
    {
        auto f = std::make_unique<TF_eDoc>(banco.get());
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            passos(t);
            return ui::mrOk;
        });
        f->gerenciarCTe();
        EXPECT_EQ(script.pending(), 0u);
    }
};

TEST_F(DocumentosViagemTest, DocumentosImprimeACartaEGeraANotaDeEntrada)
{
    // The hired carrier is a carrier of the register: the dialog offers the letter.
    exec(u"INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) "
         u"VALUES (3, 'TRANSPORTES TERCEIRO', 70)"_s);
    NaTela([&](TF_eDoc& t) {
        Marca(t, 10);
        script.expectForm<TF_eDocImpressaoDocumentos>([&](TF_eDocImpressaoDocumentos& d) {
            EXPECT_TRUE(d.chkCartaFrete->isEnabled());
            EXPECT_TRUE(d.chkCartaFrete->isChecked());
            script.expect(QString::fromUtf16(MsgProcessoConcluido));
            d.B_Imprime->click();
            return ui::mrOk;
        });
        t.btnDocumentosClick(t.btnDocumentos);
    });
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_TRUE(report::testing::pageTexts(impressos[0], 0).contains(u"0000000012345"_s));
    EXPECT_EQ(Registros(), u"1 DEMO"_s);
    // The routine must have been called exactly once, for CT-e 10; the next check confirms that
    // the invoice row exists and is tied to letter 1.
    EXPECT_EQ(hostdb::expedicaoCalls(static_cast<sqlite3*>(banco->Handle())),
              QStringList{u"GERAR_NOTA_ENTRADA_CARTA_FRETE 10"_s});
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CARTA_FRETE = 1"_s),
              u"1"_s);
}

TEST_F(DocumentosViagemTest, ObservacoesDaViagemSoDoCTeEmDigitacao)
{
    exec(u"UPDATE KORDA_FIS.CTE SET OBSERVACOES_GERAIS = 'CARGA FRAGIL' WHERE ID_CTE = 10"_s);
    exec(u"INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL, OBSERVACOES_CORPO) "
         u"VALUES (1, 500, 'NOTA ANTERIOR')"_s);
    NaTela([&](TF_eDoc& t) {
        // The button is tried in three states: nothing ticked, CT-e 10 ticked in a status that may
        // not be edited, and the same CT-e after its status becomes 'D'. The first two must end in
        // a warning.
        script.expect(u"Selecione um conhecimento para prosseguir!"_s).ofType(ui::mtWarning);
        t.btnObservacoesViagem->click();
        Marca(t, 10);
        script
            .expect(u"Somente é permitido alterar observações de conhecimento de transporte em digitaçao!"_s)
            .ofType(ui::mtWarning);
        t.btnObservacoesViagem->click();

        // An invoice's observations bound before: only the CT-e reaches the editor.
        exec(u"UPDATE KORDA_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE = 10"_s);
        // Note 500 has observations of its own, inserted above. Were this old parameter still in
        // force, the editor's query would hold a second row or 'NOTA ANTERIOR' instead of the
        // single "ct" row.
        t.Q_Observacoes().ParamByName(u"ID_NOTA_FISCAL"_s).SetValue(rtl::Variant(500));
        bool abriu = false;
        script.expectForm<TF_eDocObservacao>([&](TF_eDocObservacao&) {
            abriu = true;
            db::Query& q = t.Q_Observacoes();
            EXPECT_EQ(q.RecordCount(), 1);
            EXPECT_EQ(q.FieldByName(u"TIPO"_s).AsString(), u"ct"_s);
            EXPECT_EQ(q.FieldByName(u"OBSERVACOES"_s).AsString(), u"CARGA FRAGIL"_s);
            return ui::mrCancel;
        });
        t.btnObservacoesViagem->click();
        EXPECT_TRUE(abriu);
    });
}

TEST_F(DocumentosViagemTest, GerenciadorNativoMarcaONumeroEmBarras)
{
    {
        // The inner scope destroys this manager before the native one is created. Here the bar
        // codes stay hidden; in the native one there are three, one for each copy of the letter.
        TF_eDoc web(banco.get());
        for (report::BarcodeControl* b : web.cartaFrete().codigosBarras)
            EXPECT_FALSE(b->visible);
    }
    auto nativo = std::make_unique<TF_eDoc_Nativo>(banco.get());
    ASSERT_EQ(nativo->cartaFrete().codigosBarras.size(), 3u);
    // A second copy through the in-process manager's own entry: a draft
    // for a user without the right, the number in bars in each copy.
    JaImpressa(2);
    // Both lists are reduced to CT-e 12 before Q_CartaFreteImpressa is opened, so the query sees
    // the new contents.
    LimpaClausulaIn(1);
    LimpaClausulaIn(5);
    InsereClausulaIn(1, rtl::Variant(12));
    InsereClausulaIn(5, rtl::Variant(12));
    nativo->cartaFrete().Q_CartaFreteImpressa().Open();
    nativo->reimprimirCartasFrete(true);
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(Barras(impressos[0], 0), 3);
    EXPECT_EQ(report::testing::pageTexts(impressos[0], 0).count(u"Sem Valor"_s), 3);
    // The number is padded to 13 digits, so 12 appears with eleven zeros before it. The draft
    // leaves no print record, which the empty Registros confirms.
    EXPECT_TRUE(report::testing::pageTexts(impressos[0], 0).contains(u"0000000000012"_s));
    EXPECT_EQ(Registros(), QString());
}

} // namespace
