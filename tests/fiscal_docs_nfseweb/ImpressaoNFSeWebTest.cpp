/*
 * Clicks the print, documents and preview buttons for an NFS-e in different states and settings,
 * and checks which way the output went: a request to the service, a file opened by the shell, or a
 * copy drawn by the program itself. Tests first set the document's state and the parameters, queue
 * the expected dialogs in roteiro, and then call Clica, because the window and its dialogs run
 * inside that call. Requests, opened files and direct prints pile up over a test, so a second
 * click is judged by how the counts changed.
 */
#include "NFSeWebFixture.h"

#include "platform/report/PreviewWidget.h"

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

using fakes::NfseStore;

// The document number is part of the message, so tests that expect it must use NFS-e 15.
const QString NaoImpressos15 =
    u"Os Documentos 15 não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!"_s;

// Gathers the texts of all pages in page order and passes over the items of other kinds, for which
// get_if gives null. Callers search the list with contains, so moving a text in the layout does
// not break them.
QStringList Textos(const report::Document& d)
{
    QStringList r;
    for (const auto& pagina : d.pages)
        for (const report::PageItem& item : pagina.items)
            if (const auto* t = std::get_if<report::TextItem>(&item))
                r << t->text;
    return r;
}

// "Imprime" and "Preview" on the NFS-e tab of the web-API manager.
class ImpressaoNFSeWebTest : public NFSeWebTest {
protected:
    // Clicks the button on the window opened on the NFS-e; notes the log.
    void Clica(QPushButton* TF_eDoc::*botao, std::initializer_list<int> ids = {9001})
    {
        // The button comes as a pointer to member because the window does not exist yet when the
        // test names it; f.*botao picks it from the open window. The log is replaced at each
        // click, so it describes the latest one.
        NaTela(ids, [&](TF_eDoc& f) {
            ASSERT_TRUE((f.*botao)->isEnabled()) << (f.*botao)->toolTip().toStdString();
            (f.*botao)->click();
            log = Linhas(f);
            EXPECT_TRUE((f.*botao)->isEnabled());
            EXPECT_TRUE(f.btnCancela->isEnabled());
        });
    }
    QList<NfseStore::Request> Impressoes() const { return nfse.requests(NfseStore::imprime); }
    // The tributable-unit switches sent.
    QList<QByteArray> Unidades() const
    {
        // Filters by parameter name, so that requests to the same path for another switch are not
        // counted.
        QList<QByteArray> r;
        for (const fakes::HttpRequest& p : servico.requests("GET", "/ManagerAPIWeb/nfe/modo"))
            if (p.target.contains("ImprimirUnidadeTributada"))
                r << p.target;
        return r;
    }
    QStringList log;
};

TEST_F(ImpressaoNFSeWebTest, ThePrinterModeSendsTheRpsAndTheChosenPrinterEncodedOnce)
{
    Autorizada(9001, 15);
    ModoPdf(0);
    Impressora(u"HP Fiscal & Cia"_s);
    roteiro.push_back(
        [this] { script.expect(u"Documentos impressos na impressora padrão!"_s).ofType(ui::mtInformation); });
    Clica(&TF_eDoc::btnImprime);
    const QList<NfseStore::Request> pedidos = Impressoes();
    ASSERT_EQ(pedidos.size(), 1) << log.join(u'\n').toStdString();
    // Shows single encoding: 'â' becomes %C3%A2, a blank %20 and '&' %26. A bare '&' would end the
    // printer's name early, and a second encoding would turn %20 into %2520. The next check reads
    // the same field decoded.
    EXPECT_EQ(pedidos[0].target,
              "/ManagerAPIWeb/nfse/imprime?NomeCidade=Uberl%C3%A2ndia&NumRPS=15&SerieRPS=1&ChaveNota="
              "&Impressora=HP%20Fiscal%20%26%20Cia&ModoImpressao=Impressora&quantidade=1&Url=0");
    EXPECT_EQ(pedidos[0].field(u"Impressora"_s), u"HP Fiscal & Cia");
    // The tributable-unit switch goes before, as for an NF-e.
    EXPECT_EQ(Unidades(), QList<QByteArray>{"/ManagerAPIWeb/nfe/modo?ImprimirUnidadeTributada=0"});
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
    EXPECT_TRUE(impressos.empty());
}

