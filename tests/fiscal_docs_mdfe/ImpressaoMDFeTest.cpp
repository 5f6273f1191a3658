/*
 * Drives the print and preview buttons of the MDF-e manager and checks which print requests reach
 * the service and what the user is told. Each test inserts MDF-e rows, gives the service a PDF for
 * the keys it should be asked for, and hands NaTela the action to run on the open window. Printing
 * asks the service to send each document to a printer; previewing fetches the PDFs and opens one
 * file, which the recording shell notes. Documents that may not be printed are named in a warning,
 * whose text Recusa builds.
 */
#include "MDFeFixture.h"

#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/os/RecordingShell.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

using Script = ui::testing::DialogScript;

// The MDF-e of key list 16 in the manager, every row ticked, and `acao` on
// the window; `passos` scripts the dialogs before the window opens.
class ImpressaoMDFeTest : public MDFeTest {
protected:
    void NaTela(std::initializer_list<int> ids, const std::function<void(TF_eDoc&)>& acao,
                const std::function<void()>& passos = {})
    {
        // Clearing first matters because a test may call this twice; ids of the earlier window
        // would otherwise still be in list 16.
        LimpaClausulaIn(16);
        for (int id : ids)
            InsereClausulaIn(16, rtl::Variant(id));
        auto f = std::make_unique<TF_eDoc>(banco.get());
        // The window's handler is registered before `passos` runs, so the message boxes follow it
        // in the script in the order they appear.
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            db::Query& q = t.nucleo().Q_MDFe();
            for (q.First(); !q.Eof(); q.Next()) {
                q.Edit();
                q.FieldByName(u"SEL"_s).SetAsInteger(1);
                q.Post();
            }
            acao(t);
            return ui::mrOk;
        });
        if (passos)
            passos();
        f->gerenciarMDFe();
        // Zero pending means every scripted dialog was really shown, so a warning that never came
        // fails here.
        EXPECT_EQ(script.pending(), 0u);
    }
    QStringList Pedidos() const
    {
        // Keeps each target with its query string and in the order the service got it, so a test
        // can compare both the parameters and the sequence.
        QStringList r;
        for (const fakes::HttpRequest& p :
             servico.requests("GET", fakes::FakeDocManager::printPath(u"mdfe"_s)))
            r << QString::fromLatin1(p.target);
        return r;
    }
    static QString Recusa(const QString& lista)
    {
        // With lista "5802" this gives the sentence for that one number. When other documents did
        // go through, the tests append a second sentence after a \r.
        return u"Os Documentos "_s + lista +
               u" não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!"_s;
    }

    // One recorder serves the whole test, so its count of opened files adds up over successive
    // windows.
    os::RecordingShell shell;
    Script script;
};

TEST_F(ImpressaoMDFeTest, ImprimeOsEnviadosNaImpressoraEListaOsDigitados)
{
    // Situations A and E are printable and D, still being typed, is not. So only 5801 and 5803 get
    // a PDF at the service, and 5802 must turn up in the warning instead.
    MDFe(7, u"A"_s, 5801);
    MDFe(8, u"D"_s, 5802);
    MDFe(9, u"E"_s, 5803);
    servico.servePrint(u"mdfe"_s, ChaveMDFe(5801), "%PDF-1.4");
    servico.servePrint(u"mdfe"_s, ChaveMDFe(5803), "%PDF-1.4");
    NaTela(
        {7, 8, 9}, [&](TF_eDoc& t) { t.btnImprime->click(); },
        [&] {
            script.expect(Recusa(u"5802"_s) + u"\rOS outros Documentos Selecionados foram impressos!"_s)
                .ofType(ui::mtWarning);
        });
    QStringList esperados;
    // Url=0 with ModoImpressao=Impressora marks the printer route; the preview sends just the key
    // and Url=1. The printer name goes out empty and the quantity is 1.
    for (int numero : {5801, 5803})
        esperados << u"/ManagerAPIWeb/mdfe/imprime?ChaveNota="_s + ChaveMDFe(numero) +
                         u"&Impressora=&ModoImpressao=Impressora&quantidade=1&Url=0"_s;
    EXPECT_EQ(Pedidos(), esperados);
}