TEST_F(ImpressaoNFSeWebTest, AnNFSeTheServiceCannotRenderOrRefusesIsListedAsNotPrinted)
{
    // In typing: never asked of the service.
    NFSe(9001, u"D"_s, 15);
    ModoPdf(0);
    roteiro.push_back([this] { script.expect(NaoImpressos15).ofType(ui::mtWarning); });
    Clica(&TF_eDoc::btnImprime);
    EXPECT_TRUE(Impressoes().isEmpty());

    // Authorised, the printer offline: the reply in red, nothing said printed.
    exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 9001"_s);
    // The failure is set on the document NoServico returns, so the service knows the NFS-e and
    // answers with an exception text in place of a print.
    NoServico(u"9001"_s, u"15"_s, u"78"_s).printReply =
        u"EXCEPTION,EspdManNFSeException,Impressora offline"_s;
    roteiro.push_back([this] { script.expect(NaoImpressos15).ofType(ui::mtWarning); });
    Clica(&TF_eDoc::btnImprime);
    // The first click sent nothing, so this one request belongs to the second.
    EXPECT_EQ(Impressoes().size(), 1);
    EXPECT_EQ(log, QStringList{u"vermelho|NFS-e 15: EXCEPTION,EspdManNFSeException,Impressora offline"_s});
}

// "Documentos" on the NFS-e tab prints the NFS-e's invoicing documents: the
// boleto of its outgoing invoice's title is reached (here written off).
TEST_F(ImpressaoNFSeWebTest, DocumentosOfTheNFSeReachTheBoletoOfItsTitle)
{
    Autorizada(9001, 15);
    Titulo(1, 9001, u"15/1"_s, u"10/01/2027"_s, 100);
    // With no WHERE, this writes off every title, which leads to the warning instead of a printed
    // boleto.
    exec(u"UPDATE KORDA_FIN.TITULO_RECEBER SET DATA_BAIXA = SYSDATE"_s);
    roteiro.push_back([this] {
        script
            .expect(u"Os Títulos a Receber estão baixados! Para reimprimir os boletos precisa ser feito "
                    u"direto no "
                    u"programa de Títulos a Receber."_s)
            .ofType(ui::mtWarning);
    });
    Clica(&TF_eDoc::btnDocumentos);
    // No rows may be left in CLAUSULA_IN under these keys once the click is done.
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM KORDA.CLAUSULA_IN WHERE CHAVE IN (7, 8, 9)"_s), u"0");
}

TEST_F(ImpressaoNFSeWebTest, PdfModeDownloadsTheNFSeByItsNumberAndOpensTheMergedFile)
{
    Autorizada(9001, 15);
    ModoPdf(1);
    roteiro.push_back([this] { script.expect(u"Documentos impressos na impressora padrão!"_s); });
    Clica(&TF_eDoc::btnImprime);
    const QList<NfseStore::Request> pedidos = Impressoes();
    ASSERT_EQ(pedidos.size(), 1) << log.join(u'\n').toStdString();
    // Compared with printer mode, the request asks for url=1 and carries no printer, mode or
    // quantity.
    EXPECT_EQ(pedidos[0].target,
              "/ManagerAPIWeb/nfse/imprime?NomeCidade=Uberl%C3%A2ndia&NumRPS=15&SerieRPS=1&ChaveNota=&url=1");
    // The download is named after the number 15, not the id 9001, and must match the service's
    // bytes exactly. What the shell opens is another file, whose name is checked just by its
    // "Danfe" start.
    QFile baixado(shell.tempFolder() + u"/15.pdf"_s);
    ASSERT_TRUE(baixado.open(QIODevice::ReadOnly));
    EXPECT_EQ(baixado.readAll(), fakes::FakeDocManager::samplePdf(u"NFS-e 15"_s));
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_TRUE(shell.opened().front().startsWith(shell.tempFolder() + u"/Danfe"_s))
        << shell.opened().front().toStdString();
    EXPECT_TRUE(QFile::exists(shell.opened().front()));
    EXPECT_TRUE(shell.printed().isEmpty());
}