TEST_F(ImpressaoMDFeTest, ImprimeNenhumSelecionadoOuNenhumImprimivel)
{
    MDFe(8, u"D"_s, 5802);
    NaTela(
        {8}, [&](TF_eDoc& t) { t.btnImprime->click(); },
        [&] { script.expect(Recusa(u"5802"_s)).ofType(ui::mtWarning); });
    // Every row unticked.
    NaTela(
        {8},
        [&](TF_eDoc& t) {
            // NaTela has already ticked the row, so the tick is taken off again here before the
            // click.
            db::Query& q = t.nucleo().Q_MDFe();
            q.First();
            q.Edit();
            q.FieldByName(u"SEL"_s).SetAsInteger(0);
            q.Post();
            t.btnImprime->click();
        },
        [&] { script.expect(u"Nenhum Documento Selecionado para ser Impresso!"_s).ofType(ui::mtWarning); });
    // Covers both windows above: neither the refused document nor the empty selection may cause a
    // request.
    EXPECT_TRUE(Pedidos().isEmpty());
}

TEST_F(ImpressaoMDFeTest, VisualizaBaixandoOPdfDeCadaChaveEAbreUmArquivoMesclado)
{
    MDFe(7, u"A"_s, 5801);
    MDFe(8, u"C"_s, 5802);
    // The fixture inserts FORMA_EMISSAO 1. With 2 a document in situation D can be previewed, and
    // no warning is scripted; with 1, as in the next test, it is refused.
    exec(u"UPDATE KORDA_FIS.MDFE SET SITUACAO_MDFE = 'D', FORMA_EMISSAO = 2 WHERE ID_MDFE = 8"_s);
    servico.servePrint(u"mdfe"_s, ChaveMDFe(5801), fakes::FakeDocManager::samplePdf(u"MDFE 5801"_s));
    servico.servePrint(u"mdfe"_s, ChaveMDFe(5802), fakes::FakeDocManager::samplePdf(u"MDFE 5802"_s));
    NaTela({7, 8}, [&](TF_eDoc& t) { t.previewFacade(); });
    QStringList esperados;
    for (int numero : {5801, 5802})
        esperados << u"/ManagerAPIWeb/mdfe/imprime?ChaveNota="_s + ChaveMDFe(numero) + u"&Url=1"_s;
    EXPECT_EQ(Pedidos(), esperados);
    // Two PDFs were fetched but only one file is opened, which shows they were merged.
    ASSERT_EQ(shell.opened().size(), 1);
    const QString aberto = shell.opened().first();
    EXPECT_TRUE(aberto.startsWith(shell.tempFolder() + u"/MDFe"_s)) << aberto.toStdString();
    EXPECT_TRUE(aberto.endsWith(u".pdf"_s));
    // The name is "MDFe", a timestamp and ".pdf". Taking away the length of the same path without
    // the timestamp must leave its 14 digits.
    EXPECT_EQ(aberto.size() - QString(shell.tempFolder() + u"/MDFe.pdf"_s).size(), 14) << "ddmmyyyyhhmmss";
}

TEST_F(ImpressaoMDFeTest, VisualizaPulandoODigitadoNormal)
{
    MDFe(7, u"A"_s, 5801);
    MDFe(8, u"D"_s, 5802);
    servico.servePrint(u"mdfe"_s, ChaveMDFe(5801), fakes::FakeDocManager::samplePdf(u"MDFE 5801"_s));
    NaTela(
        {7, 8}, [&](TF_eDoc& t) { t.previewFacade(); },
        [&] {
            script.expect(Recusa(u"5802"_s) + u"\rOS outros Documentos Selecionados foram impressos!"_s)
                .ofType(ui::mtWarning);
        });
    EXPECT_EQ(Pedidos().size(), 1);
    EXPECT_EQ(shell.opened().size(), 1);

    // Only a typed MDF-e: nothing is fetched, nothing opened.
    NaTela(
        {8}, [&](TF_eDoc& t) { t.previewFacade(); },
        [&] { script.expect(Recusa(u"5802"_s)).ofType(ui::mtWarning); });
    // Still 1 from the first window, as the service and the shell keep their records between the
    // two calls.
    EXPECT_EQ(Pedidos().size(), 1);
    EXPECT_EQ(shell.opened().size(), 1);
}

} // namespace