TEST_F(ImpressaoNFSeWebTest, ACancelledNFSeWithTheStripePrintsItsOwnConferenceCopy)
{
    // The service is given no document here: the copy has to come from the program's own report,
    // caught in impressos by the fixture's direct-print hook.
    NFSe(9001, u"C"_s, 15);
    ModoPdf(0);
    Tarja(1);
    roteiro.push_back([this] { script.expect(u"Documentos impressos na impressora padrão!"_s); });
    Clica(&TF_eDoc::btnImprime);
    EXPECT_TRUE(Impressoes().isEmpty());
    ASSERT_EQ(impressos.size(), 1u);
    const QStringList textos = Textos(impressos[0]);
    EXPECT_TRUE(textos.contains(u"Dados do Tomador de Serviço"_s)) << textos.join(u'|').toStdString();

    // Without the stripe it is not printed at all.
    Tarja(0);
    roteiro.push_back([this] { script.expect(NaoImpressos15); });
    Clica(&TF_eDoc::btnImprime);
    // Still the one copy from the first click, so the second click printed nothing.
    EXPECT_EQ(impressos.size(), 1u);
}

TEST_F(ImpressaoNFSeWebTest, ThePreviewOpensTheServicesPdfOfAnAuthorisedNFSe)
{
    // ModoPdf is not called: the preview asks for the PDF without this test choosing a print mode.
    Autorizada(9001, 15);
    Clica(&TF_eDoc::btnPreview);
    const QList<NfseStore::Request> pedidos = Impressoes();
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].field(u"url"_s), u"1");
    EXPECT_TRUE(QFile::exists(shell.tempFolder() + u"/15.pdf"_s));
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_TRUE(shell.opened().front().startsWith(shell.tempFolder() + u"/Danfe"_s));
    // No progress lines, and no tributable-unit switch.
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
    EXPECT_TRUE(Unidades().isEmpty());
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 5"_s), u"0");
}

TEST_F(ImpressaoNFSeWebTest, ThePreviewShowsTheConferenceCopyOfAnNFSeInTyping)
{
    NFSe(9001, u"D"_s, 15);
    QStringList textos;
    // Pending events run first because they may already execute the preview; if Executed is still
    // false, NumEdit1Enter is called to do it. The texts are copied out while the form is open, as
    // its document is read through the viewer.
    roteiro.push_back([&] {
        script.expectForm<TF_Preview>([&](TF_Preview& p) {
            QCoreApplication::processEvents();
            if (!p.Executed)
                p.NumEdit1Enter(&p);
            if (p.ppViewer1->document())
                textos = Textos(*p.ppViewer1->document());
            return ui::mrCancel;
        });
    });
    Clica(&TF_eDoc::btnPreview);
    EXPECT_TRUE(Impressoes().isEmpty());
    EXPECT_TRUE(shell.opened().isEmpty());
    EXPECT_TRUE(textos.contains(u"Dados do Tomador de Serviço"_s)) << textos.join(u'|').toStdString();
    // Amount and rate show the same digits because the base is 100: 17,59% of 100 is 17,59.
    EXPECT_TRUE(textos.contains(u"17,59 (17,59%) Fonte IBPT"_s));
}

TEST_F(ImpressaoNFSeWebTest, ACancelledNFSeIsNotPreviewedWithoutTheStripe)
{
    NFSe(9001, u"C"_s, 15);
    // With the stripe off, a cancelled NFS-e is turned away with a warning before a request is
    // sent or a file opened.
    Tarja(0);
    roteiro.push_back([this] {
        script.expect(u"ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!"_s)
            .ofType(ui::mtWarning);
    });
    Clica(&TF_eDoc::btnPreview);
    EXPECT_TRUE(Impressoes().isEmpty());
    EXPECT_TRUE(shell.opened().isEmpty());
}

} // namespace
